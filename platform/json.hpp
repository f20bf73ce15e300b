// A small JSON reader: decode() turns text into a read-only Value tree, or into nothing (with one console line)
// when the text is not JSON, is too long or nests too deep. Nothing here throws to the caller: reading a member
// that is missing, or of another kind, gives a null Value or an empty optional.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform::json {

struct Decoder;

struct DecodeOptions {
  size_t maxBytes = size_t(64) << 20;  // longer texts are refused unread
  int maxDepth = 256;                  // arrays and objects inside each other
};

enum class Type { Null, Bool, Number, String, Array, Object };

class Value {
 public:
  Value() = default;  // null

  Type type() const;
  bool isNull() const { return type() == Type::Null; }
  bool isBool() const { return type() == Type::Bool; }
  bool isNumber() const { return type() == Type::Number; }
  bool isString() const { return type() == Type::String; }
  bool isArray() const { return type() == Type::Array; }
  bool isObject() const { return type() == Type::Object; }

  // A number, or a text that reads wholly as a finite number (blanks around it allowed).
  std::optional<double> number() const;
  // As number(), when it is a whole number that fits.
  std::optional<int64_t> integer() const;
  std::optional<bool> boolean() const;
  // Texts only.
  std::optional<std::string> string() const;
  // Texts as they are; numbers and booleans as JSON writes them (12, 2.5, true); fallback otherwise.
  std::string text(const std::string& fallback = "") const;

  // Array elements or object members; 0 for anything else.
  size_t size() const;
  // An object's member, or null.
  Value operator[](std::string_view key) const;
  Value operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  // An array's element (from 0), or null.
  Value operator[](size_t index) const;
  Value operator[](int index) const { return index < 0 ? Value() : (*this)[size_t(index)]; }
  bool has(std::string_view key) const;
  std::vector<std::string> keys() const;   // an object's member names, in sorted order
  std::vector<Value> items() const;        // an array's elements, or an object's member values
  // The value as compact JSON text.
  std::string dump() const;

 private:
  friend struct Decoder;
  Value(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node)
      : root_(std::move(root)), node_(node) {}
  std::shared_ptr<const nlohmann::json> root_;
  const nlohmann::json* node_ = nullptr;
};

// Reads JSON text. Returns nothing, and prints one line saying why, when the text cannot be read.
std::optional<Value> decode(std::string_view text, const DecodeOptions& options = {});
// The same, putting the reason into *error instead of printing it.
std::optional<Value> decode(std::string_view text, std::string* error, const DecodeOptions& options = {});

}  // namespace platform::json
