// The achievements screen "RewardScreen": one full-screen picture and a back button that returns to the scene
// the screen was opened from (the scene manager does not record this screen as a return scene).
#pragma once

#include <memory>

#include "core/scene_module.hpp"
#include "platform/timer.hpp"

namespace dawnling {

class UiButton;

class RewardScreen : public SceneModule {
 public:
  explicit RewardScreen(App& app);
  ~RewardScreen() override;
  GroupPtr create(const SceneParams& params) override;
  void clean() override {}
  void backKey() override;

  std::shared_ptr<UiButton> backBtn;
  platform::ObjectPtr background;

 private:
  platform::TimerPtr unblock_;
};

}  // namespace dawnling
