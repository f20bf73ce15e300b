// SDL events to touches, keys, accelerometer readings and system events. The mouse and fingers both become
// touches (one of the two, never both for the same press: mouse events made from fingers and finger events
// made from the mouse are dropped); window coordinates are mapped back to the content area that the window
// stretches to fill. The mouse is touch id 0, a finger is its SDL finger id + 1. The back key is Escape or
// AC_Back, delivered as a runtime "key" event; only its "down" phase can be consumed. Accelerometer readings
// come from the machine's motion sensor; without one, from gestures (input_motion.hpp): a quick back-and-forth
// of the mouse or a finger is a shake, the arrow keys tilt. Everything can also be injected, for tests and
// scripts. Touches go through Display::dispatchTouch (hit-testing, focus, taps).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/input_motion.hpp"

union SDL_Event;

namespace platform {

class Runtime;

class Input {
 public:
  explicit Input(Runtime& rt);
  // The window's size in window coordinates (what mouse events use), for mapping to content points.
  void setWindowSize(int w, int h);
  int windowWidth() const { return winW_; }
  int windowHeight() const { return winH_; }
  // Window point -> content point (the content is stretched to fill the window).
  double toContentX(double wx) const;
  double toContentY(double wy) const;

  // Handles one SDL event; returns false for SDL_QUIT (after sending "applicationExit").
  bool handle(const SDL_Event& e);

  void injectTouch(double x, double y, const std::string& phase, int64_t id = 0);
  // Sends a runtime "key" event; returns true when a listener consumed a "down" (an "up" is never consumed).
  bool injectKey(const std::string& keyName, const std::string& phase);
  // "applicationStart", "applicationSuspend", "applicationResume", "applicationExit"
  void injectSystem(const std::string& type);
  // A reading in g: x, y, z are the gravity components; the instant values are the change since the last
  // reading. isShake marks a shake.
  void injectAccelerometer(double x, double y, double z, bool isShake = false);
  // A shake: a strong instant reading flagged as a shake, gravity unchanged.
  void injectShake();

  // With a motion sensor its readings are the accelerometer; without one (the default) gestures stand in.
  void setSensorPresent(bool present) { sensorPresent_ = present; }
  bool sensorPresent() const { return sensorPresent_; }

  // The last "down" of the back key that no listener consumed (the host may end the app on it).
  bool lastBackUnconsumed() const { return lastBackUnconsumed_; }
  bool suspended() const { return suspended_; }

 private:
  Runtime& rt_;
  int winW_ = 1280, winH_ = 720;
  bool mouseDown_ = false;
  bool suspended_ = false;
  bool lastBackUnconsumed_ = false;
  bool exitSent_ = false;
  bool sensorPresent_ = false;
  PointerShake pointerShake_;
  int64_t shakePointer_ = -1;  // the pointer whose movement pointerShake_ follows
  KeyTilt keyTilt_;
  double gx_ = 0, gy_ = 0, gz_ = -1;
  double lastAccelAt_ = -1;
  struct Start {
    double x, y;
  };
  std::unordered_map<int64_t, Start> starts_;
  void accelerometer(double x, double y, double z, double ix, double iy, double iz, bool isShake);
  // Gestures that stand in for the sensor.
  void pointerMoved(int64_t pointer, double x, double y);
  void arrowKey(int32_t keycode, bool down);
};

}  // namespace platform
