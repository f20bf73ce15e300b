// Hit-testing and touch delivery: who is under the point (alpha 0 and 0.01, hidden objects and groups,
// hit-testable), propagation top-down until a listener answers true, then the runtime; changes during
// delivery; focus per touch id; multitouch off; taps.
#include "tests/platform/core_fixture.hpp"

namespace coretest {
namespace {

using platform::Event;
using platform::Phase;
using platform::phaseName;
using platform::ObjectPtr;
using TouchTest = CoreTest;

// Leaves xStart, yStart and time at the defaults of Event, so a test that checks those is checking
// what dispatchTouch fills in. Calls that give no id all describe touch 0.
Event touchAt(double x, double y, Phase phase, int64_t id = 0) {
  Event e;
  e.phase = phase;
  e.x = x;
  e.y = y;
  e.id = id;
  return e;
}

TEST_F(TouchTest, WhoGetsEvents) {
  // alpha, visible and hitTestable are set on the rectangle, the three group fields on its parent.
  // gets is the expectation for both, because the group is reached through its child.
  struct Case {
    std::string name;
    double alpha;
    bool visible;
    bool hitTestable;
    double groupAlpha;
    bool groupVisible;
    bool groupHitTestable;
    bool gets;
  };
  // Hit-testable rescues alpha 0 but not an object that is not visible. In the last row the two
  // alphas multiply to 0.0001 and the rectangle must still be hit, so a cut-off on the combined
  // alpha at, say, 0.001 would fail here.
  const Case cases[] = {
      {"plain", 1, true, false, 1, true, false, true},
      {"alpha 0", 0, true, false, 1, true, false, false},
      {"alpha 0.01", 0.01, true, false, 1, true, false, true},
      {"alpha 0, hit-testable", 0, true, true, 1, true, false, true},
      {"hidden", 1, false, false, 1, true, false, false},
      {"hidden, hit-testable", 1, false, true, 1, true, false, false},
      {"in a hidden group", 1, true, false, 1, false, false, false},
      {"in a group of alpha 0", 1, true, false, 0, true, false, false},
      {"in a hit-testable group of alpha 0", 1, true, false, 0, true, true, true},
      {"in a group of alpha 0.01", 0.01, true, false, 0.01, true, false, true},
  };
  for (const auto& c : cases) {
    // The listeners of the previous case hold references to counters that ended with its loop
    // pass, so its objects have to be off the stage before anything is dispatched again.
    display().stage().removeAll();
    auto g = display().newGroup();
    g->alpha = c.groupAlpha;
    g->isVisible = c.groupVisible;
    g->isHitTestable = c.groupHitTestable;
    auto r = display().newRect(100, 100, 50, 50, g.get());
    r->alpha = c.alpha;
    r->isVisible = c.visible;
    r->isHitTestable = c.hitTestable;
    int got = 0, groupGot = 0, runtimeGot = 0;
    // Answering false lets one event pass through rectangle, group and runtime, so the three
    // counters can be compared after the same two dispatches.
    r->addEventListener("touch", [&](Event& e) {
      ++got;
      EXPECT_EQ(e.target, r);
      return false;
    });
    g->addEventListener("touch", [&](Event&) { ++groupGot; return false; });
    const auto id = rt->addEventListener("touch", [&](Event& e) {
      ++runtimeGot;
      EXPECT_EQ(e.target, nullptr);
      return false;
    });
    // Objects are centred on their position: the rectangle covers 75 to 125 both ways, so (110,
    // 90) is inside it but off its centre. The began is paired with an ended so that no touch is
    // still down when the next case starts.
    display().dispatchTouch(touchAt(110, 90, Phase::began));
    display().dispatchTouch(touchAt(110, 90, Phase::ended));
    EXPECT_EQ(got, c.gets ? 2 : 0) << c.name;
    EXPECT_EQ(groupGot, c.gets ? 2 : 0) << c.name;  // a group is under the point when a child is
    EXPECT_EQ(runtimeGot, 2) << c.name;             // nobody answered true
    // Clearing the stage does not reach a runtime listener, and this one refers to locals of this
    // pass, so it is removed by its id.
    rt->removeEventListener("touch", id);
  }
}

TEST_F(TouchTest, PropagatesTopDownUntilOneAnswersTrue) {
  std::vector<std::string> order;
  // name and answer are captured by value because they are parameters that are gone when add
  // returns; order outlives the listeners' use and is shared by reference.
  auto add = [&](const ObjectPtr& o, const std::string& name, bool answer) {
    o->addEventListener("touch", [&order, name, answer](Event&) {
      order.push_back(name);
      return answer;
    });
  };
  // Creation order sets the stacking, so top covers the group and the group covers bottom. The
  // overlay object comes before them all although its parent is a different one.
  auto bottom = display().newRect(100, 100, 200, 200);
  auto g = display().newGroup();
  auto child = display().newRect(100, 100, 50, 50, g.get());
  auto elsewhere = display().newRect(500, 500, 10, 10, g.get());
  auto top = display().newRect(110, 110, 40, 40);
  auto over = display().newRect(100, 100, 30, 30, &display().overlay());
  add(bottom, "bottom", false);
  add(g, "group", false);
  add(child, "child", false);
  add(elsewhere, "elsewhere", false);
  add(top, "top", false);
  add(over, "overlay", false);
  rt->addEventListener("touch", [&](Event&) { order.push_back("runtime"); return false; });
  // The point lies in over (85 to 115), top (90 to 130), child (75 to 125) and bottom (0 to 200),
  // but not in elsewhere (495 to 505). The group is called once, right after the child that was
  // hit.
  display().dispatchTouch(touchAt(105, 105, Phase::began));
  EXPECT_EQ(order, (std::vector<std::string>{"overlay", "top", "child", "group", "bottom", "runtime"}));

  // Answering true stops it there.
  order.clear();
  // The 1 is the id of the first listener on top. If it named no listener, the old one would still
  // run and "top" would show up in the order below.
  top->removeEventListener("touch", 1);
  add(top, "top-stops", true);
  display().dispatchTouch(touchAt(105, 105, Phase::moved));
  EXPECT_EQ(order, (std::vector<std::string>{"overlay", "top-stops"}));
}

TEST_F(TouchTest, HitFollowsTheDrawnShapeNotTheBox) {
  auto r = display().newRect(200, 200, 100, 100);
  r->rotation = 45;  // a diamond: the corners of its bounding box are empty
  int got = 0;
  r->addEventListener("touch", [&](Event&) { ++got; return true; });
  // Half the diagonal of a 100 square is about 70.7, so 65 along the axis is inside. At (60, 60)
  // the two offsets add up to 120, outside the diamond, though each is below 70.7 and a test
  // against the bounding box would hit.
  display().dispatchTouch(touchAt(200 + 65, 200, Phase::began));  // inside the diamond's tip
  display().dispatchTouch(touchAt(200 + 60, 200 + 60, Phase::began));  // the box corner
  EXPECT_EQ(got, 1);
  auto mirrored = display().newRect(600, 200, 100, 20);
  mirrored->setAnchor(0, 0.5);
  // With the anchor at its left edge the rectangle would cover x 600 to 700. The negative scale
  // flips it to 500 to 600, so 550 hits and 650 misses.
  mirrored->xScale = -1;  // extends left of x
  int mgot = 0;
  mirrored->addEventListener("touch", [&](Event&) { ++mgot; return true; });
  display().dispatchTouch(touchAt(550, 200, Phase::began));
  display().dispatchTouch(touchAt(650, 200, Phase::began));
  EXPECT_EQ(mgot, 1);
}

// All three rectangles share one spot and answer false, so a name missing from the order comes
// from the change made during delivery and not from propagation being stopped.
TEST_F(TouchTest, ChangesWhileDelivering) {
  auto bottom = display().newRect(100, 100, 50, 50);
  auto middle = display().newRect(100, 100, 50, 50);
  auto top = display().newRect(100, 100, 50, 50);
  std::vector<std::string> order;
  platform::ListenerId middleId = middle->addEventListener("touch", [&](Event&) {
    order.push_back("middle");
    return false;
  });
  bottom->addEventListener("touch", [&](Event&) { order.push_back("bottom"); return false; });
  top->addEventListener("touch", [&](Event& e) {
    order.push_back("top");
    if (e.phase == Phase::began) {
      middle->removeEventListener("touch", middleId);  // removed during delivery: not called
      // Added to the object whose listener is running: it sits out the current event and is first
      // called for the next one, after the older listener.
      top->addEventListener("touch", [&](Event&) { order.push_back("top-added"); return false; });
    } else {
      bottom->removeSelf();  // left the tree during delivery: not called
    }
    return false;
  });
  display().dispatchTouch(touchAt(100, 100, Phase::began));
  EXPECT_EQ(order, (std::vector<std::string>{"top", "bottom"}));
  order.clear();
  display().dispatchTouch(touchAt(100, 100, Phase::ended));
  EXPECT_EQ(order, (std::vector<std::string>{"top", "top-added"}));
}

TEST_F(TouchTest, FocusPerTouchId) {
  // Without this the began of touch 2 would be ignored while touch 1 is down.
  display().multitouch = true;
  auto a = display().newRect(100, 100, 50, 50);
  auto b = display().newRect(300, 100, 50, 50);
  std::vector<std::string> got;
  a->addEventListener("touch", [&](Event& e) {
    got.push_back("a " + std::string(phaseName(e.phase)) + " " + std::to_string(e.id));
    // Ties touch 1 alone to a. Touch 2 has no focus and goes on being delivered by position.
    if (e.phase == Phase::began) display().setFocus(a, e.id);
    return true;
  });
  b->addEventListener("touch", [&](Event& e) {
    got.push_back("b " + std::string(phaseName(e.phase)) + " " + std::to_string(e.id));
    // Both touches that b receives began at x 300, and the move to 310 must not change that. Touch
    // 1's first drag began at 100, so it would fail here if it leaked to b.
    EXPECT_EQ(e.xStart, 300);
    return true;
  });
  display().dispatchTouch(touchAt(100, 100, Phase::began, 1));
  display().dispatchTouch(touchAt(300, 100, Phase::began, 2));
  display().dispatchTouch(touchAt(300, 100, Phase::moved, 1));  // over b, but focused on a
  display().dispatchTouch(touchAt(310, 100, Phase::moved, 2));
  Event end1 = touchAt(300, 110, Phase::ended, 1);
  display().dispatchTouch(end1);
  display().dispatchTouch(touchAt(300, 100, Phase::ended, 2));
  EXPECT_EQ(display().focus(1), nullptr);  // the focus ended with its touch
  // Same id and same place as the earlier move that went to a, but the focus has been dropped, so
  // the hit test decides and b gets it.
  display().dispatchTouch(touchAt(300, 100, Phase::began, 1));
  EXPECT_EQ(got, (std::vector<std::string>{"a began 1", "b began 2", "a moved 1", "b moved 2", "a ended 1",
                                           "b ended 2", "b began 1"}));
}

TEST_F(TouchTest, FocusedObjectThatLeftTheTreeTakesNothing) {
  auto a = display().newRect(100, 100, 50, 50);
  auto under = display().newRect(100, 100, 50, 50);
  // under was created later and would otherwise lie on top and take the began.
  a->toFront();
  int aGot = 0, underGot = 0, runtimeGot = 0;
  a->addEventListener("touch", [&](Event& e) {
    ++aGot;
    // Focus is set first and the object removed after, so the touch stays bound to something no
    // longer in the tree. Its later events do not fall through to under; they go straight to the
    // runtime.
    display().setFocus(a, e.id);
    a->removeSelf();
    return true;
  });
  under->addEventListener("touch", [&](Event&) { ++underGot; return true; });
  rt->addEventListener("touch", [&](Event&) { ++runtimeGot; return false; });
  display().dispatchTouch(touchAt(100, 100, Phase::began));
  display().dispatchTouch(touchAt(100, 100, Phase::moved));
  display().dispatchTouch(touchAt(100, 100, Phase::ended));
  EXPECT_EQ(aGot, 1);
  EXPECT_EQ(underGot, 0);
  // The moved and the ended. The began was answered true by a and stopped there.
  EXPECT_EQ(runtimeGot, 2);
}

// Relies on multitouch being off unless a test turns it on. Of the seven events sent, the first
// three of touch 2 are dropped.
TEST_F(TouchTest, MultitouchOffKeepsOneTouchLive) {
  auto a = display().newRect(100, 100, 500, 500);
  std::vector<std::string> got;
  a->addEventListener("touch", [&](Event& e) {
    got.push_back(std::string(phaseName(e.phase)) + " " + std::to_string(e.id));
    return true;
  });
  display().dispatchTouch(touchAt(100, 100, Phase::began, 1));
  display().dispatchTouch(touchAt(110, 100, Phase::began, 2));  // ignored while 1 is down
  display().dispatchTouch(touchAt(120, 100, Phase::moved, 2));
  display().dispatchTouch(touchAt(130, 100, Phase::moved, 1));
  display().dispatchTouch(touchAt(130, 100, Phase::ended, 1));
  display().dispatchTouch(touchAt(140, 100, Phase::ended, 2));  // its began was ignored: so is its end
  display().dispatchTouch(touchAt(150, 100, Phase::began, 2));  // now it may start
  EXPECT_EQ(got, (std::vector<std::string>{"began 1", "moved 1", "ended 1", "began 2"}));
}

TEST_F(TouchTest, TouchCarriesItsStartAndTime) {
  auto a = display().newRect(100, 100, 500, 500);
  std::vector<Event> got;
  a->addEventListener("touch", [&](Event& e) {
    // Stores copies, since the event is handed over by reference and is checked after delivery.
    got.push_back(e);
    return true;
  });
  display().dispatchTouch(touchAt(100, 120, Phase::began));
  rt->advance(100);
  display().dispatchTouch(touchAt(140, 160, Phase::moved));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].xStart, 100);
  EXPECT_EQ(got[1].yStart, 120);
  // touchAt sets no time, so this value comes from the runtime clock, which the advance moved to
  // 100.
  EXPECT_EQ(got[1].time, 100);
  EXPECT_EQ(got[1].name, "touch");
}

TEST_F(TouchTest, Taps) {
  auto a = display().newRect(100, 100, 500, 500);
  std::vector<int> taps;
  int touchesSeen = 0;
  a->addEventListener("tap", [&](Event& e) {
    taps.push_back(e.numTaps);
    return true;
  });
  a->addEventListener("touch", [&](Event&) {
    ++touchesSeen;
    return true;  // a touch answered true still makes a tap
  });
  int runtimeTaps = 0;
  rt->addEventListener("tap", [&](Event&) { ++runtimeTaps; return false; });
  auto press = [&](double x0, double y0, double x1, double y1, double holdMs) {
    display().dispatchTouch(touchAt(x0, y0, Phase::began));
    rt->advance(holdMs);
    display().dispatchTouch(touchAt(x1, y1, Phase::ended));
  };
  struct Case {
    const char* name;
    double dx, dy, hold;
    bool tap;
  };
  // Moving by (6, 6) is a distance of about 8.5 and still a tap. The object covers -150 to 350, so
  // the press that moves 30 ends inside it and loses its tap through the distance alone.
  const Case cases[] = {
      {"quick and still", 0, 0, 50, true},  {"moved a little", 6, 6, 100, true},
      {"moved away", 30, 0, 100, false},    {"held too long", 0, 0, 700, false},
  };
  for (const auto& c : cases) {
    taps.clear();
    rt->advance(1000);  // no double taps between cases
    press(200, 200, 200 + c.dx, 200 + c.dy, c.hold);
    EXPECT_EQ(taps.size(), c.tap ? 1u : 0u) << c.name;
  }
  taps.clear();
  rt->advance(1000);
  press(200, 200, 200, 200, 30);
  rt->advance(100);
  // The second press starts 100 ms after the first was released and 5 units away, near enough in
  // time and place to count as tap number 2.
  press(205, 200, 205, 200, 30);
  EXPECT_EQ(taps, (std::vector<int>{1, 2}));
  EXPECT_EQ(runtimeTaps, 0);  // the object answered true
  // A tap nobody takes reaches the runtime.
  press(1000, 700, 1000, 700, 10);
  EXPECT_EQ(runtimeTaps, 1);
  // Four cases and the two presses of the double tap, each with a began and an ended, make 12.
  EXPECT_EQ(touchesSeen, 2 * 6);  // every press but the last, which missed the object
}

}  // namespace
}  // namespace coretest
