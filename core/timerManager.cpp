// The timer registry `timers`.
#include "core/timerManager.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/app.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

namespace {
// Runs the platform timers through two lists kept index for index: a started timer in db, its
// latest pause or resume answer in result. Both add() overloads append to both lists and
// cancelAll() empties both, which is why pauseAll() and resumeAll() can use one index for the two.
// Answers are also printed, a missing one as "none".
std::string number(double v) {
  char buf[32];
  // A whole value such as 250.0 prints as "250"; 0.5 goes through %.14g, as does a value of 1e15.
  if (std::floor(v) == v && std::fabs(v) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", v);
  else std::snprintf(buf, sizeof buf, "%.14g", v);
  return buf;
}
std::string answer(const std::optional<double>& r) { return r ? number(*r) : "none"; }
}  // namespace

platform::TimerPtr TimerManager::add(double ms, std::function<void()> listener, int iterations) {
  auto t = app_.runtime.timers().performWithDelay(ms, std::move(listener), iterations);
  db.push_back(t);
  result.emplace_back();
  return t;
}

platform::TimerPtr TimerManager::add(double ms, std::function<void(platform::Timer&)> listener, int iterations) {
  auto t = app_.runtime.timers().performWithDelay(ms, std::move(listener), iterations);
  db.push_back(t);
  result.emplace_back();
  return t;
}

void TimerManager::cancelAll() {
  for (auto& t : db) app_.runtime.timers().cancel(t);
  db.clear();
  result.clear();
}

void TimerManager::pauseAll() {
  platform::print("amount of timers " + std::to_string(db.size()));
  for (size_t i = 0; i < db.size(); ++i) {
    // An answer of 0 sticks: neither this loop nor the one in resumeAll() calls the platform for
    // that entry again.
    if (result[i] && *result[i] == 0) continue;
    platform::print("result 1 " + answer(result[i]));
    result[i] = app_.runtime.timers().pause(db[i]);
    platform::print("result 2 " + answer(result[i]));
  }
}

void TimerManager::resumeAll() {
  platform::print("amount of timers " + std::to_string(db.size()));
  for (size_t i = 0; i < db.size(); ++i) {
    if (result[i] && *result[i] == 0) continue;
    result[i] = app_.runtime.timers().resume(db[i]);
    platform::print("resume result " + answer(result[i]));
  }
}

}  // namespace dawnling
