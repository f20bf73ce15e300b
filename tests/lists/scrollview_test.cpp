// The vertical scroll container: its ends and spring back, half speed past an end, coasting, taps on its
// content, the module's tracker, content added later, removal, cleanUp and CLEAN.
#include "lists_fixture.hpp"
#include "platform/easing.hpp"

namespace dawnling::listtest {
namespace {

class ScrollViewTest : public ListsTest {
 protected:
  ScrollView1& sv() { return *ScrollView1::load(app()); }
  // A container whose content is one 400-wide rectangle `height` high from its origin down.
  std::shared_ptr<ScrollView> container(double top, double bottom, double height) {
    auto view = sv().create({.top = top, .bottom = bottom});
    // A rectangle is placed by its middle, so half the height puts its upper edge on the
    // container's origin.
    display().newRect(640, height / 2, 400, height, view.get());
    return view;
  }
  // Press at (640, y), move by dy in one frame, rest a frame (the tracker then measures 0), release.
  void dragAndRest(double y, double dy) {
    touch(640, y, Phase::began);
    step();
    touch(640, y + dy, Phase::moved);
    step();
    // The first step measures the move itself; only this second one finds the finger at rest.
    // Without it the release would start coasting.
    step();
    touch(640, y + dy, Phase::ended);
  }
};

TEST_F(ScrollViewTest, ContainerThatFitsSpringsBackToTopIn100msUnlessItRestsBetweenItsEnds) {
  struct Case {
    double top, bottom, height, dy, moved, end;
  };
  // The speed depends on where y stands before the move: from 350, which is still an end, a drag
  // of -20 counts in full and gives 330, although that is past D = 340.
  const std::vector<Case> cases = {
      // D = 620 >= 0 and above top: every y is beyond an end, so drags go at half speed.
      {0, 0, 100, 30, 15, 0},
      {0, 0, 100, -30, -15, 0},
      // D = 340 <= top 350: between the ends it follows one to one, and rests where it is let go.
      {350, 20, 360, -6, 344, 344},
      {350, 20, 360, -20, 330, 350},
      {350, 20, 360, 20, 370, 350},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("top " + std::to_string(c.top) + " dy " + std::to_string(c.dy));
    auto view = container(c.top, c.bottom, c.height);
    EXPECT_EQ(view->y, c.top);
    touch(640, c.top + 20, Phase::began);
    step();
    touch(640, c.top + 20 + c.dy, Phase::moved);
    EXPECT_DOUBLE_EQ(view->y, c.moved);
    step();
    step();
    touch(640, c.top + 20 + c.dy, Phase::ended);
    step();
    // Let go between its ends the container needs no tween, so one is looked for only where it has
    // to travel.
    if (c.end != c.moved) {
      ASSERT_TRUE(view->tween && view->tween->live());
      // Five frames of 10 ms are half of the 100 ms, so it must still be on its way; the next five
      // bring it exactly to the end.
      steps(5);
      EXPECT_NE(view->y, c.end);
      steps(5);
    }
    EXPECT_DOUBLE_EQ(view->y, c.end);
    EXPECT_FALSE(view->coasting());
    // Removed so that the next case's touches land on its own container.
    view->removeSelf();
  }
}

TEST_F(ScrollViewTest, PastTheUpperEndAFingerMoveOfHundredMovesItFiftyAndItEasesBackIn100ms) {
  auto view = container(0, 0, 2000);
  touch(640, 100, Phase::began);
  step();
  touch(640, 200, Phase::moved);
  // The move starts on the end itself, so it counts in full; the next starts at 100, past the end,
  // and only half of it counts.
  EXPECT_EQ(view->y, 100);
  step();
  touch(640, 300, Phase::moved);
  EXPECT_EQ(view->y, 150);
  step();
  // 50 points in 10 ms are 5 per ms, and the first coasting frame takes that down to 4.5.
  touch(640, 300, Phase::ended);  // measured 50 points in the last 10 ms
  step();
  EXPECT_EQ(view->y, 195);  // floor(150 + 4.5 * 10): past the upper end, the spring back starts
  EXPECT_FALSE(view->coasting());
  steps(5);
  // Half way in time outQuad has covered three quarters of the way: 195 - 146.25 = 48.75.
  EXPECT_DOUBLE_EQ(view->y, platform::easing::outQuad(50, 100, 195, -195));
  steps(5);
  EXPECT_DOUBLE_EQ(view->y, 0);
}

TEST_F(ScrollViewTest, FlickCoastsWithTheReleaseVelocityDecayingEveryFrameAndStopsOnAWholePoint) {
  auto view = container(0, 0, 4000);
  drag(640, 400, 0, -60, 2);
  // Two moves of 30 points, one for each frame of 10 ms; the speed is that of the last frame.
  EXPECT_DOUBLE_EQ(view->velocity, -3);
  // Each frame multiplies v by 0.9, adds ten times v and rounds down: -87 - 24.3 = -111.3 becomes
  // -112, and the next frame starts from there.
  const std::vector<double> expected = {-87, -112, -134};  // v = -2.7, -2.43, -2.187
  for (double y : expected) {
    step();
    EXPECT_EQ(view->y, y);
  }
  int frames = 0;
  double last = view->y;
  // The limit ends the loop if coasting never stops; the check after it then fails.
  while (view->coasting() && frames < 500) {
    step();
    ++frames;
    EXPECT_TRUE(whole(view->y));
    EXPECT_LE(view->y, last);
    last = view->y;
  }
  EXPECT_FALSE(view->coasting());
  EXPECT_EQ(view->velocity, 0);
  EXPECT_GT(frames, 40);
  steps(5);
  EXPECT_EQ(view->y, last);
}

TEST_F(ScrollViewTest, CoastingPastTheLowerEndStopsAtOnceAndEasesBackToItIn100ms) {
  auto view = container(0, 0, 1000);  // D = -280
  drag(640, 600, 0, -250);            // v = -25 points per ms
  step();
  // The first frame already runs at -22.5 points per ms, so it adds -225 and overshoots the end at
  // -280. The spring back then takes the place of coasting.
  EXPECT_EQ(view->y, -250 - 225);
  EXPECT_FALSE(view->coasting());
  steps(10);
  EXPECT_DOUBLE_EQ(view->y, -280);
}

TEST_F(ScrollViewTest, PressDuringCoastingOrASpringBackStopsTheContainerWhereItIs) {
  auto view = container(0, 0, 4000);
  drag(640, 400, 0, -60, 2);
  steps(3);
  ASSERT_TRUE(view->coasting());
  const double y = view->y;
  touch(640, 400, Phase::began);
  steps(10);
  EXPECT_EQ(view->y, y);
  EXPECT_FALSE(view->coasting());
  touch(640, 400, Phase::ended);
  // Time enough to show up any leftover motion before the second half. The container is then still
  // between its ends, so the next drag of 300 starts at full speed and carries it past the upper
  // one.
  steps(60);
  // Dragged past the upper end and let go: stopped half way back.
  dragAndRest(300, 300);
  step();
  // The step before starts the spring back; these four take it 40 ms into its 100.
  steps(4);
  ASSERT_TRUE(view->tween && view->tween->live());
  const double halfway = view->y;
  touch(640, 300, Phase::began);
  steps(10);
  EXPECT_EQ(view->y, halfway);
  touch(640, 300, Phase::ended);
}

TEST_F(ScrollViewTest, TapOnContentReachesItsOwnListenerWhileTheContainerHoldsTheTouch) {
  auto view = container(0, 0, 2000);
  auto thumb = display().newRect(300, 300, 200, 150, view.get());
  int taps = 0, fellThrough = 0;
  thumb->addEventListener("tap", [&](platform::Event&) {
    ++taps;
    return true;
  });
  // Counts touches that nothing on the display consumed.
  rt().addEventListener("touch", [&](platform::Event&) {
    ++fellThrough;
    return false;
  });
  touch(300, 300, Phase::began);
  EXPECT_TRUE(view->isFocus) << "a touch on the thumbnail reaches the container";
  EXPECT_EQ(display().focus(0), view);
  step();
  touch(300, 300, Phase::ended);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(fellThrough, 0) << "the container consumes every touch";
  drag(300, 300, 0, -50);
  EXPECT_EQ(taps, 1) << "a drag is no tap";
  EXPECT_EQ(view->y, -50);
}

TEST_F(ScrollViewTest, FirstPressSwitchesMultitouchOff) {
  auto view = container(0, 0, 2000);
  display().multitouch = true;
  touch(640, 100, Phase::began);
  EXPECT_FALSE(display().multitouch);
  touch(640, 100, Phase::ended);
  EXPECT_FALSE(display().multitouch);
}

TEST_F(ScrollViewTest, ContentInsertedLaterCountsAtOnceForTheEnds) {
  auto view = container(0, 0, 100);
  touch(640, 50, Phase::began);
  step();
  touch(640, 20, Phase::moved);
  EXPECT_EQ(view->y, -15) << "short content: beyond its lower end, half speed";
  display().newRect(640, 1000, 400, 2000, view.get());  // now 2000 high: -15 lies between the ends
  step();
  // Two frames, so that the release comes with no speed and a change of y could only be a spring
  // back. The lower end is now 720 - 2000 = -1280.
  step();
  touch(640, 20, Phase::ended);
  steps(20);
  EXPECT_EQ(view->y, -15);
}

TEST_F(ScrollViewTest, OlderContainerIsDraggedButNeverCoastsAndStillSpringsBack) {
  auto older = container(0, 0, 4000);
  auto newer = sv().create({.top = 0, .bottom = 0});
  display().newRect(640, 2000, 400, 4000, newer.get());
  newer->x = 2000;  // out of the way: touches land on the older one
  drag(640, 400, 0, -60, 2);
  EXPECT_EQ(older->y, -60);
  EXPECT_EQ(older->velocity, 0) << "the tracker measures the container made last";
  steps(5);
  EXPECT_EQ(older->y, -60);
  EXPECT_FALSE(older->coasting());
  // From -60 this goes to 140, past the upper end. The spring back doesn't need the tracker, so
  // the older container has it too.
  dragAndRest(300, 200);
  // One frame to start the spring back, ten to run it and one to spare.
  steps(12);
  EXPECT_DOUBLE_EQ(older->y, 0);
}

TEST_F(ScrollViewTest, ContainerRemovedFromTheDisplayStopsCoastingAndLetsGoOfItsTouch) {
  std::weak_ptr<ScrollView> weak;
  {
    // The block ends the test's own references, so that the weak pointer can show whether anything
    // else still holds the container.
    auto scene = display().newGroup();
    auto view = container(0, 0, 4000);
    scene->insert(view);
    weak = view;
    view->addScrollBar();
    drag(640, 400, 0, -60, 2);
    steps(2);
    ASSERT_TRUE(view->coasting());
    const double y = view->y;
    // The container goes with its parent and isn't removed directly; its coasting and its scroll
    // bar must end all the same.
    scene->removeSelf();
    EXPECT_FALSE(view->coasting());
    EXPECT_FALSE(view->scrollBar);
    steps(10);
    EXPECT_EQ(view->y, y);
  }
  steps(2);
  EXPECT_TRUE(weak.expired());
  auto held = container(0, 0, 4000);
  touch(640, 400, Phase::began);
  step();
  // Removed with the finger still down: the focus has to be given up at once, and the rest of that
  // touch must not move it.
  held->removeSelf();
  EXPECT_FALSE(held->isFocus);
  EXPECT_EQ(display().focus(0), nullptr);
  touch(640, 300, Phase::moved);
  touch(640, 300, Phase::ended);
  steps(5);
  EXPECT_EQ(held->y, 0);
  EXPECT_FALSE(held->coasting());
}

TEST_F(ScrollViewTest, CleanUpStopsListeningAndCoastingAndCLEANEndsTheContainerButNotTheModule) {
  auto view = container(0, 0, 4000);
  view->addScrollBar();
  drag(640, 400, 0, -60, 2);
  steps(2);
  ASSERT_TRUE(view->coasting());
  view->cleanUp();
  EXPECT_FALSE(view->coasting());
  EXPECT_FALSE(view->scrollBar);
  const double y = view->y;
  drag(640, 400, 0, -100);
  steps(5);
  EXPECT_EQ(view->y, y) << "no longer listening";
  EXPECT_EQ(view->numChildren(), 1u) << "the content stays";

  // The cleaned-up container is still on the display, but it no longer takes touches from those
  // made after it.
  auto other = container(0, 0, 4000);
  other->CLEAN();
  drag(640, 400, 0, -100);
  EXPECT_EQ(other->y, 0);
  auto next = container(0, 0, 4000);  // the module still makes containers
  drag(640, 400, 0, -100, 2);
  EXPECT_EQ(next->y, -100);
  step();
  EXPECT_TRUE(next->coasting());
}

TEST_F(ScrollViewTest, ScrollBarShowsTheVisibleShareAndFollowsTheContainer) {
  auto view = container(10, 100, 2000);
  view->addScrollBar();
  ASSERT_TRUE(view->scrollBar);
  // Here visible is 610, so h is about 359.9 and yRatio about 0.18.
  const double visible = 720 - 10 - 100, h = visible * 2000 / (2 * 2000 - visible);
  EXPECT_DOUBLE_EQ(view->scrollBar->height(), h);
  EXPECT_DOUBLE_EQ(view->scrollBar->x, 1280 - 8);
  EXPECT_DOUBLE_EQ(view->scrollBar->y, h / 2 + 10);
  EXPECT_DOUBLE_EQ(view->yRatio, h / 2000);
  touch(640, 400, Phase::began);
  step();
  touch(640, 100, Phase::moved);
  // The bar moves against the container: y went from 10 to -290, so the bar goes down by 290 *
  // yRatio, about 52, to about 242.
  EXPECT_DOUBLE_EQ(view->scrollBar->y, 290 * view->yRatio + h / 2 + 10);
  touch(640, 100, Phase::ended);
}

}  // namespace
}  // namespace dawnling::listtest
