// Screenshots of page 1 for people to look at (build/screens/story3shot1-*.png), with pixel probes where the
// picture must show what the page is doing: the dark zoomed-in window at the start, the room brightened once
// the narration is over, the lamp's light in Read Myself.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "tests/story/page_fixture.hpp"

namespace dawnling::test {
namespace {

// Mean brightness (0..255) of a screen rectangle of a saved screenshot.
double brightness(const std::string& file, int x0, int y0, int w, int h) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return -1;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  double sum = 0;
  int n = 0;
  for (int y = y0; y < y0 + h && y < s->h; ++y)
    for (int x = x0; x < x0 + w && x < s->w; ++x) {
      const uint32_t p = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
      sum += (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3.0;
      ++n;
    }
  SDL_FreeSurface(s);
  return n ? sum / n : -1;
}

std::string shotPath(const std::string& name) { return AppDriver::screensDir() + "/" + name; }

TEST(Page1Screens, ReadToMeFromNightToDay) {
  PageRun run;
  auto* page = run.enter(1, 1);
  ASSERT_NE(page, nullptr);
  // The start, as soon as the home menu's fade has uncovered the page.
  run.at(620);
  ASSERT_TRUE(run.driver().shot("story3shot1-0s.png"));
  run.at(3000);
  ASSERT_TRUE(run.driver().shot("story3shot1-3s-zoomed.png"));
  run.at(7000);
  ASSERT_TRUE(run.driver().shot("story3shot1-7s-zoomed-out.png"));
  run.at(PageRun::lastWordTime() + 1500);
  ASSERT_TRUE(run.driver().shot("story3shot1-after-narration.png"));

  // The floor in the lower right: dark under the night at the start (zoomed, it is the window wall), and
  // brighter once the room has turned to day.
  const double night = brightness(shotPath("story3shot1-7s-zoomed-out.png"), 560, 600, 200, 100);
  const double day = brightness(shotPath("story3shot1-after-narration.png"), 560, 600, 200, 100);
  EXPECT_GT(day, night + 15) << "the darkness lifts from 0.5 to 0.3";
}

TEST(Page1Screens, ReadMyself) {
  PageRun run;
  ASSERT_NE(run.enter(2), nullptr);
  run.at(1200);
  ASSERT_TRUE(run.driver().shot("story3shot1-read-myself.png"));
  // No darkness in Read Myself: the floor is as bright as the day room's lit floor.
  EXPECT_GT(brightness(shotPath("story3shot1-read-myself.png"), 560, 600, 200, 100), 150);
}

TEST(Page1Screens, ReadMyselfWithItsActivitiesUnderWay) {
  PageRun run;
  auto* page = run.enter(2);
  ASSERT_NE(page, nullptr);
  run.at(1000);
  run.tapOn(page->textArrow);  // the panel up, so that the whole room shows
  run.driver().wait(600);
  // The stool first: the folded carpet's area lies over its feet.
  for (const platform::ObjectPtr& o : std::vector<platform::ObjectPtr>{
           page->stool, page->window, page->carpetAreaA, page->upperBedArea, page->lampCircle, page->skateboard,
           page->clockCircle, page->chair})
    run.tapOn(o);
  run.driver().wait(500);
  ASSERT_TRUE(run.driver().shot("story3shot1-activities.png"));
  EXPECT_TRUE(page->clockOpen->isVisible);
  EXPECT_EQ(page->carpet->sequence(), "anim");
}

}  // namespace
}  // namespace dawnling::test
