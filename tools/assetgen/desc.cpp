// Parser of the description files (format in desc.hpp).
#include "desc.hpp"

#include <cstdlib>
#include <sstream>

#include "util.hpp"

namespace assetgen {

// Turns description text into a flat list of entries. parseDescriptionFile() feeds
// parseDescription(), which cuts each line with tokenize(), sorts the tokens into pairs and plain
// words with parseFields(), adds the running defaults and finally expands counted entries. Results
// are read through the Fields getters, which use the caller's default only when a key is absent:
// get() returns a present but empty value as it is, while num() throws on it.
std::string Fields::get(const std::string& k, const std::string& def) const {
    auto it = values.find(k);
    return it == values.end() ? def : it->second;
}

// The whole value must be used up: "1e3" gives 1000, but "12px" stops at 'p' and throws.
double Fields::num(const std::string& k, double def) const {
    auto it = values.find(k);
    if (it == values.end()) return def;
    char* end = nullptr;
    double v = std::strtod(it->second.c_str(), &end);
    if (end == it->second.c_str() || *end != '\0') throw DescError("value of " + k + " is not a number: " + it->second);
    return v;
}

// The fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
int Fields::integer(const std::string& k, int def) const { return static_cast<int>(num(k, def)); }

// Control characters separate the parts, so the words "a" and "b" do not read the same as "ab".
std::string Fields::canonical() const {
    std::string s;
    for (const auto& w : words) s += w + "\x1f";
    s += "\x1e";
    for (const auto& [k, v] : values) s += k + "=" + v + "\x1f";
    return s;
}

// File and line are left out, so moving an entry within its source does not change this string.
// Defaults already merged into the head do count.
std::string Entry::canonical() const {
    std::string s = path + "\x1d" + head.canonical();
    for (const auto& e : extra) s += "\x1d" + e.canonical();
    return s;
}

std::vector<std::string> tokenize(const std::string& line, const std::string& where) {
    std::vector<std::string> out;
    std::string cur;
    // have marks that a token has begun even if cur is empty, so "" in quotes yields an empty
    // token instead of vanishing.
    bool inQuote = false, have = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inQuote) {
            // Inside quotes a backslash takes the next character literally: \" is a quote, and \n
            // is just the letter n.
            if (c == '\\' && i + 1 < line.size()) {
                cur += line[++i];
            } else if (c == '"') {
                inQuote = false;
            } else {
                cur += c;
            }
            continue;
        }
        if (c == '"') {
            inQuote = true;
            // A quote may open in the middle of a token, so text="a b" stays one token.
            have = true;
        } else if (c == '#') {
            // Outside quotes '#' ends the line even within a token: a#b yields "a". A value that
            // needs '#' must be quoted.
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (have) out.push_back(cur), cur.clear(), have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (inQuote) throw DescError(where + ": unclosed quote");
    if (have) out.push_back(cur);
    return out;
}

// Splits at the first '=', so "a=b=c" stores "b=c" under a, and a repeated key keeps its last
// value. A token starting with '=' is a plain word. Quotes are already gone, so quoted text with
// '=' inside becomes a pair too.
Fields parseFields(const std::vector<std::string>& tokens, size_t from) {
    Fields f;
    for (size_t i = from; i < tokens.size(); ++i) {
        const auto& t = tokens[i];
        auto eq = t.find('=');
        if (eq != std::string::npos && eq > 0) {
            f.values[t.substr(0, eq)] = t.substr(eq + 1);
        } else {
            f.words.push_back(t);
        }
    }
    return f;
}

// Reads all lines first and expands counted entries afterwards, because an entry's indented lines
// follow it and must be complete before it is copied.
std::vector<Entry> parseDescription(const std::string& text, const std::string& fileName) {
    std::vector<Entry> entries;
    std::map<std::string, std::string> defaults;
    std::istringstream in(text);
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
        ++no;
        const std::string where = fileName + ":" + std::to_string(no);
        auto tokens = tokenize(line, where);
        if (tokens.empty()) continue;
        // Checked on the raw line, since tokenize() drops leading blanks.
        bool indented = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        if (indented) {
            if (entries.empty()) throw DescError(where + ": indented line before any entry");
            // Joins the latest entry, even across blank, comment or @default lines. Defaults are
            // not applied to these extra fields.
            entries.back().extra.push_back(parseFields(tokens, 0));
            continue;
        }
        if (tokens[0] == "@default") {
            // Changes only the entries that follow; earlier ones have already taken their
            // defaults.
            auto f = parseFields(tokens, 1);
            // "key=" with no value stops giving that default.
            for (auto& [k, v] : f.values) {
                if (v.empty())
                    defaults.erase(k);
                else
                    defaults[k] = v;
            }
            continue;
        }
        Entry e;
        e.file = fileName;
        e.line = no;
        e.path = tokens[0];
        // The test is on the text alone, so a name such as "a..b.png" is refused as well.
        if (e.path.find("..") != std::string::npos || e.path.front() == '/')
            throw DescError(where + ": output path must stay inside the resource folder: " + e.path);
        e.head = parseFields(tokens, 1);
        // emplace() leaves existing keys alone, so the entry's own values win, even an empty
        // "key=".
        for (const auto& [k, v] : defaults) e.head.values.emplace(k, v);
        entries.push_back(std::move(e));
    }
    // An entry with each=A..B stands for one entry per number n from A to B, with "{n}" replaced by n.
    std::vector<Entry> out;
    for (auto& e : entries) {
        if (!e.head.has("each")) {
            out.push_back(std::move(e));
            continue;
        }
        const std::string range = e.head.get("each");
        const auto dots = range.find("..");
        int from = 0, to = -1;
        try {
            if (dots == std::string::npos) throw DescError("");
            // stoi() throws on text without a number or one too big for int; the catch turns that
            // into a message with the entry's position.
            from = std::stoi(range.substr(0, dots));
            to = std::stoi(range.substr(dots + 2));
        } catch (const std::exception&) {
            throw DescError(e.where() + ": each is written A..B: " + range);
        }
        // Without {n} in the path every copy would have the same output path.
        if (e.path.find("{n}") == std::string::npos || to < from || to - from > 1000)
            throw DescError(e.where() + ": a counted entry needs {n} in its path and a range of 1 to 1000 numbers");
        // Searches again from the start until no {n} is left; this ends because n is a plain
        // number and cannot bring in a new one.
        auto fill = [](std::string s, const std::string& n) {
            for (size_t p; (p = s.find("{n}")) != std::string::npos;) s.replace(p, 3, n);
            return s;
        };
        // Both ends are included: "s{n}.png each=1..3" gives s1.png, s2.png and s3.png.
        for (int i = from; i <= to; ++i) {
            const std::string n = std::to_string(i);
            // The copy keeps file and line, so a later message about any of them points to the one
            // source line.
            Entry c = e;
            c.path = fill(e.path, n);
            c.head.values.erase("each");
            // Only values and words are filled in; a {n} in a key stays as written.
            for (auto& [k, v] : c.head.values) v = fill(v, n);
            for (auto& w : c.head.words) w = fill(w, n);
            for (auto& x : c.extra) {
                for (auto& [k, v] : x.values) v = fill(v, n);
                for (auto& w : x.words) w = fill(w, n);
            }
            out.push_back(std::move(c));
        }
    }
    return out;
}

std::vector<Entry> parseDescriptionFile(const std::filesystem::path& p) {
    return parseDescription(readFile(p), p.filename().string());
}

// Reads "640x480" as 640 and 480; "x480" and "640x" are refused before any number is parsed.
std::optional<std::pair<int, int>> parseSize(const std::string& s) {
    auto x = s.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return std::nullopt;
    char* e1 = nullptr;
    char* e2 = nullptr;
    std::string a = s.substr(0, x), b = s.substr(x + 1);
    long w = std::strtol(a.c_str(), &e1, 10);
    long h = std::strtol(b.c_str(), &e2, 10);
    // A leftover character fails the match, so "1x2x3" is refused. A number too large for long
    // comes back from strtol() as its limit and fails the 8192 check, so the casts below cannot
    // overflow.
    if (*e1 || *e2 || w <= 0 || h <= 0 || w > 8192 || h > 8192) return std::nullopt;
    return std::make_pair(static_cast<int>(w), static_cast<int>(h));
}

}  // namespace assetgen
