// The first basketball scene; see varivozad.hpp.
#include "games/varivozad.hpp"

#include "core/app.hpp"
#include "core/parentGateController.hpp"
#include "core/utility.hpp"
#include "platform/display.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "platform/services.hpp"
#include "shell/alert.hpp"

namespace dawnling {

namespace {

constexpr int kBonusEvery = 3;
constexpr int kBonusSeconds = 5;

// localtime_r fills the caller's own struct, unlike localtime, whose result lives in a shared
// static buffer.
std::tm systemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

}  // namespace

Varivozad::Varivozad(App& app)
    : Basketballgame(app, basketball::varivozadLayout(app.display().contentWidth(), app.display().contentHeight())),
      localTime(systemLocalTime) {}

// Share callbacks hold only a weak reference to this flag. They do nothing once it is freed, or if
// it is still held elsewhere but reads false.
Varivozad::~Varivozad() { *alive_ = false; }

void Varivozad::backKey() {
  clean1();
  app.utility->leavePage(nullptr);
}

void Varivozad::goalScored() {
  goalStreak += 1;
  // The bonus comes at streaks of 3, 6, 9 and so on, 5 seconds each time; a streak of 7 adds
  // nothing.
  if (goalStreak % kBonusEvery == 0) timeLeft += kBonusSeconds;
}

void Varivozad::floorContact() {
  // A floor contact breaks the streak only while goalState is 0; with another value the count goes
  // on.
  if (goalState == 0) goalStreak = 0;
}

void Varivozad::roundEnded() {
  if (gameMode != 3) {
    gameModeCompleted();
    return;
  }
  // Hard mode ends in one of the app's pop-ups (which pause this scene); its buttons tidy the scene first.
  if (!app.AlertObj) return;
  // Only a draw of 1 picks popup4; every other draw gives popup2.
  const char* kind = app.runtime.randomInt(1, 5) == 1 ? "popup4" : "popup2";
  app.AlertObj->Init(kind, [this] { clean1(); });
}

void Varivozad::addPanelExtras(platform::Group& panel) {
  // Mode 3 gets no share button.
  if (gameMode == 3) return;
  const auto& l = layout();
  shareBtn = button(panel, l.shareButton, l.shareButtonPressed, l.shareAt, [this] { shareRelease(); }, "basketShare");
}

void Varivozad::removePanelAfterNextMode(const platform::GroupPtr& panel) { removePanel(panel); }

// --- Share ---

std::string Varivozad::shareMessage(int goals, int hour24, int minute, int second) {
  return "You did " + std::to_string(goals) + " goals in Variv \u2018oz AD, a ball game in Dawnling.     Time @" +
         basketball::shareClock(hour24, minute, second);
}

void Varivozad::shareRelease() {
  if (!app.utility || !app.utility->testNetworkConnection()) {
    if (app.native) app.native->showAlert("Error Loading", "No Internet Connection", {"OK"}, [](int) {});
    return;
  }
  // Signing in to the social network is for a grown-up: only through the parental gate.
  if (!app.parentGateController) return;
  // The gate may answer after this scene has been destroyed, so the flag is checked before `this`
  // is used.
  std::weak_ptr<bool> alive = alive_;
  app.parentGateController->showPG([this, alive] {
    if (auto a = alive.lock(); a && *a) signIn();
  });
}

void Varivozad::signIn() {
  if (!app.services) return;
  std::weak_ptr<bool> alive = alive_;
  // The count is copied now, so goals scored or reset before the login answers do not change the
  // post.
  const int goals = goalCount;
  // The feed dialog shows the child's grown-up the post before it goes, and asks for no publishing right.
  app.services->facebook.login(app.appId, {"public_profile"}, [this, alive, goals](const platform::SocialEvent& e) {
    if (auto a = alive.lock(); a && *a) onShareEvent(e, goals);
  });
}

// Handles both stages of a share: a session event with phase "login" opens the feed dialog, and
// the later dialog event ends the share.
void Varivozad::onShareEvent(const platform::SocialEvent& e, int goals) {
  auto& fb = app.services->facebook;
  if (e.type == "session") {
    if (e.phase != "login") return;
    // The clock is read when the dialog opens, not when the button was pressed.
    const std::tm t = localTime();
    fb.showDialog("feed", {{"name", "Dawnling"}, {"description", shareMessage(goals, t.tm_hour, t.tm_min, t.tm_sec)}});
    return;
  }
  if (e.type != "dialog") return;
  // Logging out comes before the checks below, so it happens however the dialog ended. A dialog
  // with neither isError nor didComplete set shows no alert.
  fb.logout();
  if (!app.AlertObj) return;
  if (e.isError)
    app.AlertObj->InitFB("alert_connectionfailure", 2);
  else if (e.didComplete)
    app.AlertObj->InitFB("alert_thankyoufbgames", 1);
}

}  // namespace dawnling
