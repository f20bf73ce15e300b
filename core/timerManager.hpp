// The timer registry `timers`: every timer a scene starts through add() is listed until the next cancelAll(),
// which cancels them all, whoever started them. pauseAll() and resumeAll() act on the listed timers.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/timer.hpp"

namespace dawnling {

class App;

class TimerManager {
 public:
  explicit TimerManager(App& app) : app_(app) {}

  // Starts a timer of `ms` (fires `iterations` times, 0 = forever) and lists it.
  platform::TimerPtr add(double ms, std::function<void()> listener, int iterations = 1);
  platform::TimerPtr add(double ms, std::function<void(platform::Timer&)> listener, int iterations = 1);
  // Cancels every listed timer (fired ones included, which changes nothing for them) and empties the list.
  void cancelAll();
  // Pauses / resumes every listed timer whose last pause or resume answer was not 0.
  void pauseAll();
  void resumeAll();

  // The listed timers and the platform's latest pause/resume answer for each (none at first).
  std::vector<platform::TimerPtr> db;
  std::vector<std::optional<double>> result;

 private:
  App& app_;
};

}  // namespace dawnling
