// The word tap of Read Myself: a press shorter than 700 ms plays the word's recording and tints the word until the
// recording's length has passed; a 700 ms hold opens the dictionary pop-up. The hold timer ends with every release,
// every move that ends the press and every cancelled touch, so a lifted finger never opens a pop-up later; a word
// without a recording leaves word taps free.
#include <algorithm>
#include <cctype>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "core/stateFiles.hpp"
#include "core/utility.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

namespace {
// The same limit starts the dictionary timer and rejects the tap on release, so one press cannot
// count both as a tap and as a hold.
constexpr double kHoldMs = 700;
constexpr double kMoveTolerance = 5;
const platform::Color kTint = platform::rgb255(0, 191, 255);

std::string trimOneTrailingBlank(std::string s) {
  if (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A text object gives its own text; another kind of target must carry the word in its user data
// under "text". An event without a target gives an empty string.
std::string wordText(const platform::Event& e) {
  if (auto t = std::dynamic_pointer_cast<platform::Text>(e.target)) return t->text();
  return e.target ? e.target->user.get<std::string>("text") : "";
}
}  // namespace

bool Utility::Ends(const std::string& text, const std::string& suffix) {
  return suffix.empty() ||
         (text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0);
}

// Removes just the listed marks; blanks, digits and hyphens stay. The typographic quotes take
// several bytes each in UTF-8, so they are erased as whole strings after the loop over single
// characters.
std::string Utility::ExtractAlphabets(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ';' && c != ',' && c != '\'' && c != '"' && c != '.' && c != '?' && c != '!' && c != '&') out += c;
  // The typographic quotes and apostrophes are quotes and apostrophes too.
  for (const char* quote : {"\u201C", "\u201D", "\u2018", "\u2019"})
    for (size_t p; (p = out.find(quote)) != std::string::npos;) out.erase(p, std::char_traits<char>::length(quote));
  return out;
}

// When the state file had to be created the answer is 1 without reading it. Otherwise whole
// numbers from 0 to 999 are accepted, and anything else falls back to the number held in memory.
int Utility::storyNumber() {
  auto& files = app_.files();
  if (state::appInfoScreen.saveIfMissing(files, "1")) return 1;
  const std::string text = state::appInfoScreen.text(files);
  auto n = statefile::parseWholeNumber(text);
  if (n && *n >= 0 && *n < 1000) return static_cast<int>(*n);
  platform::print("State file \"appInfoScreen.txt\" holds \"" + text.substr(0, 40) +
                  "\", which is no story number; using story " + std::to_string(app_.appInfoScreen));
  return app_.appInfoScreen;
}

std::string Utility::wordRecording(const std::string& shownWord) {
  // Punctuation goes first so that a blank in front of it becomes the last character and can be
  // trimmed. "Pace ," turns into "Pace ", then "Pace", then "pace", which in story 3 gives
  // "audio/story3read/pace" plus the sound extension.
  std::string word = lower(trimOneTrailingBlank(ExtractAlphabets(shownWord)));
  return "audio/story" + std::to_string(storyNumber()) + "read/" + word + app_.mSndExt;
}

void Utility::removeHoldMarker() {
  if (holdMarker_) holdMarker_->removeSelf();
  holdMarker_.reset();
}

void Utility::cancelHold() {
  if (holdTimer_) app_.runtime.timers().cancel(holdTimer_);
  holdTimer_.reset();
}

// Lays a nearly invisible rectangle over the word, centred on its bounds: edges at 100 and 160 put
// its x at 130. It doubles as the sign of a live press, since a release that finds no marker does
// nothing.
void Utility::makeHoldMarker(const platform::DisplayObject& word) {
  removeHoldMarker();
  platform::Bounds b = word.contentBounds();
  holdMarker_ = app_.display().newRect((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, b.width(), b.height());
  holdMarker_->alpha = 0.01;
  holdMarker_->setFillColor(platform::rgb255(140, 140, 140));
  holdMarker_->setStrokeColor(platform::rgb255(180, 180, 180));
  holdMarker_->strokeWidth = 1;
}

bool Utility::playSpell(platform::Event& event) {
  const std::string scene = app_.stagehand ? app_.stagehand->getCurrScene() : "";
  const std::string text = wordText(event);
  auto word = std::dynamic_pointer_cast<platform::Text>(event.target);

  // Must run before the help test below, because the control bar may clear showHelpForReadMySelf
  // here and so let this same event through.
  if (scene == "story3shot1" && hud) hud->removeHelpForWord();
  const bool hintWord = scene == "story3shot2" && trimOneTrailingBlank(text) == "pace,";
  if (showHelpForReadMySelf) {
    if (scene == "story3shot1") return false;
    if (scene == "story3shot2" && !hintWord) return false;
  }
  featureCount("Word spell_tap_total");

  // While a word recording plays, events are swallowed here, so a second recording cannot start
  // over the first.
  if (!canPlay) {
    removeHoldMarker();
    return true;
  }

  if (event.phase == "began") {
    // Without a marker the release that follows is ignored, so a press made over an open pop-up
    // plays no word.
    if (isPopupShown()) {
      removeHoldMarker();
      return true;
    }
    if (event.target) makeHoldMarker(*event.target);
    pressTime_ = event.time;
    cancelHold();
    // The text and the hint flag are captured by value because the event is gone when the timer
    // fires. Removing the marker at the end makes the later release of the same finger count for
    // nothing.
    holdTimer_ = later(kHoldMs, [this, text, hintWord] {
      holdTimer_.reset();
      if (!isPopupShown()) PopUpDictionary(ExtractAlphabets(text));
      if (showHelpForReadMySelf && hintWord && hud) hud->removeHelpForWordS2();
      removeHoldMarker();
      pressTime_ = 0;
    });
    return true;
  }

  if (event.phase == "ended") {
    cancelHold();
    if (!holdMarker_) return true;
    const double duration = event.time - pressTime_;
    const std::string file = wordRecording(text);
    removeHoldMarker();
    pressTime_ = 0;
    // With the 700 ms limit, a press of 699 ms plays and one of 700 ms does not. While the help is
    // showing, a short tap plays nothing.
    if (duration < 1 || duration >= kHoldMs || showHelpForReadMySelf) return true;
    // A lone quotation mark is shown as a word but has no recording.
    if (lower(trimOneTrailingBlank(ExtractAlphabets(text))).empty()) return true;
    if (!app_.loader || !app_.loader->loadAudio(file)) {
      platform::print("Word tap: no recording \"" + file + "\"");
      return true;
    }
    app_.loader->playAudio(file);
    lastWordRecording_ = file;
    platform::Color rest = kTint;
    if (word) {
      // The resting colour comes from "initColor" when the word carries one, and from its present
      // fill otherwise. It must be read before the tint is set, or the word would be given the
      // tint back as its resting colour.
      rest = word->user.get<platform::Color>("initColor", word->fillColor());
      word->setFillColor(kTint);
    }
    tintedWord_ = word;
    tintedRestColour_ = rest;
    canPlay = false;
    // A weak pointer keeps the timer from holding a word alive after its page has gone; the colour
    // is then simply not restored.
    std::weak_ptr<platform::Text> weakWord = word;
    recordingTimer_ = later(app_.loader->getAudioDuration(file),
                                              [this, file, weakWord, rest] { endOfWordRecording(file, weakWord, rest); });
    if (app_.pauseAllPackage) app_.pauseAllPackage->add(recordingTimer_);
    return true;
  }

  if (event.phase == "moved") {
    double moved = distance(event.xStart, event.yStart, event.x, event.y);
    // The distance is measured from where the press began, not from the last event. The limit
    // itself counts: a shift of 4 keeps the press, a shift of 5 ends it.
    if (moved >= kMoveTolerance) {
      removeHoldMarker();
      pressTime_ = 0;
      cancelHold();
    }
    return true;
  }

  if (event.phase == "cancelled") {
    removeHoldMarker();
    pressTime_ = 0;
    cancelHold();
  }
  return true;
}

void Utility::endOfWordRecording(const std::string& file, std::weak_ptr<platform::Text> word, platform::Color rest) {
  recordingTimer_.reset();
  if (app_.loader) app_.loader->unloadAudio(file);
  if (auto w = word.lock()) w->setFillColor(rest);
  tintedWord_.reset();
  const std::string scene = app_.stagehand ? app_.stagehand->getCurrScene() : "";
  // The page is told 50 ms later and is looked up again by scene name at that time, since it may
  // have gone by then. canPlay is already true when wordPlayed runs.
  if (!canPlay && !scene.empty()) {
    later(50, [this, scene] {
      if (!app_.stagehand) return;
      if (auto* page = app_.stagehand->module(scene)) page->wordPlayed();
    });
  }
  canPlay = true;
  removeHoldMarker();
}

// Puts the word tap back to its idle state. Because the recording timer is cancelled,
// endOfWordRecording does not run and the page gets no wordPlayed call, so the unloading and the
// colour are dealt with here.
void Utility::clearplaySpell() {
  canPlay = true;
  showHelpForReadMySelf = false;
  if (lastWordRecording_ && app_.loader) app_.loader->unloadAudio(*lastWordRecording_);
  removeHoldMarker();
  pressTime_ = 0;
  cancelHold();
  // A recording cut short gives its word back its resting colour.
  if (recordingTimer_) app_.runtime.timers().cancel(recordingTimer_);
  recordingTimer_.reset();
  if (auto w = tintedWord_.lock()) w->setFillColor(tintedRestColour_);
  tintedWord_.reset();
}

void Utility::playWordForHelp(const std::shared_ptr<platform::Text>& text, std::function<void()> done) {
  canPlay = false;
  const std::string file = "audio/story3read/wake" + app_.mSndExt;
  // The length stays 0 when the recording cannot be loaded. The timer is still set, so canPlay
  // returns to true and done runs even without sound.
  double length = 0;
  if (app_.loader && app_.loader->loadAudio(file)) {
    app_.loader->playAudio(file);
    length = app_.loader->getAudioDuration(file);
  } else {
    platform::print("Word tap: no recording \"" + file + "\"");
  }
  if (text) text->setFillColor(kTint);
  std::weak_ptr<platform::Text> weak = text;
  auto t = later(length, [this, weak, file, done] {
    if (auto w = weak.lock()) w->setFillColor(platform::rgb255(255, 255, 255));
    if (app_.loader) app_.loader->unloadAudio(file);
    canPlay = true;
    if (done) done();
  });
  if (app_.pauseAllPackage) app_.pauseAllPackage->add(t);
}

void Utility::showPopupForWord(const std::shared_ptr<platform::Text>& text) {
  if (text) PopUpDictionary(ExtractAlphabets(text->text()));
  removeHoldMarker();
  cancelHold();
}

// Ends the press alone: a recording that is playing, its tint and canPlay stay as they are, unlike
// in clearplaySpell.
void Utility::cancelLongHold() {
  removeHoldMarker();
  pressTime_ = 0;
  cancelHold();
}

}  // namespace dawnling
