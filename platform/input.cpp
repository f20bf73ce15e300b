// SDL events to touches, the back key, accelerometer readings and system events, delivered on the event
// thread through the display (touches) and the runtime (everything else).
#include "platform/input.hpp"

#include <SDL.h>

#include <cmath>

#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"

namespace platform {

namespace {
// A sensor reading whose instant part is this strong (in g) counts as a shake.
constexpr double kShakeThreshold = 1.5;
// Sensor readings are passed on at most this often (ms); in between they are folded into the next one.
constexpr double kSensorIntervalMs = 1000.0 / 30.0;
}  // namespace

Input::Input(Runtime& rt) : rt_(rt) {}

// A zero or negative size is ignored and the previous one stays, because toContentX and toContentY
// divide by these values.
void Input::setWindowSize(int w, int h) {
  if (w > 0 && h > 0) {
    winW_ = w;
    winH_ = h;
  }
}

// With a window 1280 wide and content 320 wide, a click at 640 maps to 640 * 320 / 1280 = 160.
// Each axis scales on its own, as the stretch does.
double Input::toContentX(double wx) const { return wx * rt_.display().contentWidth() / winW_; }
double Input::toContentY(double wy) const { return wy * rt_.display().contentHeight() / winH_; }

bool Input::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Presses that SDL made from fingers arrive again as finger events: take those instead.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
      // While this is set, further left presses are dropped, and a release counts only if it is
      // set, so each mouse "began" is matched by one "ended" or "cancelled".
      mouseDown_ = true;
      injectTouch(toContentX(e.button.x), toContentY(e.button.y), "began", 0);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // Runs before the button check, so moving the mouse with no button held can still make a
      // shake.
      pointerMoved(0, toContentX(e.motion.x), toContentY(e.motion.y));
      if (!mouseDown_) break;
      injectTouch(toContentX(e.motion.x), toContentY(e.motion.y), "moved", 0);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      injectTouch(toContentX(e.button.x), toContentY(e.button.y), "ended", 0);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger events that SDL made from the mouse: the mouse events are taken instead.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // Finger coordinates are fractions of the window, so the stretch maps them directly.
      const double x = e.tfinger.x * rt_.display().contentWidth();
      const double y = e.tfinger.y * rt_.display().contentHeight();
      // The shift by one keeps finger 0 apart from the mouse, which uses touch id 0: finger 0
      // becomes touch 1.
      const int64_t id = int64_t(e.tfinger.fingerId) + 1;
      const char* phase = e.type == SDL_FINGERDOWN ? "began" : e.type == SDL_FINGERUP ? "ended" : "moved";
      if (e.type == SDL_FINGERMOTION) pointerMoved(id, x, y);
      injectTouch(x, y, phase, id);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
        // Auto-repeat is dropped, so holding the key sends a single "down" rather than a stream of
        // back presses.
        if (e.type == SDL_KEYDOWN && e.key.repeat) break;
        injectKey("back", e.type == SDL_KEYDOWN ? "down" : "up");
      } else if (!e.key.repeat) {
        arrowKey(e.key.keysym.sym, e.type == SDL_KEYDOWN);
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      // The suspended_ checks here and in the window cases mean that an app event and a minimize
      // for the same pause send one suspend, not two.
      if (!suspended_) injectSystem("applicationSuspend");
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (suspended_) injectSystem("applicationResume");
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !suspended_) {
        injectSystem("applicationSuspend");
      } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && suspended_) {
        injectSystem("applicationResume");
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
        // The press will never see its release: end it as cancelled.
        mouseDown_ = false;
        // Only the start of a touch is stored, so the cancel is reported at the point where the
        // press began. With mouseDown_ already cleared, a late button release is ignored.
        auto it = starts_.find(0);
        if (it != starts_.end()) injectTouch(it->second.x, it->second.y, "cancelled", 0);
      }
      break;
    case SDL_SENSORUPDATE: {
      SDL_Sensor* s = SDL_SensorFromInstanceID(e.sensor.which);
      if (!s || SDL_SensorGetType(s) != SDL_SENSOR_ACCEL) break;
      // lastAccelAt_ is negative until the first reading, which therefore passes. After readings
      // at 0, 20 and 40 ms, the one at 20 is dropped; gx_, gy_ and gz_ stay untouched by it, so
      // the one at 40 measures its change from 0 ms.
      if (lastAccelAt_ >= 0 && rt_.now() - lastAccelAt_ < kSensorIntervalMs) break;
      // SDL reports acceleration in m/s², so a device at rest comes out with a length of about 1
      // g.
      const double x = e.sensor.data[0] / SDL_STANDARD_GRAVITY, y = e.sensor.data[1] / SDL_STANDARD_GRAVITY,
                   z = e.sensor.data[2] / SDL_STANDARD_GRAVITY;
      const double ix = x - gx_, iy = y - gy_, iz = z - gz_;
      // The length of the change decides, not one axis: (1, 1, 1) gives 1.73 and is a shake, (1,
      // 1, 0) gives 1.41 and is not.
      accelerometer(x, y, z, ix, iy, iz, std::sqrt(ix * ix + iy * iy + iz * iz) > kShakeThreshold);
      break;
    }
    case SDL_APP_TERMINATING:
      // exitSent_ is shared with SDL_QUIT, so a terminate followed by a quit sends one exit event.
      if (!exitSent_) injectSystem("applicationExit");
      break;
    case SDL_QUIT:
      if (!exitSent_) injectSystem("applicationExit");
      return false;
    default:
      break;
  }
  return true;
}

void Input::injectTouch(double x, double y, const std::string& phase, int64_t id) {
  Event e;
  e.name = "touch";
  e.phase = phase;
  e.x = x;
  e.y = y;
  e.id = id;
  e.time = rt_.now();
  if (phase == "began") starts_[id] = Start{x, y};
  // A touch whose "began" was never seen has no entry and uses its own position as its start.
  auto it = starts_.find(id);
  if (it != starts_.end()) {
    e.xStart = it->second.x;
    e.yStart = it->second.y;
  } else {
    e.xStart = x;
    e.yStart = y;
  }
  // Erased after the start was copied into the event but before dispatch, so a listener that
  // begins a new touch with the same id keeps its new start.
  if (phase == "ended" || phase == "cancelled") starts_.erase(id);
  rt_.display().dispatchTouch(std::move(e));
}

bool Input::injectKey(const std::string& keyName, const std::string& phase) {
  Event e;
  e.name = "key";
  e.phase = phase;
  e.keyName = keyName;
  e.time = rt_.now();
  const bool consumed = rt_.dispatchEvent(e);
  // Other phases leave lastBackUnconsumed_ alone, so the "up" of the back key does not wipe the
  // result of its "down". A "down" of another key does clear it.
  if (phase != "down") return false;
  lastBackUnconsumed_ = keyName == "back" && !consumed;
  return consumed;
}

void Input::injectSystem(const std::string& type) {
  // The flags change before the dispatch, so a listener that asks suspended() already sees the new
  // state.
  if (type == "applicationSuspend") suspended_ = true;
  if (type == "applicationResume") suspended_ = false;
  if (type == "applicationExit") exitSent_ = true;
  Event e;
  e.name = "system";
  e.type = type;
  e.time = rt_.now();
  rt_.dispatchEvent(e);
  // What the app saved, up to and in answer to a suspend or an exit, is on disk before it goes.
  if (type == "applicationSuspend" || type == "applicationExit") rt_.files().flush();
}

void Input::injectAccelerometer(double x, double y, double z, bool isShake) {
  accelerometer(x, y, z, x - gx_, y - gy_, z - gz_, isShake);
}

// Passing the stored gravity back leaves it unchanged. From the initial (0, 0, -1), the raw values
// become (2, 2, -0.5).
void Input::injectShake() { accelerometer(gx_, gy_, gz_, 2.0, 2.0, 0.5, true); }

void Input::pointerMoved(int64_t pointer, double x, double y) {
  if (sensorPresent_) return;
  // Strokes belong to one pointer; without the reset, the distance between two fingers would look
  // like a fast movement.
  if (pointer != shakePointer_) {
    pointerShake_.reset();
    shakePointer_ = pointer;
  }
  if (pointerShake_.move(x, y, rt_.now())) injectShake();
}

void Input::arrowKey(int32_t keycode, bool down) {
  if (sensorPresent_) return;
  const char* arrow = keycode == SDLK_LEFT    ? "left"
                      : keycode == SDLK_RIGHT ? "right"
                      : keycode == SDLK_UP    ? "up"
                      : keycode == SDLK_DOWN  ? "down"
                                              : nullptr;
  if (!arrow) return;
  // KeyTilt returns nothing when the key state did not change, so no reading is sent then.
  if (auto g = keyTilt_.key(arrow, down)) injectAccelerometer(g->x, g->y, g->z);
}

// Sensor readings, injected ones and gestures all end here, which keeps the stored gravity and
// time in step with what listeners were told.
void Input::accelerometer(double x, double y, double z, double ix, double iy, double iz, bool isShake) {
  Event e;
  e.name = "accelerometer";
  e.time = rt_.now();
  e.extra.set<double>("xGravity", x);
  e.extra.set<double>("yGravity", y);
  e.extra.set<double>("zGravity", z);
  e.extra.set<double>("xInstant", ix);
  e.extra.set<double>("yInstant", iy);
  e.extra.set<double>("zInstant", iz);
  // The instant part is added to the raw values only for a shake; otherwise raw equals gravity.
  e.extra.set<double>("xRaw", x + (isShake ? ix : 0));
  e.extra.set<double>("yRaw", y + (isShake ? iy : 0));
  e.extra.set<double>("zRaw", z + (isShake ? iz : 0));
  e.extra.set<bool>("isShake", isShake);
  // Seconds since the previous reading, 0 for the first. It has to be worked out before
  // lastAccelAt_ is overwritten below.
  e.extra.set<double>("deltaTime", lastAccelAt_ < 0 ? 0.0 : (rt_.now() - lastAccelAt_) / 1000.0);
  // Stored before the dispatch, so a reading injected by a listener is compared with this one.
  gx_ = x;
  gy_ = y;
  gz_ = z;
  lastAccelAt_ = rt_.now();
  rt_.dispatchEvent(e);
}

}  // namespace platform
