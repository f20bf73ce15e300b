// The end pop-up of the story's last page. exitPop(kind) lays a dim layer over everything (page, arrows,
// control bar) and shows kind 1, the choice panel (share, the card-game picker, the basketball picker, home),
// kind 2, the thank-you panel, or kind 3, the failure panel with its sound; OK on a result panel brings the
// choice panel back. The share runs the network test, the parental gate, the social-network sign-in, its
// "feed" dialog and the sign-out, and shows the thank-you panel only for a dialog that reports a post.
// The pop-up's objects lie loose on the stage above the page; its delays are plain timers, cancelled when
// the pop-up is destroyed with its page.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ui.hpp"
#include "platform/display.hpp"
#include "platform/services.hpp"
#include "platform/timer.hpp"

namespace dawnling {

class App;

class ExitPop {
 public:
  // What the pop-up needs of its page.
  struct Page {
    std::function<void()> pauseRelease;
    std::function<void()> clean1;
    std::function<void()> hideArrows;  // hides leftArrow and rightArrow
    std::function<int()> readMode;     // 1 Read to Me, anything else Read Myself
  };

  ExitPop(App& app, Page page);
  ~ExitPop();
  ExitPop(const ExitPop&) = delete;
  ExitPop& operator=(const ExitPop&) = delete;

  // Shows the pop-up of that kind (1, 2 or 3) in place of whatever pop-up was shown; other kinds show nothing.
  void exitPop(int kind);
  // Removes every pop-up object that exists and empties the references; harmless when nothing is shown.
  void removeExitPopObjects();
  // The share flow: the tap listener of FbBtn.
  void share_to_facebook();
  // The tap listeners of game1, game2 and homeBtn.
  void game1Release();
  void game2Release();
  void homeBtnRelease();
  // Store links, through the parental gate (nothing in the app calls them).
  void googlerateupcall();
  void openPlay();

  // The pop-up's objects (empty while not shown).
  std::shared_ptr<platform::RectShape> fadeBg;
  std::shared_ptr<platform::Image> popup1bg;
  UiButtonPtr FbBtn, game1, game2, homeBtn;
  std::shared_ptr<platform::Image> popupText;
  std::shared_ptr<platform::Image> resultFrame;
  UiButtonPtr okBtn;

  // The kind shown last (0: none), and whether a share is under way (its buttons are detached).
  int shownKind() const { return kind_; }
  bool sharing() const { return sharing_; }
  // Whether each choice button answers taps (FbBtn, game1, game2, homeBtn).
  bool answers(const UiButtonPtr& button) const;

  static constexpr const char* kShareName = "Dawnling";
  static const char* const kShareDescription;
  static constexpr const char* kFailureSound = "audio/connectionfailure";

 private:
  App& app_;
  Page page_;
  int kind_ = 0;
  bool sharing_ = false;
  // Held by the listeners handed to outside services, so that a late answer finds the pop-up gone.
  std::shared_ptr<ExitPop*> self_;
  platform::TimerPtr fbAttachTimer_, okTimer_, leaveTimer_, reattachTimer_, gateWatch_, rateTimer_;

  platform::TimerPtr after(double ms, std::function<void()> fn);
  void cancelTimers();
  // Tap listeners on a button. The button group swallows taps itself, so the listener sits on its pictures,
  // which the hit test reaches first.
  void attachTap(const UiButtonPtr& button, std::function<void()> fn);
  void detachTap(const UiButtonPtr& button);
  void attachChoiceButtons();
  void detachChoiceButtons();
  void showChoicePanel();
  void showResultPanel(bool thanks);
  void signIn();
  void onShareEvent(const platform::SocialEvent& e);
  void leaveTo(const std::string& scene, bool removeObjects, double delayMs);
  void openStore(const std::string& what);
};

}  // namespace dawnling
