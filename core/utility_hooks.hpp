// What the toolbox needs of the control bar and the page-shortcut strip, which are built above it, as two small
// interfaces that those modules implement:
//   - the control bar (shell/hud) implements HudLink and, when it is created, sets `app.utility->hud`;
//   - the page-shortcut strip (shell/screenBtnControl) implements ShotcutsLink and is put into
//     `app.utility->shotcuts` (by the hook App::hooks.createHud or by the strip's own loading).
// Scenes are reached only through the SceneModule contract. Every member has a harmless default.
#pragma once

#include <memory>
#include <string>

#include "platform/display.hpp"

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

}  // namespace dawnling
