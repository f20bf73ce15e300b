// Screenshots of the colouring scenes for people to look at (build/screens/colouring-*.png): the shelf with no
// page and with some pages finished, the help card, a page fresh, half revealed and finished with its pop-up,
// the shake help and the first picker. Colour probes check what a child must see: a finished page's thumbnail
// in colour, and the colour coming through as the outline fades.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "tests/studio/colouring_rig.hpp"

namespace dawnling::test {
namespace {

// Mean colourfulness (max - min channel, 0..255) of a rectangle of a saved screenshot: line art on white is
// near 0, the coloured pictures far above.
double colourfulness(const std::string& name, int x0, int y0, int w, int h) {
  SDL_Surface* raw = IMG_Load((AppDriver::screensDir() + "/" + name).c_str());
  if (!raw) return -1;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  double sum = 0;
  int n = 0;
  for (int y = y0; y < y0 + h && y < s->h; ++y)
    for (int x = x0; x < x0 + w && x < s->w; ++x) {
      const uint32_t p = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
      const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      sum += std::max({r, g, b}) - std::min({r, g, b});
      ++n;
    }
  SDL_FreeSurface(s);
  return n ? sum / n : -1;
}

// The inside of a thumbnail on the screen, as a rectangle.
struct Box {
  int x, y, w, h;
};
Box inside(const platform::ObjectPtr& thumb) {
  const auto b = thumb->contentBounds();
  return {int(b.xMin) + 20, int(b.yMin) + 20, int(b.width()) - 40, int(b.height()) - 40};
}

TEST(ColouringScreens, TheShelfWithNoPageAndWithSomePagesFinished) {
  ColouringRig rig;
  rig.openPickerFromHome();
  const Box page3 = inside(rig.picker()->thumbs[2]);
  ASSERT_TRUE(rig.d->shot("colouring-picker-none-finished.png"));
  rig.d->key("back");
  ASSERT_TRUE(rig.d->waitForScene("dashboard", 1500));
  for (int id : {1, 3, 5}) rig.setStatus(id, "true");
  rig.openPickerFromHome();
  ASSERT_TRUE(rig.d->shot("colouring-picker-some-finished.png"));
  const double before = colourfulness("colouring-picker-none-finished.png", page3.x, page3.y, page3.w, page3.h);
  const double after = colourfulness("colouring-picker-some-finished.png", page3.x, page3.y, page3.w, page3.h);
  EXPECT_GT(after, before + 40) << "a finished page shows its thumbnail in colour";
  // The shelf scrolled up to its last row.
  rig.d->drag(640, 480, 640, 120, 300);
  rig.d->wait(1500);
  ASSERT_TRUE(rig.d->shot("colouring-picker-scrolled.png"));
}

TEST(ColouringScreens, TheHelpCards) {
  ColouringRig rig(false);
  rig.openPickerFromHome();
  ASSERT_TRUE(rig.d->shot("colouring-picker-help.png"));
  rig.d->key("back");
  rig.d->wait(300);
  rig.openPage(1);
  rig.d->wait(500);
  ASSERT_TRUE(rig.d->shot("colouring-page-shake-help.png"));
}

TEST(ColouringScreens, APageFreshHalfRevealedAndFinished) {
  ColouringRig rig;
  rig.openPage(10);
  rig.d->wait(300);
  ASSERT_TRUE(rig.d->shot("colouring-page10-fresh.png"));
  rig.shakes(3);
  ASSERT_TRUE(rig.d->shot("colouring-page10-half.png"));
  rig.shakes(4);
  ASSERT_TRUE(rig.page()->pageComplete);
  rig.d->wait(300);
  ASSERT_TRUE(rig.d->shot("colouring-page10-finished-popup.png"));
  // The sky above the bus, left of the pop-up's panel: white at first, blue coming through.
  const double fresh = colourfulness("colouring-page10-fresh.png", 40, 200, 180, 120);
  const double half = colourfulness("colouring-page10-half.png", 40, 200, 180, 120);
  EXPECT_LT(fresh, 15);
  EXPECT_GT(half, fresh + 30);
}

TEST(ColouringScreens, TheFirstPicker) {
  ColouringRig rig;
  rig.files().saveFile("outlines.txt", "1,1,2,1,1,2");
  goTo(*rig.d, "avatar", 200);
  ASSERT_TRUE(rig.d->shot("colouring-first-picker.png"));
}

}  // namespace
}  // namespace dawnling::test
