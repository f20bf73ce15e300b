// Input: window points to content points, the mouse and fingers taken once each, the back key, system events
// and accelerometer readings, also those that gestures make on a machine without a motion sensor.
#include "render_support.hpp"

#include <array>

#include "platform/input.hpp"
#include "platform/runtime.hpp"

namespace rtest {
namespace {

// Events are gathered by listeners on the runtime, and each test feeds hand-made SDL events to the
// host's Input and then looks at what arrived. Most tests need no frame step, because handle()
// delivers the resulting event before it returns.
class InputTest : public RenderTest {
 protected:
  // Filled only by touches that no display object took, so an empty list can also prove that an
  // object consumed the press.
  std::vector<Event> touches;
  std::vector<Event> keys, systems, accels;
  void SetUp() override {
    // The base SetUp must come first: it creates rt and host, which the listeners and in() use.
    RenderTest::SetUp();
    rt->addEventListener("touch", [this](Event& e) {
      touches.push_back(e);
      // Returning false leaves the event unconsumed, so recording it does not change how the input
      // code sees the outcome.
      return false;
    });
    rt->addEventListener("system", [this](Event& e) {
      systems.push_back(e);
      return false;
    });
    rt->addEventListener("accelerometer", [this](Event& e) {
      accels.push_back(e);
      return false;
    });
  }
  Input& in() { return host->input(); }

  // Builds a left-button event in window coordinates. SDL_Event is a union, so motion and button
  // events have to be filled through their own member; x and y lie at different places in the two.
  // Pass SDL_TOUCH_MOUSEID as which to mimic a mouse event that SDL made from a finger.
  static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
      // Motion claims a held left button by default; a hovering test has to clear this field
      // itself.
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  // SDL gives finger positions as fractions of the window, so 0.25 across is content x 320 on the
  // 1280 wide stage. The default device differs from SDL_MOUSE_TOUCHID, which makes the finger
  // count as a real one.
  static SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // The repeat field stays zero, so the event is a fresh press unless the test sets it.
  static SDL_Event key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
  }
  static SDL_Event window(Uint8 ev) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    return e;
  }
};

TEST_F(InputTest, WindowPointsMapToContentPoints) {
  struct Case {
    int winW, winH, x, y;
    double cx, cy;
  };
  // Each axis is scaled on its own, as content = window point * content size / window size. In the
  // 1280x1440 window x keeps its value while y 1440 becomes 1440 * 720 / 1440 = 720; in the
  // 640x360 window (100, 50) doubles to (200, 100).
  for (Case c : {Case{2560, 1440, 1280, 720, 640, 360}, Case{2560, 1440, 2560, 0, 1280, 0},
                 Case{1280, 1440, 640, 1440, 640, 720}, Case{640, 360, 100, 50, 200, 100}}) {
    touches.clear();
    in().setWindowSize(c.winW, c.winH);
    in().handle(mouse(SDL_MOUSEBUTTONDOWN, c.x, c.y));
    in().handle(mouse(SDL_MOUSEBUTTONUP, c.x, c.y));
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_DOUBLE_EQ(touches[0].x, c.cx) << c.winW << "x" << c.winH;
    EXPECT_DOUBLE_EQ(touches[0].y, c.cy) << c.winW << "x" << c.winH;
    EXPECT_EQ(touches[0].phase, "began");
    EXPECT_EQ(touches[1].phase, "ended");
    EXPECT_EQ(touches[0].id, 0);
  }
}

// SDL can report one press twice, as a mouse and as a finger, and mixes both streams here in the
// order they would interleave. Taking both would double the phases; the count check catches that.
TEST_F(InputTest, APressIsTakenFromTheMouseOrTheFingerNeverBoth) {
  in().setWindowSize(2560, 1440);
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::string> phases;
    // The mouse is touch 0 and finger 3 arrives as touch 4, so a finger's id is shifted by one and
    // finger 0 cannot be confused with the mouse.
    int64_t id;
    // Expected content x of the first touch: finger 0.25 * 1280 = 320, and mouse 640 * 1280 / 2560
    // = 320.
    double x;
  };
  const std::vector<Case> cases = {
      {"finger, with the mouse events SDL makes from it",
       {finger(SDL_FINGERDOWN, 0.25f, 0.5f, 3), mouse(SDL_MOUSEBUTTONDOWN, 640, 720, SDL_TOUCH_MOUSEID),
        finger(SDL_FINGERMOTION, 0.30f, 0.5f, 3), mouse(SDL_MOUSEMOTION, 768, 720, SDL_TOUCH_MOUSEID),
        finger(SDL_FINGERUP, 0.30f, 0.5f, 3), mouse(SDL_MOUSEBUTTONUP, 768, 720, SDL_TOUCH_MOUSEID)},
       {"began", "moved", "ended"},
       4,
       320},
      {"mouse, with the finger events SDL makes from it",
       {mouse(SDL_MOUSEBUTTONDOWN, 640, 720), finger(SDL_FINGERDOWN, 0.25f, 0.5f, 0, SDL_MOUSE_TOUCHID),
        mouse(SDL_MOUSEMOTION, 700, 720), finger(SDL_FINGERMOTION, 0.27f, 0.5f, 0, SDL_MOUSE_TOUCHID),
        mouse(SDL_MOUSEBUTTONUP, 700, 720), finger(SDL_FINGERUP, 0.27f, 0.5f, 0, SDL_MOUSE_TOUCHID)},
       {"began", "moved", "ended"},
       0,
       320},
      {"mouse motion without a press is no touch",
       {mouse(SDL_MOUSEMOTION, 700, 720), mouse(SDL_MOUSEBUTTONUP, 700, 720)},
       {},
       0,
       0},
  };
  // The cases share one Input, so each must end with its press released or the next would start in
  // the middle of a touch. The last case also shows that the button mask in a motion event is not
  // enough: a button press must have come before.
  for (const Case& c : cases) {
    touches.clear();
    for (const SDL_Event& e : c.events) in().handle(e);
    ASSERT_EQ(touches.size(), c.phases.size()) << c.name;
    for (size_t i = 0; i < c.phases.size(); ++i) {
      EXPECT_EQ(touches[i].phase, c.phases[i]) << c.name;
      EXPECT_EQ(touches[i].id, c.id) << c.name;
    }
    if (!touches.empty()) {
      EXPECT_NEAR(touches[0].x, c.x, 0.01) << c.name;
      EXPECT_NEAR(touches[0].y, 360, 0.01) << c.name;
    }
  }
}

// The window is twice the content size, so the press lands on the centre (640, 360) and the
// release at 641, still inside the 100 wide rectangle. That makes it one tap, and because the
// object's listener returns true the runtime's touch listener hears nothing.
TEST_F(InputTest, TouchesReachObjectsUnderThePoint) {
  auto target = display().newRect(640, 360, 100, 100);
  int began = 0, taps = 0;
  target->addEventListener("touch", [&](Event& e) {
    if (e.phase == "began") ++began;
    return true;
  });
  target->addEventListener("tap", [&](Event&) {
    ++taps;
    return true;
  });
  in().setWindowSize(2560, 1440);
  in().handle(mouse(SDL_MOUSEBUTTONDOWN, 1280, 720));
  rt->step();
  in().handle(mouse(SDL_MOUSEBUTTONUP, 1282, 720));
  EXPECT_EQ(began, 1);
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(touches.empty()) << "the object took the touch";
}

// injectKey reports whether the key was consumed. The listener returns true for both phases, yet
// the release still reports false, so only a press can be consumed.
TEST_F(InputTest, OnlyTheBackKeysDownIsConsumed) {
  int downs = 0, ups = 0;
  bool consume = true;
  rt->addEventListener("key", [&](Event& e) {
    // Checked inside the listener, so an event for SDLK_a would fail here as well as in the counts
    // below.
    EXPECT_EQ(e.keyName, "back");
    (e.phase == "down" ? downs : ups)++;
    return consume;
  });
  EXPECT_TRUE(in().injectKey("back", "down"));
  EXPECT_FALSE(in().injectKey("back", "up"));
  EXPECT_FALSE(in().lastBackUnconsumed());

  // Escape and AC_Back are the back key; a repeat is not a new press; other keys are not it.
  for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    in().handle(key(SDL_KEYDOWN, k));
    in().handle(key(SDL_KEYUP, k));
  }
  SDL_Event repeat = key(SDL_KEYDOWN, SDLK_ESCAPE);
  repeat.key.repeat = 1;
  in().handle(repeat);
  in().handle(key(SDL_KEYDOWN, SDLK_a));
  // One injected press plus one each from Escape and AC_Back makes three, with the same sum for
  // releases; the repeat and the other key add none.
  EXPECT_EQ(downs, 3);
  EXPECT_EQ(ups, 3);

  // With the listener declining, the press is remembered as unconsumed, which a window host uses
  // to decide whether back ends the app.
  consume = false;
  EXPECT_FALSE(in().injectKey("back", "down"));
  EXPECT_TRUE(in().lastBackUnconsumed());
}

// Minimising and going to the background share one suspended state, so whichever comes second
// sends nothing, and a resume is sent only out of that state. handle() returns false for the quit
// event alone among these steps. The order of the table matters because each step starts from the
// state the previous one left.
TEST_F(InputTest, SystemEventsSuspendResumeAndExitOnce) {
  struct Step {
    SDL_Event e;
    const char* want;  // nullptr: no event
    bool goesOn;
  };
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_Event fg{};
  fg.type = SDL_APP_DIDENTERFOREGROUND;
  const std::vector<Step> steps = {
      {window(SDL_WINDOWEVENT_MINIMIZED), "applicationSuspend", true},
      {bg, nullptr, true},  // already suspended
      {window(SDL_WINDOWEVENT_RESTORED), "applicationResume", true},
      {window(SDL_WINDOWEVENT_RESTORED), nullptr, true},  // restored from maximised: not a resume
      {bg, "applicationSuspend", true},
      {fg, "applicationResume", true},
      {quit, "applicationExit", false},
  };
  for (const Step& s : steps) {
    systems.clear();
    EXPECT_EQ(in().handle(s.e), s.goesOn);
    if (s.want) {
      ASSERT_EQ(systems.size(), 1u) << s.want;
      EXPECT_EQ(systems[0].type, s.want);
    } else {
      EXPECT_TRUE(systems.empty());
    }
  }
  systems.clear();
  in().injectSystem("applicationStart");
  ASSERT_EQ(systems.size(), 1u);
  EXPECT_EQ(systems[0].type, "applicationStart");
}

// The instant part is the change from the previous reading's gravity: the second reading gives y
// 0.5 - 0 = 0.5 and z -0.8 - (-1) = 0.2. The first call exists to set that baseline.
TEST_F(InputTest, AccelerometerReadingsCarryGravityInstantAndShake) {
  in().injectAccelerometer(0, 0, -1);
  in().injectAccelerometer(0.1, 0.5, -0.8);
  in().injectShake();
  ASSERT_EQ(accels.size(), 3u);
  const Props& p = accels[1].extra;
  EXPECT_DOUBLE_EQ(p.get<double>("xGravity"), 0.1);
  EXPECT_DOUBLE_EQ(p.get<double>("yGravity"), 0.5);
  EXPECT_DOUBLE_EQ(p.get<double>("zGravity"), -0.8);
  EXPECT_DOUBLE_EQ(p.get<double>("yInstant"), 0.5);
  EXPECT_NEAR(p.get<double>("zInstant"), 0.2, 1e-12);
  EXPECT_FALSE(p.get<bool>("isShake", true));
  EXPECT_TRUE(accels[2].extra.get<bool>("isShake"));
  EXPECT_DOUBLE_EQ(accels[2].extra.get<double>("yGravity"), 0.5) << "a shake leaves gravity as it was";
  EXPECT_GT(std::abs(accels[2].extra.get<double>("yInstant")), 0.1);
}

}  // namespace
}  // namespace rtest

namespace rtest {
namespace {

// Pointer paths as (x, y, ms) points, sampled every 20 ms along straight strokes.
std::vector<std::array<double, 3>> strokes(std::vector<std::array<double, 3>> corners) {
  // The first corner is emitted here and the inner loop starts at 1, so a corner shared by two
  // strokes appears once. The list of corners must not be empty.
  std::vector<std::array<double, 3>> out{corners.front()};
  for (size_t i = 1; i < corners.size(); ++i) {
    const auto a = corners[i - 1], b = corners[i];
    // A stroke of 120 ms gives 6 samples 20 ms apart; one of 150 ms gives 7, slightly further
    // apart, so that the last falls on the corner. The minimum of 1 avoids dividing by zero for
    // corners less than 20 ms apart.
    const int steps = std::max(1, int((b[2] - a[2]) / 20));
    for (int s = 1; s <= steps; ++s) {
      const double t = double(s) / steps;
      out.push_back({a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t});
    }
  }
  return out;
}

// A shake is a turn with a quick, long enough stroke on both sides of it. Six quick strokes have
// five turns and count 5, while 30 point strokes are too short, and a slow stroke or a rest before
// the turn spoils it.
TEST(PointerShakeTest, QuickReversalsAreShakesAndOtherMovementIsNot) {
  struct Case {
    const char* what;
    std::vector<std::array<double, 3>> corners;
    int shakes;
  };
  const std::vector<Case> cases = {
      {"one quick sweep", {{100, 300, 0}, {400, 300, 150}}, 0},
      {"quick right and back", {{100, 300, 0}, {220, 300, 120}, {100, 300, 240}}, 1},
      {"quick up and back", {{600, 200, 0}, {600, 320, 120}, {600, 200, 240}}, 1},
      {"five quick reversals", {{0, 0, 0}, {80, 0, 100}, {0, 0, 200}, {80, 0, 300}, {0, 0, 400}, {80, 0, 500},
                                {0, 0, 600}}, 5},
      {"slow strokes", {{100, 300, 0}, {300, 300, 600}, {100, 300, 1200}}, 0},
      {"a jiggle too small", {{100, 300, 0}, {130, 300, 60}, {100, 300, 120}, {130, 300, 180}}, 0},
      {"a rest at the far end", {{100, 300, 0}, {220, 300, 120}, {220, 300, 700}, {100, 300, 820}}, 0},
      {"a slow start, then a quick return", {{100, 300, 0}, {300, 300, 900}, {150, 300, 1020}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new detector for each case, since it remembers earlier points and would otherwise see a
    // jump from one path to the next.
    PointerShake detector;
    int shakes = 0;
    for (auto [x, y, ms] : strokes(c.corners)) shakes += detector.move(x, y, ms);
    EXPECT_EQ(shakes, c.shakes);
  }
}

// The same movement is played twice: without a sensor it makes one shake reading, with a sensor
// none, since the real device then supplies them.
TEST_F(InputTest, WithoutASensorAQuickBackAndForthOfTheMouseIsAShake) {
  for (bool sensor : {false, true}) {
    SCOPED_TRACE(sensor ? "with a sensor" : "without a sensor");
    accels.clear();
    touches.clear();
    in().setSensorPresent(sensor);
    const double t0 = rt->now();
    for (auto [x, y, ms] : strokes({{300, 300, 0}, {420, 300, 120}, {300, 300, 240}})) {
      // Sample times are relative to t0, and the virtual clock is moved up to each before the
      // event is sent. The first sample is due at t0 itself and needs no advance.
      if (t0 + ms > rt->now()) rt->advance(t0 + ms - rt->now());
      SDL_Event e = mouse(SDL_MOUSEMOTION, int(x), int(y));
      e.motion.state = 0;  // hovering: no button held
      in().handle(e);
    }
    ASSERT_EQ(accels.size(), sensor ? 0u : 1u);
    if (!sensor) {
      EXPECT_TRUE(accels[0].extra.get<bool>("isShake"));
    }
    EXPECT_TRUE(touches.empty()) << "hovering makes no touches";
  }
}

// The steps form one sequence in which held keys add up: Up gives y -L, Right added to it gives
// (L, -L), and releasing Up leaves (L, 0). Key repeats and other keys make no reading.
TEST_F(InputTest, WithoutASensorTheArrowKeysTiltAndLevelTheDevice) {
  struct Step {
    SDL_Keycode key;
    bool down, repeat;
    bool reading;
    double xGravity, yGravity;
  };
  const double L = KeyTilt::kLean;
  const Step steps[] = {
      {SDLK_DOWN, true, false, true, 0, L},    {SDLK_DOWN, true, true, false, 0, L},  // a repeat changes nothing
      {SDLK_DOWN, false, false, true, 0, 0},  {SDLK_UP, true, false, true, 0, -L},
      {SDLK_RIGHT, true, false, true, L, -L}, {SDLK_UP, false, false, true, L, 0},
      {SDLK_RIGHT, false, false, true, 0, 0}, {SDLK_a, true, false, false, 0, 0},
  };
  // Gravity y of the last reading, needed for the instant value: releasing Down goes from L to 0
  // and gives -L, while pressing Right with Up still held leaves y alone and gives 0. Steps
  // without a reading must not change it.
  double lastY = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(SDL_GetKeyName(s.key)) + (s.down ? " down" : " up"));
    accels.clear();
    SDL_Event e = key(s.down ? SDL_KEYDOWN : SDL_KEYUP, s.key);
    e.key.repeat = s.repeat;
    in().handle(e);
    ASSERT_EQ(accels.size(), s.reading ? 1u : 0u);
    if (!s.reading) continue;
    const Props& p = accels[0].extra;
    EXPECT_NEAR(p.get<double>("xGravity"), s.xGravity, 1e-12);
    EXPECT_NEAR(p.get<double>("yGravity"), s.yGravity, 1e-12);
    EXPECT_NEAR(p.get<double>("yInstant"), s.yGravity - lastY, 1e-12);
    EXPECT_FALSE(p.get<bool>("isShake", true));
    lastY = s.yGravity;
  }
  accels.clear();
  in().setSensorPresent(true);
  in().handle(key(SDL_KEYDOWN, SDLK_DOWN));
  EXPECT_TRUE(accels.empty()) << "a machine with a sensor tilts by itself";
}

}  // namespace
}  // namespace rtest
