// The narration recorder "recording": a strip of page thumbnails (a tap previews that page's narration and
// lists its recordings), a record button that records through the recorder object into "test.aif", a name
// entry that saves the recording as "Story_<page>_<name>.aif", and a help card. The list of a page's
// recordings (play one at a time, pause, resume, delete) and the recordings database are in recordingList.cpp.
//
// Leaving by any way (Home, the back key, a scene change) stops recording and playback and removes "test.aif";
// the control bar's recording lock does not outlive the scene.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/scene_module.hpp"
#include "platform/display.hpp"
#include "platform/event.hpp"
#include "platform/timer.hpp"

namespace platform {
class TextField;
struct AlertHandle;
}  // namespace platform

namespace dawnling {

class Audiorecorder;
class ListView;
class ListItem;
class RecordingStore;
class UiButton;

class Recording : public SceneModule {
 public:
  static constexpr const char* kTempFile = "test.aif";
  static constexpr int kNameLength = 7;
  static constexpr int kMostRecordings = 4;  // per page

  explicit Recording(App& app);
  ~Recording() override;

  GroupPtr create(const SceneParams& params) override;
  void clean1() override;
  void clean() override;
  // The back key: closes the help card, else cancels the name entry, else tidies up and goes home.
  void backKey() override;
  bool helpClosebackkey();
  void Cancel_button();
  void clean2();

  // --- The scene (pages, preview, record button, name entry, help) ---
  bool selectShot(platform::Event& event, ListItem& item);
  void onPauseTap();
  void onplaytap();
  void cancelNarration();
  void onRecordTap();
  void Submit_button();
  void clickOnHomeBtn();
  void showHelpCard(bool firstVisit);
  // 3: begins with a blank; 0: a character other than a letter a-z or A-Z, a digit or a blank (and more than
  // seven characters); 1: the file name is stored already on the current page; 2: free.
  int checkFileName(const std::string& name);
  // The page's narration: "audio/shotP/voice_0P" (P up to 9) or "audio/shotP/voice_P", then the extension.
  static std::string narrationFile(int page, const std::string& ext);
  // The pages of a story (10 for story 3).
  static int pageCount(int story);
  bool recordingRuns() const;
  bool nameEntryOpen() const { return popupGroup != nullptr; }

  // --- The list of recordings (recordingList.cpp) ---
  void loadPageRows(int page);
  void createRowList();
  void saveRecording(const std::string& name);
  void onRowPlayTap(int k);
  void onRowPauseTap(std::optional<int> k = std::nullopt);
  void onDeleteTap(int k);
  void Play(const std::string& file);
  std::string selectFileName(int k) const;
  void highlight(int k);
  void unHighlight();
  void alertDeleteFile(int k);
  void deleteRecording(const std::string& file);
  bool DeleteFile(const std::string& file);
  void onRecordingPlayed();
  // Whether a recording with this file name is stored (the database row, or a file of that name).
  bool recordingStored(const std::string& fileName);
  int recordingsListed() const { return static_cast<int>(lPlayImgTable.size()); }

  // --- Scene state ---
  int story = 3;
  int currentPage = 1;
  bool narrationDone = true;
  bool ismovingscroll = false;  // the page strip never coasts, so it stays false
  platform::TimerPtr narrationTimer;
  std::optional<std::string> lastPlayedVoiceName;
  std::optional<std::string> typedName;
  std::unique_ptr<Audiorecorder> recorder;
  std::shared_ptr<ListView> strip;
  GroupPtr group;
  platform::ObjectPtr background, recordOff, recordOn, narrationPlay, narrationPause, topCover, bottomCover;
  // The name entry while it is open.
  GroupPtr popupGroup;
  std::shared_ptr<platform::TextField> nameField;
  platform::ObjectPtr popupShield, submitButton, cancelButton;
  // The help card while it shows.
  platform::ObjectPtr helpDim, helpCard;
  std::shared_ptr<UiButton> helpCloseBtn;

  // --- List state ---
  std::vector<std::string> rowData;
  int emptySlotNum = 1;
  int lastTableItemId = 0;
  int buttonNumber = 1;
  std::map<int, std::shared_ptr<platform::Text>> rowNameTexts;
  std::map<int, platform::ObjectPtr> deleteButtons, lPlayImgTable, lPauseImgTable;
  std::shared_ptr<ListView> vTable;
  bool rowPlaying = false;
  int clickedTextCallerId = 0;
  int prevId1 = 1;
  int lastStartedRow = 0;
  std::shared_ptr<ListItem> highlightedRow;
  std::unique_ptr<RecordingStore> store;

 private:
  std::vector<platform::TimerPtr> own_;
  std::optional<std::string> loadedNarration_;  // the preview's sound, loaded until the next page choice
  platform::TimerPtr narrationStart_, narrationResume_, rowStart_, helpUnlock_;
  platform::ListenerId exitListener_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::shared_ptr<platform::AlertHandle> alert_;

  // A one-shot timer of the scene, listed with `timers` and kept here, so that none outlives the module.
  platform::TimerPtr later(double ms, std::function<void()> fn);
  void cancel(platform::TimerPtr& t);
  void restack();
  void startPreview();
  void previewEnded();
  void resetThumbScales();
  void showNarrationButtons(bool play, bool pause);
  void startRecording();
  void stopRecording();
  void openNameEntry();
  void closeNameEntry();
  void onNameInput(const std::string& phase, const std::string& text);
  void removeHelpCard();
  void alert(const std::string& message, const std::string& button = "OK");
  // Stops what records and plays, forgets the temporary recording and the control bar's lock.
  void stopEverything();
  // The registries' timers and tweens too when `registries` (a tidy-up before the change, not after it).
  void tidyTimers(bool registries);
  void closeStore();

  // Rows.
  std::shared_ptr<ListItem> row(int k) const;
  platform::ObjectPtr rowBuilder(const std::string& data, int id);
  void addRowButtons(platform::Group& content, int k, double deleteY, double playY);
  void showRowButtons(int k, bool play);
  void removeRowButtons();
  void fillRow(int k, const std::string& fileName, const std::string& dateAndTime);
  void setRowTextColour(const std::shared_ptr<ListItem>& r, platform::Color c);
};

}  // namespace dawnling
