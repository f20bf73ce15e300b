// "avatarVideo": the avatar video full screen with the player's own controls, then the other-stories pop-up over
// a plain background. A 2000 ms timer started on entry leads home unless the video takes the screen first: the
// player counts the app as suspended while it shows, which holds the timer, and the video's end cancels it.
// Leaving by any way stops the video and cancels the timer.
#pragma once

#include "core/scene_module.hpp"
#include "core/utility_hooks.hpp"
#include "platform/display.hpp"
#include "platform/timer.hpp"

namespace dawnling {

class AvatarVideo : public SceneModule, public AvatarVideoLink {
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

  GroupPtr group;
  bool videoEnded = false;

 private:
  platform::TimerPtr videoStart_, unblock_;
  void stopAll();
};

}  // namespace dawnling
