// The narration recorder's list of a page's recordings: its rows, one playback at a time with pause and resume,
// deleting a recording after a question, and saving a new one under its name.
#include <ctime>

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/timerManager.hpp"
#include "core/utility.hpp"
#include "lists/RView.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "shell/hud.hpp"
#include "studio/audiorecorder.hpp"
#include "studio/recording.hpp"
#include "studio/recordingStore.hpp"

namespace dawnling {

namespace {

constexpr const char* kFont = "Chinacat";
constexpr double kTextSize = 30;
const platform::Color kWhite{1, 1, 1, 1};
const platform::Color kBlue{0, 0, 1, 1};

// Only a trailing ".aif" is cut: "Story_2_Tom.aif" gives "Story_2_Tom", while a name without that
// ending comes back unchanged. The size test keeps the subtraction from wrapping on names shorter
// than four characters.
std::string withoutAif(const std::string& name) {
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".aif") == 0 ? name.substr(0, name.size() - 4) : name;
}

std::shared_ptr<platform::Text> rowText(platform::Display& d, const std::string& text, double x, double y,
                                        platform::Group& parent) {
  auto t = d.newText({.text = text, .x = x, .y = y, .font = kFont, .fontSize = kTextSize, .parent = &parent});
  t->setFillColor(kWhite);
  return t;
}

}  // namespace

bool Recording::recordingStored(const std::string& fileName) {
  // A file of that name kept without its row would be overwritten by the rename: it counts as stored too.
  return (store && store->nameExists(fileName)) || app.files().exists(fileName, platform::Dir::Documents);
}

// Resets the numbering, then reads the page's rows from the store. It must run before
// createRowList, which builds from rowData and numbers buttons from buttonNumber. It leaves
// emptySlotNum one past the last recording, the row that the next save fills.
void Recording::loadPageRows(int page) {
  emptySlotNum = 1;
  buttonNumber = 1;
  prevId1 = 1;
  lastStartedRow = 0;
  rowData.clear();
  removeRowButtons();
  if (store)
    for (const auto& r : store->rowsOf(page)) {
      rowData.push_back(recordings::rowData(r));
      ++emptySlotNum;
    }
  // Pads short lists with two blank rows. No recordings gives slot 1 and two blanks; one recording
  // gives slot 2 and three rows in all; two recordings give slot 3 and no blank, so the next save
  // has to append a row.
  if (emptySlotNum <= 2) rowData.insert(rowData.end(), 2, recordings::kNoRecording);
}

// Takes the objects off the display before dropping the references. Once rowNameTexts is empty,
// selectFileName can no longer name a row's file, so a caller that still needs the name must read
// it first.
void Recording::removeRowButtons() {
  for (auto* list : {&deleteButtons, &lPlayImgTable, &lPauseImgTable}) {
    for (auto& [k, b] : *list)
      if (b) b->removeSelf();
    list->clear();
  }
  for (auto& [k, t] : rowNameTexts)
    if (t) t->removeSelf();
  rowNameTexts.clear();
}

// Adds a new list without removing an older one; deleteRecording takes the old list away before it
// calls this.
void Recording::createRowList() {
  const double rx = app.utility->lRatioX, ry = app.utility->lRatioY;
  lastTableItemId = 0;
  RViewParams p;
  for (const auto& data : rowData) p.data.emplace_back(data);
  p.default_ = "";
  p.vItemSpace = 5 * rx;
  p.startY = 617 * ry;
  p.top = 0;
  p.bottom = 550;
  p.backgroundColor = platform::Color{1, 1, 1, 1};
  p.callback = [this](const ListEntry& entry, int id) { return rowBuilder(entry.text, id); };
  vTable = RView::load(app)->newList(p);
  vTable->name = "recordingRows";
  group->insert(vTable);
  restack();
}

// Builds one row's content for the list. The name text is stored under the list's id but the
// buttons under buttonNumber, and a tap uses its button number to look up the text. The two must
// therefore agree, which holds as long as recordings come before blank rows in rowData and ids
// count up from 1.
platform::ObjectPtr Recording::rowBuilder(const std::string& data, int id) {
  auto& d = app.display();
  const double W = d.contentWidth();
  const double ry = app.utility->lRatioY;
  auto content = d.newGroup();
  content->name = "textGroup";
  const auto parts = recordings::splitRowData(data);
  const bool isRecording = data != recordings::kNoRecording;
  rowNameTexts[id] = rowText(d, isRecording ? withoutAif(parts.name) : recordings::kNoRecording, W / 3 - 55, -16,
                             *content);
  rowText(d, parts.date, W / 2 + 65, -16, *content);
  if (isRecording) {
    addRowButtons(*content, buttonNumber, -14 * ry, -12 * ry);
    ++buttonNumber;
  }
  lastTableItemId = id;
  return content;
}

void Recording::addRowButtons(platform::Group& content, int k, double deleteY, double playY) {
  auto& d = app.display();
  const double rx = app.utility->lRatioX;
  const auto button = [&](const char* file, const char* name, double y, std::function<void()> act) {
    auto b = d.newImage(file, {.parent = &content, .x = 0, .y = y});
    b->name = name + std::to_string(k);
    b->xScale = b->yScale = 0.6;
    // The listener owns its action, and each action holds its own copy of k, so both outlive this
    // call.
    b->addEventListener("tap", [act = std::move(act)](platform::Event&) {
      act();
      return true;
    });
    return b;
  };
  deleteButtons[k] = button("art/UI/close.png", "recordingDelete", deleteY, [this, k] { onDeleteTap(k); });
  deleteButtons[k]->x = 810 * rx;
  lPlayImgTable[k] = button("art/recording/play_button.png", "recordingPlay", playY, [this, k] { onRowPlayTap(k); });
  lPlayImgTable[k]->x = 730 * rx;
  lPauseImgTable[k] = button("art/recording/pause_button.png", "recordingPause", playY, [this, k] { onRowPauseTap(k); });
  // Pause sits at the same place as play, so one of the two has to be hidden; a new row starts
  // with play showing.
  lPauseImgTable[k]->x = 730 * rx;
  lPauseImgTable[k]->isVisible = false;
}

// Searches the children by id, passing over those that are not list items. Null means no list or
// no such row, which saveRecording takes as the sign to append one.
std::shared_ptr<ListItem> Recording::row(int k) const {
  if (!vTable) return nullptr;
  for (size_t i = 0; i < vTable->numChildren(); ++i)
    if (auto item = std::dynamic_pointer_cast<ListItem>(vTable->child(i)); item && item->id == k) return item;
  return nullptr;
}

// Shows exactly one of the pair. A row without buttons, such as a blank one, is passed over
// without creating map entries.
void Recording::showRowButtons(int k, bool play) {
  if (auto it = lPlayImgTable.find(k); it != lPlayImgTable.end()) it->second->isVisible = play;
  if (auto it = lPauseImgTable.find(k); it != lPauseImgTable.end()) it->second->isVisible = !play;
}

// --- Playing ---

void Recording::onRowPlayTap(int k) {
  // A paused row shows its play button, so it does not block this test even though rowPlaying
  // stays true; another row may then start in its place.
  if (auto it = lPauseImgTable.find(prevId1); rowPlaying && it != lPauseImgTable.end() && it->second->isVisible)
    return;  // another row is playing
  if (recordingRuns()) return;
  cancelNarration();
  clickedTextCallerId = k;
  if (prevId1 != k) {
    showRowButtons(prevId1, true);
    prevId1 = k;
  }
  showRowButtons(k, false);
  // lastStartedRow tells a fresh start from a resume. Tapping row 2 first plays its file and sets
  // this to 2; after a pause, a second tap finds 2 again and resumes channel 0. The end of
  // playback sets it back to 0, so the next tap starts from the beginning.
  if (lastStartedRow != k) {
    highlight(k);
    Play(selectFileName(k));
    lastStartedRow = k;
    later(10, [this, k] { showRowButtons(k, false); });
  } else {
    if (app.audio) app.audio->resume(0);
    showRowButtons(k, false);
  }
}

void Recording::Play(const std::string& file) {
  // The playback being replaced completes at the next step: it must not undo the row chosen now.
  if (recorder) recorder->setCallBack(nullptr);
  if (app.audio) app.audio->stopAll();
  // Drops a start that is still waiting, so of two quick choices only the later one plays.
  cancel(rowStart_);
  rowStart_ = later(33, [this, file] {
    recorder->PlaySound(file);
    rowPlaying = true;
    // Set only after the new sound has started, so the end callback belongs to this playback and
    // not to the one just stopped.
    recorder->setCallBack([this] { onRecordingPlayed(); });
    if (app.hudObj) app.hudObj->SetTimer(narrationTimer);
    if (narrationPlay) narrationPlay->isVisible = false;
  });
}

// The row's visible text is the key to its file: "Story_2_Tom" becomes "Story_2_Tom.aif". Changing
// how names are shown would break playing and deleting. A missing row yields just ".aif".
std::string Recording::selectFileName(int k) const {
  auto it = rowNameTexts.find(k);
  return (it != rowNameTexts.end() && it->second ? it->second->text() : std::string()) + ".aif";
}

// Recolours the text children only, leaving the button images alone. A null row is accepted, so
// unHighlight may run when nothing is highlighted.
void Recording::setRowTextColour(const std::shared_ptr<ListItem>& r, platform::Color c) {
  if (!r || !r->content) return;
  auto content = std::dynamic_pointer_cast<platform::Group>(r->content);
  if (!content || content->name != "textGroup") return;
  for (const auto& child : content->children())
    if (child->kind() == platform::Kind::Text) child->setFillColor(c);
}

void Recording::highlight(int k) {
  if (highlightedRow) unHighlight();
  later(50, [this, k] {
    // The row is looked up when the timer fires, not when it is set, so a list rebuilt in between
    // does not leave an old row highlighted.
    auto r = row(k);
    if (!r) return;
    setRowTextColour(r, kBlue);
    highlightedRow = r;
  });
}

void Recording::unHighlight() {
  setRowTextColour(highlightedRow, kWhite);
  highlightedRow = nullptr;
}

// Returns the list to its idle state: every row shows play, and no row counts as started.
void Recording::onRecordingPlayed() {
  showNarrationButtons(false, false);
  showRowButtons(clickedTextCallerId, true);
  rowPlaying = false;
  lastStartedRow = 0;
  unHighlight();
  for (auto& [k, b] : lPlayImgTable) showRowButtons(k, true);
}

void Recording::onRowPauseTap(std::optional<int> k) {
  if (recorder && recorder->IsRecording()) return;
  cancelNarration();
  if (app.audio) app.audio->pause(0);
  // lastStartedRow is left as it is, which is what lets the next tap on this row resume. Without
  // an argument, the row last tapped for playing is meant.
  showRowButtons(k.value_or(clickedTextCallerId), true);
}

// --- Deleting ---

void Recording::onDeleteTap(int k) {
  if (recordingRuns()) return;
  cancelNarration();
  alertDeleteFile(k);
}

void Recording::alertDeleteFile(int k) {
  if (app.audio) app.audio->stopAll();
  showNarrationButtons(false, false);
  // The file name is fixed before the question is asked, so the answer applies to that file even
  // if rows are renumbered meanwhile.
  const std::string file = selectFileName(k);
  const std::string shown = rowNameTexts.count(k) ? rowNameTexts[k]->text() : "";
  if (!app.native) return;
  // The answer may come after the module is gone; the weak pointer expires with it, and the
  // callback then leaves the members untouched. Index 1 is the first label, YES.
  std::weak_ptr<int> alive = alive_;
  alert_ = app.native->showAlert("Alert", "You really wanna delete the file " + shown, {"YES", "NO"},
                                 [this, alive, file](int index) {
                                   if (!alive.expired() && index == 1) deleteRecording(file);
                                 });
}

bool Recording::DeleteFile(const std::string& file) { return app.files().remove(file, platform::Dir::Documents); }

void Recording::deleteRecording(const std::string& file) {
  // If the file cannot be removed, its database row and the list stay, so the two still match.
  if (!DeleteFile(file)) return;
  if (store) store->remove(file);
  unHighlight();
  // Rows are renumbered from the store: after one of three is deleted, the other two take ids 1
  // and 2 and the next free slot is 3. The old list is then removed and a new one built from the
  // fresh data.
  loadPageRows(currentPage);
  if (vTable) {
    vTable->cleanUp();
    vTable->removeSelf();
  }
  createRowList();
}

// --- Saving ---

void Recording::saveRecording(const std::string& name) {
  auto& d = app.display();
  const double W = d.contentWidth();
  const double ry = app.utility->lRatioY;
  auto& files = app.files();
  // On page 3 the name "Tom" gives "Story_3_Tom.aif".
  const std::string file = "Story_" + std::to_string(currentPage) + "_" + name + ".aif";
  const std::string recorded = recorder ? recorder->GetFileName() : std::string(kTempFile);
  // Every failure says so and leaves the list as it was; what was recorded stays in "test.aif" while it can.
  if (!files.rename(recorded, file, platform::Dir::Documents)) {
    platform::print("Recording: \"" + recorded + "\" could not be renamed to \"" + file + "\"");
    alert("The recording could not be saved. Please try again.");
    return;
  }
  const std::string folder = files.dir(platform::Dir::Documents);
  // The length comes from loading the renamed file; a file that does not load counts as 0 and is
  // treated like an empty recording.
  const double ms = app.loader->loadAudio(file, folder) ? app.loader->getAudioDuration(file) : 0;
  app.loader->unloadAudio(file);
  if (ms <= 0) {
    // Removing the file also frees the name, since recordingStored counts a bare file as stored.
    files.remove(file, platform::Dir::Documents);
    closeNameEntry();
    alert("Nothing was recorded. Please record again.");
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string date = recordings::dateText(local), length = recordings::lengthText(ms);
  if (!store || !store->add(currentPage, file, date, length)) {
    // Gives the recording its earlier name back, so that another attempt finds it where the first
    // one did.
    files.rename(file, recorded, platform::Dir::Documents);
    alert("The recording could not be saved. Please try again.");
    return;
  }

  // With two recordings loaded, the slot is 3 but the last id is 2, so a blank row with id 3 is
  // appended and then filled. The new id must equal emptySlotNum, because fillRow finds the row by
  // that number.
  if (!row(emptySlotNum)) {
    RViewItemParams ip;
    ip.data = recordings::kNoRecording;
    ip.default_ = "";
    ip.top = 0;
    ip.bottom = 550;
    ip.id = lastTableItemId + 1;
    ip.callback = [this, &d, W, ry](const ListEntry&, int id) -> platform::ObjectPtr {
      auto content = d.newGroup();
      content->name = "textGroup";
      // Registers the name text under the new id; without this entry fillRow would return without
      // doing anything.
      rowNameTexts[id] = rowText(d, recordings::kNoRecording, W / 3 - 35, -16 * ry, *content);
      lastTableItemId = id;
      return content;
    };
    auto item = RView::load(app)->newListItem(ip);
    vTable->addOnBottom(item, 0);
    fillRow(emptySlotNum, file, date + recordings::kTenBlanks + length);
    vTable->scrollTo(vTable->y - 50);
  } else {
    fillRow(emptySlotNum, file, date + recordings::kTenBlanks + length);
  }
  ++emptySlotNum;
  ++buttonNumber;
  closeNameEntry();
}

// Turns a blank row into a recording's row by reusing its name text and adding the date text and
// buttons beside it. Call it once per row, as a second call would add another set. A row without a
// registered text is left alone.
void Recording::fillRow(int k, const std::string& fileName, const std::string& dateAndTime) {
  auto& d = app.display();
  const double W = d.contentWidth();
  const double ry = app.utility->lRatioY;
  auto it = rowNameTexts.find(k);
  if (it == rowNameTexts.end() || !it->second) return;
  auto& nameText = it->second;
  nameText->setText(withoutAif(fileName));
  nameText->x = W / 3 - 60;
  auto* content = nameText->parentRaw();
  if (!content) return;
  rowText(d, dateAndTime, W / 2 + 55, nameText->y, *content);
  addRowButtons(*content, k, -16 * ry, -15 * ry);
}

}  // namespace dawnling
