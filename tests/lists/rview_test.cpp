// The vertical list: row placing, appending, taps and reverse swipes, half speed past the ends, the spring
// back, the downward scroll-to, category headers and the scroll bar.
#include "lists_fixture.hpp"
#include "platform/easing.hpp"

namespace dawnling::listtest {
namespace {

std::shared_ptr<ListItem> row(const ListView& list, int id) {
  for (const auto& c : list.children())
    if (auto it = std::dynamic_pointer_cast<ListItem>(c); it && it->id == id) return it;
  return nullptr;
}

class RViewTest : public ListsTest {
 protected:
  RView& rv() { return *RView::load(app()); }
  // Text rows on grey bars; every handler call is logged as "release 2", "press 2" or "swipe 2".
  std::shared_ptr<ListView> textRows(int n, bool withRelease = true, bool withSwipe = true) {
    RViewParams p;
    for (int i = 1; i <= n; ++i) p.data.push_back("Row " + std::to_string(i));
    p.default_ = "";
    auto log = [this](const char* what) {
      return [this, what](platform::Event&, ListItem& r) {
        calls.push_back(std::string(what) + " " + std::to_string(r.id));
        return true;
      };
    };
    if (withRelease) p.onRelease = log("release");
    p.onPress = log("press");
    if (withSwipe) p.onReverseSwipe = log("swipe");
    return rv().newList(p);
  }
  // Table entries in three categories of two rows each.
  std::shared_ptr<ListView> categories(std::vector<std::string> order = {}) {
    RViewParams p;
    for (const char* c : {"A", "B", "C"})
      for (int i = 1; i <= 2; ++i) p.data.push_back(ListEntry(std::string(c) + std::to_string(i), {{"group", c}}));
    p.default_ = "";
    p.cat = "group";
    p.order = std::move(order);
    return rv().newList(p);
  }
  // The middle of a row's grey bar on the screen.
  platform::Point bar(const ListView& list, int id) { return middle(*row(list, id)->hit); }
  std::vector<std::string> calls;
};

TEST_F(RViewTest, TextRowsLieVItemSpaceApartOnFiftyPointBoxes) {
  auto list = textRows(3);
  EXPECT_EQ(list->y, 20);
  EXPECT_EQ(list->top, 20);
  ASSERT_EQ(list->numChildren(), 3u);
  EXPECT_EQ(std::dynamic_pointer_cast<ListItem>(list->child(2))->id, 1) << "the first row is drawn frontmost";
  const double ys[] = {60, 170, 280};
  for (int id = 1; id <= 3; ++id) {
    SCOPED_TRACE(id);
    auto r = row(*list, id);
    EXPECT_EQ(r->y, ys[id - 1]);
    EXPECT_EQ(r->x, 0);
    EXPECT_EQ(r->boxHeight, 50);
    EXPECT_DOUBLE_EQ(r->default_->height(), 60) << "the box is stretched to 1.2 times its height";
    EXPECT_DOUBLE_EQ(r->default_->y, -50) << "about its middle";
    EXPECT_DOUBLE_EQ(r->default_->width(), 880);
    EXPECT_DOUBLE_EQ(r->default_->x, 640);
    EXPECT_EQ(r->default_->alpha, 0);
    ASSERT_TRUE(r->hit);
    EXPECT_EQ(r->hit->name, "hit");
    EXPECT_DOUBLE_EQ(r->hit->height(), 50);
    EXPECT_DOUBLE_EQ(r->hit->x, 640);
    auto text = std::dynamic_pointer_cast<platform::Text>(r->content);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Row " + std::to_string(id));
    EXPECT_DOUBLE_EQ(text->y, 24 - 35) << "the content is lifted by 35";
    EXPECT_DOUBLE_EQ(text->x, std::floor(text->width() / 2) + 20);
  }
  EXPECT_EQ(list->lastRowY, 280);
  EXPECT_EQ(list->lastRowHeight, 50);
}

TEST_F(RViewTest, AddOnBottomPutsEachNewRowFivePointsTimesLRatioXBelowTheLastOne) {
  auto list = textRows(3);
  const double gap = 5 * 1280.0 / 1024;  // 5 x lRatioX
  double expected = 280 + 50 + gap;
  for (int id = 4; id <= 5; ++id) {
    RViewItemParams ip;
    ip.data = "No recording saved";
    ip.default_ = "";
    ip.id = id;
    auto extra = rv().newListItem(ip);
    list->addOnBottom(extra, 0);
    EXPECT_EQ(list->children().back(), extra);
    EXPECT_DOUBLE_EQ(extra->y, expected);
    EXPECT_DOUBLE_EQ(extra->x, 0);
    EXPECT_DOUBLE_EQ(extra->default_->height(), 50) << "an appended row's box is not stretched";
    expected += 50 + gap;
  }
  // The recorder then moves the list up by one row, which is reached at the next frame.
  list->scrollTo(list->y - 50);
  step();
  EXPECT_EQ(list->y, 20 - 50);
}

TEST_F(RViewTest, ReleaseIsATapUnderTenPointsUpOrDownAndUnderTwentyLeftAndASwipeBeyondAHundredLeft) {
  struct Case {
    double dx, dy;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {0, 9, {"release 2", "press 2"}},   {0, 10, {}},
      {0, -9, {"release 2", "press 2"}},  {0, -10, {}},
      {-19, 0, {"release 2", "press 2"}}, {-20, 0, {}},
      {-100, 0, {}},                      {-101, 0, {"swipe 2"}},
      {300, 5, {"release 2", "press 2"}},  // any move to the right is allowed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("dx " + std::to_string(c.dx) + " dy " + std::to_string(c.dy));
    calls.clear();
    auto list = textRows(12);  // longer than the view: it follows the finger one to one between its ends
    const auto p = bar(*list, 2);
    touch(p.x, p.y, Phase::began);
    EXPECT_TRUE(calls.empty()) << "nothing is called at the press";
    step();
    touch(p.x + c.dx, p.y + c.dy, Phase::moved);
    step();
    EXPECT_EQ(list->y, 20 + c.dy);
    touch(p.x + c.dx, p.y + c.dy, Phase::ended);
    EXPECT_EQ(calls, c.calls);
    list->cleanUp();
    list->removeSelf();
  }
}

TEST_F(RViewTest, WithoutOnReleaseThereAreNoTapsButReverseSwipesRemain) {
  auto list = textRows(3, false, true);
  const auto p = bar(*list, 1);
  touch(p.x, p.y, Phase::began);
  touch(p.x, p.y, Phase::ended);
  EXPECT_TRUE(calls.empty());
  drag(p.x, p.y, -150, 0);
  EXPECT_EQ(calls, std::vector<std::string>{"swipe 1"});
}

TEST_F(RViewTest, ReleaseOutsideTheRowIsNeitherATapNorASwipe) {
  auto list = textRows(3);
  const auto p = bar(*list, 2);
  touch(p.x, p.y, Phase::began);
  step();
  touch(1200, p.y, Phase::moved);  // right of the box
  step();
  touch(1200, p.y, Phase::ended);
  EXPECT_TRUE(calls.empty());
}

TEST_F(RViewTest, PastTheUpperEndTheListFollowsAtHalfSpeedAndEasesBackIn400ms) {
  auto& m = rv();
  auto list = textRows(12);
  const auto p = bar(*list, 1);
  touch(p.x, p.y, Phase::began);
  step();
  touch(p.x, p.y + 100, Phase::moved);
  EXPECT_EQ(list->y, 120) << "from the upper end itself the list follows one to one";
  step();
  touch(p.x, p.y + 200, Phase::moved);
  EXPECT_EQ(list->y, 170) << "past it, at half speed";
  step();
  touch(p.x, p.y + 200, Phase::ended);  // the last frame measured 50 points in 10 ms
  step();
  EXPECT_EQ(list->y, 215);  // floor(170 + 4.5 * 10), past the upper end: the spring back starts
  EXPECT_FALSE(m.running(Step::Coast));
  steps(20);
  EXPECT_DOUBLE_EQ(list->y, platform::easing::outQuad(200, 400, 215, 20 - 215));
  steps(20);
  EXPECT_DOUBLE_EQ(list->y, 20);
}

TEST_F(RViewTest, LongListPastItsLowerEndFollowsAtHalfSpeedAndSpringsBackToIt) {
  auto list = textRows(12);
  const double lower = 720 - list->height() - 48;
  ASSERT_LT(lower, 0);
  const auto p = bar(*list, 6);
  touch(p.x, p.y, Phase::began);
  step();
  const double far = lower - 20 - 10;  // reach 10 points past the lower end
  touch(p.x, p.y + far, Phase::moved);
  EXPECT_DOUBLE_EQ(list->y, lower - 10);
  step();
  touch(p.x, p.y + far - 40, Phase::moved);
  EXPECT_DOUBLE_EQ(list->y, lower - 30);
  step();
  step();
  touch(p.x, p.y + far - 40, Phase::ended);
  step();
  steps(40);
  EXPECT_DOUBLE_EQ(list->y, lower);
}

TEST_F(RViewTest, FlickCoastsToAWholePointAndStops) {
  auto& m = rv();
  auto list = textRows(30);
  const auto p = bar(*list, 3);
  drag(p.x, p.y, 0, -60, 2);
  EXPECT_DOUBLE_EQ(m.velocity, -3);
  step();
  EXPECT_EQ(list->y, std::floor(-40 - 27.0));
  int frames = 0;
  while (m.running(Step::Coast) && frames < 500) {
    step();
    ++frames;
    EXPECT_TRUE(whole(list->y));
  }
  EXPECT_FALSE(m.running(Step::Coast));
  EXPECT_EQ(m.velocity, 0);
  EXPECT_LT(list->y, -250);
}

TEST_F(RViewTest, ScrollToReachesAGoalAboveAtTheNextFrameAndGlidesDownToAGoalBelow) {
  struct Case {
    double goal;
    int framesAtMost;
  };
  // Going down, the list passes the goal by one frame's move and is set back onto it.
  for (const auto& c : std::vector<Case>{{20 - 40, 1}, {20 + 200, 12}}) {
    SCOPED_TRACE(c.goal);
    auto& m = rv();
    auto list = textRows(3);
    list->scrollTo(c.goal);
    int frames = 0;
    double previous = list->y;
    while (m.running(Step::ScrollTo) && frames < 100) {
      step();
      ++frames;
      if (m.running(Step::ScrollTo)) {
        EXPECT_EQ(list->y, previous + 20) << "2 points per ms";
        previous = list->y;
      }
    }
    EXPECT_EQ(list->y, c.goal);
    EXPECT_LE(frames, c.framesAtMost);
    EXPECT_EQ(m.velocity, 2);
    steps(3);
    EXPECT_EQ(list->y, c.goal);
    list->cleanUp();
    list->removeSelf();
  }
}

TEST_F(RViewTest, HeadersComeBeforeTheirRowsInTheCollectedOrder) {
  auto list = categories();
  ASSERT_EQ(list->c.size(), 3u);
  const double h = list->c[0]->height();
  EXPECT_DOUBLE_EQ(h, 24);
  EXPECT_EQ(list->c[0]->category, "A");
  EXPECT_EQ(list->c[0]->y, 0);
  EXPECT_EQ(row(*list, 1)->y, 0 + h + 60);
  EXPECT_EQ(row(*list, 2)->y, row(*list, 1)->y + 50 + 60);
  EXPECT_EQ(list->c[1]->y, row(*list, 2)->y + 50) << "a header follows the last row without vItemSpace";
  EXPECT_EQ(list->c[1]->yInit, list->c[1]->y);
  EXPECT_EQ(row(*list, 3)->y, list->c[1]->y + h + 60);
  EXPECT_EQ(list->children().back(), list->c[2]) << "headers are drawn in front of the rows";
  list->cleanUp();
  // `order` keeps its named categories, drops the unknown ones and gets the missing ones appended.
  auto ordered = categories({"C", "A", "X"});
  ASSERT_EQ(ordered->c.size(), 3u);
  EXPECT_EQ(ordered->c[0]->category, "C");
  EXPECT_EQ(ordered->c[1]->category, "A");
  EXPECT_EQ(ordered->c[2]->category, "B");
  EXPECT_LT(row(*ordered, 5)->y, row(*ordered, 1)->y);
}

TEST_F(RViewTest, HeadersPinToTheUpperEndUntilTheNextOnePushesThemUp) {
  auto list = categories();
  const auto& a = *list->c[0];
  const auto& b = *list->c[1];
  const auto& c = *list->c[2];
  ASSERT_EQ(b.yInit, 244);
  ASSERT_EQ(c.yInit, 488);
  struct Case {
    double listY, a, b, c;
  };
  const std::vector<Case> cases = {
      {-80, 100, 244, 488},   // A pinned: on the screen at the upper end (y 20)
      {-210, 220, 244, 488},  // B close below: A pushed up to B's y less B's height
      {-300, 296, 320, 488},  // B pinned, A pushed up above it
      {-500, 496, 496, 520},  // C pinned and pushing B, which pushed A before
      {40, 0, 244, 488},      // back below the upper end: every header in its own place
  };
  const auto p = bar(*list, 1);
  touch(p.x, p.y, Phase::began);  // the header step runs while a finger is down
  for (const auto& k : cases) {
    SCOPED_TRACE(k.listY);
    list->y = k.listY;
    step();
    EXPECT_DOUBLE_EQ(a.y, k.a);
    EXPECT_DOUBLE_EQ(b.y, k.b);
    EXPECT_DOUBLE_EQ(c.y, k.c);
  }
  touch(p.x, p.y, Phase::ended);
}

TEST_F(RViewTest, HeaderDragsTheListButIsNeverATap) {
  RViewParams p;
  p.data = {ListEntry("a", {{"k", "One"}}), ListEntry("b", {{"k", "Two"}})};
  p.default_ = "";
  p.cat = "k";
  p.onRelease = [&](platform::Event&, ListItem&) {
    calls.push_back("release");
    return true;
  };
  auto list = rv().newList(p);
  const auto h = middle(*list->c[1]->background);
  touch(h.x, h.y, Phase::began);
  touch(h.x, h.y, Phase::ended);
  EXPECT_TRUE(calls.empty());
  drag(h.x, h.y, 0, -30);
  // This short list lies below its lower end (content height - list height - bottom) even at rest, so it
  // follows at half speed.
  EXPECT_EQ(list->y, 5);
  EXPECT_TRUE(calls.empty());
}

TEST_F(RViewTest, PictureRowsUseThePictureAsTheirBoxWithATallerHitRectangle) {
  RViewParams p;
  p.data = {"one", "two"};
  p.default_ = "art/UI/story1free.png";
  p.onRelease = [&](platform::Event&, ListItem& r) {
    calls.push_back("release " + std::to_string(r.id));
    return true;
  };
  auto list = rv().newList(p);
  auto r = row(*list, 2);
  ASSERT_TRUE(std::dynamic_pointer_cast<platform::Image>(r->default_));
  EXPECT_EQ(r->boxHeight, 120);
  EXPECT_DOUBLE_EQ(r->default_->contentBounds().xMin, 0) << "the picture's left edge at the row's origin";
  EXPECT_DOUBLE_EQ(r->hit->height(), 180);
  EXPECT_DOUBLE_EQ(r->hit->width(), 180);
  EXPECT_EQ(r->y, 120 + 60 + 60);
  const auto q = middle(*r->default_);
  touch(q.x, q.y, Phase::began);
  touch(q.x, q.y, Phase::ended);
  EXPECT_EQ(calls, std::vector<std::string>{"release 2"});
}

TEST_F(RViewTest, RowWithoutABoxIsNeverATapAndTheNextRowFollowsItsOrigin) {
  RViewParams p;
  p.data = {"plain", "rows"};
  p.onRelease = [&](platform::Event&, ListItem&) {
    calls.push_back("release");
    return true;
  };
  auto list = rv().newList(p);
  EXPECT_FALSE(row(*list, 1)->default_);
  EXPECT_EQ(row(*list, 2)->y, 60 + 0 + 60);
  const auto q = middle(*row(*list, 1)->content);
  touch(q.x, q.y, Phase::began);
  touch(q.x, q.y, Phase::ended);
  EXPECT_TRUE(calls.empty());
}

TEST_F(RViewTest, ScrollBarFollowsTheListWithinItsBounds) {
  auto list = textRows(20);
  list->addScrollBar();
  ASSERT_TRUE(list->scrollBar);
  const double visible = 720 - 20 - 48, height = list->height();
  const double h = visible * height / (2 * height - visible);
  EXPECT_DOUBLE_EQ(list->scrollBar->height(), h);
  EXPECT_DOUBLE_EQ(list->scrollBar->x, 1280 - 8);
  EXPECT_DOUBLE_EQ(list->scrollBar->y, h / 2 + 20 + 5);
  EXPECT_DOUBLE_EQ(list->yRatio, h / height);
  const auto p = bar(*list, 2);
  touch(p.x, p.y, Phase::began);
  step();
  touch(p.x, p.y - 200, Phase::moved);
  EXPECT_DOUBLE_EQ(list->scrollBar->y, 180 * list->yRatio + h / 2 + 20);
  touch(p.x, p.y + 400, Phase::moved);
  EXPECT_DOUBLE_EQ(list->scrollBar->y, 5 + 20 + h / 2) << "kept inside the visible area";
  touch(p.x, p.y + 400, Phase::ended);
  // Removed and added again, the bar comes back where it was.
  steps(60);
  const double y = list->scrollBar->y;
  list->removeScrollBar();
  EXPECT_FALSE(list->scrollBar);
  list->addScrollBar(255, 0, 0, 200);
  EXPECT_DOUBLE_EQ(list->scrollBar->y, y);
}

}  // namespace
}  // namespace dawnling::listtest
