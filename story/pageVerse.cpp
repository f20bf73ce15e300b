// The verse of a story page: the text panel and its arrow, one text object per word laid out in centred lines
// with its dashes, the narration with the word-by-word highlight chain (which runs on its own timers, not on the
// sound), and the word taps of Read Myself.
#include <algorithm>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/loader.hpp"
#include "core/stateFiles.hpp"
#include "core/utility.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "story/pageEngine.hpp"
#include "story/verseFile.hpp"

namespace dawnling {

namespace {
// createText shows a word with this mark in red when the mode is Read Myself. withoutMark erases
// exactly three characters for it, so a mark of another length needs that number changed too.
constexpr const char* kMark = "//b";

// The search restarts from the front after each erase, so a mark that forms only when its
// neighbours close up goes too: "////bb" becomes "//b" and then an empty word, with marked true.
std::string withoutMark(std::string word, bool& marked) {
  marked = false;
  for (size_t p = word.find(kMark); p != std::string::npos; p = word.find(kMark)) {
    word.erase(p, 3);
    marked = true;
  }
  return word;
}
}  // namespace

int PageRecord::wordCount() const { return static_cast<int>(StoryPage::splitVerse(verse).size()); }

// The text is looked up by pageNo, so a record needs its number before this call. Without a text
// it goes on with an empty one, so the fields are still set afresh.
void PageRecord::readVerse() {
  const auto text = builtInVerse(pageNo);
  if (!text) {
    platform::print(verseFileName() + ": there is no such verse file; the page has no verse");
    readVerse("", verseFileName());
    return;
  }
  readVerse(*text, verseFileName());
}

// lineEnds holds running word totals, not line lengths: lines of 5, 4 and 6 words give 5, 9 and
// 15. Slots without a line stay 0, which createText skips.
void PageRecord::readVerse(std::string_view text, const std::string& fileName) {
  auto file = readVerseFile(text, fileName);
  if (file.lines.size() > lineEnds.size())
    file.problems.push_back(fileName + ": the verse has " + std::to_string(file.lines.size()) + " lines; the page shows " +
                            std::to_string(lineEnds.size()) + ", the last holding the rest");
  verse.clear();
  lineEnds = {};
  int end = 0;
  for (size_t line = 0; line < file.lines.size(); ++line) {
    for (const auto& w : file.lines[line]) verse += (verse.empty() ? "" : " ") + w;
    end += static_cast<int>(file.lines[line].size());
    // Lines beyond the last slot keep overwriting it with the growing total, so the last shown
    // line takes in all their words and none is lost.
    lineEnds[std::min(line, lineEnds.size() - 1)] = end;
  }
  dashAfter = std::move(file.dashAfter);
  wordTimes = std::move(file.times);
  for (const auto& p : file.problems) platform::print(p);
}

std::vector<std::string> StoryPage::splitVerse(const std::string& verse) {
  // One word more than there are blanks; each word keeps its punctuation. An empty verse has no words.
  std::vector<std::string> words;
  // Without this the push after the loop would turn an empty verse into one empty word.
  if (verse.empty()) return words;
  size_t start = 0;
  for (size_t p = verse.find(' '); p != std::string::npos; p = verse.find(' ', start)) {
    words.push_back(verse.substr(start, p - start));
    start = p + 1;
  }
  words.push_back(verse.substr(start));
  return words;
}

// The order matters: the lines are centred on the panel's width and the words' widths, and the
// dashes stand beside words already placed. Word k of the verse is wordTexts[k - 1] throughout.
void StoryPage::createText() {
  auto& display = app.display();
  wordTexts.clear();
  dashes.clear();

  textPanel = display.newImage("art/UI/text_bg1.png", {textGroup.get()});
  textPanel->name = "textPanel";
  textPanel->x = X(514);
  textPanel->y = (textPanel->height() / 2 + 20) * lRatioY();
  textPanel->addEventListener("tap", [](platform::Event&) { return true; });

  textArrow = display.newImage("art/UI/arrow1.png", {textGroup.get()});
  textArrow->name = "textArrow";
  textArrow->x = textPanel->x + textPanel->width() / 2 - textArrow->width() / 2;
  textArrow->y = textPanel->y + textPanel->height() / 2 + textArrow->height() / 2;
  // textArrowTap reads this rotation as the panel's state: exactly 0 asks for slide state 2, any
  // other value for state 1.
  textArrow->rotation = -180;
  textArrow->addEventListener("tap", [this](platform::Event& e) { return textArrowTap(e); });

  const auto words = splitVerse(record_.verse);
  for (size_t k = 0; k < words.size(); ++k) {
    bool marked = false;
    platform::TextOptions o;
    o.text = withoutMark(words[k], marked);
    o.font = "Chinacat";
    o.fontSize = record_.fontSize;
    o.parent = textGroup.get();
    auto word = display.newText(o);
    const platform::Color rest = marked && !readToMe() ? kRed : kWhite;
    word->setFillColor(rest);
    // Kept with the word because the highlight chain overwrites its fill; playaudiowithtext puts
    // this colour back before a new reading.
    word->user.set<platform::Color>("initColor", rest);
    word->name = "word" + std::to_string(k + 1);
    if (!readToMe()) {
      word->addEventListener("touch", [this](platform::Event& e) {
        if (left_ || !app.utility) return true;
        return app.utility->playSpell(e);
      });
    }
    wordTexts.push_back(word);
  }

  // Centred lines with gaps of 15 content units.
  const double panelLeft = textPanel->x - textPanel->width() / 2;
  // first and last count words from 1. On a panel 600 wide, words of 80, 100 and 60 with two gaps
  // take 270, so the margin is 165 and the centres lie 205, 310 and 405 from the panel's left
  // edge.
  int first = 1;
  double lineY = record_.firstLineY;
  for (size_t line = 0; line < record_.lineEnds.size(); ++line) {
    const int last = std::min(record_.lineEnds[line], static_cast<int>(wordTexts.size()));
    // An unused slot, or a line that adds no word to the total before it, is passed over without
    // moving first or lineY.
    if (record_.lineEnds[line] == 0 || last < first) continue;
    double width = 0;
    for (int k = first; k <= last; ++k) width += wordTexts[k - 1]->width();
    width += kWordGap * (last - first);
    const double margin = (textPanel->width() - width) / 2;
    if (line > 0 && first > 1) {
      const auto& above = wordTexts[first - 2];
      lineY = above->y + above->height() / 1.1;
    }
    double x = 0;
    for (int k = first; k <= last; ++k) {
      auto& w = wordTexts[k - 1];
      x = k == first ? panelLeft + margin + w->width() / 2
                     : x + wordTexts[k - 2]->width() / 2 + kWordGap + w->width() / 2;
      w->x = x;
      w->y = lineY;
    }
    first = last + 1;
  }

  for (int k : record_.dashAfter) {
    if (k < 1 || k > static_cast<int>(wordTexts.size())) continue;
    const auto& w = wordTexts[k - 1];
    std::shared_ptr<platform::Text> dash;
    if (record_.dashesByDisplayText && app.utility) {
      dash = app.utility->displayText(*w);
    } else {
      platform::TextOptions o;
      o.text = "-";
      o.font = "Chinacat";
      o.fontSize = record_.fontSize;
      o.x = w->x + w->width() / 2 + 10;
      o.y = w->y;
      dash = display.newText(o);
    }
    dash->setFillColor(kWhite);
    // Whichever way the dash was made, it must be in textGroup to slide with its word.
    textGroup->insert(dash);
    dashes.push_back(dash);
  }
}

// The resting place above the screen edge, as a negative offset: a panel 200 high with an arrow 40
// high gives -180. Before createText there is nothing to measure and the answer is 0.
double StoryPage::textHiddenY() const {
  if (!textPanel || !textArrow) return 0;
  return -(textPanel->height() - textArrow->height() + 20);
}

void StoryPage::slideText(int state) {
  if (!app.utility || !textGroup) return;
  app.utility->move_textGroup(textGroup, textHiddenY(), 0, state, textArrow);
}

bool StoryPage::textArrowTap(platform::Event&) {
  if (left_) return true;
  const bool page1ReadMyself = record_.textArrowTutorial && !readToMe();
  if (textArrow && textArrow->rotation == 0) {
    slideText(2);
    if (page1ReadMyself && hud()) hud()->hideTips();
  } else {
    slideText(1);
    if (page1ReadMyself) {
      pageTimer(50, [this] {
        if (hud()) hud()->removeHelpForWord();
        if (!state::showTutS1.flag(app.files())) {
          // Saved before the call because myTipRelease may return early without saving, and the
          // tour would then be tried again at the next tap.
          state::showTutS1.save(app.files(), 1);
          myTipRelease();
        }
      });
    }
  }
  return true;
}

void StoryPage::playaudiowithtext() {
  isplaying = true;
  highlighted_ = 0;
  // An older chain must stop before the colours are restored, or its pending step would light a
  // word in the new reading.
  cancel(wordTimer);
  for (auto& w : wordTexts) w->setFillColor(w->user.get<platform::Color>("initColor", kWhite));
  if (app.audio) app.audio->stopAll();
  if (record_.hideControlsAtNarrationStart) {
    showButton(rightArrow, false);
    showButton(leftArrow, false);
    if (hud()) showButton(hud()->GetTipsBtn(), false);
  }
  auto start = [this] {
    if (left_) return;
    if (app.loader) app.loader->playAudio(sound(record_.narrationFile));
    // With nothing to light (a damaged verse file) the narration still comes to its end.
    if (wordTexts.empty() || record_.wordTimes.empty())
      packageTimer(100, [this] { narrationEnded(); });
    else
      highlightWord(1);
  };
  // A pause during the lead-in holds the start as it holds the chain.
  if (record_.narrationDelay > 0)
    packageTimer(record_.narrationDelay, start);
  else
    start();
}

// Each step sets the timer for the next, so wordTimes are waits in seconds after the previous
// word, not points in the recording: 0.4 and 0.3 light word 1 at 400 ms and word 2 at 700 ms. The
// chain ends at the shorter of the two lists.
void StoryPage::highlightWord(int k) {
  const int count = static_cast<int>(wordTexts.size());
  if (k < 1 || k > count || k > static_cast<int>(record_.wordTimes.size())) return;
  cancel(wordTimer);
  wordTimer = app.runtime.timers().performWithDelay(record_.wordTimes[k - 1] * 1000, [this, k, count] {
    if (left_) return;
    if (k > 1) changetextcolor1(k - 1);
    wordHook(k);
    // Asked again because the hook runs page code, which may have left the page.
    if (left_) return;
    changetextcolor2(k);
    highlighted_ = k;
    // Dropped before the next call, which stores a new timer here; dropping it later would lose
    // the handle that cancels the chain.
    wordTimer.reset();
    if (k == count || k == static_cast<int>(record_.wordTimes.size()))
      packageTimer(100, [this] { narrationEnded(); });
    else
      highlightWord(k + 1);
  });
}

void StoryPage::changetextcolor1(int k) {
  if (k >= 1 && k <= static_cast<int>(wordTexts.size())) wordTexts[k - 1]->setFillColor(kWhite);
}

void StoryPage::changetextcolor2(int k) {
  if (k >= 1 && k <= static_cast<int>(wordTexts.size())) wordTexts[k - 1]->setFillColor(kHighlight);
}

}  // namespace dawnling
