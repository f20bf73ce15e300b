// Dictionary encoding and the font list.
#include "data.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "desc.hpp"
#include "speech.hpp"
#include "util.hpp"

namespace assetgen {

// Turns two hand-written sources into checked entries: dictionary words with explanations in the
// pop-up's marks, and font names with the file found on disk. parseDictionary() encodes each
// explanation only to have its faults thrown early and keeps the source text; dictionaryFiles()
// encodes it again for output, using the stored line number in messages. Both parsers skip blank
// lines and those starting with '#', split at the first '=', and throw DescError with file and
// line at the first fault, so a caller gets no partial list.
std::vector<DictEntry> parseDictionary(const std::string& text, const std::string& fileName) {
    std::vector<DictEntry> out;
    std::set<std::string> seen;
    std::istringstream in(text);
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
        ++no;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        std::string where = fileName + ":" + std::to_string(no);
        auto eq = t.find('=');
        if (eq == std::string::npos) throw DescError(where + ": write 'word = explanation'");
        // The key is lower-cased before the duplicate check, so "Moon" and "moon" collide. Later
        // '=' signs stay in the explanation.
        DictEntry e{lower(trim(t.substr(0, eq))), trim(t.substr(eq + 1)), no};
        if (!safeWordName(e.key)) throw DescError(where + ": '" + e.key + "' is not a plain lower-case word");
        if (!seen.insert(e.key).second) throw DescError(where + ": '" + e.key + "' is already in the dictionary");
        if (e.explanation.empty()) throw DescError(where + ": '" + e.key + "' has no explanation");
        encodeExplanation(e.explanation, where);
        out.push_back(e);
    }
    return out;
}

// Works in two passes: tokens become words with red and line-break flags, then runs of red words
// get their marks. "go [up] | now please" becomes "go %b_up //nnow please".
std::string encodeExplanation(const std::string& source, const std::string& where) {
    struct W {
        std::string text;
        bool red = false, newline = false;
    };
    std::vector<W> words;
    // Both flags outlive a token: inRed lets "[very big]" colour two words, and pendingBreak waits
    // for the next word, so "| |" gives one break.
    bool inRed = false, pendingBreak = false;
    for (auto tok : splitWs(source)) {
        if (tok == "|") {
            pendingBreak = true;
            continue;
        }
        bool opens = tok.front() == '[';
        if (opens) tok.erase(0, 1), inRed = true;
        bool closes = !tok.empty() && tok.back() == ']';
        if (closes) tok.pop_back();
        // A closing bracket may sit before trailing punctuation: "[up]," -> "up" red, "," kept.
        auto inner = tok.find(']');
        std::string after;
        if (inner != std::string::npos) {
            after = tok.substr(inner + 1);
            tok = tok.substr(0, inner);
            closes = true;
        }
        // A '[' still here sits inside a word, as in "a[b]", and is refused.
        if (tok.find("//") != std::string::npos || tok.find("%b") != std::string::npos || tok.find('[') != std::string::npos)
            throw DescError(where + ": marks are written as [red] and |, not by hand: " + tok);
        // Catches "[]" and also a bracket standing alone, so "[ red ]" with inner spaces is an
        // error.
        if (tok.empty() && after.empty()) throw DescError(where + ": empty word near a bracket");
        // Text after the bracket is glued back on, so "up," is one word with one red flag.
        words.push_back({tok + after, inRed, pendingBreak});
        pendingBreak = false;
        // Cleared only after the push, since the word that closes the bracket is red itself.
        if (closes) inRed = false;
    }
    if (inRed) throw DescError(where + ": a '[' is not closed");
    if (pendingBreak) throw DescError(where + ": '|' at the end has nothing to break");
    if (words.empty()) throw DescError(where + ": empty explanation");
    if (words.front().newline) throw DescError(where + ": an explanation cannot start with '|'");
    if (words.size() > 1 && words.back().newline)
        throw DescError(where + ": the pop-up does not break before the last word; move the '|'");
    std::vector<std::string> outWords;
    for (auto& w : words) outWords.push_back(w.text);
    const size_t n = words.size();
    for (size_t i = 0; i < n;) {
        if (!words[i].red) {
            ++i;
            continue;
        }
        // j ends on the last word of the red run; neighbouring groups such as "[a] [b]" count as
        // one run. "a [very big] dog" gives i = 1, j = 2, n = 4, hence "//bvery big//b".
        size_t j = i;
        while (j + 1 < n && words[j + 1].red) ++j;
        // A pair of "//b" marks needs two different words, not the first one and not the last one;
        // otherwise each red word carries "%b" and a filler character (the pop-up drops three).
        if (j > i && i > 0 && j + 1 < n) {
            outWords[i] = "//b" + outWords[i];
            outWords[j] = outWords[j] + "//b";
        } else {
            // "[Very big] dog" starts at word 0, so it becomes "%b_Very %b_big dog".
            for (size_t k = i; k <= j; ++k) outWords[k] = "%b_" + outWords[k];
        }
        i = j + 1;
    }
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        if (i) out += ' ';
        // The break goes before any red mark already on the word, as in "//n%b_up".
        if (words[i].newline) out += "//n";
        out += outWords[i];
    }
    return out;
}

// The n-th key belongs to the n-th description line, so both strings must be built in the same
// order.
std::pair<std::string, std::string> dictionaryFiles(const std::vector<DictEntry>& entries, const std::string& fileName) {
    std::string keys, desc;
    for (size_t i = 0; i < entries.size(); ++i) {
        keys += (i ? "," : "") + entries[i].key;
        desc += encodeExplanation(entries[i].explanation, fileName + ":" + std::to_string(entries[i].line)) + "\n";
    }
    return {keys + "\n", desc};
}

std::vector<FontEntry> parseFonts(const std::string& text, const std::string& fileName,
                                  const std::vector<std::filesystem::path>& searchDirs) {
    std::vector<FontEntry> out;
    std::map<std::string, std::filesystem::path> found;
    std::istringstream in(text);
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
        ++no;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        std::string where = fileName + ":" + std::to_string(no);
        auto eq = t.find('=');
        if (eq == std::string::npos) throw DescError(where + ": write 'name = FontFile.ttf'");
        FontEntry e{lower(trim(t.substr(0, eq))), trim(t.substr(eq + 1)), {}};
        // The search compares bare file names, so a path could never match.
        if (e.file.find('/') != std::string::npos) throw DescError(where + ": give only the font's file name");
        // Folders are tried in the order given, and the first one with a match ends the search.
        for (const auto& d : searchDirs) {
            std::error_code ec;
            if (!std::filesystem::exists(d, ec)) continue;
            std::vector<std::filesystem::path> hits;
            for (auto it = std::filesystem::recursive_directory_iterator(d, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                if (it->path().filename() == e.file) hits.push_back(it->path());
            // Directory iteration has no fixed order; sorting makes the choice among several
            // copies repeatable.
            std::sort(hits.begin(), hits.end());
            if (!hits.empty()) {
                e.source = hits.front();
                break;
            }
        }
        if (e.source.empty())
            throw DescError(where + ": font file " + e.file + " not found (is its Debian package installed?)");
        out.push_back(e);
    }
    return out;
}

}  // namespace assetgen
