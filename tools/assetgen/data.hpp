// Data outputs: the dictionary files written from one hand-written source per story, and the
// font files with their name map.
//
// Dictionary source (assets/dictionary/storyN.txt), one entry a line:
//   word = explanation with [red words] and | for a new line
// [..] marks words shown in red (one word or several); '|' makes the next word start a new
// line of the pop-up. The generator writes them with the app's marks "//b", "%b" and "//n".
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

struct DictEntry {
    std::string key;
    std::string explanation;  // as written in the source
    int line = 0;
};

std::vector<DictEntry> parseDictionary(const std::string& text, const std::string& fileName);
// One explanation in the app's marked form (throws on layouts the pop-up cannot show).
std::string encodeExplanation(const std::string& source, const std::string& where);
// The two files' contents: the key list line and the description lines.
std::pair<std::string, std::string> dictionaryFiles(const std::vector<DictEntry>& entries, const std::string& fileName);

struct FontEntry {
    std::string name;  // lower-cased
    std::string file;  // file name to ship
    std::filesystem::path source;
};

// assets/fonts/fonts.txt: "name = FileName.ttf"; files are looked up under the font folders.
std::vector<FontEntry> parseFonts(const std::string& text, const std::string& fileName,
                                  const std::vector<std::filesystem::path>& searchDirs);

}  // namespace assetgen
