// The avatar video screen.
#include "studio/avatarVideo.hpp"

#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "core/utility.hpp"
#include "platform/audio.hpp"
#include "platform/runtime.hpp"
#include "shell/alert.hpp"

namespace dawnling {

// Entry arms one timer that changes to the dashboard and one that starts the video, and the
// video's end callback cancels the first and opens the pop-up. The timer handles are the shared
// state: a null one means there is nothing to cancel or pause, so the stop path can run from both
// clean() and the destructor.
AvatarVideo::AvatarVideo(App& app) : SceneModule(app) {}

AvatarVideo::~AvatarVideo() { stopAll(); }

GroupPtr AvatarVideo::create(const SceneParams&) {
  group = app.display().newGroup();
  avatartimer = nullptr;
  videoEnded = false;
  // With shouldPlayVideo false the scene is an empty group and no timer is armed, so neither the
  // video nor the dashboard change follows.
  if (!app.shouldPlayVideo) return group;
  if (app.audio) app.audio->stopAll();
  auto& timers = app.runtime.timers();
  avatartimer = timers.performWithDelay(kTimerMs, [this] {
    if (avatartimer) app.runtime.timers().cancel(avatartimer);
    avatartimer = nullptr;
    app.stagehand->changeScene("dashboard", "fade");
  });
  videoStart_ = timers.performWithDelay(kVideoDelayMs, [this] {
    if (app.utility) app.utility->playthevideo([this] { callBackFun(); });
  });
  return group;
}

void AvatarVideo::callBackFun() {
  auto& d = app.display();
  videoEnded = true;
  auto bg = d.newImage("art/UI/background_bg.png",
                       {.parent = group.get(), .x = d.contentWidth() / 2.0, .y = d.contentHeight() / 2.0});
  bg->name = "avatarVideoBackground";
  if (avatartimer) app.runtime.timers().cancel(avatartimer);
  avatartimer = nullptr;
  if (app.AlertObj) app.AlertObj->Init("popup4");
  app.mainSoundPlayed = false;
  unblock_ = app.runtime.timers().performWithDelay(kUnblockMs, [this] { app.animblock = false; });
}

// The timer callbacks capture this, so all three handles are cancelled before the object goes.
// Nulling them leaves a second call no timer to cancel.
void AvatarVideo::stopAll() {
  auto& timers = app.runtime.timers();
  for (platform::TimerPtr* t : {&avatartimer, &videoStart_, &unblock_}) {
    if (*t) timers.cancel(*t);
    *t = nullptr;
  }
  if (app.utility) app.utility->stopthevideo();
}

void AvatarVideo::clean() { stopAll(); }

void AvatarVideo::backKey() { app.utility->leaveToHome("avatarVideo"); }

void AvatarVideo::applicationSuspend() {
  if (avatartimer) app.runtime.timers().pause(avatartimer);
}

void AvatarVideo::applicationResume() {
  if (avatartimer) app.runtime.timers().resume(avatartimer);
}

}  // namespace dawnling
