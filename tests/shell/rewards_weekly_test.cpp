// The weekly award: the box page's prizes (one extra time, three star amounts from the allowed orders, shuffled
// into the boxes by the seeded random source), one box per award, the way home 5000 ms after the tap; the
// come-back page's locks and marker through the cycle; and pictures of both pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/stagehand.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "platform/files.hpp"
#include "shell/weeklyAward.hpp"
#include "tests/shell/app_rig.hpp"

namespace dawnling::test {
namespace {

// Boots the app and opens the weekly page with a chosen award.txt. The stored number picks the
// page: the tests get the box page with 6 and 7, and the come-back page with -1 to 5 or no file.
class WeeklyRig {
 public:
  WeeklyRig() { d = bootToHomeMenu(); }
  App& app() { return d->app(); }
  WeeklyAward* open(const std::string& award) {
    // Written before the scene change, because the page is built from this value on entry.
    app().files().saveFile("award.txt", award);
    goTo(*d, "weeklyAward");
    return app().stagehand->loaded<WeeklyAward>("weeklyAward");
  }
  void tapObject(const platform::ObjectPtr& o) { tapCentre(*d, o); }
  std::unique_ptr<AppDriver> d;
};

TEST(RewardsWeekly, BoxPageHidesOneExtraTimeAndThreeStarAmountsInAnAllowedOrder) {
  // The amounts are read in box order with the extra-time box skipped: star 4, extraTime, star 3,
  // star 5 gives {4, 3, 5}, which is allowed.
  const std::vector<std::vector<int>> allowed{{3, 4, 5}, {5, 4, 3}, {4, 3, 5}};
  std::map<std::string, int> extraTimeBox;
  WeeklyRig rig;
  for (int round = 1; round <= 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The page is left between rounds so that the next open builds and shuffles it anew; in round
    // 1 the rig is already on the home menu.
    if (round > 1) {
      rig.app().stagehand->changeScene("dashboard", "fade");
      ASSERT_TRUE(rig.d->waitForScene("dashboard", 2000));
    }
    WeeklyAward* w = rig.open("6");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->boxPage);
    // Opening the box page uses the award up at once, before a box is tapped. With -1 stored, the
    // next visit would show the come-back page.
    EXPECT_EQ(rig.d->loadFile("award.txt"), "-1");
    std::vector<int> amounts;
    int extra = 0;
    for (int i = 0; i < 4; ++i) {
      const auto& box = w->boxes[i];
      // The ids count from 1 while the boxes are indexed from 0.
      EXPECT_EQ(box.closed->user.get<int>("id"), i + 1);
      EXPECT_EQ(box.closed->user.get<std::string>("myName"), box.prize);
      EXPECT_TRUE(box.closed->isVisible);
      EXPECT_FALSE(box.open->isVisible);
      EXPECT_FALSE(box.picture->isVisible);
      if (box.prize == "star") {
        amounts.push_back(box.amount);
        ASSERT_TRUE(box.amountText);
        EXPECT_EQ(box.amountText->text(), std::to_string(box.amount));
        EXPECT_DOUBLE_EQ(box.amountText->alpha, 0);
      } else {
        EXPECT_EQ(box.prize, "extraTime");
        EXPECT_FALSE(box.amountText);
        ++extra;
        ++extraTimeBox["box " + std::to_string(i + 1)];
      }
    }
    EXPECT_EQ(extra, 1);
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), amounts), allowed.end());
  }
  // Counts the different boxes that held the extra time in eight rounds; a fixed place would leave
  // a single entry in the map.
  EXPECT_GT(extraTimeBox.size(), 1u) << "the prizes are shuffled into the boxes";
}

TEST(RewardsWeekly, OnlyTheFirstBoxOpensAndTheHomeMenuFollows5000msLater) {
  WeeklyRig rig;
  for (int round = 1; round <= 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Both stores are reset each round, so the checks can tell which of the two the prize went to
    // and that the other stayed as it was.
    rig.app().database->saveStars(20);
    rig.app().files().saveFile("extraTimeForGame.txt", "0");
    WeeklyAward* w = rig.open("7");
    ASSERT_TRUE(w && w->boxPage);
    const auto& first = w->boxes[0];
    rig.tapObject(first.closed);
    ASSERT_EQ(w->opened, 1);
    EXPECT_FALSE(first.closed->isVisible);
    EXPECT_TRUE(first.open->isVisible);
    EXPECT_TRUE(first.picture->isVisible);
    EXPECT_DOUBLE_EQ(w->heading->alpha, 0.01);
    if (first.prize == "star") {
      EXPECT_EQ(rig.app().database->getTotalStars(), 20 + first.amount);
      EXPECT_DOUBLE_EQ(first.amountText->alpha, 1);
      EXPECT_EQ(rig.d->loadFile("extraTimeForGame.txt"), "0");
    } else {
      EXPECT_EQ(rig.app().database->getTotalStars(), 20);
      EXPECT_EQ(rig.d->loadFile("extraTimeForGame.txt"), "1");
    }
    // Taken after the first box has paid, so that a payment from the three further taps would show
    // as a difference.
    const int stars = rig.app().database->getTotalStars();
    const std::string extra = rig.d->loadFile("extraTimeForGame.txt");
    for (int i = 1; i < 4; ++i) rig.tapObject(w->boxes[i].closed);
    EXPECT_EQ(w->opened, 1);
    EXPECT_EQ(rig.app().database->getTotalStars(), stars);
    EXPECT_EQ(rig.d->loadFile("extraTimeForGame.txt"), extra);
    for (int i = 1; i < 4; ++i) {
      EXPECT_TRUE(w->boxes[i].closed->isVisible);
      EXPECT_DOUBLE_EQ(w->boxes[i].closed->xScale, 0.82);
    }
    // This wait and the later 1800 ms make 4800 ms, just short of the 5000 ms way home, so the
    // page must still be loaded then. The last 1000 ms allowance covers the remaining 200 ms and
    // the scene change.
    rig.d->wait(3000);
    ASSERT_TRUE(w->sparkle);
    EXPECT_DOUBLE_EQ(w->sparkle->xScale, 3.5);
    // The final size of the prize picture depends on the width of the closed box: scale 2 for a
    // box 100 wide, 1.5 for the others.
    EXPECT_DOUBLE_EQ(first.picture->xScale, first.closed->width() == 100 ? 2 : 1.5);
    rig.d->wait(1800);
    EXPECT_EQ(rig.app().stagehand->getSceneLoading(), "weeklyAward");
    EXPECT_TRUE(rig.d->waitForScene("dashboard", 1000));
  }
}

struct ComeBackCase {
  const char* award;
  int locks;  // days not reached
};
// The locks are 5 less the award, with a negative or missing award taken as 0: "3" leaves 2 locks,
// "-1" leaves 5.
const ComeBackCase kComeBack[] = {{"", 5}, {"-1", 5}, {"0", 5}, {"1", 4}, {"2", 3}, {"3", 2}, {"4", 1}, {"5", 0}};

TEST(RewardsWeekly, ComeBackPageLocksTheDaysNotReachedAndMarksTheLastOne) {
  WeeklyRig rig;
  const double rx = rig.app().utility->lRatioX, ry = rig.app().utility->lRatioY;
  for (const ComeBackCase& c : kComeBack) {
    SCOPED_TRACE(std::string("award.txt = \"") + c.award + "\"");
    WeeklyAward* w = nullptr;
    // A missing file needs its own way in, since open() writes award.txt before it changes the
    // scene.
    if (*c.award) {
      w = rig.open(c.award);
    } else {
      rig.app().files().remove("award.txt", platform::Dir::Documents);
      rig.app().stagehand->changeScene("weeklyAward", "fade");
      EXPECT_TRUE(rig.d->waitForScene("weeklyAward", 2000));
      w = rig.app().stagehand->loaded<WeeklyAward>("weeklyAward");
    }
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->boxPage);
    const int k = std::max(0, *c.award ? std::stoi(c.award) : 0);
    // The left edge of the bar, from which the slots follow 95 apart: slot 0 at left + 95, slot 4
    // at left + 475.
    const double left = w->bar->x - w->bar->width() / 2;
    int locks = 0;
    for (int s = 0; s < 5; ++s) {
      EXPECT_DOUBLE_EQ(w->slotX[s], left + 95 * (s + 1));
      if (w->locks[s]) {
        ++locks;
        // Together with the count below this pins the locks to the last days: award 3 allows them
        // at indexes 3 and 4 and asks for two.
        EXPECT_GE(s, k) << "a day reached shows no lock";
        EXPECT_DOUBLE_EQ(w->locks[s]->x, w->slotX[s] * rx);
      }
    }
    EXPECT_EQ(locks, c.locks);
    EXPECT_DOUBLE_EQ(w->marker->y, 535 * ry);
    // With no day reached the marker sits flush with the bar's left edge; otherwise it stands at
    // the last day reached, so award 2 puts it at slot index 1. The slot positions are unscaled,
    // hence the factor rx.
    EXPECT_DOUBLE_EQ(w->marker->x, k == 0 ? left + w->marker->width() / 2 : w->slotX[k - 1] * rx);
    rig.app().stagehand->changeScene("dashboard", "fade");
    ASSERT_TRUE(rig.d->waitForScene("dashboard", 2000));
  }
}

TEST(RewardsWeekly, ComeBackPageHasAWayHome) {
  WeeklyRig rig;
  WeeklyAward* w = rig.open("2");
  ASSERT_TRUE(w && w->backBtn);
  EXPECT_TRUE(w->backBtn->isVisible);
  // animblock has to be off before the back button is tapped, and the page needs this time to
  // clear it.
  rig.d->wait(700);
  EXPECT_FALSE(rig.app().animblock);
  rig.tapObject(w->backBtn);
  EXPECT_TRUE(rig.d->waitForScene("dashboard", 1000));
}

TEST(RewardsWeekly, BothPagesAsAParentSeesThem) {
  WeeklyRig rig;
  ASSERT_TRUE(rig.open("6"));
  rig.d->wait(400);
  ASSERT_TRUE(rig.d->shot("weekly_award.png"));
  WeeklyAward* w = rig.app().stagehand->loaded<WeeklyAward>("weeklyAward");
  rig.tapObject(w->boxes[1].closed);
  rig.d->wait(1200);
  ASSERT_TRUE(rig.d->shot("weekly_award_opened.png"));
  ASSERT_TRUE(rig.d->waitForScene("dashboard", 5000));
  ASSERT_TRUE(rig.open("2"));
  rig.d->wait(400);
  ASSERT_TRUE(rig.d->shot("weekly_comeback.png"));
}

}  // namespace
}  // namespace dawnling::test
