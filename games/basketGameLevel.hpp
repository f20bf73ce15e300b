// "basketGameLevel": the mode picker of the basketball game. Its three choices are balls resting on static
// bodies above an invisible floor; the chosen ball turns dynamic, drops and bounces until the scene changes.
#pragma once

#include <array>
#include <memory>

#include "games/modePicker.hpp"
#include "platform/physics.hpp"

namespace dawnling {

class BasketGameLevel : public GameModePicker {
 public:
  // Loading the module starts the physics simulation, which stays running from then on.
  explicit BasketGameLevel(App& app);

  static constexpr std::array<const char*, 3> kBalls{"art/games/basketballhoops/easy_textured.png",
                                                     "art/games/basketballhoops/medium_textured.png",
                                                     "art/games/basketballhoops/difficult_textured.png"};
  static constexpr double kFloorDesignY = 750;

  std::array<std::shared_ptr<platform::Image>, 3> balls;
  std::array<platform::BodyPtr, 3> ballBodies;
  std::shared_ptr<platform::RectShape> floor;

 protected:
  void buildChoices(platform::Group& group, const std::array<platform::Point, 3>& at) override;
  void showChoice(int mode) override;
  // Hides the three balls, the dropped one with them.
  void tidyChoices() override;
};

}  // namespace dawnling
