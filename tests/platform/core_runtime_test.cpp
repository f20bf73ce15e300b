// Runtime and listener lists: frame order, the virtual clock, app events, the guard, print capture, seeding.
#include <stdexcept>

#include "tests/platform/core_fixture.hpp"

namespace coretest {
namespace {

using platform::Event;
using platform::ListenerList;
using platform::FramePhase;
using platform::Phase;

// The address of a local serves as the key. The second add returns the first listener's id and
// drops its own callback, so one dispatch leaves calls at 1 rather than 101.
TEST(ListenerListTest, KeyedAddIsIgnoredTheSecondTime) {
  ListenerList list;
  int calls = 0;
  int key = 0;
  const auto a = list.add([&](Event&) { ++calls; return false; }, &key);
  const auto b = list.add([&](Event&) { calls += 100; return false; }, &key);
  EXPECT_EQ(a, b);
  EXPECT_EQ(list.size(), 1u);
  Event e;
  list.dispatch(e);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(list.removeKey(&key));
  EXPECT_TRUE(list.empty());
}

TEST(ListenerListTest, ChangesDuringDispatch) {
  ListenerList list;
  std::vector<std::string> calls;
  // Captured by reference, because the first listener is registered before the id it has to remove
  // exists.
  platform::ListenerId second = 0;
  list.add([&](Event&) {
    calls.push_back("first");
    list.remove(second);                                                // removed: skipped at once
    list.add([&](Event&) { calls.push_back("added"); return false; });  // added: waits for next time
    return false;
  });
  second = list.add([&](Event&) { calls.push_back("second"); return false; });
  list.add([&](Event&) { calls.push_back("third"); return false; });
  Event e;
  EXPECT_FALSE(list.dispatch(e));
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  calls.clear();
  // The first listener runs again here: it removes an id that is already gone and adds another
  // "added", which also waits. That is why only the one from the first dispatch shows up.
  list.dispatch(e);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "added"}));
}

// The throwing listener does not end the dispatch, the second one does by returning true, and the
// third is not reached: after stays at 1 instead of 101.
TEST(ListenerListTest, TrueStopsAndThrowingCountsAsNotStopping) {
  std::vector<std::string> lines;
  auto old = platform::setPrintSink([&](const std::string& l) { lines.push_back(l); });
  ListenerList list;
  int after = 0;
  list.add([](Event&) -> bool { throw std::runtime_error("boom"); });
  list.add([&](Event&) { ++after; return true; });
  list.add([&](Event&) { after += 100; return false; });
  Event e;
  EXPECT_TRUE(list.dispatch(e));
  EXPECT_EQ(after, 1);
  // Restored before the fatal assertion below, which would leave the function early. The sink
  // holds a reference to the local lines and must not outlive it.
  platform::setPrintSink(old);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Handling the unhandled error: boom");
}

using RuntimeTest = CoreTest;

// The hooks are added with Draw first and Input last, so the expected order can only come from the
// phases, not from the order of registration. The zero-delay timer and the zero-length tween both
// complete within this single step, each in its own place between the input and animation hooks.
TEST_F(RuntimeTest, FrameOrder) {
  std::vector<std::string> order;
  rt->addHook(FramePhase::Draw, [&](double) { order.push_back("draw"); });
  rt->addHook(FramePhase::Physics, [&](double) { order.push_back("physics"); });
  rt->addHook(FramePhase::Animation, [&](double) { order.push_back("animation"); });
  rt->addHook(FramePhase::Input, [&](double) { order.push_back("input"); });
  rt->addFrameListener([&](double) { order.push_back("frame"); });
  rt->addEventListener("enterFrame", [&](Event&) { order.push_back("enterFrame"); return false; });
  timers().performWithDelay(0, [&] { order.push_back("timer"); });
  auto box = display().newRect(0, 0, 10, 10);
  tweens().to(box, {.time = 0, .onComplete = [&](platform::DisplayObject&) { order.push_back("tween"); }});
  rt->step();
  EXPECT_EQ(order, (std::vector<std::string>{"input", "timer", "tween", "animation", "physics", "frame", "enterFrame",
                                             "draw"}));
}

// A step without an argument moves the clock by 1000/60 ms; with one, by exactly that many. The
// advance by 90 ms takes five full frames (83.33 ms) and a last one of about 6.67 ms, which gives
// six frames on top of the two steps.
TEST_F(RuntimeTest, VirtualClockStepsAndLandsExactly) {
  std::vector<double> dts;
  rt->addHook(FramePhase::Input, [&](double dt) { dts.push_back(dt); });
  rt->step();
  EXPECT_DOUBLE_EQ(rt->now(), 1000.0 / 60.0);
  rt->step(5);
  EXPECT_DOUBLE_EQ(rt->now(), 1000.0 / 60.0 + 5);
  const double before = rt->now();
  rt->advance(90);
  EXPECT_EQ(rt->now(), before + 90);  // exactly: the last frame is shortened
  EXPECT_EQ(rt->frameCount(), 2u + 6u);
  EXPECT_NEAR(dts.back(), 90 - 5 * 1000.0 / 60.0, 1e-9);
}

TEST_F(RuntimeTest, AdvanceOverManyFramesLeavesNoSliverBehind) {
  // 60 frames of 1000/60 ms add up to a hair under 1000 in floating point; the 60th frame must land on 1000
  // rather than leave a near-zero 61st frame, and a timer due at 1000 fires inside the advance.
  std::vector<double> dts;
  rt->addHook(FramePhase::Input, [&](double dt) { dts.push_back(dt); });
  double firedAt = -1;
  timers().performWithDelay(1000, [&] { firedAt = rt->now(); });
  rt->advance(1000);
  EXPECT_EQ(rt->now(), 1000.0);
  EXPECT_EQ(firedAt, 1000.0);
  ASSERT_EQ(dts.size(), 60u);
  for (double dt : dts) EXPECT_NEAR(dt, 1000.0 / 60.0, 1e-9);
  // Each 100 ms is six frames of 1000/60 ms. Thirty rounds add 3000 ms and 180 frames, so any
  // rounding error carried from one advance to the next would show in the exact clock or in the
  // frame count.
  for (int i = 0; i < 30; ++i) rt->advance(100);
  EXPECT_EQ(rt->now(), 4000.0);
  EXPECT_EQ(rt->frameCount(), 60u + 30u * 6u);
}

// The first hook removes the second before its turn, so b stays 0 even in the first frame. In the
// second frame the same id is removed again, which must be harmless.
TEST_F(RuntimeTest, HookRemovedWhileRunningIsSkipped) {
  int a = 0, b = 0;
  platform::ListenerId idB = 0;
  rt->addHook(FramePhase::Input, [&](double) {
    ++a;
    rt->removeHook(idB);
  });
  idB = rt->addHook(FramePhase::Input, [&](double) { ++b; });
  rt->step();
  rt->step();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 0);
}

TEST_F(RuntimeTest, HooksMayChangeTheirListWhileTheyRun) {
  std::vector<std::string> calls;
  platform::ListenerId self = 0;
  const std::string tag = "grower";  // read after the list has grown: the running hook must not have moved
  // The copy of tag lives inside the hook's own closure. It is read after 64 additions and after
  // the hook has removed itself, so the closure has to stay alive and in place until the call
  // returns.
  self = rt->addHook(FramePhase::Input, [&, tag](double) {
    for (int i = 0; i < 64; ++i)
      rt->addHook(FramePhase::Input, [&, i](double) { calls.push_back("added " + std::to_string(i)); });
    rt->removeHook(self);
    calls.push_back(tag);
  });
  // A hook that throws stays registered: its line is printed once in each of the two frames, and
  // the hook after it still runs.
  rt->addHook(FramePhase::Input, [](double) { throw std::runtime_error("broken hook"); });
  rt->addHook(FramePhase::Input, [&](double) { calls.push_back("after"); });
  rt->step();
  EXPECT_EQ(calls, (std::vector<std::string>{"grower", "after"}));  // the added ones wait for the next frame
  EXPECT_EQ(printedContaining("Handling the unhandled error: broken hook"), 1);
  calls.clear();
  rt->step();
  ASSERT_EQ(calls.size(), 65u);  // "after", then the 64 added, in the order they were added
  EXPECT_EQ(calls.front(), "after");
  EXPECT_EQ(calls[1], "added 0");
  EXPECT_EQ(calls.back(), "added 63");
  EXPECT_EQ(printedContaining("broken hook"), 2);
}

TEST_F(RuntimeTest, SleepingHooksKeepTheirPlace) {
  std::string order;
  platform::ListenerId a = 0, b = 0, c = 0;
  // The hooks hold these by reference, so each case can swap in its own action without registering
  // the hooks again and changing their order.
  std::function<void()> inA, inC;
  a = rt->addHook(FramePhase::Input, [&](double) { order += 'a'; if (inA) inA(); });
  // The last argument registers the hook asleep. It still takes its place between a and c, which
  // is where it must appear once woken.
  b = rt->addHook(FramePhase::Input, [&](double) { order += 'b'; }, false);
  c = rt->addHook(FramePhase::Input, [&](double) { order += 'c'; if (inC) inC(); });
  struct Case {
    const char* what;
    std::function<void()> before, inA, inC;
    std::string frame1, frame2;
  } cases[] = {
      {"asleep from the start", nullptr, nullptr, nullptr, "ac", "ac"},
      {"woken between frames: called in its place", [&] { rt->setHookAwake(b, true); }, nullptr, nullptr, "abc",
       "abc"},
      {"woken by an earlier hook: called in the same pass", nullptr, [&] { rt->setHookAwake(b, true); }, nullptr,
       "abc", "abc"},
      {"woken by a later hook: called from the next pass", nullptr, nullptr, [&] { rt->setHookAwake(b, true); },
       "ac", "abc"},
      {"put to sleep by an earlier hook: skipped at once", [&] { rt->setHookAwake(b, true); },
       [&] { rt->setHookAwake(b, false); }, nullptr, "ac", "ac"},
      {"a hook that sleeps itself stays asleep", nullptr, nullptr, [&] { rt->setHookAwake(c, false); }, "ac", "a"},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Every case starts from the same state, a and c awake and b asleep, whatever the case before
    // it left behind.
    for (auto id : {a, c}) rt->setHookAwake(id, true);
    rt->setHookAwake(b, false);
    if (k.before) k.before();
    inA = k.inA;
    inC = k.inC;
    order.clear();
    rt->step();
    EXPECT_EQ(order, k.frame1);
    // The second frame runs without actions, so it shows only what the first one left. When c
    // wakes b, for example, b's place has already passed: the first frame gives "ac" and the
    // second "abc".
    inA = inC = nullptr;
    order.clear();
    rt->step();
    EXPECT_EQ(order, k.frame2);
  }
  // Removal holds for a sleeping hook; waking a removed or unknown hook does nothing.
  rt->setHookAwake(b, false);
  rt->removeHook(b);
  rt->setHookAwake(b, true);
  rt->setHookAwake(9999, true);
  // The last case left c asleep, so it has to be woken again before "ac" can be expected.
  for (auto id : {a, c}) rt->setHookAwake(id, true);
  order.clear();
  rt->step();
  EXPECT_EQ(order, "ac");
}

// The thrown 42 is not a std::exception and carries no message, so only the start of its line is
// checked. guard returns true only for the call that finishes normally.
TEST_F(RuntimeTest, GuardReportsAndGoesOn) {
  EXPECT_FALSE(rt->guard([] { throw std::runtime_error("bad page"); }));
  EXPECT_FALSE(rt->guard([] { throw 42; }));
  EXPECT_TRUE(rt->guard([] {}));
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[0], "Handling the unhandled error: bad page");
  EXPECT_EQ(printed[1].rfind("Handling the unhandled error", 0), 0u);
}

// One throwing callback of each kind. The timer and the tween are due at 10 ms, well inside the 50
// ms advance, which takes about three frames. The frame listener must be called more than twice,
// so neither its own fault nor those of the others may remove it or end the run.
TEST_F(RuntimeTest, EveryKindOfCallbackIsGuarded) {
  int framesSeen = 0;
  rt->addFrameListener([&](double) {
    ++framesSeen;
    throw std::runtime_error("frame");
  });
  rt->addHook(FramePhase::Animation, [](double) { throw std::runtime_error("hook"); });
  timers().performWithDelay(10, [] { throw std::runtime_error("timer"); });
  auto box = display().newRect(0, 0, 10, 10);
  tweens().to(box, {.time = 10, .onComplete = [](platform::DisplayObject&) { throw std::runtime_error("tween"); }});
  rt->addEventListener("PAUSE_ALL", [](Event&) -> bool { throw std::runtime_error("app event"); });
  rt->advance(50);
  rt->dispatchEvent("PAUSE_ALL");
  EXPECT_GT(framesSeen, 2);  // the frame went on after each fault
  for (const char* what : {"frame", "hook", "timer", "tween", "app event"})
    EXPECT_GE(printedContaining(std::string("Handling the unhandled error: ") + what), 1) << what;
}

// The second listener for PAUSE_ALL shares the key of the first and is ignored, so "twice" never
// appears in got. dispatchEvent returns true only where a listener did, and false for a name
// nobody listens to. After both removals, one by id and one by key, the last two dispatches add
// nothing.
TEST_F(RuntimeTest, AppEventsByName) {
  std::vector<std::string> got;
  int key = 0;
  rt->addEventListener("PAUSE_ALL", [&](Event& e) { got.push_back(e.name); return false; }, &key);
  rt->addEventListener("PAUSE_ALL", [&](Event& e) { got.push_back("twice " + e.name); return false; }, &key);
  const auto id = rt->addEventListener("RESUME_ALL", [&](Event& e) { got.push_back(e.name); return true; });
  EXPECT_FALSE(rt->dispatchEvent("PAUSE_ALL"));
  EXPECT_TRUE(rt->dispatchEvent("RESUME_ALL"));
  EXPECT_FALSE(rt->dispatchEvent("NOBODY"));
  EXPECT_TRUE(rt->removeEventListener("RESUME_ALL", id));
  EXPECT_TRUE(rt->removeEventListenerKey("PAUSE_ALL", &key));
  rt->dispatchEvent("PAUSE_ALL");
  rt->dispatchEvent("RESUME_ALL");
  EXPECT_EQ(got, (std::vector<std::string>{"PAUSE_ALL", "RESUME_ALL"}));
}

// The second runtime has the same seed as the fixture's, so the two must agree draw for draw. This
// holds only while both are asked for the same ranges in the same order. Both bounds are included,
// equal bounds give that value, and bounds in the wrong order still give a number between them.
TEST_F(RuntimeTest, SeededRandomRepeats) {
  platform::RuntimeConfig cfg;
  cfg.seed = 1;
  platform::Runtime other(cfg);
  for (int i = 0; i < 20; ++i) {
    const int v = rt->randomInt(-20, 20);
    EXPECT_EQ(v, other.randomInt(-20, 20));
    EXPECT_GE(v, -20);
    EXPECT_LE(v, 20);
  }
  EXPECT_EQ(rt->randomInt(5, 5), 5);
  const int swapped = rt->randomInt(3, 1);
  EXPECT_TRUE(swapped >= 1 && swapped <= 3);
}

// run does not return until quit is called, here from inside the third frame. The count must stop
// at exactly 3, so no further frame may start after the request.
TEST_F(RuntimeTest, RealClockRunsUntilQuit) {
  int frames = 0;
  rt->addFrameListener([&](double) {
    if (++frames == 3) rt->quit();
  });
  rt->run();
  EXPECT_EQ(frames, 3);
  EXPECT_TRUE(rt->quitting());
  EXPECT_GT(rt->now(), 0);
}

// A stored number converts to the number type asked for, so 2.5 reads as 2 for an int. A string is
// not turned into a number, nor a number into a string: both give the fallback, as a missing name
// does.
TEST(PropsTest, NumbersReadAsAnyNumberTypeOtherTypesFallBack) {
  platform::Props p;
  p.set("count", 3);
  p.set("speed", 2.5);
  p.set("name", std::string("ball"));
  EXPECT_EQ(p.get<int>("count"), 3);
  EXPECT_EQ(p.get<double>("count"), 3.0);
  EXPECT_EQ(p.get<int>("speed"), 2);
  EXPECT_EQ(p.get<std::string>("name"), "ball");
  EXPECT_EQ(p.get<int>("name", -1), -1);
  EXPECT_EQ(p.get<std::string>("count", "none"), "none");
  EXPECT_EQ(p.get<double>("missing", 7), 7);
  EXPECT_TRUE(p.has("count"));
  p.erase("count");
  EXPECT_FALSE(p.has("count"));
}

// setPrintSink returns the sink it replaces. The second call therefore puts the old one back and
// hands over the test's own, which must not be empty.
TEST(PrintTest, SinkCapturesAndRestores) {
  std::vector<std::string> lines;
  auto old = platform::setPrintSink([&](const std::string& l) { lines.push_back(l); });
  platform::print("one line");
  auto mine = platform::setPrintSink(old);
  EXPECT_TRUE(static_cast<bool>(mine));
  EXPECT_EQ(lines, std::vector<std::string>{"one line"});
}

}  // namespace
}  // namespace coretest
