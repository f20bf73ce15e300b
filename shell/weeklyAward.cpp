// The weekly award: prizes drawn from the seeded random source, one box per award.
#include "shell/weeklyAward.hpp"

#include <algorithm>
#include <vector>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "core/stateFiles.hpp"
#include "core/transitionManager.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

// Builds one of two reward screens from the stored award number. At 6 or more the child picks one
// of four boxes: openBox hands out the prize, runs the tweens and goes back to the dashboard;
// below that a five-slot progress bar is drawn. Callbacks capture the scene by plain pointer, so
// clean has to stop the tweens and the destructor the timers before the object goes.
WeeklyAward::WeeklyAward(App& app) : SceneModule(app) {}

void WeeklyAward::backKey() { app.utility->leaveToHome("weeklyAward"); }

WeeklyAward::~WeeklyAward() {
  if (unblock_) app.runtime.timers().cancel(unblock_);
  if (leave_) app.runtime.timers().cancel(leave_);
}

GroupPtr WeeklyAward::create(const SceneParams&) {
  auto& d = app.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  // Read before a page is built, because buildBoxPage overwrites the stored number with -1.
  const long long award = state::award.number(app.files());
  if (award != 6) unblock_ = app.runtime.timers().performWithDelay(600, [this] { app.animblock = false; });

  group_ = d.newGroup();
  d.newImage("art/UI/background_bg.png", {.parent = group_.get(), .x = W / 2, .y = H / 2});
  d.newImage("art/reward/title.png", {.parent = group_.get(), .x = W / 2, .y = 50});
  boxPage = award >= 6;
  if (boxPage)
    buildBoxPage(*group_);
  else
    buildComeBackPage(*group_, static_cast<int>(std::max<long long>(award, 0)));
  return group_;
}

void WeeklyAward::buildBoxPage(platform::Group& g) {
  auto& d = app.display();
  const double cx = d.contentWidth() / 2.0, cy = d.contentHeight() / 2.0;
  if (app.database) app.database->displayStarText();
  if (app.loader) app.loader->loadAudio(kSound + app.mSndExt);
  heading = d.newImage("art/reward/chooseyourrewards.png", {.parent = &g, .x = 150, .y = 130});
  // The award is spent as soon as the boxes appear, not when one is opened. If -1 is still stored
  // at the next visit, create raises it to 0 and shows the come-back page with no slot reached.
  state::award.save(app.files(), -1);

  // Each row holds 3, 4 and 5 in some order, so the star boxes offer 12 stars together whichever
  // row is drawn.
  static constexpr int kAmounts[3][3] = {{3, 4, 5}, {5, 4, 3}, {4, 3, 5}};
  const int* amounts = kAmounts[app.runtime.randomInt(0, 2)];
  std::vector<std::string> left{"extraTime", "star", "star", "star"};
  int starBoxes = 0;
  const platform::Point places[4] = {{cx - 250, cy - 120}, {cx + 250, cy - 120}, {cx - 250, cy + 150},
                                     {cx + 250, cy + 150}};
  for (int i = 0; i < 4; ++i) {
    Box& box = boxes[i];
    // Prizes are drawn without being put back, so each lands in one box. With the row 5, 4, 3 and
    // the draws star, extraTime, star, star, the boxes hold 5 stars, extra time, 4 stars and 3
    // stars. Three star prizes also keep starBoxes inside the row.
    const int pick = app.runtime.randomInt(0, static_cast<int>(left.size()) - 1);
    box.prize = left[pick];
    left.erase(left.begin() + pick);
    if (box.prize == "star") box.amount = amounts[starBoxes++];
    const auto [x, y] = places[i];
    box.closed = d.newImage("art/reward/box.png", {.parent = &g, .x = x, .y = y});
    box.closed->name = "weeklyBox" + std::to_string(i + 1);
    box.closed->user.set("id", i + 1);
    box.closed->user.set<std::string>("myName", box.prize);
    box.tapId = box.closed->addEventListener("tap", [this, i](platform::Event&) {
      openBox(i);
      return true;
    });
    box.open = d.newImage("art/reward/open_box.png", {.parent = &g, .x = x, .y = y + 20});
    box.open->xScale = box.open->yScale = 0.8;
    box.open->isVisible = false;
    box.picture = d.newImage("art/reward/" + box.prize + ".png", {.parent = &g, .x = x, .y = y});
    box.picture->isVisible = false;
    if (box.prize == "star") {
      box.amountText = d.newText({.text = std::to_string(box.amount), .x = x + 15, .y = y,
                                  .font = "MinyaNouvelle-Regular", .fontSize = 65, .align = platform::Align::Center,
                                  .parent = &g});
      box.amountText->setFillColor(platform::rgb255(255, 255, 255));
      box.amountText->alpha = 0;
    }
  }
}

void WeeklyAward::openBox(int i) {
  // The first tap wins, so a tap on another box gives no second prize. Without a tween manager the
  // tap is ignored, as the way back to the dashboard hangs on the end of a tween.
  if (opened || !app.tm) return;
  opened = i + 1;
  Box& box = boxes[i];
  auto& tm = *app.tm;
  if (box.prize == "star") {
    if (app.database) app.database->addStar(box.amount);
    tm.add(box.amountText, TweenTo(3000).xScale(2).yScale(2));
  } else {
    state::extraTimeForGame.save(app.files(), 1);
  }
  box.closed->isVisible = false;
  box.open->isVisible = true;
  box.picture->isVisible = true;
  if (heading) heading->alpha = 0.01;
  if (box.amountText) box.amountText->alpha = 1;

  if (app.loader) app.loader->stopAndPlay(kSound + app.mSndExt);
  auto& d = app.display();
  sparkle = d.newImage("art/reward/multiStars.png", {.parent = group_.get(), .x = box.closed->x, .y = box.closed->y});
  sparkle->xScale = sparkle->yScale = 0.5;
  sparkle->setFillColor(platform::rgb255(255, 255, 0));
  // The fade waits 1500 and lasts 1500, so it ends at 3000 together with the growth below; the
  // scene change follows 2000 ms after that.
  tm.add(sparkle, TweenTo(1500).delay(1500).alpha(0.01));
  tm.add(sparkle, TweenTo(3000).xScale(3.5).yScale(3.5).onComplete([this](platform::DisplayObject&) {
    if (leave_) app.runtime.timers().cancel(leave_);
    leave_ = app.runtime.timers().performWithDelay(2000, [this] {
      if (app.stagehand) app.stagehand->changeScene("dashboard", "fade");
    });
  }));
  // The width of the closed box, not of the prize picture, picks the factor: 100 gives 2, other
  // widths give 1.5.
  const double grow = box.closed->width() == 100 ? 2 : 1.5;
  tm.add(box.picture, TweenTo(3000).xScale(grow).yScale(grow));
  for (auto& b : boxes) {
    b.closed->removeEventListener("tap", b.tapId);
    b.closed->xScale = b.closed->yScale = 0.82;
  }
}

void WeeklyAward::buildComeBackPage(platform::Group& g, int k) {
  auto& d = app.display();
  const double W = d.contentWidth();
  const double rx = app.utility ? app.utility->lRatioX : 1.25, ry = app.utility ? app.utility->lRatioY : 0.84;
  d.newImage("art/reward/comeback.png", {.parent = &g, .x = W / 2, .y = 230});
  bar = d.newImage("art/reward/tab.png", {.parent = &g, .x = W / 2, .y = 430});
  const double left = bar->x - bar->width() / 2, right = bar->x + bar->width() / 2;
  // Slots lie 95 apart, starting 95 from the bar's left end: with left at 200 they are 295, 390,
  // 485, 580 and 675. They are stored unscaled; rx is applied where a picture is placed.
  for (int s = 0; s < 5; ++s) slotX[s] = left + 95 + 95 * s;
  gift = d.newImage("art/reward/gift.png", {.parent = &g});
  gift->x = right - gift->width() / 2 - 15;
  gift->y = bar->y - 15;
  // The first k slots are open and the rest get a lock: k = 2 locks indexes 2, 3 and 4 and puts
  // the marker at index 1, while k = 5 leaves no lock. With k = 0 there is no index k - 1, so the
  // marker goes to the bar's left end.
  for (int s = std::min(k, 5); s < 5; ++s)
    locks[s] = d.newImage("art/reward/unlock.png", {.parent = &g, .x = slotX[s] * rx, .y = bar->y - 15});
  marker = d.newImage("art/reward/cyckle.png", {.parent = &g});
  marker->y = 535 * ry;
  marker->x = k == 0 ? left + marker->width() / 2 : slotX[std::min(k, 5) - 1] * rx;
  if (app.database) app.database->displayStarText();
  // Shown, so that a device without a back key can leave the screen too.
  backBtn = app.ui->newButton({.defaultFile = "art/store/back.png",
                               .over = "art/store/back1.png",
                               .onRelease = [this](platform::Event&) {
                                 if (app.stagehand) app.stagehand->changeScene("dashboard", "fade");
                               },
                               .x = 60,
                               .y = 70,
                               .parent = &g});
  backBtn->name = "weeklyBack";
}

void WeeklyAward::clean() {
  // Tweens stop first, since they work on pictures that are removed below and the end of one would
  // start the leave_ timer.
  if (app.tm) app.tm->cancelAll();
  if (sparkle) sparkle->removeSelf();
  sparkle = nullptr;
  if (app.loader) app.loader->unloadAudio(kSound + app.mSndExt);
  if (group_) group_->removeAll();
  group_ = nullptr;
}

}  // namespace dawnling
