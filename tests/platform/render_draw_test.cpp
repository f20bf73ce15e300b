// Drawing: shapes, pictures, sprite frames, transforms through nested groups and alpha, probed pixel by pixel
// on the software renderer and, where the machine has it, the offscreen GL renderer.
#include "render_support.hpp"

#include "platform/render.hpp"
#include "platform/runtime.hpp"

namespace rtest {
namespace {

const RGB kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kYellow{255, 255, 0};

class DrawTest : public RenderTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    start(GetParam());
    ASSERT_TRUE(host->ok());
    if (GetParam() != "software" && host->rendererName() != GetParam())
      GTEST_SKIP() << GetParam() << " is not available here (got " << host->rendererName() << ")";
  }
};

struct ShapeCase {
  const char* name;
  std::function<void(Display&)> build;
  std::vector<Probe> probes;
};

TEST_P(DrawTest, ShapesLandWhereTheyShould) {
  const std::vector<ShapeCase> cases = {
      {"rect",
       [](Display& d) { d.newRect(200, 150, 100, 50)->setFillColor(1, 0, 0); },
       {{200, 150, kRed}, {153, 127, kRed}, {246, 172, kRed}, {145, 150, kBlack}, {200, 180, kBlack}}},
      {"rect with stroke",
       [](Display& d) {
         auto r = d.newRect(400, 150, 100, 60);
         r->setFillColor(0, 0, 1);
         r->setStrokeColor(1, 1, 1);
         r->strokeWidth = 10;
       },
       {{400, 150, kBlue}, {360, 150, kBlue}, {352, 150, kWhite}, {347, 150, kWhite}, {342, 150, kBlack}}},
      {"rounded rect",
       [](Display& d) { d.newRoundedRect(640, 150, 200, 100, 40)->setFillColor(0, 1, 0); },
       {{640, 150, kGreen}, {545, 150, kGreen}, {640, 103, kGreen}, {543, 103, kBlack}, {737, 197, kBlack}}},
      {"circle",
       [](Display& d) { d.newCircle(900, 150, 50)->setFillColor(1, 1, 0); },
       {{900, 150, kYellow}, {930, 180, kYellow}, {947, 150, kYellow}, {940, 190, kBlack}, {955, 150, kBlack}}},
      {"circle outline",
       [](Display& d) {
         auto c = d.newCircle(1100, 150, 40);
         c->setFillColor(0, 0, 0, 0);
         c->setStrokeColor(1, 0, 0);
         c->strokeWidth = 8;
       },
       {{1140, 150, kRed}, {1100, 190, kRed}, {1100, 150, kBlack}, {1100, 200, kBlack}}},
      {"line",
       [](Display& d) {
         auto l = d.newLine(100, 400, 500, 400);
         l->setStrokeColor(1, 1, 0);
         l->strokeWidth = 6;
       },
       {{300, 400, kYellow}, {300, 402, kYellow}, {300, 406, kBlack}, {520, 400, kBlack}}},
      {"polyline",
       [](Display& d) {
         auto l = d.newLine(600, 400, 700, 400);
         l->append(700, 500);
         l->setStrokeColor(1, 1, 1);
         l->strokeWidth = 4;
       },
       {{650, 400, kWhite}, {700, 450, kWhite}, {650, 450, kBlack}}},
      {"rect rotated 90",
       [](Display& d) {
         auto r = d.newRect(900, 600, 200, 20);
         r->rotation = 90;
       },
       {{900, 512, kWhite}, {900, 688, kWhite}, {812, 600, kBlack}}},
      {"diamond (a square rotated 45)",
       [](Display& d) {
         auto r = d.newRect(1100, 400, 100, 100);
         r->rotation = 45;
         r->setFillColor(0, 1, 0);
       },
       {{1100, 400, kGreen}, {1100, 460, kGreen}, {1045, 400, kGreen}, {1155, 400, kGreen}, {1100, 340, kGreen},
        {1140, 440, kBlack}, {1060, 360, kBlack}}},
      {"rounded rect rotated",
       [](Display& d) {
         auto r = d.newRoundedRect(300, 600, 200, 60, 20);
         r->rotation = 30;
         r->setFillColor(0, 0, 1);
       },
       {{300, 600, kBlue}, {380, 646, kBlue}, {220, 554, kBlue}, {300, 660, kBlack}}},
      {"half alpha",
       [](Display& d) { d.newRect(200, 600, 80, 80)->alpha = 0.5; },
       {{200, 600, RGB{128, 128, 128}, 3}}},
      {"alpha multiplies down the tree",
       [](Display& d) {
         auto g = d.newGroup();
         g->alpha = 0.5;
         d.newRect(400, 600, 80, 80, g.get())->alpha = 0.5;
       },
       {{400, 600, RGB{64, 64, 64}, 3}}},
      {"fill alpha blends over what is below",
       [](Display& d) {
         d.newRect(600, 600, 80, 80)->setFillColor(0, 0, 1);
         d.newRect(600, 600, 80, 80)->setFillColor(1, 0, 0, 0.5);
       },
       {{600, 600, RGB{128, 0, 127}, 3}}},
      {"hidden objects and hidden groups draw nothing",
       [](Display& d) {
         d.newRect(800, 600, 80, 80)->isVisible = false;
         auto g = d.newGroup();
         g->isVisible = false;
         d.newRect(1000, 600, 80, 80, g.get());
       },
       {{800, 600, kBlack}, {1000, 600, kBlack}}},
  };
  for (const ShapeCase& c : cases) {
    display().stage().removeAll();
    c.build(display());
    auto s = frame();
    ASSERT_TRUE(s) << c.name;
    expectProbes(s.get(), c.probes, c.name);
    EXPECT_EQ(renderer().stats().copies, 0) << c.name;
  }
}

struct PictureCase {
  const char* name;
  std::function<void(Display&, const std::string&)> build;
  std::vector<Probe> probes;
  bool skewed = false;
};

TEST_P(DrawTest, PicturesFollowTheirTransformThroughNestedGroups) {
  const std::string quad = quadrants();
  const std::vector<PictureCase> cases = {
      {"plain", [](Display& d, const std::string& f) { d.newImage(f, {.x = 400, .y = 300}); },
       {{380, 285, kRed}, {420, 285, kGreen}, {380, 315, kBlue}, {420, 315, kWhite}, {340, 300, kBlack}}},
      {"mirrored across x",
       [](Display& d, const std::string& f) { d.newImage(f, {.x = 400, .y = 300})->xScale = -1; },
       {{380, 285, kGreen}, {420, 285, kRed}, {380, 315, kWhite}}},
      {"mirrored across y",
       [](Display& d, const std::string& f) { d.newImage(f, {.x = 400, .y = 300})->yScale = -1; },
       {{380, 285, kBlue}, {380, 315, kRed}}},
      {"rotated 90 clockwise",
       [](Display& d, const std::string& f) { d.newImage(f, {.x = 400, .y = 300})->rotation = 90; },
       {{420, 275, kRed}, {420, 325, kGreen}, {380, 275, kBlue}, {450, 300, kBlack}}},
      {"rotated 180",
       [](Display& d, const std::string& f) { d.newImage(f, {.x = 400, .y = 300})->rotation = 180; },
       {{420, 315, kRed}, {380, 285, kWhite}}},
      {"scaled 2",
       [](Display& d, const std::string& f) {
         auto im = d.newImage(f, {.x = 400, .y = 300});
         im->xScale = im->yScale = 2;
       },
       {{350, 260, kRed}, {450, 260, kGreen}, {350, 340, kBlue}, {450, 340, kWhite}, {510, 300, kBlack}}},
      {"top-left anchor",
       [](Display& d, const std::string& f) {
         auto im = d.newImage(f);
         im->setAnchor(0, 0);
         im->x = 100;
         im->y = 100;
       },
       {{110, 110, kRed}, {190, 170, kWhite}, {95, 110, kBlack}}},
      {"inside a rotated group",
       [](Display& d, const std::string& f) {
         auto g = d.newGroup();
         g->x = 640;
         g->y = 360;
         g->rotation = 90;
         d.newImage(f, {.parent = g.get(), .x = 100, .y = 0});
       },
       {{660, 435, kRed}, {660, 485, kGreen}, {620, 435, kBlue}, {640, 360, kBlack}}},
      {"inside a mirrored group",
       [](Display& d, const std::string& f) {
         auto g = d.newGroup();
         g->x = 640;
         g->y = 360;
         g->xScale = -1;
         d.newImage(f, {.parent = g.get(), .x = 100, .y = 0});
       },
       {{520, 345, kGreen}, {560, 345, kRed}, {740, 360, kBlack}}},
      {"inside a scaled group",
       [](Display& d, const std::string& f) {
         auto g = d.newGroup();
         g->x = 200;
         g->y = 200;
         g->xScale = g->yScale = 0.5;
         d.newImage(f, {.parent = g.get(), .x = 200, .y = 0});
       },
       {{290, 193, kRed}, {310, 193, kGreen}, {290, 207, kBlue}, {330, 200, kBlack}}},
      {"skewed by a rotation inside a stretched group",
       [](Display& d, const std::string& f) {
         auto outer = d.newGroup();
         outer->x = 640;
         outer->y = 360;
         outer->xScale = 2;
         auto inner = d.newGroup(outer.get());
         inner->rotation = 45;
         d.newImage(f, {.parent = inner.get()});
       },
       {{633, 328, kRed}, {704, 364, kGreen}, {576, 356, kBlue}, {647, 392, kWhite}, {562, 399, kBlack}},
       true},
  };
  for (const PictureCase& c : cases) {
    display().stage().removeAll();
    c.build(display(), quad);
    auto s = frame();
    ASSERT_TRUE(s) << c.name;
    expectProbes(s.get(), c.probes, c.name);
    EXPECT_EQ(renderer().stats().skewedObjects, c.skewed ? 1 : 0) << c.name;
    EXPECT_EQ(renderer().stats().copies, c.skewed ? 0 : 1) << c.name;
  }
}

TEST_P(DrawTest, SheetFramesSpritesAndTints) {
  writePng("sheet.png", 200, 50, [](int x, int) -> uint32_t {
    static const uint32_t c[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    return c[x / 50];
  });
  auto sheet = display().newImageSheet("sheet.png", {.width = 50, .height = 50, .numFrames = 4});
  ASSERT_TRUE(sheet);
  display().newImageFromSheet(sheet, 3, {.x = 100, .y = 100});
  auto sprite = display().newSprite(sheet, {SequenceData{.name = "run", .start = 1, .count = 4, .time = 400, .loopCount = 0, .frames = {}}},
                                    {.x = 300, .y = 100});
  sprite->setSequence("run");
  writePng("white.png", 60, 60, [](int, int) { return 0xFFFFFFFFu; });
  display().newImage("white.png", {.x = 500, .y = 100})->setFillColor(1, 0.5, 0);
  writePng("halfred.png", 60, 60, [](int, int) { return 0x80FF0000u; });
  display().newRect(700, 100, 60, 60)->setFillColor(0, 0, 1);
  display().newImage("halfred.png", {.x = 700, .y = 100});

  auto s = frame();
  expectProbes(s.get(),
               {{100, 100, kBlue}, {78, 100, kBlue}, {122, 100, kBlue}, {130, 100, kBlack},
                {300, 100, kRed}, {500, 100, RGB{255, 128, 0}, 3}, {700, 100, RGB{128, 0, 127}, 3}},
               "first frame");
  sprite->play();
  rt->advance(150);
  s = frame();
  expectProbes(s.get(), {{300, 100, kGreen}}, "sprite after 150 ms");
}

TEST_P(DrawTest, OpaquePicturesStillBlendWhereTheyMust) {
  writePng("red.png", 100, 100, [](int, int) { return 0xFFFF0000u; });
  display().newRect(640, 360, 1280, 720);  // white page
  display().newImage("red.png", {.x = 300, .y = 300})->rotation = 45;
  display().newImage("red.png", {.x = 600, .y = 300})->alpha = 0.5;
  display().newImage("red.png", {.x = 900, .y = 300})->xScale = -1;
  display().newImage("red.png", {.x = 1100, .y = 300});
  auto s = frame();
  expectProbes(s.get(),
               {{300, 300, kRed}, {238, 238, kWhite}, {362, 362, kWhite}, {600, 300, RGB{255, 128, 128}, 3},
                {900, 300, kRed}, {1100, 300, kRed}, {1045, 300, kWhite}},
               "opaque pictures");
}

TEST_P(DrawTest, ObjectPicturesAreCroppedAndKeepTransparency) {
  auto g = display().newGroup();
  g->x = 500;
  g->y = 300;
  display().newCircle(0, 0, 50, g.get())->setFillColor(1, 0, 0);
  display().newRect(30, 0, 60, 20, g.get())->setFillColor(0, 0, 1, 0.5);
  SurfacePtr s(renderer().renderObjectToSurface(*g));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->w, 110);
  EXPECT_EQ(s->h, 100);
  EXPECT_TRUE(near(pixel(s.get(), 40, 50), kRed, 2));
  EXPECT_EQ(alphaAt(s.get(), 40, 50), 255);
  EXPECT_EQ(alphaAt(s.get(), 2, 2), 0);
  EXPECT_TRUE(near(pixel(s.get(), 105, 50), kBlue, 3)) << "half-transparent blue keeps its colour";
  EXPECT_NEAR(alphaAt(s.get(), 105, 50), 128, 2);
}

TEST_P(DrawTest, PicturesAreUploadedOnceAndSharedByPixels) {
  const std::string quad = quadrants();
  for (int i = 0; i < 5; ++i) display().newImage(quad, {.x = 100.0 + 120 * i, .y = 300});
  auto s = frame();
  EXPECT_EQ(renderer().stats().copies, 5);
  EXPECT_EQ(renderer().stats().textureUploads, 1);
  EXPECT_EQ(renderer().textureCount(), 1u);
  s = frame();
  EXPECT_EQ(renderer().stats().textureUploads, 0);
}

// A playing video shows a new PixelData every frame; the texture of the one before must not linger.
TEST_P(DrawTest, TexturesGoAsSoonAsTheirPixelsDo) {
  auto im = display().newImage(quadrants(), {.x = 300, .y = 300});
  for (int i = 0; i < 100; ++i) {
    auto px = std::make_shared<PixelData>();
    px->path = "frame" + std::to_string(i);
    px->width = px->height = 64;
    px->argb.assign(64 * 64, 0xFF000000u | uint32_t(i * 2) << 16 | 0xFFu);
    px->id = (uint64_t(1) << 56) + uint64_t(i);
    im->pixels = px;
    renderer().draw();
    EXPECT_EQ(renderer().stats().textureUploads, 1) << i;
    EXPECT_LE(renderer().textureCount(), 2u) << "frame " << i;
  }
  auto s = frame();
  EXPECT_TRUE(near(pixel(s.get(), 300, 300), RGB{198, 0, 255}, 2)) << "the newest picture is the one drawn";
  EXPECT_EQ(renderer().textureCount(), 1u);

  // Pixels let go while their picture is hidden go at the next draw too.
  im->isVisible = false;
  renderer().draw();
  EXPECT_EQ(renderer().textureCount(), 1u) << "hidden but alive: kept";
  im->pixels = nullptr;
  renderer().draw();
  EXPECT_EQ(renderer().textureCount(), 0u);
}

TEST_P(DrawTest, MissingPictureDrawsNothingAndGoesOn) {
  auto im = display().newImage("no-such-picture.png", {.x = 200, .y = 200});
  display().newRect(600, 200, 50, 50);
  auto s = frame();
  ASSERT_TRUE(s);
  expectProbes(s.get(), {{200, 200, kBlack}, {600, 200, kWhite}}, "missing picture");
}

// The window stretches the content to fill it, with separate factors across and down.
TEST_F(RenderTest, OutputStretchesTheContentToFill) {
  struct Case {
    int w, h;
  };
  for (Case c : {Case{2560, 1440}, Case{1280, 1440}, Case{640, 360}}) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(target);
    {
      Renderer r(display(), sw);
      display().stage().removeAll();
      auto rect = display().newRect(0, 0, 100, 100);  // covers (-50..50) around the top-left corner
      rect->setFillColor(1, 0, 0);
      display().newRect(1280, 720, 100, 100)->setFillColor(0, 1, 0);
      r.draw();
      const double sx = c.w / 1280.0, sy = c.h / 720.0;
      EXPECT_TRUE(near(pixel(target, int(45 * sx), int(45 * sy)), kRed, 8)) << c.w << "x" << c.h;
      EXPECT_TRUE(near(pixel(target, int(55 * sx), int(55 * sy)), kBlack, 8)) << c.w << "x" << c.h;
      EXPECT_TRUE(near(pixel(target, c.w - 2, c.h - 2), kGreen, 8)) << c.w << "x" << c.h;
      EXPECT_TRUE(near(pixel(target, int(c.w - 56 * sx), int(c.h - 56 * sy)), kBlack, 8)) << c.w << "x" << c.h;
    }
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(target);
  }
}

TEST_P(DrawTest, SavesAPictureOfEveryKindForPeople) {
  const std::string quad = quadrants();
  display().newRect(640, 360, 1280, 720)->setFillColor(0.85, 0.93, 1.0);
  auto rr = display().newRoundedRect(300, 200, 360, 220, 30);
  rr->setFillColor(1, 0.8, 0.3);
  rr->setStrokeColor(0.5, 0.3, 0.1);
  rr->strokeWidth = 6;
  auto c = display().newCircle(300, 200, 60);
  c->setFillColor(0.2, 0.6, 1, 0.8);
  auto l = display().newLine(100, 500, 300, 600);
  l->append(500, 500);
  l->append(700, 620);
  l->setStrokeColor(0.9, 0.2, 0.4);
  l->strokeWidth = 10;
  auto g = display().newGroup();
  g->x = 900;
  g->y = 250;
  g->rotation = 20;
  for (int i = 0; i < 3; ++i) {
    auto im = display().newImage(quad, {.parent = g.get(), .x = i * 110.0 - 110, .y = 0});
    im->alpha = 1 - i * 0.3;
  }
  auto skew = display().newGroup();
  skew->x = 950;
  skew->y = 550;
  skew->yScale = 0.5;
  auto inner = display().newGroup(skew.get());
  inner->rotation = 30;
  display().newImage(quad, {.parent = inner.get()})->xScale = 1.5;
  auto t = display().newText({.text = "Dawnling draws", .x = 640, .y = 60, .fontSize = 48});
  t->setFillColor(0.1, 0.1, 0.3);
  const std::string name = "platform_render_kinds_" + GetParam() + ".png";
  saveScreen(name);
  EXPECT_TRUE(fs::exists(fs::path(DAWNLING_SCREENS_DIR) / name));
}

INSTANTIATE_TEST_SUITE_P(Renderers, DrawTest, ::testing::Values("software", "opengles2"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace rtest
