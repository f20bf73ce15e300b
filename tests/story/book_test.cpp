// The whole book as a child reads it (Read to Me's road is readtome_road_test.cpp): Read Myself by the right
// arrows to the last page and back by the left arrows; the page strip taking every page to every page (a tour
// in which each ordered pair of pages comes once); the back key home from every page in both modes. Nowhere a
// load-failure alert or a fault.
#include <algorithm>
#include <numeric>
#include <set>

#include "lists/momentumList.hpp"
#include "shell/screenBtnControl.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

constexpr int kPages = 10;

std::string sceneOf(int n) { return "story3shot" + std::to_string(n); }

StoryPage* pageOn(StoryRun& run, int n) { return run.page<StoryPage>(n); }

// Waits for page n to be on screen and built, and counts the moments that follow from its entry.
StoryPage* arriveAt(StoryRun& run, int n) {
  EXPECT_TRUE(run.driver().waitForScene(sceneOf(n), 3000)) << "page " << n;
  StoryPage* p = pageOn(run, n);
  EXPECT_NE(p, nullptr) << "page " << n << " is built";
  EXPECT_FALSE(run.loadFailureShown()) << "page " << n;
  if (p) run.mark(p->entryTime());
  return p;
}

TEST(Book, ReadMyselfByTheArrowsToTheLastPageAndBack) {
  StoryRun run;
  run.enterFromHome(2, 1);
  // Page 1 to page 10 by the right arrows, then back to page 1 by the left arrows.
  std::vector<int> route;
  for (int n = 1; n <= kPages; ++n) route.push_back(n);
  for (int n = kPages - 1; n >= 1; --n) route.push_back(n);
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    const int from = route[i], to = route[i + 1];
    SCOPED_TRACE("from page " + std::to_string(from) + " to page " + std::to_string(to));
    StoryPage* p = arriveAt(run, from);
    ASSERT_NE(p, nullptr);
    run.at(1500);
    const auto& arrow = to > from ? p->rightArrow : p->leftArrow;
    ASSERT_TRUE(StoryRun::shown(arrow));
    run.tapOn(arrow);
    EXPECT_EQ(run.app().stagehand->getSceneLoading(), sceneOf(to));
  }
  arriveAt(run, 1);
  EXPECT_FALSE(run.loadFailureShown());
  EXPECT_FALSE(run.driver().printed("Handling the unhandled error"));
}

// A cyclic order of the pages in which every ordered pair (a page to itself too) follows once: a de Bruijn
// sequence of order 2 over the pages, closed by its first page.
std::vector<int> everyPairOnce(const std::vector<int>& pages) {
  const int k = static_cast<int>(pages.size());
  std::vector<int> out, a(static_cast<size_t>(2 * k + 2), 0);
  std::function<void(int, int)> db = [&](int t, int p) {
    if (t > 2) {
      if (2 % p == 0)
        for (int j = 1; j <= p; ++j) out.push_back(pages[static_cast<size_t>(a[static_cast<size_t>(j)])]);
      return;
    }
    a[static_cast<size_t>(t)] = a[static_cast<size_t>(t - p)];
    db(t + 1, p);
    for (int j = a[static_cast<size_t>(t - p)] + 1; j < k; ++j) {
      a[static_cast<size_t>(t)] = j;
      db(t + 1, t);
    }
  };
  db(1, 1);
  out.push_back(out.front());
  return out;
}

// Opens the strip through the control bar, brings thumbnail `to` into view as a drag of the row leaves it,
// and taps it.
void jumpByStrip(StoryRun& run, int to) {
  Hud* bar = run.bar();
  ASSERT_NE(bar, nullptr);
  run.tapOn(bar->_mainBtn);
  run.driver().wait(1300);
  ASSERT_TRUE(bar->getshowOptions());
  run.tapOn(bar->feedbackBtn);
  run.driver().wait(50);
  auto& strip = *bar->shotcuts;
  ASSERT_TRUE(strip.getStatusOfScreenShot());
  std::shared_ptr<ListItem> item;
  for (const auto& c : strip.hImage->children())
    if (auto i = std::dynamic_pointer_cast<ListItem>(c); i && i->id == to) item = i;
  ASSERT_NE(item, nullptr) << "thumbnail " << to;
  const double width = run.app().display().contentWidth();
  const auto b = item->default_->contentBounds();
  const double shift = std::clamp(width / 2 - (b.xMin + b.xMax) / 2, ScreenBtnControl::kFarEnd - strip.hImage->x,
                                  -strip.hImage->x);
  strip.hImage->x += shift;
  run.tapOn(item->default_);
}

TEST(Book, ThePageStripTakesEveryPageToEveryPage) {
  StoryRun run;
  run.enterFromHome(1, 1);
  std::vector<int> pages(kPages);
  std::iota(pages.begin(), pages.end(), 1);
  const auto tour = everyPairOnce(pages);
  ASSERT_EQ(tour.size(), pages.size() * pages.size() + 1);
  std::set<std::pair<int, int>> pairs;
  for (size_t i = 1; i < tour.size(); ++i) pairs.insert({tour[i - 1], tour[i]});
  ASSERT_EQ(pairs.size(), pages.size() * pages.size()) << "every ordered pair once";
  ASSERT_EQ(tour.front(), 1);
  int at = 1;
  arriveAt(run, at);
  for (size_t i = 1; i < tour.size(); ++i) {
    const int to = tour[i];
    SCOPED_TRACE("from page " + std::to_string(at) + " to page " + std::to_string(to));
    run.driver().wait(300);
    jumpByStrip(run, to);
    run.driver().wait(1000);
    StoryPage* p = arriveAt(run, to);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->pageLeft()) << "the page is live after the jump";
    at = to;
  }
  EXPECT_FALSE(run.driver().printed("Handling the unhandled error"));
}

TEST(Book, TheBackKeyLeadsHomeFromEveryPageInBothModes) {
  for (int mode : {1, 2}) {
    StoryRun run;
    for (int n = 1; n <= kPages; ++n) {
      SCOPED_TRACE("page " + std::to_string(n) + (mode == 1 ? ", Read to Me" : ", Read Myself"));
      run.enter<StoryPage>(n, mode, 1);
      run.at(2500);
      run.driver().key("back");
      EXPECT_TRUE(run.driver().waitForScene("dashboard", 3000));
      EXPECT_EQ(pageOn(run, n), nullptr) << "the page is released";
      run.driver().wait(500);
    }
    EXPECT_FALSE(run.loadFailureShown());
    EXPECT_FALSE(run.driver().printed("Handling the unhandled error"));
  }
}

}  // namespace
}  // namespace dawnling::test
