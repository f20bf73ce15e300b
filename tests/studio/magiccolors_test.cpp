// The colouring picker: the first-visit help card and the back key, the finished marks read by page number,
// the thumbnail tap with its 10 ms guard, the tap bands over a scrolled shelf, and the control bar's help.
#include <gtest/gtest.h>

#include "core/loader.hpp"
#include "lists/scrollView1.hpp"
#include "tests/studio/colouring_rig.hpp"

namespace dawnling::test {
namespace {

// The rig is built with false here and the card comes up by itself. The tests that build it
// without an argument find no card after the same opening.
TEST(ColouringPicker, FirstVisitShowsTheHelpByItselfAndTheBackKeyClosesItThenLeaves) {
  ColouringRig rig(false);
  rig.openPickerFromHome();
  auto* picker = rig.picker();
  ASSERT_TRUE(picker);
  // The mark is already "1" while the card is still open, so the visit itself writes it and not
  // the closing. The second visit at the end of this test depends on it.
  EXPECT_EQ(rig.files().loadFile("mchelp.txt"), "1");
  EXPECT_EQ(rig.app().currFeature, "MagicColors");
  ASSERT_TRUE(picker->helpCard);
  EXPECT_TRUE(rig.app().showHelp);
  // 720 / 2 - 25 is 335, while the card opened from the help button in the next test stands at
  // 360. The half-pixel tolerance leaves room for the end of the slide.
  EXPECT_NEAR(picker->helpCard->y, 720 / 2.0 - 25, 0.5) << "the card has slid in from above";

  // The card covers the shelf: a tap on a thumbnail opens nothing.
  tapCentre(*rig.d, picker->thumbs[0]);
  // The wait gives a wrongly accepted tap time to change the scene. Without it the check below
  // could pass before anything had happened.
  rig.d->wait(300);
  EXPECT_EQ(rig.d->scene(), "magiccolors");

  rig.d->key("back");
  rig.d->wait(300);
  EXPECT_EQ(rig.d->scene(), "magiccolors") << "the first press closes the card only";
  EXPECT_FALSE(rig.app().showHelp);
  EXPECT_FALSE(picker->helpCard);
  rig.d->key("back");
  EXPECT_TRUE(rig.d->waitForScene("dashboard", 1500));

  rig.openPickerFromHome();
  ASSERT_TRUE(rig.picker());
  EXPECT_FALSE(rig.picker()->helpCard) << "a second visit opens no card by itself";
  EXPECT_FALSE(rig.app().showHelp);
}

TEST(ColouringPicker, TheHelpButtonOpensTheCardAtTheCentreAndItsCloseButtonShutsIt) {
  ColouringRig rig;
  rig.openPickerFromHome();
  ASSERT_FALSE(rig.picker()->helpCard);
  ASSERT_TRUE(rig.d->tap("hudHelpBtn"));
  rig.d->wait(100);
  auto* picker = rig.picker();
  ASSERT_TRUE(picker->helpCard);
  EXPECT_TRUE(rig.app().showHelp);
  EXPECT_DOUBLE_EQ(picker->helpCard->y, 360);
  ASSERT_TRUE(rig.d->tap("magiccolorsHelpClose"));
  rig.d->wait(100);
  // The waits of 100 and then 200 ms put one check before the delayed removal and one after it, so
  // a card that vanished at once would fail as surely as one that stayed.
  EXPECT_TRUE(picker->helpCard) << "it goes 200 ms after the release";
  rig.d->wait(200);
  EXPECT_FALSE(picker->helpCard);
  EXPECT_FALSE(rig.app().showHelp);
}

TEST(ColouringPicker, FinishedMarksFollowThePageNumberNotTheRowOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, bool>> rows;  // inserted in this order
    std::vector<int> finished;
  };
  // The cases separate the page number from the position in the table. In the backwards case the
  // first row is id 10 and finished, so reading by position would mark page 1 instead of page 10.
  // In the case beyond the tenth, id 11 has no thumbnail and must be passed over, while id 6,
  // though second, must mark page 6 and not page 2.
  const std::vector<Case> cases = {
      {"rows in id order", {{1, false}, {2, true}, {3, false}, {4, false}, {5, true}}, {2, 5}},
      {"rows stored backwards", {{10, true}, {9, false}, {4, false}, {3, true}, {1, false}}, {3, 10}},
      {"fewer than ten rows", {{1, true}, {2, true}}, {1, 2}},
      {"a row beyond the tenth", {{11, true}, {6, true}}, {6}},
      {"no rows", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ColouringRig rig;
    // The table is emptied first so that it holds just the rows of this case, which the case
    // without rows relies on. The rows go in before the picker opens, because the marks are
    // checked as they stand on opening.
    ASSERT_TRUE(sql::exec(rig.app().db, "DELETE FROM MAGICCOLORS"));
    for (auto [id, done] : c.rows)
      ASSERT_TRUE(sql::exec(rig.app().db, "INSERT INTO MAGICCOLORS (id, STATUS) VALUES (?, ?)",
                            {int64_t{id}, std::string(done ? "true" : "false")}));
    rig.openPickerFromHome();
    auto* picker = rig.picker();
    ASSERT_TRUE(picker);
    for (int page = 1; page <= 10; ++page) {
      const bool finished = std::find(c.finished.begin(), c.finished.end(), page) != c.finished.end();
      // A finished page is told by its plain thumbnail fading to 0.05. The finished thumbnail
      // keeps alpha 1 on all ten pages, so its alpha says nothing about the state. Pages count
      // from 1 and the vectors from 0, hence page - 1.
      EXPECT_DOUBLE_EQ(picker->thumbs[page - 1]->alpha, finished ? 0.05 : 1.0) << "page " << page;
      EXPECT_DOUBLE_EQ(picker->finishedThumbs[page - 1]->alpha, 1.0);
    }
  }
}

TEST(ColouringPicker, AThumbnailTapOpensItsPageAndASecondTapWithinTheGuardIsIgnored) {
  ColouringRig rig;
  rig.openPickerFromHome();
  auto* picker = rig.picker();
  // Index 2 is page 3 and index 4 below is page 5. No wait may come between the two taps, or the
  // second would fall outside the guard and test nothing.
  tapCentre(*rig.d, picker->thumbs[2]);
  EXPECT_TRUE(picker->thumbTaped);
  EXPECT_EQ(rig.app().utility->getSelectedMC(), 3);
  // Another page within the 10 ms: the blocker swallows it.
  tapCentre(*rig.d, picker->thumbs[4]);
  EXPECT_EQ(rig.app().utility->getSelectedMC(), 3);
  ASSERT_TRUE(rig.d->waitForScene("outline", 1500));
  ASSERT_TRUE(rig.page());
  EXPECT_EQ(rig.page()->n, 3);
  EXPECT_FALSE(rig.app().mainSoundPlayed);
}

TEST(ColouringPicker, ThumbnailsUnderTheFramesEdgesTakeNoTapUntilTheShelfIsDraggedUp) {
  ColouringRig rig;
  rig.openPickerFromHome();
  auto* picker = rig.picker();
  // Page 8 starts under the bottom band.
  const auto page8 = picker->thumbs[7];
  // Precondition: the centre of page 8 must lie below y 520, inside the bottom 200 pixels. If the
  // layout moved it higher, the test stops here instead of tapping a place that was never covered.
  ASSERT_GT(centreOf(page8).y, 720 - 200);
  tapCentre(*rig.d, page8);
  rig.d->wait(200);
  EXPECT_EQ(rig.d->scene(), "magiccolors");
  EXPECT_FALSE(picker->thumbTaped);

  // A drag that starts on the band scrolls the shelf.
  const double before = picker->verticalScrollView->y;
  // The drag starts at y 600, inside the bottom band, and goes up 240 pixels. The check asks for
  // more than 150, so the shelf need not follow the finger exactly.
  rig.d->drag(640, 600, 640, 360, 400);
  // The shelf must have come to rest before the centre of page 8 is read, since the tap goes to
  // the place read then. The two assertions after it require that place to be between y 100 and
  // 520.
  rig.d->wait(1500);
  EXPECT_LT(picker->verticalScrollView->y, before - 150);
  ASSERT_LT(centreOf(page8).y, 720 - 200);
  ASSERT_GT(centreOf(page8).y, 100);
  tapCentre(*rig.d, page8);
  ASSERT_TRUE(rig.d->waitForScene("outline", 1500));
  EXPECT_EQ(rig.page()->n, 8);
}

TEST(ColouringPicker, HomeTidiesTheShelfAwayAndTheSelectSoundGoesWithIt) {
  ColouringRig rig;
  rig.openPickerFromHome();
  // Seeing the sound loaded first gives the later check its meaning: its absence then comes from
  // leaving the picker and not from a sound that was never loaded.
  EXPECT_TRUE(rig.app().loader->audioExists(Magiccolors::kSelectSound));
  ASSERT_TRUE(rig.d->tap("hudHomeBtn"));
  ASSERT_TRUE(rig.d->waitForScene("dashboard", 1500));
  EXPECT_FALSE(rig.app().loader->audioExists(Magiccolors::kSelectSound));
  EXPECT_FALSE(rig.app().stagehand->isLoaded("magiccolors"));
}

}  // namespace
}  // namespace dawnling::test
