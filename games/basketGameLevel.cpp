// The basketball game's mode picker: three balls on static bodies, the chosen one dropped onto the floor.
#include "games/basketGameLevel.hpp"

#include "core/app.hpp"
#include "core/utility.hpp"

namespace dawnling {

BasketGameLevel::BasketGameLevel(App& app)
    : GameModePicker(app, {.sceneName = "basketGameLevel",
                           .analyticsEvent = "Basket ball hoops",
                           .levelNames = {"Lil Champ", "Big shot", "Crazy hoops"},
                           .gameScene = "basketballgame"}) {
  app.physics->start();
  app.currFeature = "Games";
}

void BasketGameLevel::buildChoices(platform::Group& group, const std::array<platform::Point, 3>& at) {
  auto& d = app.display();
  const double W = d.contentWidth(), ry = app.lRatioY();
  // The floor's height is a design value scaled by the vertical ratio: with a ratio of 1.2, 750
  // becomes 900. It spans the full content width and is almost transparent.
  floor = d.newRect(W / 2, kFloorDesignY * ry, W, 5, &group);
  floor->alpha = 0.01;
  floor->name = "basketGameLevelFloor";
  app.physics->addBody(floor, {.type = platform::BodyType::Static, .friction = 0.07, .bounce = 0.8});
  for (size_t i = 0; i < at.size(); ++i) {
    balls[i] = d.newImage(kBalls[i], {.parent = &group, .x = at[i].x, .y = at[i].y});
    balls[i]->name = std::string("basketGameLevelBall") + std::to_string(i + 1);
    choices[i] = balls[i];
    // Static bodies hold the balls in place until one is chosen. The circle's radius is half the
    // image width, so the physics shape follows the size of the picture.
    ballBodies[i] = app.physics->addBody(balls[i], {.type = platform::BodyType::Static,
                                                    .shapes = {platform::Shape::circle(balls[i]->width() / 2)},
                                                    .density = 0.9,
                                                    .friction = 0.07,
                                                    .bounce = 0.72});
  }
}

void BasketGameLevel::showChoice(int mode) {
  // Modes count from 1 and the array from 0, so mode 2 releases ballBodies[1]. The mode must lie
  // between 1 and 3; the index is not checked, while an empty body is skipped.
  if (auto& body = ballBodies[mode - 1]) body->setType(platform::BodyType::Dynamic);
}

void BasketGameLevel::tidyChoices() {
  // Just the alpha changes here; the images and their bodies stay in the arrays.
  for (auto& b : balls)
    if (b) b->alpha = 0;
}

}  // namespace dawnling
