// The display tree: anchors and transforms through nested, scaled, mirrored and rotated groups (content
// bounds, localToContent, contentToLocal), group sizes, and the tree operations.
#include <cmath>

#include "tests/platform/core_fixture.hpp"

namespace coretest {
namespace {

using platform::Bounds;
using platform::Group;
using platform::Point;
using DisplayTest = CoreTest;

void expectBounds(const Bounds& b, double x0, double y0, double x1, double y1, const std::string& what) {
  EXPECT_NEAR(b.xMin, x0, 1e-9) << what;
  EXPECT_NEAR(b.yMin, y0, 1e-9) << what;
  EXPECT_NEAR(b.xMax, x1, 1e-9) << what;
  EXPECT_NEAR(b.yMax, y1, 1e-9) << what;
}

TEST_F(DisplayTest, TransformsThroughNestedGroups) {
  struct Case {
    std::string name;
    std::function<platform::ObjectPtr(platform::Display&)> build;
    Bounds bounds;
    Point probeLocal;    // relative to the object's anchor point
    Point probeContent;  // where it lands
  };
  const std::vector<Case> cases = {
      {"scaled group",
       [](platform::Display& d) {
         auto g = d.newGroup();
         g->x = 100;
         g->y = 50;
         g->xScale = g->yScale = 2;
         return d.newRect(10, 10, 20, 10, g.get());
       },
       {100, 60, 140, 80}, {0, 0}, {120, 70}},
      {"mirrored group",
       [](platform::Display& d) {
         auto g = d.newGroup();
         g->x = 200;
         g->xScale = -1;
         return d.newRect(10, 0, 20, 10, g.get());
       },
       {180, -5, 200, 5}, {5, 0}, {185, 0}},
      {"rotated group",
       [](platform::Display& d) {
         auto g = d.newGroup();
         g->rotation = 90;  // clockwise, y down: x goes to y
         return d.newRect(10, 0, 20, 10, g.get());
       },
       {-5, 0, 5, 20}, {10, 0}, {0, 20}},
      {"rotated, scaled and mirrored, top-left anchor",
       [](platform::Display& d) {
         auto outer = d.newGroup();
         outer->x = outer->y = 100;
         outer->rotation = 90;
         auto inner = d.newGroup(outer.get());
         inner->x = 10;
         inner->xScale = 2;
         inner->yScale = -1;
         auto r = d.newRect(5, 5, 10, 10, inner.get());
         r->setAnchor(0, 0);
         return r;
       },
       {105, 120, 115, 140}, {10, 10}, {115, 140}},
      {"bottom-centre anchor rocks on its feet",
       [](platform::Display& d) {
         auto r = d.newRect(200, 300, 40, 60);
         r->setAnchor(0.5, 1);
         r->rotation = 30;
         return r;
       },
       // Turned clockwise, the top leans right.
       {200 - 20 * std::cos(M_PI / 6), 300 - 60 * std::cos(M_PI / 6) - 20 * std::sin(M_PI / 6),
        200 + 20 * std::cos(M_PI / 6) + 60 * std::sin(M_PI / 6), 300 + 20 * std::sin(M_PI / 6)},
       {0, 0}, {200, 300}},
      {"negative own scale",
       [](platform::Display& d) {
         auto r = d.newRect(50, 50, 20, 10);
         r->setAnchor(0, 0.5);
         r->xScale = -1;  // mirrored about its anchor: the box now lies left of x
         return r;
       },
       {30, 45, 50, 55}, {20, 0}, {30, 50}},
  };
  for (const auto& c : cases) {
    display().stage().removeAll();
    auto o = c.build(display());
    expectBounds(o->contentBounds(), c.bounds.xMin, c.bounds.yMin, c.bounds.xMax, c.bounds.yMax, c.name);
    const Point p = o->localToContent(c.probeLocal.x, c.probeLocal.y);
    EXPECT_NEAR(p.x, c.probeContent.x, 1e-9) << c.name;
    EXPECT_NEAR(p.y, c.probeContent.y, 1e-9) << c.name;
    const Point back = o->contentToLocal(p.x, p.y);
    EXPECT_NEAR(back.x, c.probeLocal.x, 1e-9) << c.name;
    EXPECT_NEAR(back.y, c.probeLocal.y, 1e-9) << c.name;
    // The content bounds of the topmost group hold the object's.
    platform::DisplayObject* top = o.get();
    while (top->parentRaw() && !top->parentRaw()->isRoot()) top = top->parentRaw();
    const Bounds gb = top->contentBounds();
    EXPECT_LE(gb.xMin, c.bounds.xMin + 1e-9) << c.name;
    EXPECT_GE(gb.xMax, c.bounds.xMax - 1e-9) << c.name;
  }
}

TEST_F(DisplayTest, GroupSizeIsItsChildrenAndSettingItScales) {
  auto g = display().newGroup();
  EXPECT_EQ(g->width(), 0);
  g->setWidth(100);  // nothing to scale
  EXPECT_EQ(g->xScale, 1);
  display().newRect(0, 0, 10, 10, g.get());
  display().newRect(100, 0, 20, 20, g.get());
  EXPECT_DOUBLE_EQ(g->width(), 115);
  EXPECT_DOUBLE_EQ(g->height(), 20);
  g->setWidth(230);
  EXPECT_DOUBLE_EQ(g->xScale, 2);
  EXPECT_DOUBLE_EQ(g->width(), 230);
  g->xScale = -2;  // mirrored: the size stays positive and setting it keeps the mirror
  EXPECT_DOUBLE_EQ(g->width(), 230);
  g->setWidth(115);
  EXPECT_DOUBLE_EQ(g->xScale, -1);
  auto rotated = display().newRect(0, 0, 10, 10, g.get());
  rotated->x = 300;
  rotated->rotation = 45;
  EXPECT_NEAR(g->localBounds().xMax, 300 + 5 * std::sqrt(2.0), 1e-9);
  // A group's own position moves its bounds, not its size.
  g->x = 1000;
  EXPECT_NEAR(g->contentBounds().xMin, 1000 - (300 + 5 * std::sqrt(2.0)), 1e-9);
}

TEST_F(DisplayTest, TreeOperations) {
  auto g = display().newGroup();
  auto a = display().newRect(0, 0, 1, 1, g.get());
  auto b = display().newRect(0, 0, 1, 1, g.get());
  auto c = display().newRect(0, 0, 1, 1, g.get());
  a->name = "a";
  b->name = "b";
  c->name = "c";
  auto names = [&] {
    std::string s;
    for (size_t i = 0; i < g->numChildren(); ++i) s += g->child(i)->name;
    return s;
  };
  EXPECT_EQ(names(), "abc");
  a->toFront();
  EXPECT_EQ(names(), "bca");
  a->toBack();
  EXPECT_EQ(names(), "abc");
  g->insert(1, c);  // moving inside the same group
  EXPECT_EQ(names(), "acb");
  g->insert(99, a);  // clamped
  EXPECT_EQ(names(), "cba");
  EXPECT_EQ(g->child(7), nullptr);
  EXPECT_EQ(g->indexOf(b.get()), 1);

  auto other = display().newGroup();
  other->insert(b);  // takes it from g
  EXPECT_EQ(names(), "ca");
  EXPECT_EQ(b->parent(), other);
  EXPECT_EQ(display().stage().findByName("b"), b);

  // Cycles and roots are refused with one line each.
  auto inner = display().newGroup(g.get());
  inner->insert(g);
  display().stage().insert(display().stagePtr());
  g->insert(display().overlayPtr());
  EXPECT_EQ(g->parent(), display().stagePtr());
  EXPECT_EQ(printedContaining("Display: "), 3);

  // removeSelf detaches, sends "finalize" down the subtree, and the object stays usable.
  std::vector<std::string> finalized;
  auto leaf = display().newRect(0, 0, 1, 1, inner.get());
  leaf->addEventListener("finalize", [&](platform::Event&) { finalized.push_back("leaf"); return false; });
  g->addEventListener("finalize", [&](platform::Event&) { finalized.push_back("g"); return false; });
  g->removeSelf();
  EXPECT_EQ(finalized, (std::vector<std::string>{"leaf", "g"}));
  EXPECT_FALSE(leaf->inTree());
  EXPECT_EQ(g->parent(), nullptr);
  leaf->x = 5;
  g->removeSelf();  // twice: nothing
  display().stage().removeSelf();  // a root: nothing
  EXPECT_TRUE(display().stage().inTree());
  // A child whose group is gone keeps working.
  std::weak_ptr<Group> gw = g;
  g.reset();
  inner.reset();
  EXPECT_TRUE(gw.expired());
  EXPECT_EQ(leaf->parentRaw(), nullptr);
  EXPECT_EQ(leaf->contentBounds().width(), 1);
}

TEST_F(DisplayTest, ObjectsAreMadeOnTheStageUnlessGivenAParent) {
  auto r = display().newRect(1, 2, 3, 4);
  EXPECT_EQ(r->parent(), display().stagePtr());
  EXPECT_EQ(r->x, 1);
  EXPECT_EQ(r->width(), 3);
  auto c = display().newCircle(10, 10, 5);
  EXPECT_EQ(c->width(), 10);
  EXPECT_TRUE(c->hitTest(10, 14.9));
  EXPECT_FALSE(c->hitTest(14, 14));  // inside the box, outside the circle
  auto l = display().newLine(10, 10, 40, 50);
  l->append(0, 50);
  EXPECT_EQ(l->points.size(), 2u);
  expectBounds(l->contentBounds(), 0, 10, 40, 50, "line");
  EXPECT_TRUE(l->hitTest(25, 30));
  EXPECT_FALSE(l->hitTest(10, 40));
  auto rr = display().newRoundedRect(0, 0, 20, 10, 50);
  EXPECT_EQ(rr->cornerRadius, 5);  // no more than half the short side
}

}  // namespace
}  // namespace coretest
