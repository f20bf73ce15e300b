// The daily coin reward: the daily check and the collect pop-up.
#include "shell/coins.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/stateFiles.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "platform/timer.hpp"

namespace dawnling {

namespace {
// The reward's day changes at local midnight. tm_year counts from 1900 and tm_mon from 0, so 125
// and 0 become January 2025.
Coins::Date localToday() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return Coins::Date{std::chrono::year{tm.tm_year + 1900}, std::chrono::month{unsigned(tm.tm_mon + 1)},
                     std::chrono::day{unsigned(tm.tm_mday)}};
}
}  // namespace

// The clock is kept as a callable, and dailyCheck asks it for the date instead of reading the
// system time directly.
Coins::Coins(App& app) : today(localToday), app_(app) {}

Coins::~Coins() {
  for (auto& t : tweens_) app_.runtime.tweens().cancel(t);
  if (growTimer_) app_.runtime.timers().cancel(growTimer_);
}

// Day 0 gives 5 and day 4 gives 25; a k outside 0 to 4 counts as the nearest end.
int Coins::dailyAmount(int k) { return 5 * (std::clamp(k, 0, 4) + 1); }

// Clamped while still a long long, so that a huge stored number is not cut to a wrong int first. A
// stored -1 counts as day 0.
int Coins::dayIndex() {
  auto k = state::award.number(app_.files());
  return static_cast<int>(std::clamp<long long>(k, 0, 4));
}

// Zero padding keeps a four-digit year's date at ten characters, the length parseDate insists on.
std::string Coins::dateText(const Date& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
  return buf;
}

// The extra %c catches trailing characters: exactly three fields read means that nothing follows
// the day. The placeholder "-1" fails on its length and "2025-02-30" on ok(); both give no date.
std::optional<Coins::Date> Coins::parseDate(const std::string& text) {
  int y = 0;
  unsigned m = 0, d = 0;
  char tail = 0;
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  Date date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
  if (!date.ok()) return std::nullopt;
  return date;
}

// Moves the five-day cycle on once per new date and opens the pop-up if it is due. The date, the
// award index and the status live in state files, so the outcome holds across restarts.
void Coins::dailyCheck() {
  auto& files = app_.files();
  const std::string status = state::rewardstatus.text(files);
  const Date now = today();
  const std::string stored = state::myDate.text(files);
  state::myDate.saveIfMissing(files, "-1");
  const std::optional<Date> last = parseDate(stored);

  // On the same day nothing advances. A status still at "1" means that the reward was shown but
  // not collected, so it opens again with the same amount.
  if (last && *last == now) {
    if (status == "1") initCoins();
    return;
  }
  // Written before the pop-up opens, so a further check today takes the branch above.
  state::myDate.save(files, dateText(now));
  if (app_.database) app_.database->resetNoOfTimesAwardGiven();
  long long award = state::award.number(files);
  // After the last day the index wraps: 4 becomes -1 and is saved as 0, while 2 is saved as 3.
  // Values below -1 restart in the same way.
  if (award >= 4 || award < -1) award = -1;
  state::award.save(files, award + 1);
  state::rewardCount.save(files, 1);
  state::rewardCountrms.save(files, 1);
  // The new date and index are already saved here, so the day counts even when no pop-up is shown.
  if (!app_.showDailyCoin) return;
  // Counted in calendar days, so 31 January to 1 February is 1. With no readable earlier date the
  // gap is taken as 1 and the index saved above stands.
  const auto gap = last ? (std::chrono::sys_days{now} - std::chrono::sys_days{*last}).count() : 1;
  // Any gap but one day (a missed day, or a clock set back) breaks the run: the cycle starts again at 5 stars.
  if (gap != 1) state::award.save(files, 0);
  initCoins();
}

void Coins::initCoins() {
  auto& files = app_.files();
  auto& d = app_.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  takeDown();
  // Stays 1 until close() writes 0, which is how an uncollected reward survives a restart.
  state::rewardstatus.save(files, 1);
  if (app_.utility) app_.utility->isRewardScreen = true;
  const int k = dayIndex();
  // Fixed at opening; the stars credited later are this amount, whatever the stored index becomes
  // meanwhile.
  amount_ = dailyAmount(k);
  state::canGiveCoins.save(files, amount_);

  group = d.newGroup();
  group->name = "dailyReward";
  blocker_ = d.newRect(W / 2, H / 2, W, H, group.get());
  blocker_->setFillColor(platform::rgb(0, 0, 0));
  blocker_->alpha = 0.65;
  // Both ids are kept because takeDown needs them to remove the listeners.
  touchId_ = blocker_->addEventListener("touch", [](platform::Event&) { return true; });
  tapId_ = blocker_->addEventListener("tap", [](platform::Event&) { return true; });
  d.newImage("art/appintro/dailyreward.png", {.parent = group.get(), .x = W / 2, .y = H / 2 - 70});
  static const char* const kLabels[5] = {"5", "10", "15", "20", "25"};
  for (int i = 0; i < 5; ++i) {
    stars[i] = d.newImage("art/UI/star_image.png", {.parent = group.get(), .x = kStarX[i], .y = 280});
    labels[i] = d.newText({.text = kLabels[i], .x = kLabelX[i], .y = 305, .font = "chinacat", .fontSize = 25,
                           .align = platform::Align::Center, .parent = group.get()});
    labels[i]->setFillColor(platform::rgb255(150, 80, 20));
    // Days already passed are dimmed: with k = 2 the first two stars and their labels go to half
    // alpha.
    if (i < k) stars[i]->alpha = labels[i]->alpha = 0.5;
  }
  static constexpr double kMarkerX[5] = {200, 405, 605, 800, 990};
  marker = d.newImage("art/reward/cyckle.png", {.parent = group.get(), .x = kMarkerX[k], .y = 325});

  collecting_ = false;
  std::weak_ptr<Coins> self = weak_from_this();
  collectBtn = app_.ui->newButton({.defaultFile = "art/appintro/collect1.png",
                                   .over = "art/appintro/collect2.png",
                                   .onRelease = [self, k](platform::Event&) {
                                     if (auto s = self.lock()) s->collect(k);
                                   },
                                   .x = W / 2,
                                   .y = H / 2 + 80,
                                   .parent = group.get()});
  collectBtn->name = "collect";
}

void Coins::collect(int k) {
  // A second tap during the animation would otherwise start another one and credit the stars
  // twice.
  if (collecting_ || !group) return;
  collecting_ = true;
  auto& d = app_.display();
  sparkle = d.newImage("art/reward/multiStars.png", {.parent = group.get(), .x = kStarX[k], .y = 300});
  std::weak_ptr<Coins> self = weak_from_this();
  growTimer_ = app_.runtime.timers().performWithDelay(100, [self, k] {
    auto s = self.lock();
    if (!s || !s->group) return;
    auto& tw = s->app_.runtime.tweens();
    // The sparkle would grow for 3000 ms, but the star finishes after 2000 and its end closes the
    // pop-up, which cancels the sparkle's tween. From tap to close is about 2100 ms.
    s->tweens_.push_back(tw.to(s->sparkle, {.time = 3000, .xScale = 2.5, .yScale = 2.5}));
    s->tweens_.push_back(tw.to(s->stars[k], {.time = 2000,
                                             .xScale = 1.5,
                                             .yScale = 1.5,
                                             .onComplete = [self](platform::DisplayObject&) {
                                               auto s2 = self.lock();
                                               if (!s2) return;
                                               // Stars are credited only here, at the end of the
                                               // animation. If the pop-up goes sooner nothing is
                                               // added and the status stays 1.
                                               if (s2->app_.database) s2->app_.database->addStar(s2->amount_);
                                               s2->close();
                                             }}));
  });
}

// Marks the reward as collected. With showDailyCoin false, a new date found by dailyCheck opens no
// pop-up unless the flag is set again.
void Coins::close() {
  state::rewardstatus.save(app_.files(), 0);
  app_.showDailyCoin = false;
  if (app_.utility) app_.utility->isRewardScreen = false;
  takeDown();
}

// Works on a finished, partly built or absent pop-up, which is why initCoins can call it first.
// Tweens and the timer are cancelled before the objects they drive are removed. The saved state is
// not touched.
void Coins::takeDown() {
  for (auto& t : tweens_) app_.runtime.tweens().cancel(t);
  tweens_.clear();
  if (growTimer_) app_.runtime.timers().cancel(growTimer_);
  growTimer_ = nullptr;
  if (blocker_) {
    blocker_->removeEventListener("touch", touchId_);
    blocker_->removeEventListener("tap", tapId_);
  }
  if (group) {
    while (group->numChildren() > 0) group->remove(group->numChildren() - 1);
    group->removeSelf();
  }
  group = nullptr;
  blocker_ = nullptr;
  sparkle = nullptr;
  marker = nullptr;
  collectBtn = nullptr;
  stars = {};
  labels = {};
  collecting_ = false;
}

}  // namespace dawnling
