// "matchThemUpLevel": the mode picker of the memory card game. Its three choices are tiffin boxes with a glow
// behind each; the chosen box glows and closes its lid, and the card game follows in that mode.
#pragma once

#include <array>
#include <memory>

#include "games/modePicker.hpp"

namespace dawnling {

class MatchThemUpLevel : public GameModePicker {
 public:
  explicit MatchThemUpLevel(App& app);

  static constexpr const char* kGlow = "art/games/matchThemUp/tiffin_glow.png";
  static constexpr std::array<const char*, 3> kBoxSheets{"art/games/matchThemUp/easy_sprite.png",
                                                         "art/games/matchThemUp/medium_sprite.png",
                                                         "art/games/matchThemUp/difficult_sprite.png"};

  std::array<std::shared_ptr<platform::Image>, 3> glows;
  std::array<std::shared_ptr<platform::Sprite>, 3> boxes;

 protected:
  void buildChoices(platform::Group& group, const std::array<platform::Point, 3>& at) override;
  void showChoice(int mode) override;
  void committed() override;
};

}  // namespace dawnling
