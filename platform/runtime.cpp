// The runtime: the clock (virtual steps or the wall clock), the frame order (input, timers, animation,
// physics, frame listeners, drawing), app-wide events, and the guard that reports an escaped exception
// with "Handling the unhandled error" and lets the app go on.
#include "platform/runtime.hpp"

#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <exception>

#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"

namespace platform {

namespace {
constexpr size_t kBehindPictureBudget = size_t{8} << 20;
}  // namespace

namespace {
uint64_t seedFrom(uint64_t seed) {
  if (seed != 0) return seed;
  return static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
         (static_cast<uint64_t>(std::random_device{}()) << 32);
}
constexpr double kMaxRealFrameMs = 100;
}  // namespace

Runtime::Runtime(RuntimeConfig config) : config_(std::move(config)), random_(seedFrom(config_.seed)) {
  if (!(config_.frameMs > 0)) config_.frameMs = 1000.0 / 60.0;
  files_ = std::make_unique<Files>(config_.resourceDir, config_.documentsDir, config_.tempDir,
                                   config_.writeBehind);
  display_ = std::make_unique<Display>(*this);
  if (config_.decodeBehind) {
    // Decoding no longer holds up a frame, so few decoded pictures need to be kept (memory stays low).
    display_->setDecodeBehind(true);
    display_->setPictureBudget(kBehindPictureBudget);
  }
  timers_ = std::make_unique<TimerService>(*this);
  tweens_ = std::make_unique<TweenService>(*this);
  frameEvent_.name = "enterFrame";
}

Runtime::~Runtime() {
  // Callbacks go first (they may hold display objects), then the tree, then the folders.
  tweens_.reset();
  timers_.reset();
  frameListeners_.clear();
  appListeners_.clear();
  for (auto& list : hooks_) list.clear();
  display_.reset();
  files_.reset();
}

int Runtime::randomInt(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  return std::uniform_int_distribution<int>(lo, hi)(random_);
}

ListenerId Runtime::addEventListener(const std::string& name, Listener fn, const void* key) {
  return appListeners_[name].add(std::move(fn), key);
}

bool Runtime::removeEventListener(const std::string& name, ListenerId id) {
  auto it = appListeners_.find(name);
  return it != appListeners_.end() && it->second.remove(id);
}

bool Runtime::removeEventListenerKey(const std::string& name, const void* key) {
  auto it = appListeners_.find(name);
  return it != appListeners_.end() && it->second.removeKey(key);
}

bool Runtime::dispatchEvent(Event& e) {
  auto it = appListeners_.find(e.name);
  if (it == appListeners_.end()) return false;
  return it->second.dispatch(e);
}

bool Runtime::dispatchEvent(const std::string& name) {
  Event e;
  e.name = name;
  e.time = now_;
  return dispatchEvent(e);
}

ListenerId Runtime::addFrameListener(std::function<void(double now)> fn, const void* key) {
  if (!fn) return 0;
  return frameListeners_.add(
      [f = std::move(fn)](Event& e) {
        f(e.time);
        return false;
      },
      key);
}

bool Runtime::removeFrameListener(ListenerId id) { return frameListeners_.remove(id); }
bool Runtime::removeFrameListenerKey(const void* key) { return frameListeners_.removeKey(key); }

ListenerId Runtime::addHook(FramePhase phase, Hook fn, bool awake) {
  if (!fn) return 0;
  const ListenerId id = nextHook_++;
  hooks_[static_cast<size_t>(phase)].push_back(HookEntry{id, std::make_unique<Hook>(std::move(fn)), awake, false});
  return id;
}

Runtime::HookEntry* Runtime::findHook(ListenerId id) {
  if (id == 0) return nullptr;
  for (auto& list : hooks_)
    for (auto& h : list)
      if (h.id == id && !h.removed) return &h;
  return nullptr;
}

void Runtime::removeHook(ListenerId id) {
  HookEntry* h = findHook(id);
  if (!h) return;
  h->removed = true;
  hooksRemoved_ = true;
  if (hooksRunning_ == 0) eraseRemovedHooks();
}

void Runtime::setHookAwake(ListenerId id, bool awake) {
  if (HookEntry* h = findHook(id)) h->awake = awake;
}

void Runtime::eraseRemovedHooks() {
  for (auto& list : hooks_) std::erase_if(list, [](const HookEntry& h) { return h.removed; });
  hooksRemoved_ = false;
}

namespace {
// Runs fn; an exception is reported and the app goes on. A template, so that a call made every frame builds
// no std::function.
template <typename F>
bool guarded(F&& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    Runtime::reportUnhandled(e.what());
  } catch (...) {
    Runtime::reportUnhandled("unknown error");
  }
  return false;
}
}  // namespace

void Runtime::runHooks(FramePhase phase, double dtMs) {
  std::vector<HookEntry>& list = hooks_[static_cast<size_t>(phase)];
  ++hooksRunning_;
  const size_t n = list.size();  // hooks added from here on wait for the next pass
  for (size_t i = 0; i < n; ++i) {
    const HookEntry& h = list[i];
    if (!h.awake || h.removed) continue;
    // The entry may move while the hook runs (the list grows); the callable it owns does not, and entries
    // are erased only when no hooks run.
    Hook* fn = h.fn.get();
    guarded([fn, dtMs] { (*fn)(dtMs); });
  }
  --hooksRunning_;
  if (hooksRunning_ == 0 && hooksRemoved_) eraseRemovedHooks();
}

bool Runtime::guard(const std::function<void()>& fn) { return guarded(fn); }

void Runtime::reportUnhandled(const std::string& message) { print("Handling the unhandled error: " + message); }

namespace {
volatile std::sig_atomic_t g_stopSignal = 0;
extern "C" void onStopSignal(int sig) { g_stopSignal = sig; }
}  // namespace

void Runtime::stopOnSignals() {
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

int Runtime::stopSignal() { return g_stopSignal; }

void Runtime::frameTo(double target) {
  if (g_stopSignal) quitting_ = true;
  // The clock is set to target itself (not now_ + dt, which may round off it), so frames land exactly.
  if (!(target > now_)) target = now_;
  const double dt = target - now_;
  ++frames_;
  frameStart_ = now_;
  now_ = target;
  runHooks(FramePhase::Input, dt);
  timers_->update(target);
  now_ = target;
  runHooks(FramePhase::Timers, dt);
  tweens_->update(now_);
  display_->advanceSprites(dt);
  runHooks(FramePhase::Animation, dt);
  runHooks(FramePhase::Physics, dt);
  frameEvent_.time = now_;
  frameListeners_.dispatch(frameEvent_);
  if (auto it = appListeners_.find("enterFrame"); it != appListeners_.end() && !it->second.empty()) {
    Event e;
    e.name = "enterFrame";
    e.time = now_;
    it->second.dispatch(e);
  }
  display_->collectDecoded();
  runHooks(FramePhase::Draw, dt);
}

void Runtime::step(double dtMs) { frameTo(now_ + (dtMs < 0 ? config_.frameMs : dtMs)); }

void Runtime::stepToward(double target) {
  double next = now_ + config_.frameMs;
  if (target > now_ && next >= target - kClockSlackMs) next = target;
  frameTo(next);
}

void Runtime::advance(double ms) {
  if (!(ms > 0)) return;
  const double target = now_ + ms;  // once: re-adding what is left each frame would gather rounding
  while (now_ < target && !quitting_) stepToward(target);
}

void Runtime::run() {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t last = SDL_GetPerformanceCounter();
  while (!quitting_) {
    const uint64_t t = SDL_GetPerformanceCounter();
    const double dt = std::min(kMaxRealFrameMs, (t - last) * 1000.0 / freq);
    last = t;
    frameTo(now_ + dt);
    const double spent = (SDL_GetPerformanceCounter() - t) * 1000.0 / freq;
    if (spent < config_.frameMs) SDL_Delay(static_cast<uint32_t>(config_.frameMs - spent));
  }
}

}  // namespace platform
