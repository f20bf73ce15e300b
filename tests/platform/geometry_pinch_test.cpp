// Pinch-zoom-rotate: moves by the centre of the touches, scales by their mean distance ratio, turns by their
// mean angle change, and starts afresh when the number of touches changes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display.hpp"
#include "platform/geometry.hpp"

namespace platform {
namespace {

std::shared_ptr<RectShape> picture(double x, double y) {
  auto p = std::make_shared<RectShape>();
  p->setSize(100, 100);
  p->x = x;
  p->y = y;
  return p;
}

TEST(Pinch, TwoTouchGestures) {
  struct Case {
    const char* name;
    std::vector<TouchPoint> from, to;
    double dx, dy, scale, rotation;
  };
  const Case cases[] = {
      {"moving apart doubles the scale", {{1, 100, 100}, {2, 200, 100}}, {{1, 50, 100}, {2, 250, 100}}, 0, 0, 2, 0},
      {"pinching in halves it", {{1, 100, 100}, {2, 200, 100}}, {{1, 125, 100}, {2, 175, 100}}, 0, 0, 0.5, 0},
      {"a quarter turn clockwise", {{1, 100, 100}, {2, 200, 100}}, {{1, 150, 50}, {2, 150, 150}}, 0, 0, 1, 90},
      {"a quarter turn back", {{1, 100, 100}, {2, 200, 100}}, {{1, 150, 150}, {2, 150, 50}}, 0, 0, 1, -90},
      {"half a turn", {{1, 100, 100}, {2, 200, 100}}, {{1, 200, 100}, {2, 100, 100}}, 0, 0, 1, 180},
      {"both fingers slide", {{1, 100, 100}, {2, 200, 100}}, {{1, 130, 60}, {2, 230, 60}}, 30, -40, 1, 0},
      {"slide, spread and turn", {{1, 100, 100}, {2, 200, 100}}, {{1, 160, 0}, {2, 160, 200}}, 10, 0, 2, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = picture(400, 300);
    p->rotation = 10;
    PinchZoomRotate pz;
    EXPECT_FALSE(pz.update(p, c.from));  // the first call only starts the gesture
    EXPECT_TRUE(pz.update(p, c.to));
    EXPECT_NEAR(p->x, 400 + c.dx, 1e-9);
    EXPECT_NEAR(p->y, 300 + c.dy, 1e-9);
    EXPECT_NEAR(p->xScale, c.scale, 1e-9);
    EXPECT_NEAR(p->yScale, c.scale, 1e-9);
    EXPECT_NEAR(p->rotation, 10 + c.rotation, 1e-9);
  }
}

TEST(Pinch, OneTouchOnlyMoves) {
  auto p = picture(400, 300);
  PinchZoomRotate pz;
  pz.update(p, {{7, 410, 310}});
  pz.update(p, {{7, 450, 280}});
  pz.update(p, {{7, 460, 290}});
  EXPECT_DOUBLE_EQ(p->x, 450);
  EXPECT_DOUBLE_EQ(p->y, 280);
  EXPECT_EQ(p->xScale, 1);
  EXPECT_EQ(p->rotation, 0);
}

TEST(Pinch, ChangingTheTouchesStartsAfresh) {
  auto p = picture(400, 300);
  PinchZoomRotate pz;
  pz.update(p, {{1, 100, 100}, {2, 200, 100}});
  // A third finger far away: no jump.
  EXPECT_FALSE(pz.update(p, {{1, 100, 100}, {2, 200, 100}, {3, 900, 700}}));
  EXPECT_EQ(p->x, 400);
  EXPECT_EQ(p->xScale, 1);
  // Then the three move together.
  EXPECT_TRUE(pz.update(p, {{1, 110, 100}, {2, 210, 100}, {3, 910, 700}}));
  EXPECT_DOUBLE_EQ(p->x, 410);
  // Lifting one: again no jump, although the centre of the rest is elsewhere.
  EXPECT_FALSE(pz.update(p, {{1, 110, 100}, {3, 910, 700}}));
  EXPECT_DOUBLE_EQ(p->x, 410);
  // The same count with another finger is another gesture too.
  EXPECT_FALSE(pz.update(p, {{1, 110, 100}, {4, 0, 0}}));
  EXPECT_DOUBLE_EQ(p->x, 410);
  // An empty list forgets the gesture.
  EXPECT_TRUE(pz.tracking(*p));
  pz.update(p, {});
  EXPECT_FALSE(pz.tracking(*p));
  EXPECT_FALSE(pz.update(p, {{1, 500, 500}, {4, 0, 0}}));
  EXPECT_DOUBLE_EQ(p->x, 410);
}

TEST(Pinch, TouchesAreTakenInTheParentsCoordinates) {
  auto parent = std::make_shared<Group>();
  parent->x = 100;
  parent->xScale = parent->yScale = 2;
  auto p = picture(50, 50);
  parent->insert(p);
  PinchZoomRotate pz;
  pz.update(p, {{1, 200, 200}, {2, 300, 200}});
  pz.update(p, {{1, 220, 220}, {2, 420, 220}});  // content: centre +(70, 20), spread x2
  EXPECT_NEAR(p->x, 50 + 35, 1e-9);
  EXPECT_NEAR(p->y, 50 + 10, 1e-9);
  EXPECT_NEAR(p->xScale, 2, 1e-9);
}

TEST(Pinch, FingersMeetingAtTheCentreDoNotCollapseThePicture) {
  auto p = picture(400, 300);
  PinchZoomRotate pz;
  pz.update(p, {{1, 100, 100}, {2, 200, 100}});
  pz.update(p, {{1, 150, 100}, {2, 150, 100}});
  EXPECT_EQ(p->xScale, 1);
  pz.update(p, {{1, 100, 100}, {2, 200, 100}});
  EXPECT_EQ(p->xScale, 1);
  // Separate objects keep separate gestures; a dead object's gesture goes with it.
  auto q = picture(0, 0);
  pz.update(q, {{1, 0, 0}});
  EXPECT_TRUE(pz.tracking(*q));
  EXPECT_TRUE(pz.tracking(*p));
  q.reset();
  pz.update(p, {{1, 100, 100}, {2, 200, 100}});
  EXPECT_TRUE(pz.tracking(*p));
}

}  // namespace
}  // namespace platform
