// "avatarVideo": the avatar video full screen with the player's own controls, then the other-stories pop-up over
// a plain background. A 2000 ms timer started on entry leads home unless the video takes the screen first: the
// player counts the app as suspended while it shows, which holds the timer, and the video's end cancels it.
// Leaving by any way stops the video and cancels the timer.
#pragma once

#include "core/scene_module.hpp"
#include "platform/display.hpp"
#include "platform/timer.hpp"

namespace dawnling {

class AvatarVideo : public SceneModule {
 public:
  static constexpr double kTimerMs = 2000;
  static constexpr double kVideoDelayMs = 200;
  static constexpr double kUnblockMs = 1250;

  explicit AvatarVideo(App& app);
  ~AvatarVideo() override;

  GroupPtr create(const SceneParams& params) override;
  // Runs when the video has ended: the background, the timer cancelled, the other-stories pop-up.
  void callBackFun();
  void clean() override;
  // Ignored while animblock is set (from entry until 1250 ms after the video's end); then home.
  void backKey() override;
  // The system's suspend and resume hold the timer and let it run on.
  void applicationSuspend() override;
  void applicationResume() override;

  platform::TimerPtr avatartimer;  // the 2000 ms timer; none before entry and after the video's end
  GroupPtr group;
  bool videoEnded = false;

 private:
  platform::TimerPtr videoStart_, unblock_;
  void stopAll();
};

}  // namespace dawnling
