// The about screen "aboutus": the background, the about picture that carries the screen's text, and a back
// button to the home menu (the back key leads there too).
#pragma once

#include <memory>

#include "core/scene_module.hpp"
#include "platform/timer.hpp"

namespace dawnling {

class UiButton;

class Aboutus : public SceneModule {
 public:
  explicit Aboutus(App& app);
  ~Aboutus() override;
  GroupPtr create(const SceneParams& params) override;
  // Removes the back button, the about picture and the background, those that are still there.
  void clean1() override;
  void clean() override {}
  void backKey() override;

  std::shared_ptr<UiButton> backBtn;
  platform::ObjectPtr background, aboutText;

 private:
  platform::TimerPtr unblock_;
};

}  // namespace dawnling
