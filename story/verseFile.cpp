// Reading a page's verse file: the "text" line starts the verse (one line of words per text line, "#" lines
// passed over), "times" holds the timing table and "dashes" the words followed by a dash.
#include "story/verseFile.hpp"

#include <cstdlib>
#include <sstream>

namespace dawnling {

namespace {

std::vector<std::string> splitBlanks(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string withoutComment(const std::string& line) {
  const auto hash = line.find('#');
  return hash == std::string::npos ? line : line.substr(0, hash);
}

}  // namespace

int VerseFile::wordCount() const {
  size_t n = 0;
  for (const auto& l : lines) n += l.size();
  return static_cast<int>(n);
}

VerseFile readVerseFile(std::string_view text, const std::string& name) {
  VerseFile v;
  std::istringstream in{std::string(text)};
  std::vector<std::string> rawDashes;
  std::string line;
  int no = 0;
  bool inText = false;
  bool badTime = false;
  while (std::getline(in, line)) {
    ++no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (inText) {
      auto words = splitBlanks(line);
      if (!words.empty() && words[0][0] != '#') v.lines.push_back(std::move(words));
      continue;
    }
    const auto ws = splitBlanks(withoutComment(line));
    if (ws.empty()) continue;
    const std::string where = name + ":" + std::to_string(no);
    if (ws[0] == "text") {
      inText = true;
    } else if (ws[0] == "times") {
      std::vector<double> times;
      for (size_t i = 1; i < ws.size(); ++i) {
        char* end = nullptr;
        const double d = std::strtod(ws[i].c_str(), &end);
        if (*end || !(d >= 0) || d > 600) {
          // One wrong entry would shift every later word: the page goes without its timing table.
          v.problems.push_back(where + ": the time '" + ws[i] + "' is not a delay in seconds; the words are not lit");
          times.clear();
          badTime = true;
          break;
        }
        times.push_back(d);
      }
      v.times = std::move(times);
    } else if (ws[0] == "dashes") {
      rawDashes.assign(ws.begin() + 1, ws.end());
    }
  }

  const int count = v.wordCount();
  if (count == 0) v.problems.push_back(name + ": the verse has no text");
  for (const auto& d : rawDashes) {
    char* end = nullptr;
    const long k = std::strtol(d.c_str(), &end, 10);
    if (*end || k < 1 || k > count)
      v.problems.push_back(name + ": the dash after word '" + d + "' is not after a word of the verse");
    else
      v.dashAfter.push_back(static_cast<int>(k));
  }
  if (count > 0 && v.times.empty() && !badTime)
    v.problems.push_back(name + ": the verse has no timing table; the words are not lit");
  if (count > 0 && !v.times.empty() && static_cast<int>(v.times.size()) != count)
    v.problems.push_back(name + ": the timing table has " + std::to_string(v.times.size()) + " entries for " +
                         std::to_string(count) + " words");
  return v;
}

}  // namespace dawnling
