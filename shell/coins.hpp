// The daily coin reward: a pop-up that pays 5 to 25 stars on consecutive days of a five-day cycle, and the daily
// check that decides whether to offer it. Days are calendar dates from an injectable clock (myDate.txt holds the
// date of the last check as YYYY-MM-DD), so month and year ends count like any other day.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"

namespace dawnling {

class App;
class UiButton;

class Coins : public std::enable_shared_from_this<Coins> {
 public:
  using Date = std::chrono::year_month_day;

  explicit Coins(App& app);
  ~Coins();
  Coins(const Coins&) = delete;
  Coins& operator=(const Coins&) = delete;

  // Shows the daily pop-up over the current scene.
  void initCoins();
  // The daily check: a new day advances the cycle (a break in the run restarts it) and offers the pop-up
  // while showDailyCoin holds; the same day offers an uncollected pop-up again.
  void dailyCheck();
  // The end of a collect: rewardstatus.txt 0, showDailyCoin false, the back key free again, the pop-up gone.
  void close();

  // The amount of a day index of the cycle (below 0 counts as 0, above 4 as 4).
  static int dailyAmount(int k);
  // The day index of award.txt, kept to 0..4.
  int dayIndex();
  // "2024-03-01"; the text back to a date (nothing for anything else).
  static std::string dateText(const Date& d);
  static std::optional<Date> parseDate(const std::string& text);

  // Today's local date; tests set their own.
  std::function<Date()> today;

  // The pop-up while it is up (null otherwise) and its parts, for tests.
  platform::GroupPtr group;
  std::array<std::shared_ptr<platform::Image>, 5> stars{};
  std::array<std::shared_ptr<platform::Text>, 5> labels{};
  std::shared_ptr<platform::Image> marker;
  std::shared_ptr<UiButton> collectBtn;
  std::shared_ptr<platform::Image> sparkle;
  bool collecting() const { return collecting_; }

  static constexpr std::array<double, 5> kStarX{250, 440, 640, 830, 1020};
  static constexpr std::array<double, 5> kLabelX{255, 445, 645, 835, 1025};

 private:
  App& app_;
  std::shared_ptr<platform::RectShape> blocker_;
  std::vector<platform::TweenPtr> tweens_;
  platform::TimerPtr growTimer_;
  bool collecting_ = false;
  int amount_ = 0;
  platform::ListenerId touchId_ = 0, tapId_ = 0;
  void collect(int k);
  // The pop-up goes, the state stays.
  void takeDown();
};

}  // namespace dawnling
