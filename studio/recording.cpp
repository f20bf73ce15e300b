// The narration recorder: entry, the page strip and its narration preview, the record button, the name entry,
// the help card and every way out.
#include "studio/recording.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "core/stateFiles.hpp"
#include "core/timerManager.hpp"
#include "core/transitionManager.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "lists/RView.hpp"
#include "lists/horizontalscrollRecording.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "platform/services.hpp"
#include "shell/hud.hpp"
#include "studio/audiorecorder.hpp"
#include "studio/recordingStore.hpp"

namespace dawnling {

namespace {

// The pages of each story of the family, by story number; this book is story 3.
constexpr int kPageCounts[] = {10, 10, 10, 10};

// Characters of UTF-8 text (continuation bytes do not count).
size_t characters(const std::string& s) {
  // In "é", stored as C3 A9, the first byte counts and the second, whose top bits are 10, does
  // not. Masking keeps the low eight bits, so a signed char gives the same answer.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Cuts just before the first byte of character n + 1, so no character is split. For "abcdefgh" and
// 7 the count reaches 7 at "h" and the first seven bytes are returned; shorter text comes back
// whole.
std::string firstCharacters(const std::string& s, size_t n) {
  size_t seen = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((s[i] & 0xC0) != 0x80 && seen++ == n) return s.substr(0, i);
  }
  return s;
}

bool swallow(platform::Event&) { return true; }

}  // namespace

Recording::Recording(App& app) : SceneModule(app) {}

Recording::~Recording() { stopEverything(); }

// A story number outside the table takes the count of story 3, so a bad stored number still yields
// a usable strip.
int Recording::pageCount(int story) {
  return story >= 0 && story < int(std::size(kPageCounts)) ? kPageCounts[story] : kPageCounts[3];
}

// The folder uses the plain number and the file two digits: page 7 gives audio/shot7/voice_07,
// page 10 gives audio/shot10/voice_10, each followed by ext.
std::string Recording::narrationFile(int page, const std::string& ext) {
  const std::string p = std::to_string(page);
  return "audio/shot" + p + "/voice_" + (page <= 9 ? "0" + p : p) + ext;
}

bool Recording::recordingRuns() const { return recorder && recorder->IsRecording(); }

// The scene's own way to set a timer. The callback is skipped once the module has gone, and the
// handle is kept in own_ so that tidyTimers can cancel it.
platform::TimerPtr Recording::later(double ms, std::function<void()> fn) {
  std::weak_ptr<int> alive = alive_;
  auto t = app.timers->add(ms, [alive, fn = std::move(fn)] {
    if (!alive.expired()) fn();
  });
  // Finished timers are swept out when the list passes 32, which keeps it from growing through a
  // long visit. Live ones stay, whatever their number.
  if (own_.size() > 32)
    own_.erase(std::remove_if(own_.begin(), own_.end(), [](const platform::TimerPtr& o) { return !o || !o->live(); }),
               own_.end());
  own_.push_back(t);
  return t;
}

void Recording::cancel(platform::TimerPtr& t) {
  if (t) app.runtime.timers().cancel(t);
  t = nullptr;
}

// --- Entry ---

GroupPtr Recording::create(const SceneParams&) {
  auto& d = app.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  const double rx = app.utility->lRatioX, ry = app.utility->lRatioY;

  later(2000, [this] { app.animblock = false; });
  d.multitouch = false;
  // Read before the store and the strip are made, since both depend on the story number.
  story = static_cast<int>(state::appInfoScreen.number(app.files()));
  app.currFeature = "Recording";
  // A desktop plays and records at once: there is no audio mode to set.
  recorder = Audiorecorder::Create(app);
  ismovingscroll = false;
  // A new store per entry, tied to this story; page 1 is current until a thumbnail is tapped, and
  // narrationDone starts true because nothing is playing.
  store = std::make_unique<RecordingStore>(app, story);
  currentPage = 1;
  narrationDone = true;

  group = d.newGroup();
  background = d.newImage("art/recording/bg.png", {.parent = group.get(), .x = W / 2, .y = H / 2});
  recordOff = d.newImage("art/recording/record_off.png", {.parent = group.get(), .x = 35 * rx, .y = 570 * ry});
  recordOff->name = "recordingRecord";
  recordOn = d.newImage("art/recording/record_on.png", {.parent = group.get(), .x = 35 * rx, .y = 570 * ry});
  recordOn->name = "recordingRecordOn";
  for (auto& o : {recordOff, recordOn}) o->xScale = o->yScale = 0.9;
  // The two record pictures share one place, and alpha tells which is seen. The tap listener is on
  // recordOff alone, in either state.
  recordOn->alpha = 0.01;
  narrationPlay = d.newImage("art/recording/play_button.png", {.parent = group.get(), .x = 700 * rx, .y = 565 * ry});
  narrationPlay->name = "recordingNarrationPlay";
  narrationPause = d.newImage("art/recording/pause_button.png", {.parent = group.get(), .x = 700 * rx, .y = 565 * ry});
  narrationPause->name = "recordingNarrationPause";
  // No page has been chosen yet, so there is no preview to pause or resume.
  showNarrationButtons(false, false);
  narrationPlay->addEventListener("tap", [this](platform::Event&) {
    onplaytap();
    return true;
  });
  narrationPause->addEventListener("tap", [this](platform::Event&) {
    onPauseTap();
    return true;
  });

  ListParams sp;
  // One thumbnail per page in page order; selectShot takes the item's id as the page number.
  for (int n = 1; n <= pageCount(story); ++n) sp.data.push_back("art/recording/shots/shot_" + std::to_string(n) + ".png");
  sp.onRelease = [this](platform::Event& e, ListItem& item) { return selectShot(e, item); };
  sp.top = 0;
  sp.bottom = 550;
  sp.callback = [](ListItem& item) {
    // 0.8 is the resting size. selectShot enlarges the chosen thumbnail to 0.9 and
    // resetThumbScales returns to this value, so the two places must agree.
    if (item.default_) item.default_->xScale = item.default_->yScale = 0.8;
  };
  strip = HorizontalscrollRecording::load(app)->newList(sp);
  strip->name = "recordingStrip";
  strip->x += 285;
  strip->y += 330 * ry;
  group->insert(strip);
  for (size_t i = 0; i < strip->numChildren(); ++i)
    if (auto item = std::dynamic_pointer_cast<ListItem>(strip->child(i))) item->name = "recordingPage" + std::to_string(item->id);

  // The covers are created after the strip and so lie over it; restack restores this order once
  // other objects have been raised.
  topCover = d.newImage("art/recording/hack.png", {.parent = group.get(), .x = W / 2, .y = H / 3 - 25});
  bottomCover = d.newImage("art/recording/hackBottom.png", {.parent = group.get(), .x = W / 2, .y = H - 52});
  bottomCover->addEventListener("touch", swallow);
  bottomCover->addEventListener("tap", swallow);
  // Closes the store when the application exits. It returns false so that other listeners hear of
  // the exit too, and the id is kept because the listener holds this.
  exitListener_ = app.runtime.addEventListener("system", [this](platform::Event& e) {
    if (e.type == "applicationExit") closeStore();
    return false;
  });
  recordOff->addEventListener("tap", [this](platform::Event&) {
    onRecordTap();
    return true;
  });

  // The rows are loaded first and the table is then built from them; selectShot keeps the same
  // order for every later page.
  loadPageRows(1);
  createRowList();

  if (app.hudObj) {
    app.hudObj->Init([this] { clean1(); });
    app.hudObj->BringToFront();
    app.hudObj->showHelpButton([this] { showHelpCard(false); });
    app.hudObj->SetPauseCallBack([this] { clickOnHomeBtn(); });
  }
  // Stored before the card is shown, so the sliding first-visit card comes up by itself once.
  // Later the help button opens it without the slide.
  if (!state::rechelp.flag(app.files())) {
    state::rechelp.save(app.files(), 1);
    later(2, [this] { showHelpCard(true); });
  }
  return group;
}

// Raises the parts from lowest to highest, so the list is the stacking order. Parts that are null
// or have no parent are passed over.
void Recording::restack() {
  for (const platform::ObjectPtr& o : {platform::ObjectPtr(vTable), topCover, bottomCover, platform::ObjectPtr(strip),
                                       recordOff, recordOn, narrationPlay, narrationPause})
    if (o && o->parentRaw()) o->toFront();
  // The control bar follows a moment later, so that it ends above whatever the caller raises after
  // this call.
  later(1, [this] {
    if (app.hudObj) app.hudObj->BringToFront();
  });
}

// --- Pages and their narration ---

bool Recording::selectShot(platform::Event&, ListItem& item) {
  // During a recording the page must not change, because currentPage becomes part of the
  // recording's name. A moving strip means the touch was a scroll.
  if (ismovingscroll || recordingRuns()) return true;
  rowPlaying = false;
  const int page = item.id;
  // Tapping the page whose narration is still running does nothing; once it has ended,
  // narrationDone is true and the same tap plays it again.
  if (page == currentPage && !narrationDone) return true;
  narrationDone = false;
  if (app.audio) app.audio->stopAll();
  if (narrationTimer) {
    if (loadedNarration_) app.loader->unloadAudio(*loadedNarration_);
    loadedNarration_.reset();
    cancel(narrationTimer);
  }
  // The chosen thumbnail's middle comes to W/2 + 125.
  if (item.default_) {
    const platform::Bounds b = item.default_->contentBounds();
    // The distance still to go. With a content width of 1280 the goal is 765, so a thumbnail
    // spanning 400 to 600, its middle at 500, needs 265. Differences under half a unit are not
    // worth a scroll.
    const double dx = app.display().contentWidth() / 2.0 + 125 - (b.xMin + b.xMax) / 2;
    if (std::abs(dx) >= 0.5) strip->scrollTo(dx);
  }
  resetThumbScales();
  currentPage = page;
  loadPageRows(page);
  if (item.default_) item.default_->xScale = item.default_->yScale = 0.9;
  // The old page's table is taken down before createRowList builds the one for the new page, or
  // both would stand on screen.
  if (vTable) {
    vTable->cleanUp();
    vTable->removeSelf();
    vTable = nullptr;
  }
  // The buttons move into the strip so that they scroll along with the chosen thumbnail.
  for (auto& b : {narrationPlay, narrationPause}) {
    strip->insert(b);
    b->x = item.x + 500;
    b->y = item.y + 125;
  }
  showNarrationButtons(true, false);
  narrationPlay->toFront();
  createRowList();
  startPreview();
  return true;
}

// Everything left from an earlier preview is cleared first, so at most one narration stays loaded.
// loadedNarration_ remembers which file to unload later.
void Recording::startPreview() {
  const std::string file = narrationFile(currentPage, app.mSndExt);
  if (app.audio) app.audio->stopAll();
  if (loadedNarration_) app.loader->unloadAudio(*loadedNarration_);
  loadedNarration_.reset();
  lastPlayedVoiceName.reset();
  cancel(narrationTimer);
  showNarrationButtons(false, false);
  app.loader->loadAudio(file);
  loadedNarration_ = file;
  const double length = app.loader->getAudioDuration(file);
  // Choosing two pages in quick succession must not start two narrations, so a start still waiting
  // is cancelled.
  cancel(narrationStart_);
  narrationStart_ = later(10, [this, file, length] {
    app.loader->playAudio(file);
    lastPlayedVoiceName = file;
    showNarrationButtons(false, true);
    // The end is told by a timer of the narration's length and not by the sound itself. Pausing or
    // resuming must therefore act on both, or the preview would end too early or too late.
    narrationTimer = later(length, [this] { previewEnded(); });
    if (app.hudObj) app.hudObj->SetTimer(narrationTimer);
  });
}

// The narration stays loaded here; the next preview or the tidy-up unloads it.
void Recording::previewEnded() {
  narrationDone = true;
  lastPlayedVoiceName.reset();
  resetThumbScales();
  showNarrationButtons(false, false);
}

// All thumbnails are reset, since nothing records which one was enlarged.
void Recording::resetThumbScales() {
  if (!strip) return;
  for (size_t i = 0; i < strip->numChildren(); ++i)
    if (auto item = std::dynamic_pointer_cast<ListItem>(strip->child(i)); item && item->default_)
      item->default_->xScale = item->default_->yScale = 0.8;
}

void Recording::showNarrationButtons(bool play, bool pause) {
  if (narrationPlay) narrationPlay->isVisible = play;
  if (narrationPause) narrationPause->isVisible = pause;
}

// Stops the clock of the preview together with its sound, so the remaining time still fits when
// onplaytap resumes them.
void Recording::onPauseTap() {
  if (recordingRuns()) return;
  if (narrationTimer) app.runtime.timers().pause(narrationTimer);
  if (app.audio) app.audio->pause(0);
  showNarrationButtons(true, false);
}

// The timer runs on at once and the sound 10 ms later. A resume already waiting is replaced, so
// repeated taps leave one.
void Recording::onplaytap() {
  if (recordingRuns()) return;
  if (narrationTimer) app.runtime.timers().resume(narrationTimer);
  cancel(narrationResume_);
  narrationResume_ = later(10, [this] {
    if (app.audio) app.audio->resume(0);
  });
  showNarrationButtons(false, true);
}

// Calls off the preview's timers and resets its display, but does not silence a sound already
// playing; startRecording stops all audio itself.
void Recording::cancelNarration() {
  // A start still waiting its 10 ms would otherwise play after the preview was called off.
  cancel(narrationStart_);
  cancel(narrationTimer);
  narrationDone = true;
  lastPlayedVoiceName.reset();
  resetThumbScales();
  showNarrationButtons(false, false);
}

// --- Recording ---

void Recording::onRecordTap() {
  // One button both starts and stops, decided by the recorder's own state. The click is logged
  // even when the tap is then refused.
  if (app.services) app.services->analytics.logEvent("Recording", {{"Recording_button_click", "Yes"}});
  if (rowPlaying) return;
  // At the limit a tap ends here with an alert, before the preview is disturbed.
  if (recordingsListed() >= kMostRecordings) {
    alert("To record more, delete any previous recordings");
    return;
  }
  cancelNarration();
  // The bar is unlocked first and locked again by startRecording after the microphone has really
  // started, so a failed start leaves it usable.
  if (app.hudObj) app.hudObj->DisableForRecording(false);
  showNarrationButtons(false, false);
  if (!recorder->IsRecording())
    startRecording();
  else
    stopRecording();
}

void Recording::startRecording() {
  if (app.audio) app.audio->stopAll();
  // The take goes into one temporary file and waits there for a name. The file name has to be set
  // before the recorder is initialised and started.
  recorder->SetFileName(kTempFile);
  recorder->InitRecording();
  // Success needs both the button's answer and a recorder that says it runs. On failure the
  // recorder is released and the pictures still show the idle state, as they have not been changed
  // yet.
  if (!recorder->RecButtonPress() || !recorder->IsRecording()) {
    recorder->Destroy();
    alert("The microphone cannot be used, so nothing is being recorded.");
    return;
  }
  if (app.hudObj) app.hudObj->DisableForRecording(true);
  recordOn->alpha = 1;
  recordOff->alpha = 0.01;
  if (highlightedRow) unHighlight();
  if (app.hudObj) app.hudObj->mainBtnInvisibleForMygallery();
}

void Recording::stopRecording() {
  // The same call that started the recorder now stops it, and its result tells whether there is a
  // file to name.
  const bool written = recorder->RecButtonPress();
  recordOn->alpha = 0.01;
  recordOff->alpha = 1;
  if (app.hudObj) app.hudObj->mainBtnVisibleForMygallery();
  if (!written) {
    // An unusable take is deleted so that it is not left behind, and the name entry is not opened.
    app.files().remove(kTempFile, platform::Dir::Documents);
    alert("The recording could not be kept. Please record it again.");
    return;
  }
  openNameEntry();
}

// --- The name entry ---

void Recording::openNameEntry() {
  auto& d = app.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  const double rx = app.utility->lRatioX, ry = app.utility->lRatioY;
  // Tells backKey that the name entry is open, so that the key cancels the entry instead of
  // leaving the scene.
  app.recordingHelp = true;
  // A name left from an earlier entry must not be submitted by someone who types nothing.
  typedName.reset();

  // The shield lies under the pop-up, so that it covers the control bar and not the pop-up's buttons.
  auto shield = d.newRect(W / 2, H / 2, W, H, group.get());
  shield->alpha = 0.01;
  shield->addEventListener("touch", swallow);
  shield->addEventListener("tap", swallow);
  popupShield = shield;

  // Made before its group because its width decides the group's x. It is inserted after the dim
  // rectangle, so that it lies above it.
  auto picture = d.newImage("art/recording/user_input_popup_bg.png");
  popupGroup = d.newGroup(group.get());
  popupGroup->name = "recordingNameEntry";
  popupGroup->xScale = popupGroup->yScale = 1.4;
  popupGroup->x = W / 2 - picture->width() / 2;
  popupGroup->y = 150;
  auto dim = d.newRect(W / 4, H / 4, W, H, popupGroup.get());
  dim->setFillColor(0, 0, 0, 1);
  dim->alpha = 0.71;
  dim->addEventListener("touch", swallow);
  dim->addEventListener("tap", swallow);
  popupGroup->insert(picture);
  picture->x = 190 * rx;
  picture->y = 125 * ry;
  submitButton = d.newImage("art/recording/submit_button.png", {.parent = popupGroup.get(), .x = 10 * rx, .y = 270 * ry});
  submitButton->name = "recordingSubmit";
  cancelButton = d.newImage("art/recording/cancel_button.png", {.parent = popupGroup.get(), .x = 150 * rx, .y = 270 * ry});
  cancelButton->name = "recordingCancel";
  // Acts when the touch begins, so one press gives one action; the later phases are consumed
  // without effect. Taps are swallowed separately so that they do not reach what lies below.
  const auto onBegan = [](std::function<void()> act) {
    return [act = std::move(act)](platform::Event& e) {
      if (e.phase == "began") act();
      return true;
    };
  };
  submitButton->addEventListener("touch", onBegan([this] { Submit_button(); }));
  cancelButton->addEventListener("touch", onBegan([this] { Cancel_button(); }));
  submitButton->addEventListener("tap", swallow);
  cancelButton->addEventListener("tap", swallow);

  nameField = app.native->newTextField(W / 2 - 220, H / 2 + 30, 350, 70);
  nameField->name = "recordingNameField";
  nameField->font = kSystemFontBold;
  // The bold system font of size 15 of a phone's own field: phone points are about 2.25 content points.
  nameField->setFontSize(15 * 2.25);
  // Keeps typedName in step with the field on each input event, so Submit does not have to read
  // the field.
  nameField->onInput = [this](const platform::TextFieldEvent& e) { onNameInput(e.phase, e.text); };
  app.native->setKeyboardFocus(nameField);
}

void Recording::onNameInput(const std::string& phase, const std::string& text) {
  if (characters(text) > size_t(kNameLength)) {
    // The field shows the first seven characters, and so does the name that Submit tests.
    const std::string cut = firstCharacters(text, kNameLength);
    if (nameField) nameField->setText(cut);
    typedName = cut;
    return;
  }
  typedName = text;
  // Finishing on the keyboard only puts it away; the recording is saved by the Submit button.
  if (phase == "submitted" && app.native) app.native->setKeyboardFocus(nullptr);
}

// Answers 0 for an invalid name, 1 for one already taken, 2 for a free one and 3 for a leading
// space. The space is tested first, so " ab" gives 3 rather than 2, and "é" gives 0.
int Recording::checkFileName(const std::string& name) {
  if (!name.empty() && std::isspace(static_cast<unsigned char>(name[0]))) return 3;
  if (name.empty() || characters(name) > size_t(kNameLength)) return 0;
  // The unsigned type keeps negative values from the character tests, and the limit of 128 admits
  // plain ASCII letters and digits whatever the locale.
  for (unsigned char c : name)
    if (!(c < 128 && (std::isalpha(c) || std::isdigit(c))) && c != ' ') return 0;
  // The page is part of the stored name, so "Cat" on page 4 is looked up as Story_4_Cat.aif and
  // may exist on another page as well.
  if (recordingStored("Story_" + std::to_string(currentPage) + "_" + name + ".aif")) return 1;
  return 2;
}

void Recording::Submit_button() {
  app.recordingHelp = false;
  const bool none = !typedName || typedName->empty();
  // A name not typed counts as invalid, which also keeps the empty optional from being read. After
  // an alert the entry stays open for another try.
  const int answer = none ? 0 : checkFileName(*typedName);
  if (answer == 0) {
    alert("Invalid File Name (Use a-z, 0-9)");
  } else if (answer == 1) {
    alert("File Name Already Exists. Please Enter the new name", "Ok");
  } else if (answer == 3) {
    alert("First character can't be space.", "Ok");
  } else {
    saveRecording(*typedName);
    if (app.native) app.native->setKeyboardFocus(nullptr);
  }
}

// Gives up the take: the temporary file is deleted along with the entry, so there is nothing left
// to name.
void Recording::Cancel_button() {
  app.files().remove(kTempFile, platform::Dir::Documents);
  closeNameEntry();
  if (app.native) app.native->setKeyboardFocus(nullptr);
  typedName.reset();
  app.recordingHelp = false;
}

// May be called when nothing is open, as the leaving code does. The input callback is cleared
// before the field is removed, so that the removal cannot report text to a closing entry.
void Recording::closeNameEntry() {
  if (nameField) {
    if (app.native && app.native->keyboardFocus() == nameField) app.native->setKeyboardFocus(nullptr);
    nameField->onInput = nullptr;
    nameField->removeSelf();
  }
  nameField = nullptr;
  for (platform::ObjectPtr* o : {&popupShield, &submitButton, &cancelButton}) {
    if (*o) (*o)->removeSelf();
    *o = nullptr;
  }
  if (popupGroup) popupGroup->removeSelf();
  popupGroup = nullptr;
}

void Recording::alert(const std::string& message, const std::string& button) {
  // The handle is kept so that stopEverything can close an alert still open when the scene goes.
  if (app.native) alert_ = app.native->showAlert("Alert", message, {button});
}

// --- Help card ---

void Recording::showHelpCard(bool firstVisit) {
  auto& d = app.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  const double rx = app.utility->lRatioX, ry = app.utility->lRatioY;
  // Clears a card already showing. It also sets app.showHelp to false, so the flag must be raised
  // after it.
  removeHelpCard();
  app.showHelp = true;
  if (narrationPause && narrationPause->isVisible) onPauseTap();
  // A visible pause picture marks a row that is playing. The lookup guards against a clicked row
  // that has no entry.
  if (auto it = lPauseImgTable.find(clickedTextCallerId); it != lPauseImgTable.end() && it->second->isVisible)
    onRowPauseTap();
  if (app.hudObj) app.hudObj->DisableForRecording(true);

  helpDim = d.newImage("art/UI/tran.png", {.parent = group.get(), .x = W / 2, .y = H / 2});
  helpDim->name = "recordingHelpBackdrop";
  helpDim->addEventListener("tap", swallow);
  helpDim->addEventListener("touch", swallow);
  // On the first visit the card starts 700 above its place and, after a wait of 700 ms, slides
  // down in 500 ms. Otherwise it is put straight at H / 2 - 20.
  helpCard = d.newImage("art/recording/infoscreen_recording.png",
                        {.parent = group.get(), .x = W / 2, .y = H / 2 - 20 - (firstVisit ? 700 : 0)});
  helpCard->name = "recordingHelpCard";
  helpCloseBtn = app.ui->newButton({.defaultFile = "art/UI/closeExit.png",
                                    .over = "art/UI/closeExit1.png",
                                    .onRelease = [this](platform::Event&) { helpClosebackkey(); },
                                    .x = 890 * rx,
                                    .y = firstVisit ? 130 * ry - 700 : 90 * ry,
                                    .parent = group.get()});
  helpCloseBtn->name = "recordingHelpClose";
  if (firstVisit) {
    // Card and close button share delay and duration, so they arrive together.
    app.tm->add(helpCard, TweenTo(500).delay(700).y(H / 2 - 20));
    app.tm->add(helpCloseBtn, TweenTo(500).delay(700).y(90 * ry));
  }
}

void Recording::removeHelpCard() {
  for (platform::ObjectPtr* o : {&helpDim, &helpCard}) {
    if (*o) (*o)->removeSelf();
    *o = nullptr;
  }
  if (helpCloseBtn) helpCloseBtn->removeSelf();
  helpCloseBtn = nullptr;
  app.showHelp = false;
}

bool Recording::helpClosebackkey() {
  removeHelpCard();
  cancel(helpUnlock_);
  // The bar is unlocked a little after the card has gone, and not while a recording runs, because
  // startRecording locked it for its own reasons.
  helpUnlock_ = later(100, [this] {
    if (app.hudObj && !recordingRuns()) app.hudObj->DisableForRecording(false);
  });
  return true;
}

// --- Leaving ---

void Recording::clickOnHomeBtn() {
  // Pauses whichever is sounding, the page's narration or a row's recording, when the control bar
  // calls for a pause.
  if (narrationPause && narrationPause->isVisible) onPauseTap();
  if (auto it = lPauseImgTable.find(clickedTextCallerId); it != lPauseImgTable.end() && it->second->isVisible)
    onRowPauseTap();
}

// With registries true, the timers and tweens of the whole application are cancelled too, which
// fits only while this scene is still the current one. The scene's own timers are cancelled either
// way.
void Recording::tidyTimers(bool registries) {
  if (registries && app.timers) app.timers->cancelAll();
  if (registries && app.tm) app.tm->cancelAll();
  for (auto& t : own_) cancel(t);
  own_.clear();
  cancel(rowStart_);
  if (loadedNarration_ && app.loader) app.loader->unloadAudio(*loadedNarration_);
  loadedNarration_.reset();
  cancel(narrationTimer);
}

// Timers stop first, so that no callback runs against lists being taken apart. The recorder is
// released before its temporary file is deleted, since it may still be writing to it.
void Recording::clean1() {
  tidyTimers(true);
  if (recorder) recorder->Destroy();
  app.files().remove(kTempFile, platform::Dir::Documents);
  closeNameEntry();
  if (strip) strip->cleanUp();
  if (vTable) vTable->cleanUp();
  removeRowButtons();
  rowData.clear();
  highlightedRow = nullptr;
}

// The shorter tidy-up for the back key: it ends timers and recording but leaves the strip and rows
// standing for the fade to the next scene.
void Recording::clean2() {
  tidyTimers(true);
  if (recorder) recorder->Destroy();
  app.files().remove(kTempFile, platform::Dir::Documents);
}

void Recording::clean() { stopEverything(); }

// Closes what lies on top first: the help card, then the name entry, and only then the scene
// itself.
void Recording::backKey() {
  if (app.showHelp) {
    helpClosebackkey();
  } else if (app.recordingHelp) {
    Cancel_button();
  } else {
    if (app.hudObj) {
      app.hudObj->DisableForRecording(false);
      app.hudObj->setShowOptions(false);
    }
    clean2();
    app.stagehand->changeScene("dashboard", "fade");
    // Set after clean2, which would have cancelled it with the other timers.
    later(150, [this] { app.showInterstitialAdd(); });
  }
}

void Recording::closeStore() {
  if (store) store->close();
}

// Runs from both clean and the destructor, so handles are cleared as they are dealt with and a
// second run finds nothing left to release.
void Recording::stopEverything() {
  // The next scene is on screen by now: its timers in the registries are not ours to cancel.
  tidyTimers(false);
  if (recorder) {
    recorder->Destroy();
    recorder.reset();
    app.files().remove(kTempFile, platform::Dir::Documents);
  }
  closeNameEntry();
  if (app.recordingHelp) app.recordingHelp = false;
  if (helpCard) removeHelpCard();
  // An alert the user has already answered is not open any more and is simply forgotten.
  if (alert_ && alert_->open && app.native) app.native->cancelAlert(alert_);
  alert_ = nullptr;
  if (app.hudObj) app.hudObj->DisableForRecording(false);
  // The listener holds a bare this and would be called after the module has gone.
  if (exitListener_) app.runtime.removeEventListener("system", exitListener_);
  exitListener_ = 0;
  store.reset();
}

}  // namespace dawnling
