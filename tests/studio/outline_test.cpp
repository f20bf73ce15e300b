// The colouring page: the shake help, the reveal steps of shakes and tilts behind the 200 ms gate, completion
// (database row, pop-up, sound), the pop-up's buttons on the first, a middle and the last page, Retry, pause and
// play, and every way out leaving no music, timer or listener behind.
#include <gtest/gtest.h>

#include "core/loader.hpp"
#include "core/ui.hpp"
#include "platform/audio.hpp"
#include "platform/runtime.hpp"
#include "tests/studio/colouring_rig.hpp"

namespace dawnling::test {
namespace {

// The alpha the child sees. It equals revealLevel while the page is unfinished, but stays at the
// last value above 0 once the page is complete, so tests of finished pages read this and not
// revealLevel.
double outlineAlpha(ColouringRig& rig) { return rig.page()->outlinePicture->alpha; }

// A rig built with false starts as a first visit, where the help opens by itself. The default rig
// used by the other tests starts with the help closed.
TEST(ColouringPage, FirstVisitShowsTheShakeHelpDuringWhichShakesDoNothing) {
  ColouringRig rig(false);
  rig.openPage(3);
  auto* page = rig.page();
  // The file already holds "1" while the help is still open, so the visit is marked when the help
  // shows and not when it is closed.
  EXPECT_EQ(rig.files().loadFile("mchelpshake.txt"), "1");
  ASSERT_TRUE(page->displayingHelp);
  ASSERT_TRUE(page->helpSprite && page->helpText);
  EXPECT_EQ(std::dynamic_pointer_cast<platform::Text>(page->helpText)->text(), "Tap to skip");
  EXPECT_EQ(page->helpSprite->sequence(), "anim");

  // If they counted, three shakes of 0.15 each would leave 0.55.
  rig.shakes(3);
  EXPECT_DOUBLE_EQ(outlineAlpha(rig), 1);
  EXPECT_DOUBLE_EQ(page->revealLevel, 1);

  rig.d->key("back");
  rig.d->wait(300);
  EXPECT_EQ(rig.d->scene(), "outline") << "the back key closes the help only";
  EXPECT_FALSE(page->displayingHelp);
  EXPECT_FALSE(page->helpSprite);
  // Shakes must count again as soon as the help has closed: one step takes 1 to 0.85.
  rig.shakes(1);
  EXPECT_NEAR(outlineAlpha(rig), 0.85, 1e-9);
}

TEST(ColouringPage, TheSkipButtonClosesTheHelpAndThePagesHelpButtonOpensItAgain) {
  ColouringRig rig;
  rig.openPage(2);
  auto* page = rig.page();
  EXPECT_FALSE(page->displayingHelp);
  ASSERT_TRUE(rig.d->tap("outlineHelp"));
  ASSERT_TRUE(page->displayingHelp);
  // The loop: 1000 ms of animation from 10 ms on, resting on the last frame, hidden from 2560 to 2760 ms.
  struct Moment {
    // Counted from the opening of the help, not from the moment before.
    double atMs;
    bool visible, playing;
  };
  double now = 0;
  // The four moments fall in the running animation, the rest on its last frame, the hidden gap and
  // the second round, which begins at 2760 ms. The 2900 ms check therefore proves that the
  // animation starts again and does not merely reappear.
  for (Moment m : {Moment{500, true, true}, Moment{1500, true, false}, Moment{2650, false, false},
                   Moment{2900, true, true}}) {
    // Waiting for the difference (500, 1000, 1150, then 250 ms) keeps the moments absolute.
    rig.d->wait(m.atMs - now);
    now = m.atMs;
    SCOPED_TRACE(m.atMs);
    EXPECT_EQ(page->helpSprite->isVisible, m.visible);
    EXPECT_EQ(page->helpSprite->isPlaying(), m.playing);
  }
  rig.d->tap(640, 360);
  rig.d->wait(50);
  EXPECT_FALSE(page->displayingHelp);
  EXPECT_FALSE(page->HelpAnimTime1) << "the help's loop is over";
}

// Six steps of 0.15 take 0.9 and leave 0.1. The seventh would reach -0.05, and a level at or below
// 0 completes the page.
TEST(ColouringPage, SixShakesLeaveATenthAndTheSeventhFinishesThePage) {
  ColouringRig rig;
  rig.openPickerFromHome();
  // The thumbnails are indexed from 0, so index 2 is page 3.
  tapCentre(*rig.d, rig.picker()->thumbs[2]);
  ASSERT_TRUE(rig.d->waitForScene("outline", 1500));
  auto* page = rig.page();
  ASSERT_EQ(page->n, 3);
  rig.shakes(6);
  EXPECT_NEAR(outlineAlpha(rig), 0.1, 1e-9);
  EXPECT_FALSE(page->pageComplete);
  EXPECT_EQ(rig.status(3), "false");
  EXPECT_TRUE(rig.d->shot("colouring-page3-six-shakes.png"));

  rig.shakes(1);
  EXPECT_TRUE(page->pageComplete);
  EXPECT_EQ(rig.status(3), "true");
  // Completion may write the row of its own page and must leave the neighbour's alone.
  EXPECT_EQ(rig.status(4), "false");
  EXPECT_TRUE(page->completionPopup->isVisible);
  EXPECT_NEAR(outlineAlpha(rig), 0.1, 1e-9) << "the last alpha above 0 stays under the pop-up";
  EXPECT_FALSE(page->musicPlaying());
  // The listener goes at completion, so shaking on under the pop-up cannot complete the page
  // twice.
  EXPECT_FALSE(page->listening());

  // Back works with the pop-up open. The shelf must then show the row just written: the finished
  // page nearly transparent, the next one still opaque.
  rig.d->key("back");
  ASSERT_TRUE(rig.d->waitForScene("magiccolors", 1500));
  EXPECT_DOUBLE_EQ(rig.picker()->thumbs[2]->alpha, 0.05) << "page 3 shows finished on the shelf";
  EXPECT_DOUBLE_EQ(rig.picker()->thumbs[3]->alpha, 1);
}

TEST(ColouringPage, StepsAreGatedTo200MsAndTiltsCountOnlyBeyondATenthOfG) {
  ColouringRig rig;
  rig.openPage(5);
  auto* page = rig.page();
  // Two shakes 100 ms apart take one step.
  rig.d->shake();
  // The second shake comes 100 ms after the first and is refused. The third comes 250 ms after the
  // first but only 150 ms after the refused one, and it counts, so the gate runs from the last
  // step taken and a refused shake does not restart it.
  rig.d->wait(100);
  rig.d->shake();
  EXPECT_NEAR(page->revealLevel, 0.85, 1e-9);
  rig.d->wait(150);
  rig.d->shake();
  EXPECT_NEAR(page->revealLevel, 0.7, 1e-9);
  // Outlasts the gate, so that the first tilt below is judged by its size alone.
  rig.d->wait(250);

  struct Reading {
    double y;
    bool steps;
  };
  // Each reading is measured from a level device (y 0), so its instant y acceleration is y itself.
  for (Reading r : {Reading{0.1, false}, Reading{-0.1, false}, Reading{0.05, false}, Reading{0.1001, true},
                    Reading{-0.1001, true}, Reading{0.5, true}}) {
    SCOPED_TRACE("tilt to y = " + std::to_string(r.y));
    // Taken afresh for each reading, because the readings that step lower the level for those
    // after them.
    const double before = page->revealLevel;
    rig.d->tilt(0, r.y, -1);
    EXPECT_NEAR(page->revealLevel, r.steps ? before - 0.07 : before, 1e-9);
    rig.d->wait(250);
    rig.d->tilt(0, 0, -1);  // back to level: a tilt step too when the way there was one
    // Without this pause the next reading would fall inside the gate of the step back to level and
    // be refused whatever its size.
    rig.d->wait(250);
    EXPECT_NEAR(page->revealLevel, r.steps ? before - 0.14 : before, 1e-9);
  }
  // Sideways only: no tilt.
  const double before = page->revealLevel;
  // Only x and z change here, and y stays 0. The vector still has length 1 (0.64 + 0.36), like a
  // device that is turned and not shaken.
  rig.d->tilt(0.8, 0, -0.6);
  rig.d->wait(250);
  EXPECT_DOUBLE_EQ(page->revealLevel, before);
}

// Fourteen steps of 0.07 take 0.98 and leave 0.02. The fifteenth would reach -0.05, so it
// completes the page just as a seventh shake does.
TEST(ColouringPage, FourteenTiltsLeaveTwoHundredthsAndTheFifteenthFinishes) {
  ColouringRig rig;
  rig.openPage(6);
  rig.tiltSteps(14);
  EXPECT_NEAR(outlineAlpha(rig), 0.02, 1e-9);
  EXPECT_FALSE(rig.page()->pageComplete);
  rig.tiltSteps(1);
  EXPECT_TRUE(rig.page()->pageComplete);
  EXPECT_EQ(rig.status(6), "true");
}

TEST(ColouringPage, ThePopUpOffersPreviousAndNextOnlyWhereThereIsSuchAPage) {
  struct Case {
    int page;
    bool previous, next;
  };
  for (Case c : {Case{1, false, true}, Case{5, true, true}, Case{10, true, false}}) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    // A rig of its own for each case, so no finished page or open scene carries over to the next.
    ColouringRig rig;
    rig.openPage(c.page);
    rig.shakes(7);
    auto* page = rig.page();
    ASSERT_TRUE(page->pageComplete);
    EXPECT_TRUE(page->retryBtn->isVisible);
    EXPECT_EQ(page->previousBtn->isVisible, c.previous);
    EXPECT_EQ(page->nextBtn->isVisible, c.next);
    // Tapped last, since Retry hides the pop-up whose buttons were just checked.
    EXPECT_TRUE(rig.d->tap("outlineRetry")) << "Retry is on screen and takes the press";
  }
}

TEST(ColouringPage, NextFromPageThreeOpensPageFourFreshWithOneListener) {
  ColouringRig rig;
  rig.openPage(3);
  rig.shakes(7);
  ASSERT_TRUE(rig.page()->pageComplete);
  ASSERT_TRUE(rig.d->tap("outlineNext"));
  rig.d->wait(300);
  EXPECT_EQ(rig.d->scene(), "outline");
  // Fetched again because the scene was replaced by one of the same name. The scene name alone
  // cannot tell the two apart, which is why the page number is checked next.
  auto* page = rig.page();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->n, 4);
  EXPECT_EQ(rig.app().utility->getSelectedMC(), 4);
  EXPECT_DOUBLE_EQ(outlineAlpha(rig), 1);
  EXPECT_FALSE(page->pageComplete);
  EXPECT_FALSE(page->completionPopup->isVisible);
  EXPECT_TRUE(page->musicPlaying());
  // One shake, one step: the listener of page 3 has not stayed on beside page 4's.
  rig.shakes(1);
  EXPECT_NEAR(page->revealLevel, 0.85, 1e-9);
  EXPECT_EQ(rig.status(3), "true");

  // Page 4 stands at 0.85 after the shake above, so six more steps complete it and bring up its
  // pop-up with Previous.
  rig.shakes(6);
  ASSERT_TRUE(rig.d->tap("outlinePrevious"));
  rig.d->wait(300);
  EXPECT_EQ(rig.page()->n, 3);
  EXPECT_EQ(rig.status(4), "true");
}

TEST(ColouringPage, RetryBringsTheOutlineBackAndTheMusic20MsLater) {
  ColouringRig rig;
  rig.openPage(2);
  rig.shakes(7);
  auto* page = rig.page();
  ASSERT_TRUE(page->pageComplete);
  ASSERT_TRUE(rig.d->tap("outlineRetry"));
  EXPECT_DOUBLE_EQ(outlineAlpha(rig), 1);
  EXPECT_DOUBLE_EQ(page->revealLevel, 1);
  EXPECT_FALSE(page->pageComplete);
  EXPECT_FALSE(page->completionPopup->isVisible);
  EXPECT_EQ(rig.status(2), "true") << "the page stays finished";
  // The music starts from a timer and not from the tap itself, so it is still silent here. The 50
  // ms wait outlasts the 20 ms delay.
  EXPECT_FALSE(page->musicPlaying());
  rig.d->wait(50);
  EXPECT_TRUE(page->musicPlaying());
  // Completion took the listener off, so this step shows that Retry put it back.
  rig.shakes(1);
  EXPECT_NEAR(page->revealLevel, 0.85, 1e-9);
}

TEST(ColouringPage, APageNumberOutsideOneToTenShowsPageOne) {
  // 0 and 11 lie just outside the range, -3 and 99 well outside it.
  for (int n : {0, -3, 11, 99}) {
    SCOPED_TRACE(n);
    ColouringRig rig;
    rig.openPage(n);
    EXPECT_EQ(rig.page()->n, 1);
    EXPECT_TRUE(rig.d->printed("Magic colors: there is no page " + std::to_string(n)));
    // The number is replaced before the pictures load, so page 1 arrives with real pixels and not
    // an empty image.
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::Image>(rig.page()->colourPicture)->pixels);
  }
}

TEST(ColouringPage, PauseStopsMusicAndReadingsAndPlayBringsThemBack) {
  ColouringRig rig;
  rig.openPage(7);
  auto* page = rig.page();
  rig.d->wait(100);
  ASSERT_TRUE(page->musicPlaying());
  page->pauseRelease();
  EXPECT_FALSE(page->musicPlaying());
  // The listener is off during the pause: two shakes would otherwise leave 0.7.
  rig.shakes(2);
  EXPECT_DOUBLE_EQ(page->revealLevel, 1);
  page->playRelease();
  // The checks at 700 and 750 ms bracket the 720 ms delay from both sides.
  rig.d->wait(700);
  EXPECT_FALSE(page->musicPlaying()) << "the music comes back after 720 ms";
  rig.d->wait(50);
  EXPECT_TRUE(page->musicPlaying());
  rig.shakes(1);
  EXPECT_NEAR(page->revealLevel, 0.85, 1e-9);
}

TEST(ColouringPage, EveryWayOutStopsTheMusicAndLeavesNoListenerBehind) {
  struct Way {
    const char* what;
    // An ASSERT in one of these functions ends only that function. The test then goes on to wait
    // for the arrival scene, which fails as well if the tap found no button.
    std::function<void(ColouringRig&)> leave;
    const char* arrives;
  };
  const std::vector<Way> ways = {
      {"the back key", [](ColouringRig& r) { r.d->key("back"); }, "magiccolors"},
      {"the control bar's Home", [](ColouringRig& r) { ASSERT_TRUE(r.d->tap("hudHomeBtn")); }, "dashboard"},
      {"the back key while the music waits to start again (after play)",
       [](ColouringRig& r) {
         // Play starts the 720 ms wait for the music, and the back key follows at once, so the
         // page leaves with that timer pending.
         r.page()->playRelease();
         r.d->key("back");
       },
       "magiccolors"},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    ColouringRig rig;
    rig.app().currFeature = "MagicColors";
    rig.app().utility->setSelectedMC(4);
    rig.app().stagehand->changeScene("outline", "fade");
    ASSERT_TRUE(rig.d->waitForScene("outline", 1500));
    rig.d->wait(300);
    // Leaves the page at 0.7, unfinished, with its listener still on: the state in which a
    // careless exit would leave something behind.
    rig.shakes(2);
    way.leave(rig);
    ASSERT_TRUE(rig.d->waitForScene(way.arrives, 1500));
    // Longer than the 720 ms music delay, so a timer that outlived the page would have started the
    // music by the time the channels are checked.
    rig.d->wait(1000);
    EXPECT_FALSE(rig.app().stagehand->isLoaded("outline"));
    for (int ch = 1; ch <= platform::Audio::kChannels; ++ch)
      EXPECT_TRUE(!rig.app().audio->isActive(ch) || ch == rig.app().utility->jingleChannel())
          << "only the jingle may play once the page has gone; channel " << ch << " plays";
    EXPECT_FALSE(rig.app().loader->audioExists(Outline::kCompleteSound));
    // From 0.7, five counted shakes would complete the page and turn its row to "true". Ten leave
    // no doubt that nothing counts them.
    rig.shakes(10);
    EXPECT_EQ(rig.status(4), "false") << "no listener of the page still counts shakes";
    EXPECT_FALSE(rig.d->printed("Handling the unhandled error"));
  }
}

}  // namespace
}  // namespace dawnling::test
