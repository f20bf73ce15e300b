// Frames that cost nothing: an object below visibility draws nothing but still takes touches, and a frame
// whose draw list equals the one the output already shows is neither drawn nor sent again, while every kind of
// change (and an output that lost its pixels) is drawn; in the window a picture's texture is its only copy.
#include "render_support.hpp"

#include "platform/render.hpp"
#include "platform/runtime.hpp"

#include <algorithm>

namespace rtest {
namespace {

const RGB kBlack{0, 0, 0}, kRed{255, 0, 0}, kWhite{255, 255, 255}, kScribble{0, 0, 255};

// A software renderer on a surface of our own, so the output can be read between frames without drawing.
class FrameTest : public RenderTest {
 protected:
  SDL_Surface* target = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Renderer> out;

  void SetUp() override {
    RenderTest::SetUp();
    target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
    sdl = SDL_CreateSoftwareRenderer(target);
    out = std::make_unique<Renderer>(display(), sdl);
  }
  void TearDown() override {
    out.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
    RenderTest::TearDown();
  }
  RGB at(int x, int y) { return pixel(target, x, y); }
  // Paints the output so that a frame that was not drawn shows as this colour.
  void scribble() { SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 255)); }
};

TEST_F(FrameTest, BelowVisibilityDrawsNothingButStillTakesTouches) {
  struct Case {
    const char* name;
    double groupAlpha, alpha;
    bool drawn;
  };
  const Case cases[] = {
      {"a tap catcher at 0.01", 1, 0.01, false},
      {"0.1 inside a group of 0.1", 0.1, 0.1, false},
      {"0.05 is faint but seen", 1, 0.05, true},
      {"0.2 inside a group of 0.2", 0.2, 0.2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    display().stage().removeAll();
    display().newRect(640, 360, 1280, 720)->setFillColor(0.5, 0.5, 0.5);
    auto g = display().newGroup();
    g->alpha = c.groupAlpha;
    auto catcher = display().newRect(640, 360, 2560, 1440, g.get());
    catcher->setFillColor(1, 1, 1);
    catcher->alpha = c.alpha;
    int touches = 0;
    catcher->addEventListener("touch", [&](Event&) {
      ++touches;
      return true;
    });
    out->draw();
    EXPECT_EQ(out->stats().rectFills, c.drawn ? 2 : 1);
    EXPECT_EQ(at(300, 300).r > 128, c.drawn) << at(300, 300);
    Event e;
    e.phase = Phase::began;
    e.x = 300;
    e.y = 300;
    display().dispatchTouch(e);
    EXPECT_EQ(touches, 1) << "it still takes the touch";
  }
}

TEST_F(FrameTest, AnUnchangedFrameIsNotDrawnAgain) {
  const std::string quad = quadrants();
  auto pic = display().newImage(quad, {.x = 200, .y = 200});
  auto box = display().newRect(600, 200, 100, 100);
  box->setFillColor(1, 0, 0);
  auto word = display().newText({.text = "moon", .x = 800, .y = 500, .fontSize = 40});
  ASSERT_TRUE(out->drawIfChanged());
  EXPECT_TRUE(near(at(600, 200), kRed, 8));
  for (int i = 0; i < 3; ++i) {
    scribble();
    EXPECT_FALSE(out->drawIfChanged()) << "frame " << i;
    EXPECT_TRUE(near(at(600, 200), kScribble, 0)) << "nothing was sent";
  }

  struct Change {
    const char* name;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"moved by one point", [&] { box->x += 1; }},
      {"a little fainter", [&] { box->alpha = 0.9; }},
      {"tinted", [&] { pic->setFillColor(1, 0.5, 0.5); }},
      {"turned", [&] { pic->rotation = 10; }},
      {"new words", [&] { word->setText("sun"); }},
      {"other pixels of the same size", [&] {
         auto px = std::make_shared<PixelData>(*pic->pixels);
         px->id = (uint64_t(1) << 56) + 7;
         px->argb.assign(px->argb.size(), 0xFF00FFFFu);
         pic->pixels = px;
       }},
      {"hidden", [&] { box->isVisible = false; }},
      {"shown again", [&] { box->isVisible = true; }},
      {"background", [&] { out->background = Color{0.2, 0.2, 0.2, 1}; }},
      {"output lost", [&] { out->invalidate(); }},
      {"output resized", [&] { out->setOutputSize(1280, 700); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.make();
    scribble();
    EXPECT_TRUE(out->drawIfChanged());
    EXPECT_FALSE(near(at(5, 5), kScribble, 0)) << "the frame was drawn whole";
    scribble();
    EXPECT_FALSE(out->drawIfChanged()) << "and only once";
  }
}

// What the output shows after a skipped frame is what it showed: a capture or a plain draw in between means
// the next frame is drawn again.
TEST_F(FrameTest, CapturesAndPlainDrawsLeaveNoStaleFrame) {
  display().newRect(640, 360, 200, 200)->setFillColor(1, 1, 1);
  ASSERT_TRUE(out->drawIfChanged());
  SurfacePtr shot(out->renderToSurface());
  ASSERT_TRUE(shot);
  EXPECT_TRUE(near(pixel(shot.get(), 640, 360), kWhite, 8));
  scribble();
  EXPECT_TRUE(out->drawIfChanged()) << "after a capture";
  EXPECT_TRUE(near(at(640, 360), kWhite, 8));
  out->draw();
  EXPECT_TRUE(out->drawIfChanged()) << "after a draw that was perhaps never presented";
  EXPECT_TRUE(near(at(100, 100), kBlack, 8));
}

// With decode-behind, a picture knows its size at once and shows once its pixels are decoded; a window frame
// uploads new pictures a few megabytes at a time, while a capture waits for and shows everything.
TEST_F(FrameTest, PicturesDecodedBehindShowWhenReadyAndTheirUploadsAreSpread) {
  display().setDecodeBehind(true);
  const uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFFFFFFFFu};
  std::vector<std::shared_ptr<Image>> pics;
  for (int i = 0; i < 3; ++i) {
    // 1600 x 1400 pixels: each is more than one frame's upload.
    const std::string name = writePng("big" + std::to_string(i) + ".png", 1600, 1400,
                                      [&](int, int) { return colours[i]; });
    auto whole = display().newImage(name, {.x = -5000, .y = 0});
    EXPECT_EQ(whole->width(), 1600) << "the size is known before the pixels";
    EXPECT_EQ(whole->height(), 1400);
    pics.push_back(display().newImageRect(name, 200, 200, {.x = 200.0 + 400 * i, .y = 360}));
    EXPECT_TRUE(pics.back()->pixels);
  }
  const std::string broken = writePng("broken.png", 64, 64, [](int, int) { return 0xFF0000FFu; });
  fs::resize_file(root / "res" / broken, 60);  // the header survives, the pixels do not
  auto bad = display().newImage(broken, {.x = 640, .y = 600});
  EXPECT_EQ(bad->width(), 64);
  auto sheet = display().newImageSheet(writePng("sheet.png", 256, 128, [](int, int) { return 0xFF00FFFFu; }),
                                       {.width = 64, .height = 64});
  EXPECT_EQ(sheet->numFrames, 8) << "the grid is cut from the header's size";

  platform::testing::PrintCapture console;
  console.startCapture();
  display().finishDecoding();
  EXPECT_TRUE(console.printed("cannot load picture " + (root / "res" / broken).string()));
  const auto& missing = display().missingFiles();
  EXPECT_NE(std::find(missing.begin(), missing.end(), (root / "res" / broken).string()), missing.end());
  EXPECT_EQ(display().newImage(broken)->pixels, nullptr) << "not tried again";

  int uploads = 0;
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(out->drawIfChanged()) << frame;
    EXPECT_EQ(out->stats().textureUploads, 1) << "frame " << frame;
    uploads += out->stats().textureUploads;
  }
  EXPECT_EQ(uploads, 3);
  EXPECT_FALSE(out->drawIfChanged()) << "all shown";
  const RGB shown[3] = {kRed, RGB{0, 255, 0}, kWhite};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(near(at(200 + 400 * i, 360), shown[i], 8)) << i << ": " << at(200 + 400 * i, 360);

  // A capture after a new picture is loaded waits for it and uploads whatever it needs at once.
  display().newImageRect(writePng("late.png", 1600, 1400, [](int, int) { return 0xFFFFFF00u; }), 100, 100,
                         {.x = 640, .y = 100});
  SurfacePtr shot(renderer().renderToSurface());
  ASSERT_TRUE(shot);
  EXPECT_EQ(renderer().stats().textureUploads, 4) << "the three, and the late one";
  EXPECT_TRUE(near(pixel(shot.get(), 640, 100), RGB{255, 255, 0}, 8));
}

// The window lets a picture's pixels go once they are in a texture; that texture then stays while the pixels
// do, so a picture hidden for long, caches cleared, or a file shown again from the keep list shows at once.
TEST_F(FrameTest, InTheWindowATextureIsItsPicturesOnlyCopy) {
  const RGB kYellow{255, 255, 0};
  for (bool onlyCopy : {false, true}) {
    SCOPED_TRACE(onlyCopy);
    out = std::make_unique<Renderer>(display(), sdl);
    out->setTexturesOnlyCopy(onlyCopy);
    const std::string name = writePng(onlyCopy ? "moon2.png" : "moon1.png", 64, 64, [](int, int) { return 0xFFFFFF00u; });
    auto pic = display().newImage(name, {.x = 200, .y = 200});
    ASSERT_TRUE(out->drawIfChanged());
    EXPECT_EQ(pic->pixels->argb.empty(), onlyCopy) << "the memory went back";
    EXPECT_EQ(pic->pixels->width, 64);
    EXPECT_TRUE(near(at(200, 200), kYellow, 8));

    pic->isVisible = false;
    for (int i = 0; i < 700; ++i) out->drawIfChanged();
    out->clearCaches();
    pic->isVisible = true;
    scribble();
    ASSERT_TRUE(out->drawIfChanged());
    EXPECT_EQ(out->stats().textureUploads, onlyCopy ? 0 : 1);
    EXPECT_TRUE(near(at(200, 200), kYellow, 8)) << "shown again after long hidden";

    const PixelData* before = pic->pixels.get();
    pic->removeSelf();
    pic.reset();
    for (int i = 0; i < 3; ++i) out->drawIfChanged();
    auto again = display().newImage(name, {.x = 400, .y = 200});
    EXPECT_EQ(again->pixels.get(), before) << "kept, not decoded again";
    scribble();
    ASSERT_TRUE(out->drawIfChanged());
    EXPECT_EQ(out->stats().textureUploads, onlyCopy ? 0 : 1);
    EXPECT_TRUE(near(at(400, 200), kYellow, 8)) << "a kept file shown again";
    again->removeSelf();
  }
}

// Pixels remember their texture so drawing skips the lookup; that memory must never outlive the texture:
// caches cleared, a renderer remade (maybe at the same address), or two renderers drawing the same pixels.
TEST_F(FrameTest, APicturesRememberedTextureNeverOutlivesIt) {
  const RGB kGreen{0, 255, 0};
  const std::string name = writePng("leaf.png", 32, 32, [](int, int) { return 0xFF00FF00u; });
  auto pic = display().newImage(name, {.x = 300, .y = 300});
  auto drawnWithUploads = [&](Renderer& r, int uploads) {
    scribble();
    r.invalidate();
    ASSERT_TRUE(r.drawIfChanged());
    EXPECT_EQ(r.stats().textureUploads, uploads);
    EXPECT_TRUE(near(at(300, 300), kGreen, 8));
  };
  drawnWithUploads(*out, 1);
  drawnWithUploads(*out, 0);
  out->clearCaches();
  drawnWithUploads(*out, 1);
  for (int lap = 0; lap < 3; ++lap) {
    SCOPED_TRACE(lap);
    out = std::make_unique<Renderer>(display(), sdl);
    drawnWithUploads(*out, 1);
    drawnWithUploads(*out, 0);
  }
  Renderer second(display(), sdl);
  drawnWithUploads(second, 1);
  drawnWithUploads(*out, 0);
  second.clearCaches();
  drawnWithUploads(*out, 0);
  drawnWithUploads(second, 1);
  EXPECT_EQ(out->textureCount(), 1u);
  EXPECT_EQ(second.textureCount(), 1u);
}

}  // namespace
}  // namespace rtest
