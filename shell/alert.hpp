// The pop-up object AlertObj: full-screen modal pop-ups drawn above every scene. The kinds "popup" to "popup4"
// show a picture and a row of picture buttons that lead to other scenes; any other kind shows the generic
// yes/no row; InitFB shows the small thank-you or failure panel after a social-network share. Opening a pop-up
// stops all sound and sends PAUSE_ALL; the generic No sends RESUME_ALL. A pop-up's objects lie loose on the
// stage, so a scene change takes them away with the scene they covered.
#pragma once

#include <any>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.hpp"
#include "platform/display.hpp"
#include "platform/event.hpp"
#include "platform/timer.hpp"

namespace platform {
struct SocialEvent;
}

namespace dawnling {

class App;
class UiButton;

class Alert : public std::enable_shared_from_this<Alert> {
 public:
  using Callback = std::function<void()>;

  // One row of the button table: the button's name and its two pictures.
  struct BtnProp {
    const char* name;
    const char* defaultFile;
    const char* over;
  };
  static constexpr int kRows = 20;

  explicit Alert(App& app);
  ~Alert();
  Alert(const Alert&) = delete;
  Alert& operator=(const Alert&) = delete;

  // The one object that start-up makes.
  static std::shared_ptr<Alert> Create(App& app);

  // Opens the pop-up of a kind ("popup" .. "popup4", any other name: the generic yes/no row). A pop-up that
  // is already open is taken down first.
  void Init(const std::string& kind, Callback callBack = {}, Callback callBack2 = {});
  // The share-result panel: picture under "art/UI/alert/" without ".png"; kind 1 thank-you, 2 failure (any
  // other kind: the picture and OK only). The callbacks are kept and never called.
  void InitFB(const std::string& picture, int kind, Callback callBack = {}, Callback callBack2 = {});
  // The generic row without a picture.
  void InitRetry(const std::any& ignored = {}, Callback callBack = {}, Callback callBack2 = {});
  // An empty slot of the object's table.
  void SetCallBack() {}
  // Takes the open pop-up down.
  void Destroy();
  // Release handlers: the generic row of Init, of InitRetry, the OK of InitFB, and the kinds' buttons. Each
  // reads the button's name from the event's target (its user field "myName").
  bool ALERTOnRelease(platform::Event& event);
  bool ALERTOnRelease1(platform::Event& event);
  bool ALERTOnRelease2(platform::Event& event);
  bool ALERTOnReleaseExit(platform::Event& event);
  void BringToFront();

  // The share flow of the kind "popup": network test, parent gate, sign-in, "feed" dialog, sign-out, panel.
  void shareToSocialNetwork();

  // --- Fields of the object ---
  platform::GroupPtr _group;                  // the pop-up's buttons; null when none is open
  platform::ObjectPtr _bg;                    // the pop-up's picture
  Callback _callBack, _callBack2;
  int _fb = 0;                                // the share-result panel's kind
  std::shared_ptr<UiButton> _yesBtn;          // the OK of the share-result panel
  static const std::array<BtnProp, kRows> _btnProps;
  std::shared_ptr<platform::RectShape> _bg1;  // the dimming rectangle that swallows every touch
  // The share button of the kind "popup" (null for the other kinds).
  std::shared_ptr<UiButton> shareBtn;

  // --- Module fields of alert ---
  int minI = 0, maxI = 0;  // first and last table row (1-based) of the kind being built

  // The kind open now ("" when none, also once a scene change has taken the pop-up away).
  std::string kindShown() const { return _group && _group->inTree() ? kind_ : std::string(); }
  // The channel of the Yes/No sound while it plays (0 otherwise).
  int yesNoChannel() const { return yesNoSound_ ? yesNoChannel_ : 0; }
  // The share-result panel's frame (null when none is shown).
  platform::ObjectPtr frame() const { return frame_; }

  // The text the share posts, and the addresses it uses (settings).
  static constexpr const char* kShareName = "Dawnling";
  static const char* const kShareDescription;

 private:
  App& app_;
  std::string kind_;
  platform::ObjectPtr frame_;
  std::vector<platform::TimerPtr> timers_;
  // The Yes/No sound: a copy of its own, so that unloading the registry does not cut it short.
  platform::SoundPtr yesNoSound_;
  int yesNoChannel_ = 0;

  void makeDimmer(double alpha);
  void layGenericRow(double cursor, bool retry);
  void placeGroup();
  void later(double ms, std::function<void(Alert&)> fn);
  void playYesNoSound();
  void exitAction(const std::string& name);
  void onShareEvent(const platform::SocialEvent& e);
  std::string soundOfKind(int kind) const;
};

// Registers the pop-up object's factory and the scenes of the rewards, about and feedback screens with the App.
void installAlert(App& app);

}  // namespace dawnling
