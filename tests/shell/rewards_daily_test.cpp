// The daily coin reward: the date rules of the daily check across month and year ends (calendar dates, from a
// clock the test sets), the amounts and layout by day index (a stored index out of range is kept to 0..4), the
// one-time collect, and the pop-up holding the back key and the taps behind it. Saves a picture of the pop-up.
#include <gtest/gtest.h>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/stagehand.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "platform/files.hpp"
#include "shell/coins.hpp"
#include "tests/shell/app_rig.hpp"

namespace dawnling::test {
namespace {

using namespace std::chrono;
using Date = Coins::Date;

// Boots the app to the home menu with a tap-counting host scene registered, and drives the daily
// reward through its clock, its stored files and its collect button. One rig can serve many runs,
// because checkOn sets the launch flag again and the tests reset the files they depend on.
class DailyRig {
 public:
  DailyRig() {
    d = bootToHomeMenu([this](App& app) { registerCountingHost(app, log, hostTaps); });
  }
  App& app() { return d->app(); }
  Coins& coins() { return *app().coins; }
  void go(const std::string& scene) { goTo(*d, scene, 100); }
  // One launch's check on a date: what the pop-up offers (0 when none is shown).
  int checkOn(Date day) {
    // A collect turns this flag off for the rest of the run, so it is set again to make the check
    // count as a new launch.
    app().showDailyCoin = true;
    coins().today = [day] { return day; };
    coins().dailyCheck();
    // Without a pop-up the file may still hold the amount of an earlier offer, so it is read only
    // when a pop-up stands.
    if (!coins().group) return 0;
    return std::stoi(d->loadFile("canGiveCoins.txt"));
  }
  void collect() {
    tapCentre(*d, coins().collectBtn);
    // Long enough for the whole collect: the stars are still unpaid 1000 ms after the tap, and by
    // 2200 ms they are paid and the pop-up is gone.
    d->wait(2300);
  }

  std::shared_ptr<SceneLog> log = std::make_shared<SceneLog>();
  int hostTaps = 0;
  // Declared last and so destroyed first: the host scene inside the app was given log and
  // hostTaps, which have to outlive it.
  std::unique_ptr<AppDriver> d;
};

// The chrono type is written with its full name because plain "day" would find this function here.
Date day(int y, unsigned m, unsigned dd) { return Date{year{y}, month{m}, std::chrono::day{dd}}; }

struct Step {
  Date date;
  int offered;  // stars offered, 0: no pop-up
};
struct RunCase {
  const char* name;
  std::vector<Step> steps;
};

// The amount is 5 times the day index plus 1, so index 0 pays 5 and index 4 pays 25. A check on
// the next calendar day raises the index, and after 4 it returns to 0; any other new day restarts
// at 0. From 2024-02-28 to 2024-03-01 is two days, which gives 5, while 2023-02-28 to 2023-03-01
// is one, which gives 10.
const RunCase kRuns[] = {
    {"first check ever pays 5", {{day(2024, 3, 10), 5}}},
    {"five days in a row, then the cycle starts over",
     {{day(2024, 3, 10), 5}, {day(2024, 3, 11), 10}, {day(2024, 3, 12), 15}, {day(2024, 3, 13), 20},
      {day(2024, 3, 14), 25}, {day(2024, 3, 15), 5}, {day(2024, 3, 16), 10}}},
    {"a missed day restarts at 5", {{day(2024, 3, 10), 5}, {day(2024, 3, 11), 10}, {day(2024, 3, 13), 5}}},
    {"31st to 1st", {{day(2024, 1, 31), 5}, {day(2024, 2, 1), 10}}},
    {"30th to 1st", {{day(2024, 4, 30), 5}, {day(2024, 5, 1), 10}}},
    {"29th of a leap February to 1st", {{day(2024, 2, 29), 5}, {day(2024, 3, 1), 10}}},
    {"28th of a plain February to 1st", {{day(2023, 2, 28), 5}, {day(2023, 3, 1), 10}}},
    {"28th of a leap February to 1st skips the 29th", {{day(2024, 2, 28), 5}, {day(2024, 3, 1), 5}}},
    {"31st of January to 1st of March", {{day(2024, 1, 31), 5}, {day(2024, 3, 1), 5}}},
    {"New Year", {{day(2023, 12, 31), 5}, {day(2024, 1, 1), 10}}},
    {"the same day of the next month is a new day", {{day(2024, 3, 5), 5}, {day(2024, 4, 5), 5}}},
    {"a clock set back breaks the run", {{day(2024, 3, 10), 5}, {day(2024, 3, 11), 10}, {day(2024, 3, 9), 5}}},
    {"a collected day offers nothing more that day", {{day(2024, 3, 10), 5}, {day(2024, 3, 10), 0}}},
};

TEST(RewardsDaily, DateRulesOfTheDailyCheck) {
  DailyRig rig;
  auto& files = rig.app().files();
  for (const RunCase& c : kRuns) {
    SCOPED_TRACE(c.name);
    // The rig is shared by the runs, so the stored date and index are removed to make each run
    // begin with a first check ever.
    for (const char* f : {"myDate.txt", "award.txt"}) files.remove(f, platform::Dir::Documents);
    files.saveFile("rewardstatus.txt", "0");
    for (const Step& s : c.steps) {
      SCOPED_TRACE(Coins::dateText(s.date));
      EXPECT_EQ(rig.checkOn(s.date), s.offered);
      EXPECT_EQ(rig.d->loadFile("myDate.txt"), Coins::dateText(s.date));
      // close() settles the offer without the collect animation. The last run depends on that, as
      // its second check on the same day must offer nothing.
      if (s.offered) rig.coins().close();
    }
  }
}

TEST(RewardsDaily, AnUncollectedRewardIsOfferedAgainThatDayAndANewDayAdvancesSilentlyAfterACollect) {
  DailyRig rig;
  EXPECT_EQ(rig.checkOn(day(2024, 3, 10)), 5);
  EXPECT_EQ(rig.d->loadFile("rewardstatus.txt"), "1");
  EXPECT_EQ(rig.d->loadFile("rewardCount.txt"), "1");
  rig.coins().group->removeSelf();  // the app closed with the pop-up up
  // checkOn tells an offer by this pointer, so a stale one would pass for a new pop-up.
  rig.coins().group = nullptr;
  EXPECT_EQ(rig.checkOn(day(2024, 3, 10)), 5) << "offered again on the same day";
  EXPECT_EQ(rig.d->loadFile("award.txt"), "0") << "the same day does not advance the cycle";
  rig.collect();
  EXPECT_EQ(rig.d->loadFile("rewardstatus.txt"), "0");
  EXPECT_FALSE(rig.app().showDailyCoin);
  // Later in the same run a new day is reached: the cycle advances, no pop-up is offered.
  rig.coins().today = [] { return day(2024, 3, 11); };
  // Called directly and not through checkOn, which would set showDailyCoin again and turn this
  // into a new launch with an offer.
  rig.coins().dailyCheck();
  EXPECT_FALSE(rig.coins().group);
  EXPECT_EQ(rig.d->loadFile("award.txt"), "1");
}

struct IndexCase {
  const char* stored;  // award.txt ("" missing)
  int amount;
  int dimmed;          // stars already paid
  double markerX;
};
// Indexes outside 0..4 go to the nearer end: "-7" becomes 0 and pays 5, "9" becomes 4 and pays 25.
// Text that is no number counts as 0. The number of dimmed stars equals the resulting index.
const IndexCase kIndexes[] = {
    {"", 5, 0, 200},   {"0", 5, 0, 200},  {"1", 10, 1, 405}, {"2", 15, 2, 605},  {"3", 20, 3, 800},
    {"4", 25, 4, 990}, {"-1", 5, 0, 200}, {"-7", 5, 0, 200}, {"9", 25, 4, 990}, {"two", 5, 0, 200},
};

TEST(RewardsDaily, AmountAndLayoutByDayIndexWithOutOfRangeIndexesKeptInTheCycle) {
  DailyRig rig;
  rig.go("host");
  for (const IndexCase& c : kIndexes) {
    SCOPED_TRACE(std::string("award.txt = \"") + c.stored + "\"");
    if (*c.stored)
      rig.app().files().saveFile("award.txt", c.stored);
    else
      rig.app().files().remove("award.txt", platform::Dir::Documents);
    // Resets the total each time, so that index 2, for example, must end at 20 + 15 = 35 whatever
    // the earlier cases paid.
    rig.app().database->saveStars(20);
    rig.coins().initCoins();
    Coins& k = rig.coins();
    ASSERT_TRUE(k.group);
    EXPECT_EQ(rig.d->loadFile("canGiveCoins.txt"), std::to_string(c.amount));
    EXPECT_EQ(rig.d->loadFile("rewardstatus.txt"), "1");
    EXPECT_TRUE(rig.app().utility->isRewardScreen);
    for (int i = 0; i < 5; ++i) {
      EXPECT_DOUBLE_EQ(k.stars[i]->x, Coins::kStarX[i]);
      EXPECT_DOUBLE_EQ(k.stars[i]->alpha, i < c.dimmed ? 0.5 : 1);
      EXPECT_DOUBLE_EQ(k.labels[i]->alpha, i < c.dimmed ? 0.5 : 1);
    }
    EXPECT_EQ(k.labels[4]->text(), "25");
    EXPECT_DOUBLE_EQ(k.marker->x, c.markerX);
    EXPECT_DOUBLE_EQ(k.marker->y, 325);
    rig.collect();
    EXPECT_EQ(rig.app().database->getTotalStars(), 20 + c.amount);
    EXPECT_FALSE(k.group);
  }
}

TEST(RewardsDaily, CollectPaysOnceAndClosesThePopUp) {
  DailyRig rig;
  rig.go("host");
  rig.app().files().saveFile("award.txt", "2");
  rig.app().database->saveStars(20);
  rig.coins().initCoins();
  // The centre is worked out before the first tap, so the second tap hits the same point whatever
  // the first has done to the button.
  auto b = rig.coins().collectBtn->contentBounds();
  const double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
  rig.d->tap(cx, cy);
  rig.d->tap(cx, cy);
  ASSERT_TRUE(rig.coins().sparkle);
  EXPECT_DOUBLE_EQ(rig.coins().sparkle->x, Coins::kStarX[2]);
  rig.d->wait(1000);
  EXPECT_EQ(rig.app().database->getTotalStars(), 20) << "paid when the star has grown";
  EXPECT_TRUE(rig.app().utility->isRewardScreen);
  rig.d->wait(1200);
  EXPECT_EQ(rig.app().database->getTotalStars(), 35);
  EXPECT_EQ(rig.d->loadFile("rewardstatus.txt"), "0");
  EXPECT_FALSE(rig.app().showDailyCoin);
  EXPECT_FALSE(rig.app().utility->isRewardScreen);
  EXPECT_FALSE(rig.coins().group);
  // Leaves time for a second, late payment to show up: two would make 50 instead of 35.
  rig.d->wait(3000);
  EXPECT_EQ(rig.app().database->getTotalStars(), 35);
}

TEST(RewardsDaily, WhileThePopUpIsUpTheBackKeyAndTheSceneBehindGetNothing) {
  DailyRig rig;
  rig.go("host");
  rig.coins().initCoins();
  // Cleared so that this flag cannot be what stops the taps and the back key; the pop-up itself
  // has to hold them.
  rig.app().animblock = false;
  rig.d->tap(100, 100);
  rig.d->tap(1200, 650);
  rig.d->key("back");
  rig.d->wait(600);
  EXPECT_EQ(rig.hostTaps, 0);
  EXPECT_EQ(rig.d->scene(), "host");
  EXPECT_TRUE(rig.coins().group);
}

TEST(RewardsDaily, ThePopUpAsAParentSeesIt) {
  DailyRig rig;
  rig.app().files().saveFile("award.txt", "2");
  rig.coins().initCoins();
  rig.d->wait(50);
  ASSERT_TRUE(rig.d->shot("daily_reward.png"));
}

TEST(RewardsDaily, DatesAreStoredAsCalendarDates) {
  EXPECT_EQ(Coins::dateText(day(2024, 3, 1)), "2024-03-01");
  EXPECT_EQ(Coins::parseDate("2024-03-01"), day(2024, 3, 1));
  // Bare numbers, a day February does not have, a month and day without leading zeros, and a valid
  // date with a letter after it are refused alike.
  for (const char* bad : {"-1", "15", "2024-02-30", "2024-3-1", "2024-03-01x", "", "empty"})
    EXPECT_FALSE(Coins::parseDate(bad)) << bad;
}

}  // namespace
}  // namespace dawnling::test
