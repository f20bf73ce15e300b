// The two game mode pickers, as a child meets them: from the home menu, the choice and the way into the game,
// the back key and Home at every step, the 690 ms wait before the game, and what each picker shows.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "core/timerManager.hpp"
#include "games/basketGameLevel.hpp"
#include "games/matchThemUpLevel.hpp"
#include "platform/native.hpp"
#include "shell/hud.hpp"
#include "tests/games/games_rig.hpp"

namespace dawnling::test {
namespace {

struct PickerCase {
  const char* homeButton;
  const char* picker;
  const char* game;
  const char* choicePrefix;  // the choices' names, followed by 1 to 3
  const char* event;
  const char* levelNames[3];
};

const PickerCase kPickers[] = {
    {"games_btn", "matchThemUpLevel", "matchThemUp", "matchThemUpLevelBox", "Match 'em Up",
     {"Li'l Genius", "Smarty Pants", "I'm Einstein"}},
    {"games_btn1", "basketGameLevel", "basketballgame", "basketGameLevelBall", "Basket ball hoops",
     {"Lil Champ", "Big shot", "Crazy hoops"}},
};

std::string choice(const PickerCase& c, int mode) { return c.choicePrefix + std::to_string(mode); }

TEST(GamePickers, EachHomeButtonOpensItsPickerWhichResetsTheGameFiles) {
  for (const auto& c : kPickers) {
    SCOPED_TRACE(c.picker);
    GameRig rig({{"gameMode.txt", "3"}, {"insidegame.txt", "1"}, {"insidegamesound.txt", "1"}});
    rig.tapNamed(c.homeButton, 1200);
    EXPECT_EQ(rig.scene(), c.picker);
    EXPECT_EQ(rig.file("gameMode.txt"), "1");
    EXPECT_EQ(rig.file("insidegame.txt"), "0");
    EXPECT_EQ(rig.file("insidegamesound.txt"), "0");
    EXPECT_EQ(rig.app().currFeature, "Games");
    // The control bar shows Home alone.
    auto& hud = *rig.app().hudObj;
    ASSERT_NE(hud._homeBtn, nullptr);
    EXPECT_TRUE(hud._homeBtn->isVisible);
    EXPECT_FALSE(hud._mainBtn && hud._mainBtn->isVisible);
    // The back key on the picker leads home.
    rig.drv->key("back");
    rig.wait(1200);
    EXPECT_EQ(rig.scene(), "dashboard");
  }
}

TEST(GamePickers, AChoiceWritesItsModeAndLeadsIntoTheGame) {
  for (const auto& c : kPickers)
    for (int mode = 1; mode <= 3; ++mode) {
      SCOPED_TRACE(std::string(c.picker) + " mode " + std::to_string(mode));
      GameRig rig;
      rig.enter(c.picker, 1100);
      rig.tapNamed(choice(c, mode), 50);
      EXPECT_EQ(rig.file("gameMode.txt"), std::to_string(mode));
      EXPECT_EQ(rig.levelEvents(c.event, c.levelNames[mode - 1]), 1);
      EXPECT_EQ(rig.scene(), c.picker) << "the picker waits before it leaves";
      rig.wait(1500);
      if (rig.app().hasScene(c.game)) {
        EXPECT_EQ(rig.scene(), c.game);
        EXPECT_EQ(rig.file("insidegame.txt"), "1");
        EXPECT_EQ(rig.file("gameMode.txt"), std::to_string(mode));
      } else {
        // Until the game exists, the scene manager says it cannot load it.
        EXPECT_EQ(rig.app().native->topAlertTitle(), "Stagehand Class - ERROR");
        EXPECT_EQ(rig.scene(), c.picker);
      }
    }
}

// The background draws a button with the level's name under each choice: a child taps the word and expects the
// same choice as the picture above it.
TEST(GamePickers, TheLabelUnderAChoiceTakesThatChoice) {
  for (const auto& c : kPickers)
    for (int mode = 1; mode <= 3; ++mode) {
      SCOPED_TRACE(std::string(c.picker) + " mode " + std::to_string(mode));
      GameRig rig;
      rig.enter(c.picker, 1100);
      auto* picker = rig.app().stagehand->loaded<GameModePicker>(c.picker);
      ASSERT_NE(picker, nullptr);
      rig.drv->tap(picker->choices[mode - 1]->x, GameModePicker::kLabelY);
      rig.wait(50);
      EXPECT_EQ(rig.file("gameMode.txt"), std::to_string(mode));
      EXPECT_EQ(rig.levelEvents(c.event, c.levelNames[mode - 1]), 1);
      // A second label, like a second picture, changes nothing.
      rig.drv->tap(picker->choices[mode % 3]->x, GameModePicker::kLabelY);
      rig.wait(1500);
      EXPECT_EQ(rig.scene(), c.game);
      EXPECT_EQ(rig.file("gameMode.txt"), std::to_string(mode));
    }
}

TEST(GamePickers, OnlyTheFirstTouchCounts) {
  for (const auto& c : kPickers) {
    SCOPED_TRACE(c.picker);
    GameRig rig;
    rig.enter(c.picker, 1100);
    rig.tapNamed(choice(c, 2), 30);
    rig.tapNamed(choice(c, 3), 30);
    rig.tapNamed(choice(c, 1), 30);
    EXPECT_EQ(rig.file("gameMode.txt"), "2");
    EXPECT_EQ(rig.levelEvents(c.event, c.levelNames[1]), 1);
    EXPECT_EQ(rig.levelEvents(c.event, c.levelNames[2]) + rig.levelEvents(c.event, c.levelNames[0]), 0);
  }
}

TEST(GamePickers, TheChoicesAnswerAtOnceOnEntry) {
  GameRig rig;
  rig.tapNamed("games_btn", 700);  // the picker is on screen, its first second not yet over
  ASSERT_EQ(rig.scene(), "matchThemUpLevel");
  rig.tapNamed("matchThemUpLevelBox3", 30);
  EXPECT_EQ(rig.file("gameMode.txt"), "3");
}

// Leaving during the 690 ms between the choice and the game: the game is never entered, the back key is not
// left blocked, and the scene that follows keeps its timers.
TEST(GamePickers, LeavingDuringTheWaitCancelsTheWayIntoTheGame) {
  struct Way {
    const char* what;
    double afterChoiceMs;
    bool home;  // else the back key
  } ways[] = {{"Home at once", 20, true}, {"Home just before the change", 600, true},
              {"back key at once", 20, false}, {"back key late in the wait", 480, false}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.what);
    GameRig rig;
    rig.enter("matchThemUpLevel", 1100);
    rig.tapNamed("matchThemUpLevelBox1", 0);
    rig.wait(w.afterChoiceMs);
    if (w.home)
      rig.tapNamed("hudHomeBtn", 0);
    else
      rig.drv->key("back");
    rig.wait(400);
    // A timer of the scene that follows, started while the change runs, must still fire.
    bool fired = false;
    rig.app().timers->add(1000, [&fired] { fired = true; });
    rig.wait(2000);
    EXPECT_EQ(rig.scene(), "dashboard");
    EXPECT_TRUE(fired);
    EXPECT_FALSE(rig.app().animblock);
    EXPECT_FALSE(rig.app().stagehand->isLoaded("matchThemUp"));
  }
}

TEST(GamePickers, TheCardPickerGlowsAndClosesTheChosenBox) {
  GameRig rig;
  rig.enter("matchThemUpLevel", 1100);
  auto* picker = rig.app().stagehand->loaded<MatchThemUpLevel>("matchThemUpLevel");
  ASSERT_NE(picker, nullptr);
  for (auto& g : picker->glows) EXPECT_EQ(g->alpha, 0);
  for (auto& b : picker->boxes) EXPECT_EQ(b->sheetFrame(), 1);
  rig.drv->shot("picker-cards.png");
  rig.tapNamed("matchThemUpLevelBox2", 100);
  EXPECT_EQ(picker->glows[1]->alpha, 1);
  EXPECT_EQ(picker->glows[0]->alpha, 0);
  rig.drv->shot("picker-cards-chosen.png");
  rig.wait(150);
  EXPECT_EQ(picker->glows[1]->alpha, 0) << "the glow goes 200 ms after the choice";
  rig.wait(400);
  EXPECT_EQ(picker->boxes[1]->sheetFrame(), 2) << "the chosen box has closed its lid";
  EXPECT_EQ(picker->boxes[0]->sheetFrame(), 1);
}

TEST(GamePickers, TheBasketballPickerDropsTheChosenBallOntoTheFloor) {
  GameRig rig;
  rig.enter("basketGameLevel", 1100);
  auto* picker = rig.app().stagehand->loaded<BasketGameLevel>("basketGameLevel");
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(rig.app().physics->isRunning());
  rig.drv->shot("picker-basketball.png");
  const double restY = picker->balls[0]->y;
  rig.tapNamed("basketGameLevelBall3", 500);
  rig.drv->shot("picker-basketball-drop.png");
  EXPECT_GT(picker->balls[2]->y, restY + 100) << "the chosen ball falls";
  EXPECT_EQ(picker->balls[0]->y, restY);
  EXPECT_EQ(picker->balls[1]->y, restY);
  const double floorTop = picker->floor->y - 2.5;
  double lowest = 0;
  for (int i = 0; i < 20; ++i) {
    rig.wait(10);
    lowest = std::max(lowest, picker->balls[2]->y + picker->balls[2]->height() / 2);
  }
  EXPECT_LT(lowest, floorTop + 8) << "the ball bounces on the floor rather than falling through it";
  // clean1 hides every ball (the dropped one with them).
  picker->clean1();
  for (auto& b : picker->balls) EXPECT_EQ(b->alpha, 0);
}

// Nothing of the picker's own picture peeks out from behind the control bar's Home button: with the button
// hidden, the screen where it stood (and a little around it) is plain wall.
TEST(GamePickers, TheCornerBehindHomeIsPlainWall) {
  for (const auto& c : kPickers) {
    SCOPED_TRACE(c.picker);
    GameRig rig;
    rig.enter(c.picker, 1100);
    auto& home = *rig.app().hudObj->_homeBtn;
    const auto b = home.contentBounds();
    home.isVisible = false;
    const std::string shot = std::string("picker-behind-home-") + c.picker + ".png";
    ASSERT_TRUE(rig.drv->shot(shot));
    home.isVisible = true;
    SDL_Surface* raw = IMG_Load((AppDriver::screensDir() + "/" + shot).c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    const int margin = 8;
    const int x0 = std::max(0, static_cast<int>(b.xMin) - margin), x1 = std::min(s->w, static_cast<int>(b.xMax) + margin);
    const int y0 = std::max(0, static_cast<int>(b.yMin) - margin), y1 = std::min(s->h, static_cast<int>(b.yMax) + margin);
    int other = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t px = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
        const int r = (px >> 16) & 255, g = (px >> 8) & 255, bl = px & 255;
        // The wall is a pale sky blue; the bunting's string and flags are ink and strong colours.
        if (r < 200 || g < 225 || bl < 230) ++other;
      }
    SDL_FreeSurface(s);
    EXPECT_EQ(other, 0) << "pixels of something other than the wall behind Home";
  }
}

TEST(GamePickers, ComingBackFromAGameStartsTheJingleAgain) {
  GameRig rig;
  rig.enter("matchThemUpLevel", 1100);
  rig.tapNamed("matchThemUpLevelBox1", 1500);
  ASSERT_EQ(rig.scene(), "matchThemUp");
  EXPECT_FALSE(rig.app().mainSoundPlayed);
  rig.wait(1000);
  rig.drv->key("back");
  rig.wait(1200);
  EXPECT_EQ(rig.scene(), "matchThemUpLevel");
  EXPECT_TRUE(rig.app().mainSoundPlayed);
  EXPECT_EQ(rig.file("gameMode.txt"), "1");
  EXPECT_EQ(rig.file("insidegame.txt"), "0");
}

}  // namespace
}  // namespace dawnling::test
