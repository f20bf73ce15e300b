// The list modules in the whole app: the start-up loads the page strip's module and the plain horizontal module,
// and lists then take their pictures and scale factor from the toolbox.
#include "lists_fixture.hpp"

namespace dawnling::listtest {
namespace {

TEST(ListsBoot, StartUpLoadsTheTwoAppWideListModulesAndListsUseTheToolbox) {
  test::AppDriverOptions options;
  options.setup = [](App& a) { test::registerTestScene(a, "dashboard", std::make_shared<test::SceneLog>()); };
  test::AppDriver driver(options);
  EXPECT_TRUE(driver.app().scrollVariable) << "loaded in the first stage";
  EXPECT_TRUE(driver.app().hScrollViewGlobal);
  ASSERT_TRUE(driver.waitForScene("dashboard"));
  auto& app = driver.app();
  ASSERT_TRUE(app.utility);
  EXPECT_EQ(ScrollClass::load(app), app.scrollVariable) << "one module object for the whole run";
  ListParams p;
  p.data = thumbs(10);
  std::vector<int> taps;
  p.onRelease = [&](platform::Event&, ListItem& it) {
    taps.push_back(it.id);
    return true;
  };
  auto list = app.scrollVariable->newList(p);
  list->y = 500 * app.utility->lRatioY;
  driver.tap(65 + 2 * 240 + 90, list->y);
  EXPECT_EQ(taps, std::vector<int>{3});
  RViewParams rp;
  rp.data = {"a"};
  rp.default_ = "";
  auto rows = RView::load(app)->newList(rp);
  RViewItemParams ip;
  ip.data = "b";
  ip.default_ = "";
  auto extra = RView::load(app)->newListItem(ip);
  rows->addOnBottom(extra);
  EXPECT_DOUBLE_EQ(extra->y, 60 + 50 + 5 * app.utility->lRatioX);
  EXPECT_TRUE(app.display().missingFiles().empty());
}

}  // namespace
}  // namespace dawnling::listtest
