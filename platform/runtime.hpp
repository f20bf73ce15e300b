// The runtime: one event thread, one clock (real or virtual), and the frame order every module relies on.
//
// Each frame: input events; timers in order of due time, each fired with the clock set to its due time;
// tweens and sprites; one fixed physics step; frame listeners; drawing (after the display reports the
// pictures whose decoding failed since the last frame). Every callback the runtime makes goes
// through guard(), which prints "Handling the unhandled error" with the message and lets the app go on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/event.hpp"

namespace platform {

class Display;
class TimerService;
class TweenService;
class Files;

// The steps of a frame, in order. Services hook into the step that they belong to.
enum class FramePhase { Input, Timers, Animation, Physics, Frame, Draw };

struct RuntimeConfig {
  bool virtualClock = true;    // tests and headless runs; the window uses the real clock
  double frameMs = 1000.0 / 60.0;
  int contentWidth = 1280;
  int contentHeight = 720;
  std::string resourceDir;     // the generated resource folder
  std::string documentsDir;    // per-user data
  std::string tempDir;         // scratch files
  uint64_t seed = 0;           // 0: seeded from the wall clock
  bool writeBehind = false;    // state files put on disk by a thread of their own (the app); else at once
  bool decodeBehind = false;   // pictures decoded by a thread of the display (the window); else at once
};

class Runtime {
 public:
  // Clock times closer than this (ms) are the same moment: the rounding of summed frame lengths.
  static constexpr double kClockSlackMs = 1e-6;

  explicit Runtime(RuntimeConfig config);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  const RuntimeConfig& config() const { return config_; }

  // Milliseconds since the runtime started (inside a timer callback: that timer's due time).
  double now() const { return now_; }
  uint64_t frameCount() const { return frames_; }

  Display& display() { return *display_; }
  TimerService& timers() { return *timers_; }
  TweenService& tweens() { return *tweens_; }
  Files& files() { return *files_; }
  std::mt19937_64& random() { return random_; }
  // A whole number in [lo, hi], from the seeded random source.
  int randomInt(int lo, int hi);

  // App-wide events ("PAUSE_ALL", "RESUME_ALL", "key", "system", "touch" that no object took, ...).
  ListenerId addEventListener(const std::string& name, Listener fn, const void* key = nullptr);
  bool removeEventListener(const std::string& name, ListenerId id);
  bool removeEventListenerKey(const std::string& name, const void* key);
  // Delivers to the app-wide listeners of e.name; returns true if one stopped it.
  bool dispatchEvent(Event& e);
  bool dispatchEvent(const std::string& name);

  // Per-frame listeners, called with the clock time of the frame (after them, the app-wide listeners of
  // "enterFrame" get an event with that time).
  ListenerId addFrameListener(std::function<void(double now)> fn, const void* key = nullptr);
  bool removeFrameListener(ListenerId id);
  bool removeFrameListenerKey(const void* key);

  // Services hook into a step of the frame; hooks run in the order they were added. dt is the frame's length.
  // A hook may add and remove hooks, itself included: one added while its phase runs waits for the next pass.
  // A hook that sleeps keeps its place in the order but is not called, so a service with nothing to do costs
  // a frame nothing: it puts its hook to sleep once its work has drained and wakes it (on the event thread)
  // when work is started or queued. A hook woken while its phase runs is called in that pass if its place
  // comes later, exactly as an awake hook would have been.
  using Hook = std::function<void(double dtMs)>;
  ListenerId addHook(FramePhase phase, Hook fn, bool awake = true);
  void removeHook(ListenerId id);
  void setHookAwake(ListenerId id, bool awake);

  // Runs fn; an exception is caught and reported, the app goes on. Returns false if fn threw.
  bool guard(const std::function<void()>& fn);
  // Prints "Handling the unhandled error: " and the message.
  static void reportUnhandled(const std::string& message);

  // Virtual clock: advance by one frame of dtMs (default: the configured frame length).
  void step(double dtMs = -1);
  // Virtual clock: one frame of the configured length, or shorter so as to land exactly on target when that
  // is nearer. A target within kClockSlackMs of a whole frame is landed on by that frame, so that rounding
  // in a sum of frames never leaves a sliver of a frame (or a timer due at the target) for later.
  void stepToward(double target);
  // Virtual clock: run frames until ms have passed; the clock ends exactly on now() + ms.
  void advance(double ms);
  // Real clock: runs frames at about the configured rate until quit() is called or the window closes.
  // A frame longer than 100 ms (a stall) advances the clock by 100 ms only.
  void run();
  void quit() { quitting_ = true; }
  bool quitting() const { return quitting_; }
  // SIGINT and SIGTERM end the run at the next frame (the window's loop, a script between and inside lines).
  static void stopOnSignals();
  // The signal that asked the run to stop, 0 when none did.
  static int stopSignal();

  // Used by the timer and tween services while they run a callback at its own moment.
  void setClockForCallback(double t) { now_ = t; }

 private:
  void frameTo(double target);
  void runHooks(FramePhase phase, double dtMs);

  RuntimeConfig config_;
  double now_ = 0;
  double frameStart_ = 0;
  uint64_t frames_ = 0;
  bool quitting_ = false;
  std::mt19937_64 random_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<TimerService> timers_;
  std::unique_ptr<TweenService> tweens_;
  std::unique_ptr<Files> files_;
  std::unordered_map<std::string, ListenerList> appListeners_;
  ListenerList frameListeners_;
  struct HookEntry {
    ListenerId id;
    std::unique_ptr<Hook> fn;  // on the heap: a running hook stays put while its list grows
    bool awake = true;
    bool removed = false;      // erased once no hooks run
  };
  static constexpr size_t kPhases = static_cast<size_t>(FramePhase::Draw) + 1;
  HookEntry* findHook(ListenerId id);
  void eraseRemovedHooks();
  std::vector<HookEntry> hooks_[kPhases];  // each phase's hooks in the order they were added
  ListenerId nextHook_ = 1;
  int hooksRunning_ = 0;
  bool hooksRemoved_ = false;
  Event frameEvent_;
};

// One console line on stdout (tests may capture it).
void print(const std::string& line);
// Tests: capture printed lines. Returns the previous sink.
using PrintSink = std::function<void(const std::string&)>;
PrintSink setPrintSink(PrintSink sink);

}  // namespace platform
