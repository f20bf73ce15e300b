// The weekly award "weeklyAward": with award.txt at 6 or more, the box page (four closed boxes hiding one
// extra-time prize and three star prizes; the child opens one, then the home menu follows); otherwise the
// come-back page that shows how far the child has come through the five-day cycle.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/scene_module.hpp"
#include "platform/display.hpp"
#include "platform/timer.hpp"

namespace dawnling {

class UiButton;

class WeeklyAward : public SceneModule {
 public:
  explicit WeeklyAward(App& app);
  ~WeeklyAward() override;
  GroupPtr create(const SceneParams& params) override;
  // Cancels the tweens, removes the sparkle and the pictures, unloads the sound.
  void clean() override;
  void backKey() override;

  struct Box {
    std::string prize;  // "star" or "extraTime"
    int amount = 0;     // stars of a star box
    std::shared_ptr<platform::Image> closed, open, picture;
    std::shared_ptr<platform::Text> amountText;
    platform::ListenerId tapId = 0;
  };
  // Box page.
  bool boxPage = false;
  std::array<Box, 4> boxes;
  std::shared_ptr<platform::Image> heading, sparkle;
  int opened = 0;  // the box opened (1-4), 0 while none
  // Come-back page.
  std::shared_ptr<platform::Image> bar, gift, marker;
  std::array<std::shared_ptr<platform::Image>, 5> locks{};
  std::array<double, 5> slotX{};
  std::shared_ptr<UiButton> backBtn;

  static constexpr const char* kSound = "reward/Sfx_GameComplete";

 private:
  GroupPtr group_;
  platform::TimerPtr unblock_, leave_;
  void buildBoxPage(platform::Group& g);
  void buildComeBackPage(platform::Group& g, int k);
  void openBox(int i);
};

}  // namespace dawnling
