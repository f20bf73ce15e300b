// The end pop-up of the story's last page and its share to the social network.
#include "story/exitPop.hpp"

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/parentGateController.hpp"
#include "core/stagehand.hpp"
#include "core/timerManager.hpp"
#include "core/utility.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

// Runs the pop-up at the end of a story: exitPop builds either the choice panel (share, two games,
// home) or a result panel that leads back to it. A share passes through the network check, the
// parent gate, the sign-in and the post dialog; the choice buttons are detached meanwhile, and a
// share that ends either attaches them again or builds a new panel. Timers made by after capture
// the object directly and are cancelled by the destructor, while callbacks from outside reach it
// through self_.
const char* const ExitPop::kShareDescription =
    "We just read Dawnling, where Pip and Mila wake up, wash, dress and run for the school bus. Read along, "
    "play games and colour pages in this picture book, and meet the other stories of our family of books!";

// self_ is a shared cell holding this object's address. Callbacks that may come after the pop-up
// has gone keep a weak pointer to the cell and check both the cell and the address in it, so the
// object must stay where it was built.
ExitPop::ExitPop(App& app, Page page) : app_(app), page_(std::move(page)), self_(std::make_shared<ExitPop*>(this)) {}

ExitPop::~ExitPop() {
  // Timers go first, and the address is cleared before the objects are removed, so that a callback
  // set off by the removal finds no pop-up to act on.
  cancelTimers();
  *self_ = nullptr;
  removeExitPopObjects();
}

// Callers must keep the returned handle in a member that cancelTimers lists: their lambdas hold a
// plain this, which a forgotten timer would use after destruction.
platform::TimerPtr ExitPop::after(double ms, std::function<void()> fn) {
  return app_.runtime.timers().performWithDelay(ms, std::move(fn));
}

void ExitPop::cancelTimers() {
  auto& t = app_.runtime.timers();
  for (auto* timer : {&fbAttachTimer_, &okTimer_, &leaveTimer_, &reattachTimer_, &gateWatch_, &rateTimer_}) {
    if (*timer) t.cancel(*timer);
    *timer = nullptr;
  }
}

void ExitPop::attachTap(const UiButtonPtr& button, std::function<void()> fn) {
  if (!button) return;
  // Both pictures of a button share one copy of the action, so it runs whichever of the two is
  // tapped.
  auto shared = std::make_shared<std::function<void()>>(std::move(fn));
  for (const auto& picture : {button->defaultImage, button->overImage}) {
    if (!picture) continue;
    // Keyed by the pop-up, so that attaching again (after a failed share) adds nothing.
    picture->addEventListener("tap", [shared](platform::Event&) {
      (*shared)();
      return true;
    }, this);
  }
}

void ExitPop::detachTap(const UiButtonPtr& button) {
  if (!button) return;
  for (const auto& picture : {button->defaultImage, button->overImage})
    if (picture) picture->removeEventListenerKey("tap", this);
}

// The default picture alone is enough to look at, because attachTap and detachTap treat both
// alike. The share button gives false until its 100 ms are over.
bool ExitPop::answers(const UiButtonPtr& button) const {
  return button && button->defaultImage && button->defaultImage->hasListener("tap");
}

void ExitPop::attachChoiceButtons() {
  attachTap(FbBtn, [this] { share_to_facebook(); });
  attachTap(game1, [this] { game1Release(); });
  attachTap(game2, [this] { game2Release(); });
  attachTap(homeBtn, [this] { homeBtnRelease(); });
}

void ExitPop::detachChoiceButtons() {
  // The pending timer has to go as well, or it would attach the share button again after it was
  // detached here.
  if (fbAttachTimer_) app_.runtime.timers().cancel(fbAttachTimer_);
  fbAttachTimer_ = nullptr;
  for (const auto& b : {FbBtn, game1, game2, homeBtn}) detachTap(b);
}

void ExitPop::removeExitPopObjects() {
  // Ends the wait of the old panel; left running, it would attach the share button of a newly
  // built panel too early.
  if (fbAttachTimer_) app_.runtime.timers().cancel(fbAttachTimer_);
  fbAttachTimer_ = nullptr;
  auto drop = [](auto& object) {
    if (object) object->removeSelf();
    object = nullptr;
  };
  drop(fadeBg);
  drop(popup1bg);
  drop(FbBtn);
  drop(game1);
  drop(game2);
  drop(homeBtn);
  drop(resultFrame);
  drop(okBtn);
  drop(popupText);
  kind_ = 0;
}

void ExitPop::exitPop(int kind) {
  // 1 is the choice panel, 2 the thanks and 3 the failure. Other numbers return before the page is
  // paused or the present panel is removed.
  if (kind < 1 || kind > 3) return;
  if (page_.pauseRelease) page_.pauseRelease();
  removeExitPopObjects();
  if (page_.hideArrows) page_.hideArrows();
  sharing_ = false;
  auto& d = app_.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  fadeBg = d.newRect(W / 2, H / 2, W, H);
  fadeBg->name = "exitPopDim";
  fadeBg->setFillColor(platform::rgb255(0, 0, 0));
  fadeBg->alpha = 0.47;
  fadeBg->addEventListener("tap", [](platform::Event&) { return true; });
  fadeBg->addEventListener("touch", [](platform::Event&) { return true; });
  kind_ = kind;
  if (kind == 1)
    showChoicePanel();
  else
    showResultPanel(kind == 2);
}

void ExitPop::showChoicePanel() {
  auto& d = app_.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  popup1bg = d.newImage("art/UI/alert/popup.png", {.x = W / 2, .y = H / 2});
  auto button = [&](const char* normal, const char* over, double x, double y, const char* name) {
    auto b = app_.ui->newButton({.defaultFile = normal, .over = over, .x = x, .y = y});
    b->name = name;
    return b;
  };
  FbBtn = button("art/UI/alert/facebook_hover.png", "art/UI/alert/facebook.png", W / 2, H / 2 + 200, "exitPopShare");
  game1 = button("art/UI/alert/Match.png", "art/UI/alert/Match1.png", W / 3 + 30, H / 2 + 190, "exitPopGame1");
  game2 = button("art/UI/alert/Basketball.png", "art/UI/alert/Basketball1.png", W - W / 3 - 30, H / 2 + 190,
                 "exitPopGame2");
  homeBtn = button("art/UI/alert/hud_home_button.png", "art/UI/alert/hud_home_button_hover.png", W / 2 + 185,
                   H / 4 + 10, "exitPopHome");
  // The share button answers only from 100 ms after the panel is built.
  fbAttachTimer_ = after(100, [this] {
    fbAttachTimer_ = nullptr;
    attachTap(FbBtn, [this] { share_to_facebook(); });
  });
  attachTap(game1, [this] { game1Release(); });
  attachTap(game2, [this] { game2Release(); });
  attachTap(homeBtn, [this] { homeBtnRelease(); });
}

void ExitPop::showResultPanel(bool thanks) {
  auto& d = app_.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  resultFrame = d.newImage(thanks ? "art/UI/popupsbg.png" : "art/UI/popupsbg2.png", {.x = W / 2, .y = H / 2});
  resultFrame->name = thanks ? "exitPopThanks" : "exitPopFailure";
  popupText = d.newImage(thanks ? "art/UI/fb2.png" : "art/UI/fb3.png", {.x = resultFrame->x, .y = resultFrame->y});
  if (!thanks && app_.loader) {
    const std::string sound = std::string(kFailureSound) + app_.mSndExt;
    app_.loader->loadAudio(sound, app_.PATH2);
    app_.loader->playAudio(sound);
  }
  okBtn = app_.ui->newButton({.defaultFile = "art/UI/ok.png", .over = "art/UI/ok1.png",
                              .onRelease = [this](platform::Event&) {
                                if (okTimer_) app_.runtime.timers().cancel(okTimer_);
                                // The panel is rebuilt from a timer and not in the release
                                // handler, because exitPop removes the very button that is being
                                // handled. Another press within 200 ms starts the wait anew.
                                okTimer_ = after(200, [this] {
                                  okTimer_ = nullptr;
                                  exitPop(1);
                                });
                              }});
  okBtn->name = "exitPopOk";
  okBtn->x = resultFrame->x;
  // Puts the button near the frame's lower edge: with the frame at y 384 and 400 high and a button
  // 80 high, y is 384 + 200 - 80 + 10 = 514.
  okBtn->y = resultFrame->y + resultFrame->height() / 2 - okBtn->height() + 10;
  okBtn->xScale = okBtn->yScale = 0.8;
}

void ExitPop::share_to_facebook() {
  // The buttons are detached before the first check, so that none of them can start a second share
  // or a scene change while the alert, the gate or the sign-in is open.
  detachChoiceButtons();
  sharing_ = true;
  if (!app_.utility || !app_.utility->testNetworkConnection()) {
    std::weak_ptr<ExitPop*> self = self_;
    app_.native->showAlert("Error Loading", "No Internet Connection", {"OK"}, [self](int) {
      auto s = self.lock();
      if (!s || !*s) return;
      (*s)->sharing_ = false;
      (*s)->attachChoiceButtons();
    });
    return;
  }
  // Every sign-in to the social network is guarded by the parental gate. A gate that is closed without being
  // passed brings the choice panel back to life.
  if (!app_.parentGateController) {
    sharing_ = false;
    attachChoiceButtons();
    return;
  }
  auto passed = std::make_shared<bool>(false);
  std::weak_ptr<ExitPop*> self = self_;
  app_.parentGateController->showPG([self, passed] {
    *passed = true;
    if (auto s = self.lock(); s && *s) (*s)->signIn();
  });
  if (auto gate = app_.parentGateController->controlGroup) {
    gate->addEventListener("finalize", [this, self, passed](platform::Event&) {
      auto s = self.lock();
      if (!s || !*s) return false;
      // The gate runs its action right after it is taken down; look once that has had its chance.
      if (gateWatch_) app_.runtime.timers().cancel(gateWatch_);
      gateWatch_ = after(0, [this, passed] {
        gateWatch_ = nullptr;
        // There is nothing to undo when the gate was passed, as the sign-in then follows, or when
        // sharing_ is already false because a new panel has been built in the meantime.
        if (*passed || !sharing_) return;
        sharing_ = false;
        attachChoiceButtons();
      });
      return false;
    });
  }
}

void ExitPop::signIn() {
  std::weak_ptr<ExitPop*> self = self_;
  app_.services->facebook.login(app_.appId, {"publish_stream"}, [self](const platform::SocialEvent& e) {
    // An answer that comes after the page has been left finds nothing to show.
    if (auto s = self.lock(); s && *s) (*s)->onShareEvent(e);
  });
}

// One share brings several events here: a login opens the post dialog, and a later dialog or
// request event ends the share. Session phases other than login count as a sign-in that did not
// happen.
void ExitPop::onShareEvent(const platform::SocialEvent& e) {
  auto& fb = app_.services->facebook;
  if (e.type == "session") {
    if (e.phase != "login") {
      if (reattachTimer_) app_.runtime.timers().cancel(reattachTimer_);
      reattachTimer_ = after(20, [this] {
        reattachTimer_ = nullptr;
        sharing_ = false;
        attachChoiceButtons();
      });
      return;
    }
    std::map<std::string, std::string> fields{{"name", kShareName}, {"description", kShareDescription}};
    // The addresses come from the build's settings; an address that is not set is left out of the post.
    if (!app_.settings.storeUrl.empty()) fields["link"] = app_.settings.storeUrl;
    fb.showDialog("feed", fields);
    return;
  }
  if (e.type != "dialog" && e.type != "request") return;
  // Signs out before looking at the outcome, so that an error, a closed dialog and a finished post
  // are all covered by this one call.
  fb.logout();
  if (e.isError) {
    exitPop(3);
    return;
  }
  if (e.type == "dialog" && !e.didComplete) {
    // Closed without posting: nothing was shared, so no thanks; the choice panel works again.
    sharing_ = false;
    attachChoiceButtons();
    return;
  }
  // Read before exitPop(2), which calls back into the page through its pause and arrow hooks.
  // Without readMode the share is logged as mode 1, "Read to Me".
  const int mode = page_.readMode ? page_.readMode() : 1;
  exitPop(2);
  app_.services->analytics.logEvent(mode == 1 ? "Read to Me" : "Read Myself", {{"Facebook_share", "Yes"}});
}

void ExitPop::leaveTo(const std::string& scene, bool removeObjects, double delayMs) {
  // One timer serves all the choices, so the last one wins: with a game tapped at 0 ms and home at
  // 50 ms, the game's call due at 100 is cancelled and the dashboard follows at 250.
  if (leaveTimer_) app_.runtime.timers().cancel(leaveTimer_);
  leaveTimer_ = after(delayMs, [this, scene, removeObjects] {
    leaveTimer_ = nullptr;
    if (page_.clean1) page_.clean1();
    if (removeObjects) removeExitPopObjects();
    if (app_.stagehand) app_.stagehand->changeScene(scene, "fade");
  });
}

void ExitPop::game1Release() {
  detachTap(game1);
  leaveTo("matchThemUpLevel", true, 100);
}

void ExitPop::game2Release() {
  detachTap(game2);
  leaveTo("basketGameLevel", true, 100);
}

void ExitPop::homeBtnRelease() {
  detachTap(homeBtn);
  // The pop-up's objects stay until the scene manager gathers them into the page's group and destroys them.
  leaveTo("dashboard", false, 200);
}

void ExitPop::openStore(const std::string& what) {
  const std::string url = app_.settings.storeUrl;
  if (url.empty()) {
    platform::print("No store address is set (store_url): " + what + " is not opened");
    return;
  }
  if (!app_.parentGateController) return;
  // The action holds the app and a copy of the address, not the pop-up: googlerateupcall changes
  // the scene right after this call, so the page may be gone when the gate is passed.
  App* a = &app_;
  app_.parentGateController->showPG([a, url] { a->native->openURL(url); });
}

void ExitPop::googlerateupcall() {
  if (rateTimer_) app_.runtime.timers().cancel(rateTimer_);
  // Without app_.timers nothing is scheduled. Otherwise the scene change follows openStore
  // directly and does not wait for the gate's answer.
  auto t = app_.timers ? app_.timers->add(500, [this] {
    rateTimer_ = nullptr;
    openStore("the store page");
    if (app_.stagehand) app_.stagehand->changeScene("dashboard");
  })
                       : nullptr;
  rateTimer_ = t;
}

void ExitPop::openPlay() { openStore("the bookshelf app's store page"); }

}  // namespace dawnling
