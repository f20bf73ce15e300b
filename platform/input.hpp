// SDL events to touches, taps, keys, accelerometer and system events. The mouse and fingers both become
// touches (one of the two, never both for the same press); window coordinates are mapped back to the content
// area that the window stretches to fill. The back key is Escape or AC_Back; only its "down" phase is
// consumed. Everything can also be injected, for tests and scripts.
#pragma once

#include <cstdint>
#include <string>

union SDL_Event;

namespace platform {

class Runtime;

class Input {
 public:
  explicit Input(Runtime& rt);
  // The window's drawable size, for mapping window points to content points.
  void setWindowSize(int w, int h);
  // Handles one SDL event; returns false for SDL_QUIT.
  bool handle(const SDL_Event& e);

  void injectTouch(double x, double y, const std::string& phase, int64_t id = 1);
  // Returns true when a listener consumed the key.
  bool injectKey(const std::string& keyName, const std::string& phase);
  void injectSystem(const std::string& type);  // "applicationStart", "applicationSuspend", "applicationResume", "applicationExit"
  void injectAccelerometer(double x, double y, double z, bool isShake = false);

 private:
  Runtime& rt_;
  int winW_ = 1280, winH_ = 720;
  bool mouseDown_ = false;
};

}  // namespace platform
