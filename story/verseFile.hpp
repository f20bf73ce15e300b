// A page's verse file (assets/verses/shotN.txt): the one place that holds a page's verse, its lines, its marked
// words ("//b"), the words followed by a dash and its timing table. The generator narrates from it; the program
// has each file's text built in and reads it here. Other lines of the file (the voice, the narration's file,
// spoken forms) belong to the narrator and are passed over. A damaged file is read as far as it is sound: each
// fault is one console line and the page goes on with what was read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dawnling {

struct VerseFile {
  std::vector<std::vector<std::string>> lines;  // the shown words of each line, marks included
  std::vector<int> dashAfter;                   // a "-" after each of these words (1-based)
  std::vector<double> times;                    // seconds: the lead-in to word 1, then each word's delay
  std::vector<std::string> problems;            // one console line per fault found

  int wordCount() const;
};

// Reads the text of a verse file; `name` ("verses/shot4.txt") starts each problem line.
VerseFile readVerseFile(std::string_view text, const std::string& name);

// The text of "verses/shotN.txt" as it was when the program was built; none when there was no such file.
std::optional<std::string_view> builtInVerse(int pageNo);

}  // namespace dawnling
