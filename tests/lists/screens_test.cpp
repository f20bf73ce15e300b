// A picture of each list kind with a few items, drawn headless and saved in the screens folder for people to
// look at; each is probed where an item must show.
#include <SDL.h>

#include "lists_fixture.hpp"
#include "platform/host.hpp"
#include "platform/render.hpp"

namespace dawnling::listtest {
namespace {

struct Rgb {
  int r, g, b;
};

class ListScreens : public ListsTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because the backdrop below is made through display().
    ListsTest::SetUp();
    // A pale backdrop, as a scene would have.
    backdropRect = display().newRect(640, 360, 1280, 720);
    backdropRect->setFillColor(platform::rgb255(236, 244, 250));
  }
  // Kept as a member so that a test can recolour it, as the one with white row texts does.
  std::shared_ptr<platform::RectShape> backdropRect;
  // Draws the whole scene afresh and reads one pixel, so it shows the state at the moment of the
  // call. The position is cut to whole points and must lie inside the surface, since nothing here
  // checks it. Without a surface the test has already failed and black is returned.
  Rgb pixel(double x, double y) {
    SDL_Surface* s = driver->host().renderer()->renderToSurface();
    EXPECT_TRUE(s);
    if (!s) return {0, 0, 0};
    // The pitch counts bytes, so the row is found on a byte pointer before the cast to 32-bit
    // pixels.
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<int>(y) * s->pitch;
    const uint32_t v = reinterpret_cast<const uint32_t*>(row)[static_cast<int>(x)];
    SDL_FreeSurface(s);
    return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
  }
  // The three numbers must match the fill set in SetUp. Each channel may be off by up to 5, so a
  // red of 231 to 241 still counts as backdrop.
  static bool backdrop(Rgb c) { return std::abs(c.r - 236) < 6 && std::abs(c.g - 244) < 6 && std::abs(c.b - 250) < 6; }
  void shot(const std::string& name) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(driver->shot(name));
    EXPECT_TRUE(std::filesystem::exists(test::AppDriver::screensDir() + "/" + name));
  }
  // The list's last child is taken as its first item, so the list must have at least one child.
  // The result is null if that child is no ListItem.
  std::shared_ptr<ListItem> first(const ListView& list) {
    return std::dynamic_pointer_cast<ListItem>(list.children().back());
  }
  // The list's first picture covers the backdrop where it stands; then the screen is saved.
  void expectFirstShownAndShoot(const ListView& list, const std::string& name) {
    const auto m = middle(*first(list)->default_);
    // EXPECT and not ASSERT, so the picture is saved even when the probe fails, which is when it
    // is most useful.
    EXPECT_FALSE(backdrop(pixel(m.x, m.y)));
    shot(name);
  }
  // The other-stories list stands centred at the foot of the screen.
  static void placeAtFoot(ListView& list) {
    list.x = 640 - list.width() / 2;
    list.y = 720 - 135;
  }
};

TEST_F(ListScreens, PageStripOfTenThumbnails) {
  ListParams p;
  p.data = thumbs(10);
  auto list = app().scrollVariable->newList(p);
  list->y = 500 * 0.83984375;
  expectFirstShownAndShoot(*list, "lists_scrollClass.png");
}

TEST_F(ListScreens, PlainHorizontalListScrolledPartWay) {
  ListParams p;
  p.data = thumbs(8);
  auto list = app().hScrollViewGlobal->newList(p);
  list->y = 360;
  drag(700, 360, -250, 0, 5);
  steps(120);
  // The finger moves only 250 points, in five moves of 50, so an x below -250 shows that the list
  // went on after the release.
  EXPECT_LT(list->x, -250);
  const auto m = middle(*first(*list)->default_);
  // After coasting the first picture may have left the screen on the left, and a negative x would
  // read outside the pixel row.
  if (m.x > 0) {
    EXPECT_FALSE(backdrop(pixel(m.x, m.y)));
  }
  shot("lists_horizontalscroll.png");
}

TEST_F(ListScreens, RecorderStripWithTheTappedThumbnailLarger) {
  ListParams p;
  p.data = thumbs(10);
  p.top = 0;
  p.bottom = 550;
  p.callback = [](ListItem& it) {
    // As the recorder does: thumbnails scaled to 0.8 about their middles.
    it.default_->xScale = it.default_->yScale = 0.8;
  };
  auto list = HorizontalscrollRecording::load(app())->newList(p);
  list->y += 330 * 0.83984375;
  list->x += 285;
  // Items count back from the last child: n - 1 is the first, n - 2 the second and n - 3 the
  // third.
  auto third = std::dynamic_pointer_cast<ListItem>(list->child(list->numChildren() - 3));
  third->default_->xScale = third->default_->yScale = 0.9;
  const auto m = middle(*third->default_);
  // The argument is a shift and not a position: with the middle at 900 it is 765 - 900 = -135. The
  // middle therefore has to be measured before the scroll starts.
  list->scrollTo(640 + 125 - m.x);
  steps(60);
  const auto after = middle(*third->default_);
  EXPECT_NEAR(after.x, 640 + 125, 1);
  EXPECT_FALSE(backdrop(pixel(after.x, after.y)));
  shot("lists_horizontalscrollRecording.png");
}

TEST_F(ListScreens, OtherStoriesListWithDownloadedIcons) {
  const auto& tmp = app().files().dir(platform::Dir::Temporary);
  std::filesystem::create_directories(tmp);
  ListParams p;
  for (int i = 1; i <= 4; ++i) {
    // The numbers run backwards, so icon1 is a copy of 4.png and icon4 of 1.png. Overwriting is
    // needed because copy_file otherwise fails on a file left by an earlier run.
    std::filesystem::copy_file(app().files().path("art/offlineIcons/" + std::to_string(5 - i) + ".png",
                                                  platform::Dir::Resource),
                               tmp + "/icon" + std::to_string(i) + ".png",
                               std::filesystem::copy_options::overwrite_existing);
    p.data.push_back("icon" + std::to_string(i) + ".png");
  }
  auto list = HorizontalscrollWeb::load(app())->newList(p);
  placeAtFoot(*list);
  expectFirstShownAndShoot(*list, "lists_horizontalscrollWeb.png");
}

TEST_F(ListScreens, OtherStoriesListOffline) {
  ListParams p;
  for (int i = 1; i <= 4; ++i) p.data.push_back("art/offlineIcons/" + std::to_string(i) + ".png");
  auto list = HorizontalscrollWebOffline::load(app())->newList(p);
  placeAtFoot(*list);
  expectFirstShownAndShoot(*list, "lists_horizontalscrollWebOffline.png");
}

TEST_F(ListScreens, RecordingsListOfGreyBars) {
  RViewParams p;
  p.data = {"Morning" + std::string(10, ' ') + "12/05" + std::string(10, ' ') + "08:10",
            "Bedtime" + std::string(10, ' ') + "12/05" + std::string(10, ' ') + "19:45", "No recording saved"};
  p.default_ = "";
  p.vItemSpace = 5 * 1.25;
  p.startY = 617 * 0.83984375;
  p.top = 0;
  p.bottom = 550;
  // As the recorder does: the row's texts in a group of their own, laid over the bar.
  p.callback = [this](const ListEntry& e, int) -> platform::ObjectPtr {
    // The text is given the group as a raw parent pointer; returning the group hands it to the
    // list, so it outlives this callback.
    auto g = display().newGroup();
    platform::TextOptions o;
    o.text = e.text;
    o.font = "native.systemFontBold";
    o.fontSize = 22;
    o.parent = g.get();
    auto t = display().newText(o);
    t->anchorX = 0;
    t->x = 240;
    t->y = 35 - 50;
    return g;
  };
  auto list = RView::load(app())->newList(p);
  const auto bar = middle(*first(*list)->hit);
  // Probed at x = 1000, well to the right of where the text starts at 240, so that the bar's own
  // colour is read and not a letter.
  const Rgb grey = pixel(1000, bar.y);
  EXPECT_NEAR(grey.r, 128, 3);
  EXPECT_NEAR(grey.g, 128, 3);
  EXPECT_NEAR(grey.b, 128, 3);
  shot("lists_RView.png");
}

TEST_F(ListScreens, ListWithCategoryHeadersScrolledSoThatAHeaderIsPinned) {
  RViewParams p;
  for (const char* c : {"Morning", "Breakfast", "School bus"})
    for (int i = 1; i <= 3; ++i)
      p.data.push_back(ListEntry(std::string(c) + " page " + std::to_string(i), {{"part", c}}));
  p.default_ = "";
  // Names the key under which each entry carries its header, so the nine entries fall into three
  // groups of three.
  p.cat = "part";
  p.top = 40;
  backdropRect->setFillColor(platform::rgb255(40, 70, 110));  // the default row texts are white
  auto list = RView::load(app())->newList(p);
  touch(640, 300, Phase::began);
  step();
  touch(640, 100, Phase::moved);
  step();
  // The header's y is relative to the list, so the list's own y is added to get the place on
  // screen: with the list at -160 a pinned header stands at 200.
  EXPECT_DOUBLE_EQ(list->c[0]->y + list->y, 40) << "the first header is pinned at the upper end";
  const Rgb band = pixel(1200, 40 + 6);
  // The backdrop's blue is 110 here, so a value below 80 can't be the backdrop showing through.
  EXPECT_LT(band.b, 80) << "the header's dark band";
  shot("lists_RView_headers.png");
  touch(640, 100, Phase::ended);
}

TEST_F(ListScreens, ScrollContainerOfThumbnailsOnShelves) {
  auto view = ScrollView1::load(app())->create({.top = 10, .bottom = 600});
  std::vector<std::shared_ptr<platform::Image>> pics;
  for (int i = 0; i < 12; ++i) {
    // Twelve pictures share ten names, so the last two repeat the first two.
    auto pic = display().newImage(thumbs(10)[i % 10], {.parent = view.get()});
    pic->x = 240 + (i % 3) * 400;
    // Columns stand at 240, 640 and 1040, rows at 110, 340, 570 and 800; the last row starts out
    // below the screen.
    pic->y = 110 + (i / 3) * 230;
    pics.push_back(pic);
    if (i % 3 == 0) {
      auto shelf = display().newRect(640, pic->y + 85, 1180, 8, view.get());
      shelf->setFillColor(platform::rgb255(170, 120, 80));
    }
  }
  // Dragged up by 100 points and let go at rest: it stays there.
  touch(640, 400, Phase::began);
  step();
  for (int i = 1; i <= 4; ++i) {
    touch(640, 400 - 25 * i, Phase::moved);
    step();
  }
  // A frame without movement, so that the release carries no speed and the container doesn't
  // coast.
  step();
  touch(640, 300, Phase::ended);
  steps(10);
  EXPECT_EQ(view->y, 10 - 100);
  // Picture 4 is the middle one of the second row, at (640, 340) in the container, so it shows at
  // y = 340 - 90 = 250.
  const auto m = middle(*pics[4]);
  EXPECT_FALSE(backdrop(pixel(m.x, m.y)));
  shot("lists_scrollView1.png");
}

}  // namespace
}  // namespace dawnling::listtest
