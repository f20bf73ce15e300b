// The JSON reader over nlohmann::json; see json.hpp.
#include "platform/json.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/runtime.hpp"

namespace platform::json {

namespace {

// The deepest nesting of arrays and objects in text, counting past strings; stops early beyond limit.
// Checked before parsing because deep trees are taken apart and written out recursively.
int nestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char ch : text) {
    if (inString) {
      // The character after a backslash is skipped whatever it is, so an escaped quote does not
      // end the string and brackets behind it stay uncounted.
      if (escaped) {
        escaped = false;
      } else if (ch == '\\') {
        escaped = true;
      } else if (ch == '"') {
        inString = false;
      }
      continue;
    }
    if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (ch == ']' || ch == '}') {
      // Brackets are only counted, not matched by kind; refusing mismatched ones is left to the
      // parser.
      --depth;
    }
  }
  return deepest;
}

std::optional<double> readNumber(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  // std::from_chars accepts no leading plus and skips no blanks, so both are removed first: " +5 "
  // reads as 5.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end check refuses texts with something left over, such as "12px"; the finite check refuses
  // "inf" and "nan", which from_chars accepts.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

// Shared by both decode() overloads, and a friend of Value because the constructor that takes a
// tree is private. The limits are checked before the parse, so a refused text never gets a tree
// built.
struct Decoder {
  static std::optional<Value> run(std::string_view text, std::string& error, const DecodeOptions& o) {
    if (text.size() > o.maxBytes) {
      error = "the text is too long (" + std::to_string(text.size()) + " bytes, at most " +
              std::to_string(o.maxBytes) + ")";
      return std::nullopt;
    }
    // The limit itself is allowed: with the default, 256 levels pass and 257 are refused.
    if (nestingDepth(text, o.maxDepth) > o.maxDepth) {
      error = "the text nests deeper than " + std::to_string(o.maxDepth) + " levels";
      return std::nullopt;
    }
    try {
      auto root = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text.begin(), text.end()));
      // Taken before root is moved from. The Value holds the shared root for ownership and this
      // plain pointer for its position in the tree.
      const nlohmann::json* node = root.get();
      return Value(std::move(root), node);
    } catch (const std::exception& e) {
      // The parser quotes what it last read, which may be most of a long text.
      error = e.what();
      if (error.size() > 240) error = error.substr(0, 240) + "...";
      return std::nullopt;
    }
  }
};

std::optional<Value> decode(std::string_view text, std::string* error, const DecodeOptions& options) {
  std::string why;
  auto v = Decoder::run(text, why, options);
  // Success clears *error, so an old message does not linger; a null pointer is accepted when the
  // reason is not wanted.
  if (error) *error = v ? std::string() : why;
  return v;
}

std::optional<Value> decode(std::string_view text, const DecodeOptions& options) {
  std::string why;
  auto v = Decoder::run(text, why, options);
  if (!v) print("json: cannot read the text: " + why);
  return v;
}

Type Value::type() const {
  if (!node_) return Type::Null;
  switch (node_->type()) {
    case nlohmann::json::value_t::boolean: return Type::Bool;
    // The library's three number kinds become one here; integer() tells them apart again.
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return Type::Number;
    case nlohmann::json::value_t::string: return Type::String;
    case nlohmann::json::value_t::array: return Type::Array;
    case nlohmann::json::value_t::object: return Type::Object;
    default: return Type::Null;
  }
}

std::optional<double> Value::number() const {
  if (!node_) return std::nullopt;
  if (node_->is_number()) {
    double v = node_->get<double>();
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
  }
  // A string such as "12" gives 12 here although isNumber() is false for it.
  if (node_->is_string()) return readNumber(node_->get_ref<const std::string&>());
  return std::nullopt;
}

std::optional<int64_t> Value::integer() const {
  if (!node_) return std::nullopt;
  // is_number_integer() is also true for unsigned values, hence the second test. Integers are read
  // directly, not through a double, so 9007199254740993 (2^53 + 1) keeps its last digit.
  if (node_->is_number_integer() && !node_->is_number_unsigned()) return node_->get<int64_t>();
  if (node_->is_number_unsigned()) {
    uint64_t u = node_->get<uint64_t>();
    // A value above 9223372036854775807 gives nothing instead of wrapping to a negative number.
    if (u > uint64_t(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return int64_t(u);
  }
  // Left here are floats and strings: 3.0 and "3" give 3, while 2.5 gives nothing.
  std::optional<double> d = number();
  // 2^63 is the first double past int64's range.
  if (!d || std::floor(*d) != *d || *d < -9223372036854775808.0 || *d >= 9223372036854775808.0)
    return std::nullopt;
  return int64_t(*d);
}

std::optional<bool> Value::boolean() const {
  if (!node_ || !node_->is_boolean()) return std::nullopt;
  return node_->get<bool>();
}

std::optional<std::string> Value::string() const {
  if (!node_ || !node_->is_string()) return std::nullopt;
  return node_->get<std::string>();
}

std::string Value::text(const std::string& fallback) const {
  if (!node_) return fallback;
  if (node_->is_string()) return node_->get<std::string>();
  if (node_->is_number() || node_->is_boolean()) return node_->dump();
  return fallback;
}

size_t Value::size() const {
  // The library's own size() is 1 for a number or a string, so the kind is checked first.
  if (!node_ || !(node_->is_array() || node_->is_object())) return 0;
  return node_->size();
}

Value Value::operator[](std::string_view key) const {
  if (!node_ || !node_->is_object()) return {};
  auto it = node_->find(key);
  if (it == node_->end()) return {};
  // The child shares ownership of the whole tree, so it stays valid after the parent Value is
  // gone, and a small child keeps the full document in memory.
  return Value(root_, &*it);
}

Value Value::operator[](size_t index) const {
  // The index is checked here because the library's const operator[] does no bounds check.
  if (!node_ || !node_->is_array() || index >= node_->size()) return {};
  return Value(root_, &(*node_)[index]);
}

bool Value::has(std::string_view key) const {
  // Tells a member that is present but null from a missing one; operator[] gives a null Value for
  // both.
  return node_ && node_->is_object() && node_->find(key) != node_->end();
}

std::vector<std::string> Value::keys() const {
  std::vector<std::string> out;
  if (!node_ || !node_->is_object()) return out;
  // Walks the object in the same order as items(), so keys()[i] names the value in items()[i].
  for (auto it = node_->begin(); it != node_->end(); ++it) out.push_back(it.key());
  return out;
}

std::vector<Value> Value::items() const {
  std::vector<Value> out;
  // Iterating a plain number or string in this library yields the value itself once, so only
  // arrays and objects go on.
  if (!node_ || !(node_->is_array() || node_->is_object())) return out;
  for (const auto& v : *node_) out.push_back(Value(root_, &v));
  return out;
}

std::string Value::dump() const {
  if (!node_) return "null";
  // An indent of -1 puts everything on one line. The replace handler writes U+FFFD for invalid
  // UTF-8, where the default one would throw.
  return node_->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform::json
