// The horizontal momentum lists: placing, taps, coasting, spring backs, scrollTo, the five members, two lists
// of one module, cleanUp and lists that leave the display.
#include <functional>

#include "lists_fixture.hpp"
#include "platform/easing.hpp"
#include "platform/tween.hpp"

namespace dawnling::listtest {
namespace {

// Looks an item up by id and not by child position, because each entry is inserted behind the
// earlier ones, so child order runs opposite to id order. Children that are not list items are
// skipped. An id that is absent gives null, and the tests dereference the result directly, so they
// must ask only for ids the list holds.
std::shared_ptr<ListItem> item(const ListView& list, int id) {
  for (const auto& c : list.children())
    if (auto it = std::dynamic_pointer_cast<ListItem>(c); it && it->id == id) return it;
  return nullptr;
}

// Builds lists for any of the horizontal members in one way, so that a test can run the same steps
// over several modules and differ only in the numbers it expects.
class HorizontalTest : public ListsTest {
 protected:
  // Copies the strip's pictures into the temporary folder as icon1.png, icon2.png, ... for the web list.
  std::vector<std::string> tempIcons(int n) {
    std::vector<std::string> names;
    const auto& tmp = app().files().dir(platform::Dir::Temporary);
    // The folder has to exist before the loop, since copy_file creates no directories.
    std::filesystem::create_directories(tmp);
    for (int i = 1; i <= n; ++i) {
      names.push_back("icon" + std::to_string(i) + ".png");
      // thumbs(i).back() is the i-th strip picture. A test may build several web lists in one run,
      // so the same names are copied again; without overwrite_existing the second copy would
      // throw.
      std::filesystem::copy_file(app().files().path(thumbs(i).back(), platform::Dir::Resource),
                                 tmp + "/" + names.back(), std::filesystem::copy_options::overwrite_existing);
    }
    return names;
  }
  // A list of n thumbnails that records the ids of its taps, at y 300.
  std::shared_ptr<ListView> build(MomentumList& m, int n, std::vector<int>* taps = nullptr, double bottom = 48) {
    ListParams p;
    // The module's own configuration decides where its names are looked up, so the data must match
    // it: bare file names for the temporary folder, resource paths otherwise.
    p.data = m.config().pictureFrom == MomentumConfig::Folder::Temporary ? tempIcons(n) : thumbs(n);
    p.bottom = bottom;
    // Without a taps vector the list has no release handler at all. With one, the handler keeps
    // the bare pointer, so the vector must live for as long as the list can receive touches.
    if (taps)
      p.onRelease = [taps](platform::Event&, ListItem& it) {
        taps->push_back(it.id);
        return true;
      };
    auto list = m.newList(p);
    list->y = 300;
    return list;
  }
  // The middle of an item's picture on the screen.
  platform::Point at(const ListView& list, int id) { return middle(*item(list, id)->default_); }
};

TEST_F(HorizontalTest, MembersPlaceTheirItemsFromTheirFirstXWithTheirGap) {
  struct Case {
    const char* name;
    double first, second, third;
  };
  // The pictures are 180 wide, so the distance between neighbours is 180 plus the gap: 65 + 180 +
  // 60 = 305 for scrollClass, 0 + 180 + 20 = 200 for horizontalscroll, and 110 + 180 + 20 = 310
  // for the web lists.
  const Case cases[] = {
      {"scrollClass", 65, 305, 545},
      {"horizontalscroll", 0, 200, 400},
      {"horizontalscrollRecording", 0, 200, 400},
      {"horizontalscrollWeb", 110, 310, 510},
      {"horizontalscrollWebOffline", 110, 310, 510},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& m = horizontalModule(app(), c.name);
    auto list = build(m, 3);
    ASSERT_EQ(list->numChildren(), 3u);
    // Each entry goes behind the ones before it: the first is drawn frontmost.
    EXPECT_EQ(std::dynamic_pointer_cast<ListItem>(list->child(2))->id, 1);
    EXPECT_EQ(item(*list, 1)->x, c.first);
    EXPECT_EQ(item(*list, 2)->x, c.second);
    EXPECT_EQ(item(*list, 3)->x, c.third);
    // In a horizontal list top is the x of the left end, and bottom is the margin kept at the
    // right end.
    EXPECT_EQ(list->top, 20);
    EXPECT_EQ(list->bottom, 48);
    EXPECT_EQ(list->x, 0);
    EXPECT_EQ(m.currentList(), list);
    // The picture's left edge on the item's origin, its middle at the origin's height; the hit rectangle 25
    // wider, centred on the picture's top-left corner, nearly transparent.
    auto it = item(*list, 2);
    const auto pb = it->default_->contentBounds();
    EXPECT_DOUBLE_EQ(pb.xMin, c.second);
    EXPECT_DOUBLE_EQ(pb.width(), 180);
    EXPECT_DOUBLE_EQ((pb.yMin + pb.yMax) / 2, 300);
    ASSERT_TRUE(it->hit);
    EXPECT_EQ(it->hit->name, "hit");
    // 180 + 25 = 205. Centred on the corner at (0, -60), the rectangle reaches from -102.5 to
    // 102.5 sideways and from -120 to 0 in height, so it covers only the upper left part of the
    // picture and sticks out beyond it.
    EXPECT_DOUBLE_EQ(it->hit->width(), 205);
    EXPECT_DOUBLE_EQ(it->hit->height(), 120);
    EXPECT_DOUBLE_EQ(it->hit->x, 0);
    EXPECT_DOUBLE_EQ(it->hit->y, -60);
    EXPECT_DOUBLE_EQ(it->hit->alpha, 0.01);
    EXPECT_EQ(it->data.text, m.config().pictureFrom == MomentumConfig::Folder::Temporary ? "icon2.png"
                                                                                       : "art/UI/story2free.png");
    for (int id = 1; id <= 3; ++id) {
      auto pic = std::dynamic_pointer_cast<platform::Image>(item(*list, id)->default_);
      ASSERT_TRUE(pic);
      EXPECT_TRUE(pic->pixels) << "picture " << id << " loaded";
    }
    list->cleanUp();
  }
}

TEST_F(HorizontalTest, ReleaseIsATapOnlyInsideThePictureAfterLessThanTenPointsSideways) {
  struct Case {
    double dx, dy;
    bool tap;
  };
  const std::vector<Case> cases = {
      {9, 0, true},   {10, 0, false}, {-9, 0, true}, {-10, 0, false},
      {0, 50, true},  // vertical moves do not matter while the finger ends inside the picture
      {0, 70, false},  // below the picture
  };
  // The list moves sideways with the finger, so the picture stays under it and only the ten point
  // limit can refuse the tap. It does not move vertically: 50 down from the middle is still within
  // the picture's half height of 60, and 70 is not.
  for (const auto& c : cases) {
    SCOPED_TRACE("dx " + std::to_string(c.dx) + " dy " + std::to_string(c.dy));
    std::vector<int> taps;
    auto list = build(*app().scrollVariable, 5, &taps);
    const auto p = at(*list, 2);
    touch(p.x, p.y, Phase::began);
    step();
    touch(p.x + c.dx, p.y + c.dy, Phase::moved);
    step();
    EXPECT_EQ(list->x, c.dx) << "the list follows the finger one to one";
    touch(p.x + c.dx, p.y + c.dy, Phase::ended);
    EXPECT_EQ(taps, c.tap ? std::vector<int>{2} : std::vector<int>{});
    // The list is emptied and taken off the display so that the next case's touches can meet only
    // its own list.
    list->cleanUp();
    list->removeSelf();
  }
}

TEST_F(HorizontalTest, PressOnTheHitRectangleLeftOfAPictureDragsButNeverTaps) {
  std::vector<int> taps;
  auto list = build(*app().scrollVariable, 5, &taps);
  // Between pictures 1 and 2, in the upper half: only item 2's hit rectangle is there.
  const double x = 300, y = 270;
  // Picture 1 ends at 65 + 180 = 245 and picture 2 starts at 305. Item 2's hit rectangle spans
  // 202.5 to 407.5 sideways and 180 to 300 in height, so (300, 270) lies in it but in neither
  // picture.
  touch(x, y, Phase::began);
  touch(x, y, Phase::ended);
  EXPECT_TRUE(taps.empty());
  drag(x, y, -40, 0);
  EXPECT_EQ(list->x, -40);
  EXPECT_TRUE(taps.empty());
}

TEST_F(HorizontalTest, InTheStripATapOnTheFifthPictureReportsItemFive) {
  std::vector<int> taps;
  auto list = build(*app().scrollVariable, 10, &taps);
  // Item 5 starts at 65 + 4 * 240 = 1025, so its middle at 1115 is still on the 1280 wide screen
  // without any scrolling.
  const auto p = at(*list, 5);
  touch(p.x, p.y, Phase::began);
  step();
  touch(p.x, p.y, Phase::ended);
  EXPECT_EQ(taps, std::vector<int>{5});
}

TEST_F(HorizontalTest, FlickCoastsWithTheReleaseVelocityDecayingEveryFrameAndStopsOnAWholePoint) {
  auto& m = *app().hScrollViewGlobal;
  auto list = build(m, 10);
  const auto p = at(*list, 3);
  drag(p.x, p.y, -100, 0, 2);  // 50 points every 10 ms
  EXPECT_EQ(list->x, -100);
  // The velocity is in points per millisecond, taken from the last frame before the release: -50 /
  // 10.
  EXPECT_DOUBLE_EQ(m.velocity, -5);
  // The velocity is multiplied by 0.9 before each move. In the second frame that gives -145 - 40.5
  // = -185.5, which rounds down to -186; the third goes on from the rounded -186, so the rounding
  // adds up.
  const std::vector<double> expected = {-145, -186, -223};  // floor(x + v * 10) with v = -4.5, -4.05, -3.645
  for (double x : expected) {
    step();
    EXPECT_EQ(list->x, x);
  }
  EXPECT_NEAR(m.velocity, -3.645, 1e-12);
  double last = list->x;
  int frames = 0, creeping = 0;
  // The frame limit ends the loop should the coasting never stop, and the check after it then
  // fails instead of hanging the run. Ten pictures put the right end at -850.5, far enough away
  // for the list to come to rest by itself.
  while (m.running(Step::Coast) && frames < 500) {
    step();
    ++frames;
    EXPECT_TRUE(whole(list->x));
    EXPECT_LE(list->x, last);
    // Moving left it creeps one point per frame while |v| * dt < 1, since each step rounds down.
    if (std::fabs(m.velocity) * 10 < 1 && m.velocity != 0) {
      // From a whole x, any move of less than one point to the left rounds down to the next whole
      // point. The frame that sets the velocity to 0 is left out, since it is the one that ends
      // the motion.
      EXPECT_EQ(list->x, last - 1);
      ++creeping;
    }
    last = list->x;
  }
  EXPECT_FALSE(m.running(Step::Coast));
  EXPECT_EQ(m.velocity, 0);
  // 5 * 0.9^38 is about 0.09, so the creeping begins near the 38th frame and lasts until the
  // velocity is small enough to be set to 0.
  EXPECT_GT(creeping, 10);
  EXPECT_GT(frames, 40);
  steps(10);
  EXPECT_EQ(list->x, last) << "stopped";
}

TEST_F(HorizontalTest, CoastingPastTheLeftEndEasesBackToTopIn400ms) {
  auto& m = *app().hScrollViewGlobal;
  auto list = build(m, 10);
  const auto p = at(*list, 3);
  drag(p.x, p.y, 30, 0);  // v = 3 points per ms
  step();                 // v = 2.7: x = floor(30 + 27) = 57 > top
  EXPECT_EQ(list->x, 57);
  EXPECT_FALSE(m.running(Step::Coast));
  EXPECT_EQ(m.velocity, 0);
  ASSERT_TRUE(list->tween && list->tween->live());
  steps(20);
  // Half way through the time, outQuad has covered three quarters of the way: 57 - 0.75 * 37 =
  // 29.25. The spring back is therefore not tied to whole points as coasting is.
  EXPECT_DOUBLE_EQ(list->x, platform::easing::outQuad(200, 400, 57, 20 - 57));
  steps(20);
  EXPECT_DOUBLE_EQ(list->x, 20);
  steps(5);
  EXPECT_DOUBLE_EQ(list->x, 20);
}

TEST_F(HorizontalTest, ReleasedBeyondTheRightEndSpringsBackToIt) {
  auto& m = *app().hScrollViewGlobal;
  auto list = build(m, 10);
  const double right = 1280 - list->width() - 48;
  // The last picture ends at 9 * 200 + 180 = 1980, and the first item's hit rectangle reaches
  // 102.5 left of the list's origin. That overhang counts towards the width, so the right end is
  // -850.5.
  EXPECT_DOUBLE_EQ(right, 1280 - (1980 + 102.5) - 48);
  const auto p = at(*list, 9);
  touch(p.x, p.y, Phase::began);
  step();
  touch(p.x - 1000, p.y, Phase::moved);
  step();
  step();  // the finger rests: the tracker measures 0
  touch(p.x - 1000, p.y, Phase::ended);
  // The end check is made by the frame after the release, not by the release itself. The list is
  // then still at -1000, 149.5 points beyond its end, with the tween just started.
  step();
  EXPECT_EQ(list->x, -1000);
  ASSERT_TRUE(list->tween && list->tween->live());
  steps(40);
  EXPECT_DOUBLE_EQ(list->x, right);
}

TEST_F(HorizontalTest, ListThatFitsSpringsBackToItsLeftEndFromEitherSideAndRestsBetweenItsEnds) {
  struct Case {
    double bottom, dx, end;
  };
  // Two pictures: the list is 482.5 wide, so its right end R = 1280 - 482.5 - bottom is not negative.
  const std::vector<Case> cases = {
      {48, -100, 20},  // x < R: back to the left end
      {48, 150, 20},   // x > top
      {780, 18, 18},   // R = 17.5 <= x <= top: stays
      {780, 10, 20},   // x < R, R >= 0
  };
  // With bottom 48, R = 1280 - 482.5 - 48 = 749.5, far right of top, so no x satisfies both ends
  // and the left one wins. With bottom 780, R = 17.5 leaves the narrow range from 17.5 to 20 in
  // which the list may rest.
  for (const auto& c : cases) {
    SCOPED_TRACE("bottom " + std::to_string(c.bottom) + " dx " + std::to_string(c.dx));
    auto& m = *app().hScrollViewGlobal;
    auto list = build(m, 2, nullptr, c.bottom);
    const auto p = at(*list, 1);
    touch(p.x, p.y, Phase::began);
    step();
    touch(p.x + c.dx, p.y, Phase::moved);
    step();
    step();
    touch(p.x + c.dx, p.y, Phase::ended);
    // One frame starts the spring back and forty carry it through its 400 ms; the others are
    // slack.
    steps(45);
    EXPECT_DOUBLE_EQ(list->x, c.end);
    EXPECT_FALSE(m.running(Step::Coast));
    list->cleanUp();
    list->removeSelf();
  }
}

TEST_F(HorizontalTest, PressDuringASpringBackStopsTheListWhereItIs) {
  auto& m = *app().hScrollViewGlobal;
  auto list = build(m, 10);
  const auto p = at(*list, 3);
  drag(p.x, p.y, 30, 0);
  step();
  steps(10);
  // After 100 of the 400 ms the list is near 57 - 0.4375 * 37 = 40.8, clearly between both limits
  // below.
  const double held = list->x;
  EXPECT_GT(held, 20);
  EXPECT_LT(held, 57);
  // The picture has moved since the first press, so its middle is taken anew.
  const auto q = at(*list, 3);
  touch(q.x, q.y, Phase::began);
  // These 300 ms would be enough for the tween to finish if the press had not cancelled it.
  steps(30);
  EXPECT_EQ(list->x, held);
  EXPECT_FALSE(list->tween->live());
  touch(q.x, q.y, Phase::ended);
}

TEST_F(HorizontalTest, ScrollToMovesAtOnePointPerMsAndEndsExactlyOnTheGoal) {
  struct Case {
    double d, frameMs;
  };
  // A 60 Hz frame is no whole number of milliseconds, so it exercises the rounding. With d = 7 a
  // single 10 ms frame would carry the list 10 points, yet it must end on 292 and not on 295.
  const std::vector<Case> cases = {{-300, 10}, {-300, 1000.0 / 60}, {250, 1000.0 / 60}, {7, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE("d " + std::to_string(c.d) + " frame " + std::to_string(c.frameMs));
    auto m = HorizontalscrollRecording::load(app());
    auto list = build(*m, 10);
    list->x = 285;  // the recorder moves its strip right after building it
    const double goal = 285 + c.d;
    // The cases share one running clock, so time is measured from here and not from zero.
    const double begun = now();
    // The argument is a distance from the current x, unlike in the vertical list, where scrollTo
    // takes the goal itself.
    list->scrollTo(c.d);
    int frames = 0;
    while (m->running(Step::ScrollTo) && now() - begun < 1000) {
      step(c.frameMs);
      ++frames;
      // Only the frames on the way are checked here. The last one puts the list on the goal, which
      // need not fit the pace.
      if (m->running(Step::ScrollTo)) {
        EXPECT_TRUE(whole(list->x));
        // At 1 point per ms; each step rounds down, which can cost up to a point per frame.
        EXPECT_NEAR(list->x, 285 + (c.d < 0 ? -1 : 1) * (now() - begun), frames);
      }
    }
    EXPECT_EQ(list->x, goal);
    EXPECT_LE(now() - begun, std::fabs(c.d) + 2 * c.frameMs);
    // scrollTo uses the module's own velocity as its speed, without a sign even when moving left,
    // and leaves it at 1 when it is done.
    EXPECT_EQ(m->velocity, 1);
    list->cleanUp();
    list->removeSelf();
  }
}

TEST_F(HorizontalTest, ScrollToZeroMovesNothingAndLeavesNoStepRunning) {
  auto m = HorizontalscrollRecording::load(app());
  auto list = build(*m, 10);
  list->x = 285;
  list->scrollTo(0);
  // Checked before any frame has run: a distance of 0 must not even start the step.
  EXPECT_FALSE(m->running(Step::ScrollTo));
  steps(5);
  EXPECT_EQ(list->x, 285);
}

TEST_F(HorizontalTest, PressDoesNotStopAScrollToAndASecondOneReplacesTheGoal) {
  auto m = HorizontalscrollRecording::load(app());
  std::vector<int> taps;
  auto list = build(*m, 10, &taps);
  list->scrollTo(-300);
  steps(5);
  EXPECT_EQ(list->x, -50);
  // Taken while the list is at -50. This member does not follow the finger, so the press can
  // neither drag the list nor disturb the pace of 10 points per frame.
  const auto p = at(*list, 2);
  touch(p.x, p.y, Phase::began);
  steps(5);
  EXPECT_EQ(list->x, -100);
  touch(p.x, p.y, Phase::ended);
  // The distance counts from where the list is now and not from the old goal of -300. The 100
  // points take ten frames, so fifteen leave room to spare.
  list->scrollTo(100);  // from -100 to 0
  steps(15);
  EXPECT_EQ(list->x, 0);
  EXPECT_FALSE(m->running(Step::ScrollTo));
}

TEST_F(HorizontalTest, EachMemberFollowsCoastsAndMeasuresAsItsTableSays) {
  struct Case {
    const char* name;
    bool follows, coasts, measures;
  };
  const Case cases[] = {
      {"scrollClass", true, true, true},
      {"horizontalscroll", true, true, true},
      {"horizontalscrollRecording", false, false, true},
      {"horizontalscrollWeb", true, true, true},
      {"horizontalscrollWebOffline", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& m = horizontalModule(app(), c.name);
    std::vector<int> taps;
    auto list = build(m, 10, &taps);
    const auto p = at(*list, 3);
    drag(p.x, p.y, -100, 0, 2);
    EXPECT_EQ(list->x, c.follows ? -100 : 0);
    // The recording member measures too but gets 0, because the measurement is of the list's
    // movement and not of the finger's, and its list stays put. The offline member moves but takes
    // no measurement.
    EXPECT_EQ(m.velocity, c.measures ? (c.follows ? -5 : 0) : 0);
    steps(3);
    // Three coasting frames take a list from -100 to about -223, well past -200.
    if (c.coasts)
      EXPECT_LT(list->x, -200);
    else
      EXPECT_EQ(list->x, c.follows ? -100 : 0);
    // Lets the coasting die out, so that the tap below presses a list at rest.
    steps(100);
    // A tap still reaches the item, whether or not the list moves.
    const auto q = at(*list, 5);
    touch(q.x, q.y, Phase::began);
    touch(q.x, q.y, Phase::ended);
    // Exactly one entry also shows that the drag of 100 points before it was not taken for a tap.
    EXPECT_EQ(taps, std::vector<int>{5});
    list->cleanUp();
    list->removeSelf();
  }
}

TEST_F(HorizontalTest, OfflineListSpringsBackFromBeyondAnEndThoughItNeverCoasts) {
  auto m = HorizontalscrollWebOffline::load(app());
  ListParams p;
  p.data = {"art/offlineIcons/1.png", "art/offlineIcons/2.png", "art/offlineIcons/3.png", "art/offlineIcons/4.png"};
  auto list = m->newList(p);
  list->y = 300;
  const auto q = middle(*item(*list, 2)->default_);
  // Ends 200 points right of the start, far beyond the left end at 20. The release must still lead
  // to the end check, even though this member has no velocity to coast with.
  drag(q.x, q.y, 200, 0, 4);
  steps(45);
  EXPECT_DOUBLE_EQ(list->x, 20);
}

TEST_F(HorizontalTest, WithTwoListsOfOneModuleADragOnTheOlderMovesTheNewerAndTapsStayWithTheirItems) {
  auto& m = *app().hScrollViewGlobal;
  std::vector<int> tapsA, tapsB;
  ListView* tappedList = nullptr;
  // The lists stand at y 150 and 500, far enough apart for a touch to meet only one of them.
  auto a = build(m, 10, &tapsA);
  a->y = 150;
  ListParams pb;
  pb.data = thumbs(10);
  pb.onRelease = [&](platform::Event&, ListItem& it) {
    tapsB.push_back(it.id);
    // The item's parent tells which list the tap came through; the ids alone would be the same in
    // both.
    tappedList = dynamic_cast<ListView*>(it.parentRaw());
    return true;
  };
  auto b = m.newList(pb);
  b->y = 500;
  EXPECT_EQ(m.currentList(), b);
  const auto p = at(*a, 2);
  // The touch lands on an item of the older list, but the module moves its current list, which is
  // the one built last. Handlers belong to the items, so the taps below are still told apart.
  drag(p.x, p.y, -60, 0);
  EXPECT_EQ(a->x, 0);
  EXPECT_EQ(b->x, -60);
  // Waits until the newer list has stopped coasting, so that the next presses start from rest.
  steps(100);
  const auto q = at(*a, 4);
  touch(q.x, q.y, Phase::began);
  touch(q.x, q.y, Phase::ended);
  EXPECT_EQ(tapsA, std::vector<int>{4});
  EXPECT_TRUE(tapsB.empty());
  const auto r = at(*b, 2);
  touch(r.x, r.y, Phase::began);
  touch(r.x, r.y, Phase::ended);
  EXPECT_EQ(tapsB, std::vector<int>{2});
  EXPECT_EQ(tappedList, b.get());
  const auto s = at(*b, 2);
  drag(s.x, s.y, -60, 0);
  step();
  ASSERT_TRUE(m.running(Step::Coast));
  // The steps belong to the module and not to a list, so cleaning up the older list ends the
  // coasting of the newer one.
  a->cleanUp();  // either list's cleanUp stops the module's steps
  EXPECT_FALSE(m.running(Step::Coast));
}

TEST_F(HorizontalTest, CleanUpDuringCoastingStopsItAndEmptiesTheList) {
  auto& m = *app().hScrollViewGlobal;
  auto list = build(m, 10);
  // Gives cleanUp a scroll bar to remove as well.
  list->addScrollBar();
  const auto p = at(*list, 3);
  drag(p.x, p.y, -100, 0, 2);
  steps(2);
  ASSERT_TRUE(m.running(Step::Coast));
  const double x = list->x;
  list->cleanUp();
  for (auto s : {Step::ScrollTo, Step::Coast, Step::Track, Step::Highlight, Step::Header})
    EXPECT_FALSE(m.running(s));
  EXPECT_EQ(list->numChildren(), 0u);
  EXPECT_FALSE(list->scrollBar);
  // The module's sbY still holds a value after the bar is gone.
  ASSERT_TRUE(m.sbY);
  steps(10);
  // cleanUp empties the list but does not move it back, and no leftover step moves it afterwards.
  EXPECT_EQ(list->x, x);
  EXPECT_EQ(m.currentList(), list) << "a plain cleanUp keeps the list current";
  list->cleanUp();  // again: nothing left to do
  EXPECT_EQ(list->numChildren(), 0u);
}

TEST_F(HorizontalTest, ListRemovedFromTheDisplayStopsItsStepsAndIsReleased) {
  auto& m = *app().hScrollViewGlobal;
  std::weak_ptr<ListView> weak;
  {
    // The list sits inside a group, as in a scene, so it leaves the display with its parent and
    // removeSelf is not called on the list itself.
    auto holder = display().newGroup();
    auto list = build(m, 10);
    holder->insert(list);
    list->addScrollBar();
    // Holds the bar beyond its removal, so that it can still be asked whether it is in the tree.
    auto bar = list->scrollBar;
    weak = list;
    const auto p = at(*list, 3);
    drag(p.x, p.y, -100, 0, 2);
    steps(2);
    ASSERT_TRUE(m.running(Step::Coast));
    const double x = list->x;
    holder->removeSelf();  // the scene goes without calling cleanUp
    for (auto s : {Step::ScrollTo, Step::Coast, Step::Track, Step::Highlight, Step::Header})
      EXPECT_FALSE(m.running(s));
    EXPECT_FALSE(bar->inTree()) << "its scroll bar goes with it";
    steps(10);
    EXPECT_EQ(list->x, x);
  }
  // The strong references of the test ended with the block. If a step, a listener or a tween still
  // held the list, the weak pointer would not be expired.
  steps(2);
  EXPECT_TRUE(weak.expired()) << "nothing of the module keeps the list alive";
  // The module goes on with the next list.
  auto next = build(m, 10);
  // A new list starts at x 0. The check follows the release without another frame, so only the
  // drag counts and no coasting.
  const auto q = at(*next, 3);
  drag(q.x, q.y, -40, 0);
  EXPECT_EQ(next->x, -40);
}

TEST_F(HorizontalTest, ListRemovedWhileAFingerHoldsItReleasesTheTouch) {
  auto& m = *app().hScrollViewGlobal;
  std::vector<int> taps;
  auto list = build(m, 10, &taps);
  const auto p = at(*list, 3);
  touch(p.x, p.y, Phase::began);
  step();
  // The tracking step starts with the press, before the finger has moved.
  ASSERT_TRUE(m.running(Step::Track));
  list->removeSelf();
  EXPECT_FALSE(m.running(Step::Track));
  // Removal alone does not empty the list as cleanUp does, so item 3 can still be found in it.
  EXPECT_FALSE(item(*list, 3)->isFocus);
  EXPECT_EQ(display().focus(0), nullptr);
  // The same finger goes on moving and lifts. With the focus given back, these events must neither
  // drag the removed list nor count as a tap.
  touch(p.x - 30, p.y, Phase::moved);
  touch(p.x - 30, p.y, Phase::ended);
  steps(5);
  EXPECT_EQ(list->x, 0);
  EXPECT_TRUE(taps.empty());
}

TEST_F(HorizontalTest, StepsStopWhenTheCurrentListIsDroppedWithoutBeingRemoved) {
  auto& m = *app().hScrollViewGlobal;
  auto list = build(m, 10);
  const auto p = at(*list, 3);
  drag(p.x, p.y, -100, 0, 2);
  step();
  // Taken out of the tree by a parent that is destroyed without removeSelf.
  auto holder = std::make_shared<platform::Group>();
  // Inserting moves the list under a group that is not on the display, so it leaves the tree
  // without a removeSelf call. The next frame has to find this out and stop the coasting.
  holder->insert(list);
  step();
  EXPECT_FALSE(m.running(Step::Coast));
}

TEST_F(HorizontalTest, GuardedCleanUpActsOnceAndOnlyOnAListOnTheDisplay) {
  for (auto* m : std::vector<MomentumList*>{HorizontalscrollWeb::load(app()).get(),
                                            HorizontalscrollWebOffline::load(app()).get()}) {
    SCOPED_TRACE(m->config().name);
    auto off = build(*m, 3);
    off->removeSelf();
    // The list is off the display, so the guard leaves its three items in place.
    off->cleanUp();
    EXPECT_EQ(off->numChildren(), 3u) << "not on the display: nothing";
    auto list = build(*m, 3);
    list->cleanUp();
    EXPECT_EQ(list->numChildren(), 0u);
    // Unlike the plain cleanUp, the guarded one also makes the module drop its current list.
    EXPECT_EQ(m->currentList(), nullptr) << "forgotten";
    // Gives the emptied list a child again, so that a second cleanUp that did act would show.
    list->insert(display().newRect(0, 0, 10, 10));
    list->cleanUp();
    EXPECT_EQ(list->numChildren(), 1u) << "a second call does nothing";
  }
}

TEST_F(HorizontalTest, WebListLoadsItsPicturesFromTheTemporaryFolderAndRefusesNamesOutsideIt) {
  auto m = HorizontalscrollWeb::load(app());
  ListParams p;
  p.data = tempIcons(2);
  // Joined to the folder, this name would lead to its parent directory. It is refused with a
  // printed message, but the entry still gets an item.
  p.data.push_back("../escape.png");
  auto list = m->newList(p);
  EXPECT_DOUBLE_EQ(item(*list, 1)->default_->width(), 180);
  EXPECT_DOUBLE_EQ(item(*list, 2)->default_->width(), 180);
  EXPECT_TRUE(driver->printed("horizontalscrollWeb: refused picture name \"../escape.png\""));
  // An item is placed by its own width: 310 + 0 + 20 = 330. Had the width of the picture before it
  // counted, it would be at 310 + 180 + 20 = 510.
  EXPECT_EQ(item(*list, 3)->x, 310 + 20) << "a picture that cannot be had counts as 0 wide";
}

TEST_F(HorizontalTest, OverPictureShowsFromTheNextFrameWhilePressedInsideThePicture) {
  ListParams p;
  p.data = thumbs(5);
  p.over = "art/UI/story10free.png";
  auto list = app().scrollVariable->newList(p);
  list->y = 300;
  auto it = item(*list, 2);
  ASSERT_TRUE(it->over);
  EXPECT_FALSE(it->over->isVisible);
  const auto q = middle(*it->default_);
  touch(q.x, q.y, Phase::began);
  EXPECT_TRUE(it->default_->isVisible) << "not before the next frame";
  step();
  EXPECT_FALSE(it->default_->isVisible);
  EXPECT_TRUE(it->over->isVisible);
  // Three points are still within the tap limit, but any move takes the highlight off at once,
  // without waiting for a frame.
  touch(q.x - 3, q.y, Phase::moved);
  EXPECT_TRUE(it->default_->isVisible);
  EXPECT_FALSE(it->over->isVisible);
  touch(q.x - 3, q.y, Phase::ended);
  steps(30);
  // A press on the hit rectangle outside the picture does not highlight.
  const auto h = middle(*it);
  const double gapX = it->default_->contentBounds().xMin - 5;
  touch(gapX, h.y - 30, Phase::began);
  step();
  EXPECT_TRUE(it->default_->isVisible);
  EXPECT_FALSE(it->over->isVisible);
  touch(gapX, h.y - 30, Phase::ended);
}

TEST_F(HorizontalTest, HandlerResultsDecideWhetherTheTouchGoesOn) {
  int fellThrough = 0;
  // Counts the touches that no item has kept. A handler returning true ends the touch's way; false
  // lets it travel on to this listener.
  rt().addEventListener("touch", [&](platform::Event&) {
    ++fellThrough;
    return false;
  });
  struct Case {
    bool pressResult, releaseResult;
    int expected;  // touches that reached the runtime (the press and the release)
  };
  // The expected count is the number of handlers returning false, since press and release are
  // decided separately.
  for (const auto& c : std::vector<Case>{{true, true, 0}, {false, true, 1}, {true, false, 1}, {false, false, 2}}) {
    fellThrough = 0;
    ListParams p;
    p.data = thumbs(3);
    p.onPress = [&](platform::Event&, ListItem&) { return c.pressResult; };
    p.onRelease = [&](platform::Event&, ListItem&) { return c.releaseResult; };
    auto list = app().hScrollViewGlobal->newList(p);
    list->y = 300;
    const auto q = at(*list, 1);
    touch(q.x, q.y, Phase::began);
    touch(q.x, q.y, Phase::ended);
    EXPECT_EQ(fellThrough, c.expected);
    list->cleanUp();
    list->removeSelf();
  }
}

TEST_F(HorizontalTest, CallbackSeesEachItemBeforeItListensAndItemsAddedLaterGoOnTheEnds) {
  std::vector<int> seen;
  ListParams p;
  p.data = thumbs(3);
  p.callback = [&](ListItem& it) {
    seen.push_back(it.id);
    // The callback runs while the item is being set up: top is already filled in, but the touch
    // listener is not yet added.
    EXPECT_FALSE(it.hasListener("touch"));
    EXPECT_EQ(it.top, 20);
  };
  auto& m = *app().hScrollViewGlobal;
  auto list = m.newList(p);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  // newListItem only builds the item; it joins the list through addOnBottom or addOnTop.
  auto extra = m.newListItem({.data = "art/UI/story4free.png", .id = 4});
  list->addOnBottom(extra);
  EXPECT_EQ(list->children().back(), extra);
  // Below the child that was last before it (item 1, frontmost, at y 0 and 120 high).
  EXPECT_DOUBLE_EQ(extra->y, 0 + item(*list, 1)->height());
  auto first = m.newListItem({.data = "art/UI/story5free.png", .id = 5});
  // Read before the insertion, because this height is how far the others move down.
  const double h = first->height();
  // The second argument becomes the item's x.
  list->addOnTop(first, 7);
  EXPECT_EQ(first->x, 7);
  EXPECT_EQ(first->y, 0);
  EXPECT_DOUBLE_EQ(item(*list, 2)->y, h) << "every other child moved down by its height";
}

}  // namespace
}  // namespace dawnling::listtest

namespace dawnling::listtest {
namespace {

TEST_F(HorizontalTest, QuickChildrenBoundsAgreeWithThePlatformsBounds) {
  auto list = build(*app().hScrollViewGlobal, 6);
  // The changes below stay in place, so each later check covers the earlier ones too.
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    const auto quick = childrenBounds(*list), platformBounds = list->localBounds();
    EXPECT_NEAR(quick.xMin, platformBounds.xMin, 1e-9);
    EXPECT_NEAR(quick.xMax, platformBounds.xMax, 1e-9);
    EXPECT_NEAR(quick.yMin, platformBounds.yMin, 1e-9);
    EXPECT_NEAR(quick.yMax, platformBounds.yMax, 1e-9);
  };
  check("plain");
  item(*list, 2)->default_->xScale = 0.8;
  item(*list, 2)->default_->yScale = 0.8;
  // A negative scale swaps the left and right edges, so the smaller one must be found anew.
  item(*list, 6)->xScale = -1.5;  // mirrored and scaled
  item(*list, 4)->default_->setAnchor(0, 1);
  check("scaled, mirrored, anchored");
  // This child is no list item, and it lies right of and above the items, so it alone sets xMax
  // and yMin.
  display().newText({.text = "words", .x = 3000, .y = -90, .parent = list.get()});
  check("a text beyond the items");
  // A turned box needs its corners transformed; its scaled width and height no longer give its
  // extent.
  item(*list, 5)->rotation = 30;
  check("a turned item");
  // An empty group has no edges to start from and must still give a width of 0, not an inverted or
  // endless range.
  EXPECT_NEAR(childrenBounds(platform::Group()).width(), 0, 1e-12);
}

}  // namespace
}  // namespace dawnling::listtest
