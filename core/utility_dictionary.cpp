// The dictionary lookup: the key list (line 1 of the key file, comma-separated), the description file (line i
// explains word i), and the one pop-up that may be open. Missing files and missing lines are reported; a word
// that is not found opens nothing.
#include <algorithm>
#include <cctype>

#include "core/app.hpp"
#include "core/utility.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

namespace {
// Narrows the range from both ends, so text made of nothing but white space gives an empty string,
// which the callers test for. The cast to unsigned char is needed because isspace is undefined for
// negative char values, such as bytes of UTF-8 letters.
std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}
}  // namespace

// The old words are dropped before the file is read, so after a failed load lookups find nothing
// instead of matching words of the previous list.
void Utility::setPopUpDictionary(const std::string& keysFile, const std::string& descriptionFile) {
  auto& files = app_.files();
  dictionaryWords_.clear();
  descriptionFile_ = descriptionFile;
  auto line = files.line(keysFile, platform::Dir::Resource, 1);
  if (!line || trim(*line).empty()) {
    platform::print("Dictionary: \"" + keysFile + "\" is missing or empty; no word will be found");
    return;
  }
  // Trimming also takes the carriage return off the last word when the key file has Windows line
  // ends.
  for (const auto& entry : split(*line, ",")) dictionaryWords_.push_back(trim(entry));
  int lines = files.lineCount(descriptionFile, platform::Dir::Resource);
  if (lines < static_cast<int>(dictionaryWords_.size()))
    platform::print("Dictionary: \"" + descriptionFile + "\" has " + std::to_string(std::max(lines, 0)) +
                    " lines for " + std::to_string(dictionaryWords_.size()) +
                    " words; the words without a line open nothing");
}

void Utility::PopUpDictionary(const std::string& word, const platform::GroupPtr&) {
  featureCount("Dictionary_tap_total");
  std::string w = word;
  // Takes off one character at most: "wake." becomes "wake", while "wake. " still keeps its full
  // stop and would not match.
  if (!w.empty() && (w.back() == ' ' || w.back() == '.')) w.pop_back();
  std::transform(w.begin(), w.end(), w.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  size_t index = 0;
  for (size_t i = 0; i < dictionaryWords_.size(); ++i)
    if (dictionaryWords_[i] == w) index = i + 1;
  if (index == 0 || !descriptionFile_) return;
  auto line = app_.files().line(*descriptionFile_, platform::Dir::Resource, static_cast<int>(index));
  if (!line || trim(*line).empty()) {
    platform::print("Dictionary: no explanation for \"" + w + "\" (line " + std::to_string(index) + " of \"" +
                    *descriptionFile_ + "\")");
    return;
  }
  // The old pop-up is destroyed only once a usable explanation is in hand, so a failed lookup
  // leaves an open one standing.
  if (popup_) popup_->Destroy();
  popup_ = Popupwindow::Create(app_, popupShared);
  std::string text = *line;
  if (!text.empty() && text.back() == '\r') text.pop_back();
  popup_->SetText(text);
  popupShown_ = true;
  platform::print(" ------------ Showing Dictionary ----------");
}

// Returns early when nothing is open, and then the given objects keep their alpha. Otherwise null
// entries are skipped and the others become fully opaque again.
void Utility::removePopUp(const platform::Event*, const std::vector<platform::ObjectPtr>& objects) {
  if (!popup_ && !popupShown_) return;
  if (popup_) popup_->Destroy();
  popup_.reset();
  popupShown_ = false;
  for (const auto& o : objects)
    if (o) o->alpha = 1;
}

}  // namespace dawnling
