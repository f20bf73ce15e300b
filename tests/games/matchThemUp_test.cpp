// The memory card game: the deal of each mode, turning cards, pairs and mismatches, the level's end and its
// pop-up, the mode pop-up after the last level, Retry and Replay, the sound switch, the help, the back key at
// every step, and damaged state files.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "core/ui.hpp"
#include "games/matchThemUp.hpp"
#include "shell/hud.hpp"
#include "tests/games/games_rig.hpp"

namespace dawnling::test {
namespace {

// The game in a mode, dealt (the first deal comes 100 ms after entry).
struct Game : GameRig {
  // Giving helpshow.txt the value "1" by default keeps the help from opening by itself. With "0"
  // it opens within 600 ms of entry and its dimmer would swallow the taps that the tests make on
  // the cards.
  explicit Game(const std::string& mode = "1", std::map<std::string, std::string> files = {{"helpshow.txt", "1"}})
      : GameRig(files) {
    // The mode has to be on disk before the scene is entered, because the game takes it from this
    // file.
    app().files().saveFile("gameMode.txt", mode);
    enter("matchThemUp", 300);
  }
  MatchThemUp& g() { return *game(); }
  // Plays a whole level and waits for its pop-up.
  void clearLevel() {
    // The pop-up opens between 1000 and 1150 ms after the last pair, so 1200 ms is enough to find
    // it open. A shorter wait would make the next tap on a pop-up button miss.
    turnEveryPair();
    wait(1200);
  }
};

TEST(CardGame, EachModeDealsItsPairsFaceDownOnDistinctPlaces) {
  for (int mode = 1; mode <= 3; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Game game(std::to_string(mode));
    // The modes deal 3, 4 and 6 pairs.
    const size_t cards = mode == 1 ? 6 : mode == 2 ? 8 : 12;
    ASSERT_EQ(game.faces().size(), cards);
    ASSERT_EQ(game.backs().size(), cards);
    // Two cards on the same place would collapse into one entry, so a set smaller than the number
    // of cards reveals an overlap.
    std::set<std::pair<double, double>> places;
    for (size_t k = 0; k < cards; ++k) {
      // Faces and backs are parallel lists: index k names the same card in both. A card is face
      // down while its back has alpha 1 and turned up while that is 0.
      auto face = game.faces()[k], back = game.backs()[k];
      places.insert({face->x, face->y});
      EXPECT_EQ(back->x, face->x);
      EXPECT_EQ(back->y, face->y);
      EXPECT_EQ(back->alpha, 1) << "dealt face down";
      EXPECT_FALSE(face->user.get<bool>("isFlip"));
    }
    EXPECT_EQ(places.size(), cards);
    for (auto& [food, two] : game.pairs()) EXPECT_EQ(two.size(), 2u) << food;
    // Both checks are needed. Groups of two alone would allow a missing food, and the number of
    // groups alone would allow uneven ones; in mode 1 they together mean three foods with two
    // cards each.
    EXPECT_EQ(game.pairs().size(), cards / 2);
    EXPECT_EQ(game.file("insidegame.txt"), "1");
    game.drv->shot("cards-deal-mode" + std::to_string(mode) + ".png");
  }
}

TEST(CardGame, TheCounterReadsOneOfThirtyThreeThenTheDealsNumber) {
  GameRig rig;
  rig.app().files().saveFile("gameMode.txt", "1");
  // The scene is changed directly and without a wait, so that the counter can be read before the
  // deal at 100 ms. The deal then rewrites the text with a leading space, which is how the two
  // states are told apart at 0, 50 and 150 ms.
  rig.app().stagehand->changeScene("matchThemUp", "fade");
  ASSERT_NE(rig.game(), nullptr);
  EXPECT_EQ(rig.game()->levelNoText->text(), "1/33");
  rig.wait(50);
  EXPECT_EQ(rig.game()->levelNoText->text(), "1/33");
  rig.wait(100);
  EXPECT_EQ(rig.game()->levelNoText->text(), " 1/33");
}

TEST(CardGame, AFixedSeedDealsTheSameCards) {
  std::vector<std::string> first;
  for (int run = 0; run < 2; ++run) {
    // Each run builds a new game, so the second deal matches only if the random sequence starts
    // over with it. The strings hold food and position in list order, which makes a changed order
    // count as a difference too.
    Game game("3");
    std::vector<std::string> deal;
    for (auto& f : game.faces()) deal.push_back(GameRig::food(f) + "@" + std::to_string(f->x) + "," + std::to_string(f->y));
    if (run == 0) first = deal;
    else EXPECT_EQ(deal, first);
  }
}

TEST(CardGame, APairStaysUpAndFliesIntoTheBoxAMismatchTurnsBack) {
  Game game("2");
  auto faces = game.faces();
  auto a = faces[0];
  // otherFood gives a card whose food differs from that of a, so tapping both is sure to be a
  // mismatch.
  auto b = game.otherFood(a);
  ASSERT_NE(b, nullptr);
  game.tapAt(a, 30);
  game.tapAt(b, 30);
  EXPECT_EQ(game.g().wrongtap, 1);
  // The mismatched pair shows until the re-sync, 300 ms after the second tap.
  EXPECT_EQ(game.backs()[0]->alpha, 0);
  // With the 30 ms after the second tap this makes 330 ms, just past the re-sync.
  game.wait(300);
  for (auto& back : game.backs()) EXPECT_EQ(back->alpha, 1);

  // The same card twice is no pair.
  game.tapAt(a, 30);
  game.tapAt(a, 30);
  // The second tap neither scores nor ends the turn: the first card is still remembered, so its
  // partner can complete the pair below.
  EXPECT_EQ(game.g().matchedPairs, 0);
  EXPECT_TRUE(game.g().firstCardName.has_value());

  auto partner = game.pairs()[GameRig::food(a)];
  // The pair's two faces can come in either order, so the one that is not already up is picked.
  auto other = partner[0] == a ? partner[1] : partner[0];
  game.tapAt(other, 300);
  EXPECT_EQ(game.g().matchedPairs, 1);
  game.drv->shot("cards-match.png");
  // The check comes 1200 ms after the matching tap, when the flight is over. The fade is compared
  // with a small limit rather than with exact zero, and 1440 degrees are four full turns.
  game.wait(900);
  for (auto& f : partner) {
    EXPECT_TRUE(f->user.get<bool>("isFlip"));
    EXPECT_LT(f->alpha, 0.01) << "the pair has flown into the tiffin box";
    EXPECT_EQ(f->rotation, 1440);
  }
  // A tap on a matched card changes nothing.
  const int wrong = game.g().wrongtap;
  // The card has faded out but its place can still be tapped. The tap must not count as a
  // mismatch, nor open a turn that the next card would then be compared with.
  game.tapAt(partner[0], 30);
  EXPECT_EQ(game.g().wrongtap, wrong);
  EXPECT_FALSE(game.g().firstCardName.has_value());
}

TEST(CardGame, AThirdCardWhileAMismatchShowsStartsANewTurn) {
  Game game("1");
  auto a = game.faces()[0];
  auto b = game.otherFood(a);
  game.tapAt(a, 30);
  game.tapAt(b, 30);
  // otherFood may return b again or the other card with b's food. Either one is dropped, and the
  // loop below then looks for a card of the third food; mode 1 has three, so there is one.
  auto c = game.otherFood(a);
  while (c == b || (c && GameRig::food(c) == GameRig::food(b))) c = nullptr;
  for (auto& f : game.faces())
    if (!c && f != a && f != b && GameRig::food(f) != GameRig::food(a) && GameRig::food(f) != GameRig::food(b)) c = f;
  ASSERT_NE(c, nullptr);
  // This tap comes 30 ms after the second, long before the re-sync at 300 ms. It has to close the
  // mismatched turn itself and make c the first card of a new one.
  game.tapAt(c, 30);
  EXPECT_EQ(game.g().firstCardName, GameRig::food(c));
  // The re-sync has now run while c was waiting for its partner. It must turn a and b back but
  // leave c up, or the child would lose the card just opened.
  game.wait(400);
  const auto backs = game.backs();
  for (size_t k = 0; k < backs.size(); ++k)
    EXPECT_EQ(backs[k]->alpha, game.faces()[k] == c ? 0 : 1) << "card " << k + 1;
}

TEST(CardGame, ALevelClearedOpensItsStarPopUpAndNextDealsTheNextLevel) {
  Game game("1");
  game.turnEveryPair();
  auto* g = game.game();
  // The group exists before the pop-up does: popupGroup is set as soon as the last pair is found,
  // while isLevelPopDisplay stays 0 until the delay is over. Code that asks whether a pop-up is
  // open must not take one for the other.
  EXPECT_EQ(g->isLevelPopDisplay, 0);
  ASSERT_NE(g->popupGroup, nullptr) << "the level-end blocker takes every touch";
  game.wait(1000);
  EXPECT_EQ(g->isLevelPopDisplay, 0) << "no pop-up before its delay";
  EXPECT_EQ(g->tiffinBox->sheetFrame(), 1) << "the box has closed";
  // The two waits bracket the delay: closed at 1000 ms, open at 1150 ms.
  game.wait(150);
  EXPECT_EQ(g->isLevelPopDisplay, 1);
  ASSERT_NE(g->nextBtn, nullptr);
  for (auto& s : g->stars) EXPECT_EQ(s->alpha, 1) << "no mismatch gives three stars";
  // The stars are kept under the level's number, counted from 1.
  EXPECT_EQ(g->levelStars.at(1), 3);
  EXPECT_FALSE(game.playing(MatchThemUp::kMusic)) << "the music stops for the pop-up";
  EXPECT_TRUE(game.playing(MatchThemUp::kLevelClear));
  game.drv->shot("cards-level-popup.png");
  game.tapNamed("matchThemUpNext", 100);
  EXPECT_EQ(g->isLevelPopDisplay, 0);
  EXPECT_EQ(g->popupGroup, nullptr);
  // Next stays in the same scene object, which is why g remains usable after the new deal.
  EXPECT_EQ(g->levelNo, 2);
  EXPECT_EQ(g->levelNoText->text(), " 2/33");
  EXPECT_TRUE(game.playing(MatchThemUp::kMusic));
  for (auto& back : game.backs()) EXPECT_EQ(back->alpha, 1);
}

TEST(CardGame, StarsFollowTheMismatchesOfTheMode) {
  struct Case {
    int mode, wrong, stars;
  } cases[] = {{1, 0, 3}, {1, 1, 2}, {1, 2, 2}, {1, 3, 1}, {2, 2, 3}, {2, 3, 2}, {2, 4, 2},
               {2, 5, 1}, {3, 3, 3}, {3, 4, 2}, {3, 5, 2}, {3, 6, 1}, {3, 40, 1}};
  // The rows sit on both sides of each limit. Three stars allow 0, 2 and 3 mismatches in modes 1,
  // 2 and 3, two stars allow two more, and beyond that one star is left, however many mismatches
  // follow.
  for (const auto& c : cases)
    EXPECT_EQ(MatchThemUp::levelStarsFor(c.mode, c.wrong), c.stars) << "mode " << c.mode << ", " << c.wrong << " wrong";

  // A played level with two mismatches in mode 1: two stars lit, the third dimmed.
  Game game("1");
  // Each pass adds one mismatch. The 350 ms let the cards turn back, so that the next pass starts
  // with no card up.
  for (int i = 0; i < 2; ++i) {
    auto a = game.faces()[0];
    game.tapAt(a, 30);
    game.tapAt(game.otherFood(a), 350);
  }
  game.clearLevel();
  auto* g = game.game();
  ASSERT_EQ(g->isLevelPopDisplay, 1);
  EXPECT_EQ(g->stars[0]->alpha, 1);
  EXPECT_EQ(g->stars[1]->alpha, 1);
  EXPECT_LT(g->stars[2]->alpha, 1);
}

TEST(CardGame, ModeStarsCountTheLevelsOfTheRun) {
  auto run = [](int three, int two, int one) {
    std::map<int, int> stars;
    // Levels are numbered on from 1 without gaps, first those with three stars, then two, then
    // one.
    int level = 1;
    for (int i = 0; i < three; ++i) stars[level++] = 3;
    for (int i = 0; i < two; ++i) stars[level++] = 2;
    for (int i = 0; i < one; ++i) stars[level++] = 1;
    return stars;
  };
  struct Case {
    int three, two, one, stars;
  } cases[] = {{33, 0, 0, 3}, {11, 11, 11, 3}, {10, 12, 11, 2}, {10, 11, 12, 1}, {0, 17, 16, 2}, {0, 16, 17, 1}, {0, 0, 33, 1}};
  // Each row adds up to 33 levels. The results fit the rule that the most frequent star count wins
  // and a tie goes to the higher one: 11/11/11 gives 3, 10/12/11 gives 2 and 10/11/12 gives 1.
  for (const auto& c : cases)
    EXPECT_EQ(MatchThemUp::modeStarsFor(run(c.three, c.two, c.one)), c.stars) << c.three << "/" << c.two << "/" << c.one;
  // Levels beyond 33 (a stale entry) do not count.
  auto stale = run(0, 0, 33);
  // The 46 extra entries with three stars outnumber the 33 real ones with one star, so counting
  // them would change the result from 1 to 3.
  for (int l = 34; l < 80; ++l) stale[l] = 3;
  EXPECT_EQ(MatchThemUp::modeStarsFor(stale), 1);
}

TEST(CardGame, RetryKeepsTheDealAndReplayDealsAnewAtTheSameLevel) {
  Game game("2");
  // The layout ties each food to its place, so it changes when cards swap places even if the same
  // foods are dealt.
  auto layout = [&game] {
    std::vector<std::string> out;
    for (auto& f : game.faces()) out.push_back(GameRig::food(f) + "@" + std::to_string(f->x) + "," + std::to_string(f->y));
    return out;
  };
  const auto dealt = layout();
  game.clearLevel();
  game.tapNamed("matchThemUpRetry", 100);
  auto* g = game.game();
  EXPECT_EQ(g->isLevelPopDisplay, 0);
  EXPECT_EQ(layout(), dealt);
  EXPECT_EQ(g->levelNo, 1);
  // Clearing the level left the cards faded, rotated by 1440 degrees and marked as flipped. Retry
  // reuses them, so it has to undo all three.
  for (auto& f : game.faces()) {
    EXPECT_EQ(f->alpha, 1);
    EXPECT_EQ(f->rotation, 0);
    EXPECT_FALSE(f->user.get<bool>("isFlip"));
  }
  for (auto& b : game.backs()) EXPECT_EQ(b->alpha, 1);
  // The level can be played again and overwrites only its own stars.
  auto a = game.faces()[0];
  game.tapAt(a, 30);
  // This one mismatch makes the second play differ from the first. It stays within the two that
  // mode 2 allows for three stars.
  game.tapAt(game.otherFood(a), 350);
  game.clearLevel();
  EXPECT_EQ(g->levelStars.at(1), 3) << "one mismatch in mode 2 still gives three stars";
  game.tapNamed("matchThemUpNext", 200);
  ASSERT_EQ(g->levelNo, 2);

  // The comparison is with the deal of level 2, and Replay is pressed during play, with no pop-up
  // open. As the seed is fixed, whether the two deals differ does not vary from run to run.
  const auto before = layout();
  game.tapNamed("matchThemUpReplay", 200);
  EXPECT_EQ(g->levelNo, 2);
  EXPECT_EQ(g->levelNoText->text(), " 2/33");
  EXPECT_NE(layout(), before) << "Replay deals anew";
}

TEST(CardGame, AfterTheLastLevelTheModePopUpDealsOnceHoweverOftenItIsPressed) {
  Game game("1");
  auto* g = game.game();
  g->levelNo = 33;  // the deal on screen stands for the last level
  // An older entry beside the one for level 33 shows that the new run drops the whole map and not
  // just the last level.
  g->levelStars[5] = 1;
  game.clearLevel();
  ASSERT_EQ(g->isLevelPopDisplay, 1);
  // At level 33 the same button leads to the mode pop-up instead of a further deal.
  game.tapNamed("matchThemUpNext", 100);
  EXPECT_EQ(g->levelNo, 33) << "no 34th level";
  ASSERT_NE(g->nextModeBtn, nullptr);
  ASSERT_NE(g->pickerBtn, nullptr);
  EXPECT_TRUE(game.playing(MatchThemUp::kModeClear));
  game.drv->shot("cards-mode-popup.png");
  // Four presses within 160 ms all land while the pop-up is still up. If each one counted, the
  // mode would move on past 2.
  for (int i = 0; i < 4; ++i) game.tapNamed("matchThemUpNextMode", 40);
  game.wait(400);
  EXPECT_EQ(g->lGameMode, 2);
  EXPECT_EQ(g->levelNo, 1);
  EXPECT_EQ(g->levelNoText->text(), " 1/33");
  EXPECT_EQ(game.faces().size(), 8u);
  EXPECT_TRUE(g->levelStars.empty()) << "a new run starts without the old run's stars";
  EXPECT_EQ(g->isLevelPopDisplay, 1) << "the pop-up stays over the new deal for a second";
  // About 1260 ms have passed since the first press, so the second for which the pop-up stays is
  // over.
  game.wait(700);
  EXPECT_EQ(g->popupGroup, nullptr);
  EXPECT_EQ(g->isLevelPopDisplay, 0);
  EXPECT_EQ(game.file("gameMode.txt"), "1") << "the game does not write the mode it moved on to";
}

TEST(CardGame, TheModePopUpsButtonsByMode) {
  struct Case {
    const char* mode;
    bool middle;
  } cases[] = {{"1", true}, {"2", true}, {"3", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("mode ") + c.mode);
    Game game(c.mode);
    auto* g = game.game();
    // Calling this directly opens the mode pop-up without playing 33 levels.
    g->gameModeCompleted();
    game.wait(50);
    EXPECT_NE(g->retryBtn, nullptr);
    EXPECT_NE(g->pickerBtn, nullptr);
    // Mode 3 is the last, so its pop-up has no button for a next mode and nextModeBtn stays null.
    EXPECT_EQ(g->nextModeBtn != nullptr, c.middle);
    // Retry starts the same mode again from level 1, newly dealt, and answers once.
    game.tapNamed("matchThemUpRetry", 20);
    EXPECT_EQ(g->popupGroup, nullptr);
    // The pop-up goes at once but the deal comes later, so level and mode are read only after this
    // wait.
    game.wait(100);
    EXPECT_EQ(g->levelNo, 1);
    EXPECT_EQ(g->lGameMode, std::stoi(c.mode));
  }
}

TEST(CardGame, ThePickerButtonLeavesForThePicker) {
  Game game("3");
  game.game()->gameModeCompleted();
  game.wait(50);
  // The button is fetched before the first tap, so the second tap does not depend on the pop-up
  // still holding it.
  auto button = game.game()->pickerBtn;
  game.tapAt(button, 20);
  game.tapAt(button, 20);
  game.wait(1200);
  EXPECT_EQ(game.scene(), "matchThemUpLevel");
  // The game ran in mode 3; the picker resets the file to "1" when it opens.
  EXPECT_EQ(game.file("gameMode.txt"), "1");
}

TEST(CardGame, TheBackKeyLeavesForThePickerAtEveryStep) {
  struct Step {
    const char* what;
    double afterLastPairMs;  // negative: while playing
  } steps[] = {{"while playing", -1}, {"between the last pair and the pop-up", 500}, {"with the pop-up open", 1300}};
  // The pop-up opens a little over 1000 ms after the last pair, so 500 ms falls into the gap
  // before it and 1300 ms after it.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    Game game("1");
    if (s.afterLastPairMs >= 0) {
      game.turnEveryPair();
      game.wait(s.afterLastPairMs);
    }
    game.drv->key("back");
    // The wait outlasts the pop-up's delay. In the 500 ms case a timer that survived the scene
    // would fire within it and start the level-clear sound.
    game.wait(1500);
    EXPECT_EQ(game.scene(), "matchThemUpLevel");
    EXPECT_FALSE(game.app().stagehand->isLoaded("matchThemUp"));
    EXPECT_FALSE(game.anySound() && game.playing(MatchThemUp::kLevelClear)) << "no pop-up opens afterwards";
  }
}

TEST(CardGame, TheSoundSwitchMutesAndUnmutesTheMusic) {
  Game game("1");
  auto& hud = *game.app().hudObj;
  EXPECT_TRUE(game.playing(MatchThemUp::kMusic));
  EXPECT_TRUE(game.game()->soundOn());
  game.game()->muteGameSound();
  game.wait(50);
  EXPECT_FALSE(game.game()->soundOn());
  EXPECT_TRUE(hud.getSoundOffBtn()->isVisible);
  EXPECT_FALSE(hud.getSoundOnBtn()->isVisible);
  EXPECT_FALSE(game.anySound());
  // Muted, the game stays silent through turns, a cleared level, its pop-up, Next and Replay.
  auto a = game.faces()[0];
  game.tapAt(a, 30);
  game.tapAt(game.otherFood(a), 30);
  EXPECT_FALSE(game.anySound());
  // The mismatch must have turned back before the level is played through.
  game.wait(350);
  game.clearLevel();
  EXPECT_EQ(game.game()->isLevelPopDisplay, 1);
  EXPECT_FALSE(game.anySound());
  // The call is made with the level pop-up open and must leave both the setting and the silence as
  // they are.
  game.game()->unmuteGameSound();
  EXPECT_FALSE(game.game()->soundOn()) << "the switch does nothing while a pop-up is open";
  game.tapNamed("matchThemUpNext", 100);
  game.tapNamed("matchThemUpReplay", 200);
  EXPECT_FALSE(game.anySound());
  game.game()->unmuteGameSound();
  game.wait(50);
  EXPECT_TRUE(game.game()->soundOn());
  EXPECT_TRUE(game.playing(MatchThemUp::kMusic));
  EXPECT_FALSE(hud.getSoundOffBtn()->isVisible);
  EXPECT_TRUE(hud.getSoundOnBtn()->isVisible);
}

TEST(CardGame, TheSoundSwitchIsTheControlBarsOptionRow) {
  Game game("1");
  game.tapNamed("hudMainBtn", 1500);
  game.tapNamed("hudSoundOnBtn", 100);
  EXPECT_FALSE(game.game()->soundOn());
  EXPECT_FALSE(game.anySound());
  game.wait(1300);
  // The option row may or may not still be open after the wait, so the main button is pressed only
  // if it is closed.
  if (!game.app().hudObj->getshowOptions()) game.tapNamed("hudMainBtn", 1500);
  // The names tell what the buttons show rather than what they do: hudSoundOnBtn switched the
  // sound off above, and hudMuteBtn switches it on again.
  game.tapNamed("hudMuteBtn", 100);
  EXPECT_TRUE(game.game()->soundOn());
  EXPECT_TRUE(game.playing(MatchThemUp::kMusic));
}

TEST(CardGame, DamagedStateFilesStartTheGameInModeOneWithItsMusic) {
  struct Case {
    std::string gameMode, sound;
    bool muted;
  } cases[] = {{"", "", false},     {"abc", "x", false},   {"0", "5", false},   {"7", "-1", false},
               {"2.5", "0.5", false}, {"-2", "1", true}};
  // Anything but the whole numbers 1 to 3 falls back to mode 1, and the corrected value is written
  // back. For the sound only "1" mutes; empty, text, other numbers and fractions leave the music
  // on.
  for (const auto& c : cases) {
    SCOPED_TRACE("gameMode \"" + c.gameMode + "\", sound \"" + c.sound + "\"");
    GameRig rig;
    rig.app().files().saveFile("gameMode.txt", c.gameMode);
    rig.app().files().saveFile("insidegamesound.txt", c.sound);
    rig.enter("matchThemUp", 300);
    ASSERT_NE(rig.game(), nullptr);
    EXPECT_EQ(rig.game()->lGameMode, 1);
    EXPECT_EQ(rig.faces().size(), 6u);
    EXPECT_EQ(rig.file("gameMode.txt"), "1");
    EXPECT_EQ(rig.game()->soundOn(), !c.muted);
    EXPECT_EQ(rig.playing(MatchThemUp::kMusic), !c.muted);
    EXPECT_FALSE(rig.drv->printed("Handling the unhandled error"));
  }
  // A missing mode file counts as 1 and is written.
  GameRig rig;
  rig.app().files().remove("gameMode.txt", platform::Dir::Documents);
  rig.enter("matchThemUp", 300);
  EXPECT_EQ(rig.game()->lGameMode, 1);
  EXPECT_EQ(rig.file("gameMode.txt"), "1");
}

TEST(CardGame, TheHelpOpensByItselfOnceAndClosesAsAChildExpects) {
  Game game("1", {{"helpshow.txt", "0"}});
  auto* g = game.game();
  game.wait(300);  // 600 ms after entry
  ASSERT_TRUE(g->showingInGameHelp);
  // The flag is written when the help opens, not when it closes, so leaving in the middle does not
  // bring it up again.
  EXPECT_EQ(game.file("helpshow.txt"), "1");
  game.drv->shot("cards-help.png");
  // The dimmer takes every touch, the control bar's included.
  game.tapNamed("hudHomeBtn", 700);
  EXPECT_EQ(game.scene(), "matchThemUp");
  EXPECT_TRUE(g->showingInGameHelp);
  // A tap on the first page leads to the second and starts the 4 s after which the help closes.
  game.tapNamed("matchThemUpHelp1", 50);
  EXPECT_TRUE(g->showingInGameHelp);
  game.drv->shot("cards-help-2.png");
  // The check falls at 3950 ms, just before the end, and the next one at 4050 ms, just after it.
  game.wait(3900);
  EXPECT_TRUE(g->showingInGameHelp);
  game.wait(100);
  EXPECT_FALSE(g->showingInGameHelp) << "the second page closes by itself 4 s after the first was tapped";
  EXPECT_EQ(g->helpGroup, nullptr);

  // Opened again and closed early: the next opening gets its own full time.
  g->showInGameHelp();
  game.tapNamed("matchThemUpHelp1", 50);
  // The help is closed about 2 s into its time, with the closing timer still pending.
  game.wait(2000);
  game.drv->key("back");
  game.wait(400);
  EXPECT_FALSE(g->showingInGameHelp);
  EXPECT_EQ(game.scene(), "matchThemUp") << "the back key only closes the help";
  g->showInGameHelp();
  game.tapNamed("matchThemUpHelp1", 50);
  // A timer left over from the earlier opening would fire about 1.5 s after this page was opened
  // and close it. The help still showing after 3050 ms proves that closing early cancels the
  // timer.
  game.wait(3000);
  EXPECT_TRUE(g->showingInGameHelp);
  game.tapNamed("matchThemUpHelp2", 50);
  EXPECT_FALSE(g->showingInGameHelp);
  // With the help closed the dimmer must be gone too, or this tap would not reach the card.
  game.tapAt(game.faces()[0], 30);
  EXPECT_TRUE(game.faces()[0]->user.get<bool>("isFlip"));
}

TEST(CardGame, LeavingAndComingBackStartsAtLevelOne) {
  Game game("1");
  game.clearLevel();
  game.tapNamed("matchThemUpNext", 200);
  ASSERT_EQ(game.game()->levelNo, 2);
  game.drv->key("back");
  game.wait(1500);
  ASSERT_EQ(game.scene(), "matchThemUpLevel");
  // Another mode is chosen than before, so the level and the mode both show that nothing of the
  // earlier run is carried over.
  game.tapNamed("matchThemUpLevelBox2", 1500);
  ASSERT_EQ(game.scene(), "matchThemUp");
  EXPECT_EQ(game.game()->levelNo, 1);
  EXPECT_EQ(game.game()->lGameMode, 2);
}

TEST(CardGame, HomeLeavesTheGameWithNothingLeftRunning) {
  Game game("1");
  auto pair = game.pairs().begin()->second;
  game.tapAt(pair[0], 30);
  game.tapAt(pair[1], 100);  // the pair is flying, a re-sync is pending
  // The wait covers the scene change and the time at which the flight and the re-sync would have
  // ended. Whatever still ran would then work on cards of a scene that is gone, and the error line
  // would show it.
  game.tapNamed("hudHomeBtn", 1500);
  EXPECT_EQ(game.scene(), "dashboard");
  EXPECT_FALSE(game.app().stagehand->isLoaded("matchThemUp"));
  EXPECT_FALSE(game.playing(MatchThemUp::kMusic));
  EXPECT_FALSE(game.drv->printed("Handling the unhandled error"));
}

}  // namespace
}  // namespace dawnling::test
