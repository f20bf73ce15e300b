// What the toolbox reaches in modules of other areas (the control bar, the page-shortcut strip and the scenes
// that the back key and the word tap talk to), as small interfaces. Those modules derive from them:
//   - the control bar (shell/hud) implements HudLink and, when it is created, sets `app.utility->hud`;
//   - the page-shortcut strip (shell/screenBtnControl) implements ShotcutsLink and is put into
//     `app.utility->shotcuts` (by the hook App::hooks.createHud or by the strip's own loading);
//   - each scene module below also derives from its interface; the toolbox finds it with
//     `stagehand->loaded<Interface>(name)`, so a scene that is not loaded (or lacks the interface) is skipped.
// Every member has a harmless default, so a partial implementation compiles and does what it has.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display.hpp"
#include "platform/timer.hpp"

namespace dawnling {

// The control bar: its module functions (hud.*) and object methods (hudObj.*) that the toolbox calls.
struct HudLink {
  virtual ~HudLink() = default;
  // hud.hidehud(): closes the option row if it is open.
  virtual void hidehud() {}
  // hud.showOptions := value (the back key sets it false when it leaves a scene).
  virtual void setShowOptions(bool) {}
  // hud.blockstore: the full-screen rectangle above every scene (alpha 0.01); null while there is none.
  virtual platform::ObjectPtr blockstore() { return nullptr; }
  // hud.closehelp(): closes the help card if it is open.
  virtual void closehelp() {}
  // hud.goToFeedbackForm(): toggles the page-shortcut strip (and sends its analytics event).
  virtual void goToFeedbackForm() {}
  // hudObj.DisableForRecording(flag, hudObj).
  virtual void DisableForRecording(bool) {}
  // hud.removeHelpForWord(): removes page 1's word hand and sets utility.showHelpForReadMySelf false.
  virtual void removeHelpForWord() {}
  // hudObj.removeHelpForWordS2(): removes page 2's long-tap hint and sets showHelpForReadMySelf false.
  virtual void removeHelpForWordS2() {}
  // hudObj.GetPauseBtn(), GetPlayBtn(), GetRetryBtn(): null when the button does not exist.
  virtual platform::ObjectPtr GetPauseBtn() { return nullptr; }
  virtual platform::ObjectPtr GetPlayBtn() { return nullptr; }
  virtual platform::ObjectPtr GetRetryBtn() { return nullptr; }
};

// The page-shortcut strip module (utility.shotcuts).
struct ShotcutsLink {
  virtual ~ShotcutsLink() = default;
  // True while the strip is open.
  virtual bool getStatusOfScreenShot() { return false; }
};

// "story3shot1": the first-visit tips that the word tap starts after a word's recording.
struct Story3shot1Link {
  virtual ~Story3shot1Link() = default;
  virtual void myTipRelease() {}
};

// "basketballgame". Its clean1() is the SceneModule's.
struct BasketballgameLink {
  virtual ~BasketballgameLink() = default;
  bool inGameHelp = false;   // the first-play throw hint runs
  bool showingHelp = false;  // the help picture is shown
  virtual void removeAnimatedHelp() {}
  virtual void hideHelp() {}
};

// "matchThemUp". Its clean1() is the SceneModule's.
struct MatchThemUpLink {
  virtual ~MatchThemUpLink() = default;
  bool showingInGameHelp = false;
  virtual void hideHelp() {}
};

// "outline". Its clean1() is the SceneModule's.
struct OutlineLink {
  virtual ~OutlineLink() = default;
  bool displayingHelp = false;
  virtual void helpClose() {}
};

// "mygalleryview". Its clean1() (which saves the artwork) is the SceneModule's.
struct MygalleryviewLink {
  virtual ~MygalleryviewLink() = default;
  bool showingHelpMG = false;
  bool showingAssets = false;
  virtual bool helpCloseBtnRelease() { return true; }
  virtual void closeStampPage() {}
  // mygallery.pageSelectedMG: the gallery template opened last (1 to 11), unset when none. The picker is
  // released while the editor is shown, so the editor (or the App) keeps the number and answers here.
  virtual std::optional<int> pageSelectedMG() const { return std::nullopt; }
};

// "mygallery" and "magiccolors": their help closes.
struct PickerHelpLink {
  virtual ~PickerHelpLink() = default;
  virtual bool helpClosebackkey() { return true; }
};

// "recording".
struct RecordingLink {
  virtual ~RecordingLink() = default;
  virtual bool helpClosebackkey() { return true; }
  virtual void Cancel_button() {}
  virtual void clean2() {}
};

// "avatarVideo": the 2000 ms timer that the system listener pauses on suspend and resumes on resume.
struct AvatarVideoLink {
  virtual ~AvatarVideoLink() = default;
  platform::TimerPtr avatartimer;
};

}  // namespace dawnling
