// Reader of the generator's description files: one entry per asset, written as
//   <output path> [positional words] key=value key="quoted value" ...
// Lines that start with blanks belong to the entry above (as extra lines, e.g. the layers of
// a sound). '#' starts a comment outside quotes. "@default key=value ..." sets values that
// every later entry of the same file takes unless it gives its own ("key=" ends a default). An entry with
// each=A..B is one entry per number n from A to B, with "{n}" in its path and values replaced by n.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {

// One line's words: positional words and key=value pairs, in order.
struct Fields {
    std::vector<std::string> words;
    std::map<std::string, std::string> values;

    bool has(const std::string& k) const { return values.count(k) != 0; }
    std::string get(const std::string& k, const std::string& def = "") const;
    double num(const std::string& k, double def) const;
    int integer(const std::string& k, int def) const;
    // Canonical text of the fields, used for change detection.
    std::string canonical() const;
};

struct Entry {
    std::string file;  // description file it came from
    int line = 0;
    std::string path;  // output path relative to the resource folder
    Fields head;       // the entry's own line (with the file's defaults merged in)
    std::vector<Fields> extra;  // indented lines below it

    std::string where() const { return file + ":" + std::to_string(line); }
    std::string canonical() const;
};

class DescError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Splits one line into words, honouring "quotes" and \" escapes; strips comments.
std::vector<std::string> tokenize(const std::string& line, const std::string& where);
Fields parseFields(const std::vector<std::string>& tokens, size_t from);
std::vector<Entry> parseDescription(const std::string& text, const std::string& fileName);
std::vector<Entry> parseDescriptionFile(const std::filesystem::path& p);

// "78x78" -> {78, 78}
std::optional<std::pair<int, int>> parseSize(const std::string& s);

}  // namespace assetgen
