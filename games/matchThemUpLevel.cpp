// The card game's mode picker: tiffin boxes that glow and close when chosen.
#include "games/matchThemUpLevel.hpp"

#include "core/app.hpp"
#include "core/utility.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

namespace {
// The glow goes out 200 ms after the choice, well before the base class changes the scene at 690
// ms.
constexpr double kGlowMs = 200;
}  // namespace

MatchThemUpLevel::MatchThemUpLevel(App& app)
    : GameModePicker(app, {.sceneName = "matchThemUpLevel",
                           .analyticsEvent = "Match 'em Up",
                           .levelNames = {"Li'l Genius", "Smarty Pants", "I'm Einstein"},
                           .gameScene = "matchThemUp"}) {
  app.currFeature = "Games";
}

void MatchThemUpLevel::buildChoices(platform::Group& group, const std::array<platform::Point, 3>& at) {
  auto& d = app.display();
  // The glows get a loop of their own so that they all join the group before the first box and
  // stay behind the boxes.
  for (size_t i = 0; i < at.size(); ++i) {
    glows[i] = d.newImage(kGlow, {.parent = &group, .x = at[i].x, .y = at[i].y});
    glows[i]->alpha = 0;
  }
  for (size_t i = 0; i < at.size(); ++i) {
    platform::SheetPtr sheet = app.utility ? app.utility->SPRITESHEET(kBoxSheets[i], 2, 1, 2) : nullptr;
    // The sheet is loaded directly when there is no utility or it returns null.
    if (!sheet) sheet = d.newImageSheet(kBoxSheets[i], {0, 0, 2});
    boxes[i] = d.newSprite(sheet, {platform::sequence("open", 1, 1, 50, 1), platform::sequence("close", 1, 2, 600, 1)},
                           {.parent = &group, .x = at[i].x, .y = at[i].y});
    boxes[i]->name = std::string("matchThemUpLevelBox") + std::to_string(i + 1);
    // The base class attaches its touch listeners to `choices` and skips null entries, so a box
    // left out here could not be chosen.
    choices[i] = boxes[i];
  }
}

// Modes count from 1 and the arrays from 0: mode 3 uses index 2.
void MatchThemUpLevel::showChoice(int mode) {
  glows[mode - 1]->alpha = 1;
  boxes[mode - 1]->setSequence("close");
  boxes[mode - 1]->play();
}

void MatchThemUpLevel::committed() {
  app.mainSoundPlayed = false;
  auto off = [this] {
    for (auto& g : glows) g->alpha = 0;
  };
  // registerTimer also keeps the timer in the base's own list, which is cancelled on destruction,
  // so the captured `this` stays valid.
  registerTimer(kGlowMs, off);
}

}  // namespace dawnling
