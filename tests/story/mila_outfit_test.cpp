// Mila's clothes follow the story: the dress she puts on in the dressing room (page 6) is the one she wears
// while she makes her bed, eats her breakfast and waves the bus goodbye (pages 7 to 9), not her nightie.
#include <algorithm>
#include <map>

#include "story/story3shot6.hpp"
#include "story/story3shot7.hpp"
#include "story/story3shot8.hpp"
#include "story/story3shot9.hpp"
#include "tests/story/pages_rig.hpp"

namespace dawnling::test {
namespace {

struct Box {
  int x0, y0, x1, y1;
};

Box boxOf(const platform::ObjectPtr& o) {
  const auto b = o->contentBounds();
  return {static_cast<int>(b.xMin), static_cast<int>(b.yMin), static_cast<int>(b.xMax), static_cast<int>(b.yMax)};
}

// Calls f(r, g, b) for every pixel of a saved screenshot inside the box; false when the file cannot be read.
template <class F>
bool eachPixel(const std::string& file, Box box, F f) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) return false;
  for (int y = std::max(0, box.y0); y < std::min(s->h, box.y1); ++y)
    for (int x = std::max(0, box.x0); x < std::min(s->w, box.x1); ++x) {
      const uint32_t px = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
      f(static_cast<int>((px >> 16) & 255), static_cast<int>((px >> 8) & 255), static_cast<int>(px & 255));
    }
  SDL_FreeSurface(s);
  return true;
}

// The commonest colour in the box (to 1/16 of each channel, as the centre of its bin).
Rgb commonestColour(const std::string& file, Box box) {
  std::map<int, int> bins;
  eachPixel(file, box, [&](int r, int g, int b) { ++bins[(r / 16) * 256 + (g / 16) * 16 + b / 16]; });
  if (bins.empty()) return {};
  const int key =
      std::max_element(bins.begin(), bins.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  return {(key / 256) * 16 + 8.0, (key / 16 % 16) * 16 + 8.0, (key % 16) * 16 + 8.0};
}

// The share of the box's pixels within 32 of `c` on every channel.
double shareOf(const std::string& file, Box box, Rgb c) {
  long near = 0, all = 0;
  eachPixel(file, box, [&](int r, int g, int b) {
    ++all;
    if (std::abs(r - c.r) <= 32 && std::abs(g - c.g) <= 32 && std::abs(b - c.b) <= 32) ++near;
  });
  return all ? static_cast<double>(near) / static_cast<double>(all) : 0;
}

// Page n in Read Myself, shortly after its entry: the share of Mila's object (`where`) in colour `c`.
template <class Page, class Obj>
double shareOnPage(int n, std::shared_ptr<Obj> Page::*where, Rgb c) {
  StoryRun run;
  auto* p = run.enter<Page>(n, 2, 1);
  if (!p) return 0;
  run.at(1500);
  const std::string shot = "story3shot" + std::to_string(n) + "-dressed.png";
  if (!run.driver().shot(shot)) return 0;
  return shareOf(screenFile(shot), boxOf(p->*where), c);
}

TEST(MilaOutfit, TheDressSheChoosesOnPageSixIsTheOneSheWearsAfterwards) {
  // Page 6: a tap on her nightie puts on the yellow dress. Its colour is the commonest in the middle of her
  // skirt.
  Rgb dress;
  {
    StoryRun run;
    auto* p = run.enter<Story3shot6>(6, 2, 1);
    ASSERT_NE(p, nullptr);
    run.at(1500);
    run.tapOn(p->dressZone);
    run.driver().wait(300);
    ASSERT_EQ(p->dress->sequence(), "yellow");
    ASSERT_TRUE(run.driver().shot("story3shot6-dressed.png"));
    const Box b = boxOf(p->dress);
    const int w = b.x1 - b.x0, h = b.y1 - b.y0;
    dress = commonestColour(screenFile("story3shot6-dressed.png"),
                            {b.x0 + w / 3, b.y0 + h * 55 / 100, b.x1 - w / 3, b.y0 + h * 70 / 100});
    ASSERT_GE(dress.r, 0);
  }
  // Pages 7 to 9, in Read Myself: that colour covers a good part of where Mila stands.
  const struct {
    const char* where;
    double share;
  } later[] = {
      {"page 7, her dress", shareOnPage(7, &Story3shot7::girlDress, dress)},
      {"page 8, at the table", shareOnPage(8, &Story3shot8::milaRect, dress)},
      {"page 9, at her door", shareOnPage(9, &Story3shot9::milaRect, dress)},
  };
  for (const auto& l : later)
    EXPECT_GT(l.share, 0.08) << l.where << ": only " << l.share << " of Mila is her dress's colour (" << dress.r << ", "
                             << dress.g << ", " << dress.b << ")";
}

}  // namespace
}  // namespace dawnling::test
