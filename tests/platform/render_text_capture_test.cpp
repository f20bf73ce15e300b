// Text drawing and its cache, and pictures of the screen or of one object written as PNG and JPEG.
#include "render_support.hpp"

#include <cmath>
#include <fstream>

#include "platform/render.hpp"
#include "platform/runtime.hpp"

namespace rtest {
namespace {

// Each test builds a small scene, has the renderer draw it to a surface or a file, and judges the
// result by reading back pixels, sizes and the renderer's counters. The text tests start from a
// white page, so that dark pixels can be put down to the text alone, and they read the counters
// right after a frame to see whether words were rasterised again or taken from the cache. The
// capture tests start without that page and expect black where nothing is drawn. They load written
// files again, so encoding, cropping and alpha are checked along with the drawing.
class TextTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    display().newRect(640, 360, 1280, 720);  // white page
  }
  std::shared_ptr<Text> text(const std::string& s, double x, double y, double size = 40, double width = 0,
                             Align align = Align::Left) {
    auto t = display().newText({.text = s, .x = x, .y = y, .width = width, .fontSize = size, .align = align});
    t->setFillColor(0, 0, 0);
    return t;
  }
};

TEST_F(TextTest, DrawsDarkPixelsOnlyWhereTheTextIs) {
  auto t = text("Hello world", 640, 360);
  auto s = frame();
  const Bounds b = t->contentBounds();
  EXPECT_GT(b.width(), 100);
  // int() cuts off the fraction of the far edges, so the + 1 takes in the last, partly covered
  // column and row.
  EXPECT_GT(darkPixels(s.get(), int(b.xMin), int(b.yMin), int(b.xMax) + 1, int(b.yMax) + 1), 200);
  // The strips stop 4 pixels short of the bounds to leave room for rounding and soft glyph edges.
  EXPECT_EQ(darkPixels(s.get(), 0, 0, 1280, int(b.yMin) - 4), 0);
  EXPECT_EQ(darkPixels(s.get(), 0, int(b.yMax) + 4, 1280, 720), 0);
  EXPECT_EQ(darkPixels(s.get(), 0, 0, int(b.xMin) - 4, 720), 0);
}

TEST_F(TextTest, IsRasterisedOnceUntilItChanges) {
  auto t = text("Cached", 300, 300);
  frame();
  EXPECT_EQ(renderer().stats().textRenders, 1);
  frame();
  // Going from 1 to 0 also shows that the counter covers a single frame and is not a running
  // total.
  EXPECT_EQ(renderer().stats().textRenders, 0);
  // A new colour is a colour mod on the same texture.
  t->setFillColor(1, 0, 0);
  auto s = frame();
  EXPECT_EQ(renderer().stats().textRenders, 0);
  const Bounds b = t->contentBounds();
  // Edge pixels blend towards the white page and miss the green and blue limits, so this counts
  // the solid red inside the strokes.
  int red = 0;
  for (int y = int(b.yMin); y < int(b.yMax); ++y)
    for (int x = int(b.xMin); x < int(b.xMax); ++x) {
      RGB c = pixel(s.get(), x, y);
      if (c.r > 200 && c.g < 60 && c.b < 60) ++red;
    }
  EXPECT_GT(red, 50);
  t->setText("Changed");
  frame();
  EXPECT_EQ(renderer().stats().textRenders, 1);
}

// A text remembers its render record so drawing skips the lookup; that memory must never outlive the record:
// caches cleared, records let go after idle frames, texts freed (maybe at the same address), or two renderers
// drawing the same text.
TEST_F(TextTest, ATextsRememberedRecordNeverOutlivesIt) {
  auto t = text("One", 300, 300);
  // Draws one frame with the given renderer and returns how many texts it had to rasterise. The
  // ink check matters as much as the count: a stale record could give the right number and still
  // draw nothing. The lambda holds t by reference, so it follows t when a new text is assigned to
  // it below.
  auto rendersOnFrame = [&](Renderer& r) {
    SurfacePtr s(r.renderToSurface());
    const Bounds b = t->contentBounds();
    EXPECT_GT(darkPixels(s.get(), int(b.xMin), int(b.yMin), int(b.xMax) + 1, int(b.yMax) + 1), 20);
    return r.stats().textRenders;
  };
  EXPECT_EQ(rendersOnFrame(renderer()), 1);
  EXPECT_EQ(rendersOnFrame(renderer()), 0);
  renderer().clearCaches();
  EXPECT_EQ(rendersOnFrame(renderer()), 1);
  // Hidden long enough for its record and texture to be let go, then shown again unchanged.
  t->isVisible = false;
  // 400 idle frames are enough for the record to be dropped, which the single new render after
  // showing the text again confirms.
  for (int i = 0; i < 400; ++i) renderer().draw();
  t->isVisible = true;
  EXPECT_EQ(rendersOnFrame(renderer()), 1);
  EXPECT_EQ(rendersOnFrame(renderer()), 0);
  {
    // Both renderers draw the same display through the same SDL renderer, so the text meets two
    // caches in turn and must not use one's record in the other.
    Renderer second(display(), renderer().sdl());
    EXPECT_EQ(rendersOnFrame(second), 1);  // each renderer keeps its own textures
    EXPECT_EQ(rendersOnFrame(renderer()), 0);
    // One change must reach both caches: each renderer rasterises the new words once, and after
    // that neither does so again.
    t->setText("Two");
    EXPECT_EQ(rendersOnFrame(second), 1);
    EXPECT_EQ(rendersOnFrame(renderer()), 1);
    EXPECT_EQ(rendersOnFrame(second), 0);
  }
  // The second renderer is gone by now; the first must still find its own record for the text.
  EXPECT_EQ(rendersOnFrame(renderer()), 0);
  // Freed texts and new ones, which the allocator may put where an old one was: each shows its own words.
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    t->removeSelf();
    // The new text is made before the assignment lets go of the old one, so an old address can be
    // reused one round later at the earliest. The number makes the words differ each round, so no
    // earlier texture fits and one render is due.
    t = text("Word " + std::to_string(i), 300, 300);
    EXPECT_EQ(rendersOnFrame(renderer()), 1);
  }
}

TEST_F(TextTest, EqualWordsShareOneTexture) {
  // Three rows of ten: i = 23 lands at x = 50 + 3 * 120 = 410 and y = 100 + 2 * 100 = 300. The
  // division by 10 is a whole-number one, which keeps each row level.
  for (int i = 0; i < 30; ++i) text("word", 50.0 + (i % 10) * 120, 100.0 + (i / 10) * 100, 30);
  frame();
  EXPECT_EQ(renderer().stats().textRenders, 1);
  EXPECT_EQ(renderer().textTextureCount(), 1u);
  // Sharing saves textures, not drawing: each of the 30 texts is still one copy, and the page
  // behind them adds none.
  EXPECT_EQ(renderer().stats().copies, 30);
}

TEST_F(TextTest, WrappedTextIsAlignedInItsBox) {
  struct Case {
    Align align;
    double lo, hi;  // where the middle of the inked pixels must fall, relative to the box's left edge
  };
  const double boxW = 600;
  // Ink of width w has its middle near w / 2, 300 or 600 - w / 2. With w = 150 that is 75, 300 and
  // 525, so the three ranges cannot be mistaken for one another.
  for (Case c : {Case{Align::Left, 0, 150}, Case{Align::Center, 250, 350}, Case{Align::Right, 450, 600}}) {
    display().stage().removeAll();
    // removeAll also took away the page made in SetUp, and without a white one the black
    // background would count as ink.
    display().newRect(640, 360, 1280, 720);
    auto t = text("Hi there", 640, 360, 40, boxW, c.align);
    auto s = frame();
    const Bounds b = t->contentBounds();
    // The bounds are those of the wrapping box, not of the ink, which is why xMin can serve as the
    // box's left edge below.
    EXPECT_NEAR(b.width(), boxW, 1);
    double sum = 0;
    int n = 0;
    for (int y = int(b.yMin); y < int(b.yMax); ++y)
      for (int x = int(b.xMin); x < int(b.xMax); ++x) {
        RGB p = pixel(s.get(), x, y);
        if (p.r < 100) {
          sum += x;
          ++n;
        }
      }
    // Stops here when there is too little ink, since the mean below divides by n.
    ASSERT_GT(n, 50) << int(c.align);
    const double mid = sum / n - b.xMin;
    EXPECT_GE(mid, c.lo) << "align " << int(c.align);
    EXPECT_LE(mid, c.hi) << "align " << int(c.align);
  }
}

TEST_F(TextTest, LinesStackDownTheBox) {
  auto t = text("upper\nlower", 640, 360, 40);
  auto s = frame();
  const Bounds b = t->contentBounds();
  // Splits the box between the two lines; ink in both halves shows that the newline moved the
  // second word down, not along.
  const int midY = int((b.yMin + b.yMax) / 2);
  EXPECT_GT(darkPixels(s.get(), int(b.xMin), int(b.yMin), int(b.xMax), midY), 100);
  EXPECT_GT(darkPixels(s.get(), int(b.xMin), midY, int(b.xMax), int(b.yMax) + 1), 100);
  EXPECT_GT(b.height(), 70);
}

TEST_F(TextTest, SavesAPictureOfTextForPeople) {
  const std::string verse = "The moon climbs up the sleepy hill and every star is twinkling still";
  const Align aligns[3] = {Align::Left, Align::Center, Align::Right};
  for (int i = 0; i < 3; ++i) {
    // The panels are centred at x = 220, 640 and 1060 and are 360 wide, which leaves gaps of 60
    // between them.
    display().newRect(220 + i * 420, 250, 360, 300)->setFillColor(0.92, 0.95, 1);
    auto t = text(verse, 220 + i * 420, 250, 30, 360, aligns[i]);
    t->setFillColor(0.15, 0.1, 0.4);
  }
  auto big = text("Good night!", 640, 560, 72);
  big->setFillColor(0.9, 0.4, 0.1);
  big->rotation = -8;
  saveScreen("platform_render_text.png");
  // The region is the first panel, 220 ± 180 by 250 ± 150. The temporary surface lives until the
  // end of the full expression, so the raw pointer stays valid during the count.
  EXPECT_GT(darkPixels(frame().get(), 40, 100, 400, 400, 120), 500);
}

// ---- pictures of the screen and of objects ------------------------------------------------------------------

class CaptureTest : public RenderTest {};

// Gives an empty pointer when the file cannot be loaded, so callers assert on it before they look
// at pixels.
SurfacePtr load(const fs::path& p) { return SurfacePtr(IMG_Load(p.string().c_str())); }

TEST_F(CaptureTest, ScreenToPngAndJpegReadsBack) {
  display().newRect(200, 200, 100, 100)->setFillColor(1, 0, 0);
  display().newCircle(600, 400, 80)->setFillColor(0, 0.5, 1);
  auto over = display().newRect(1000, 600, 60, 60, &display().overlay());
  over->setFillColor(0, 1, 0);
  struct Case {
    const char* file;
    int tol;
  };
  // PNG is lossless and must match exactly, while JPEG may shift colours a little. The upper-case
  // name checks that the file type is recognised whatever its case.
  for (Case c : {Case{"screen.png", 0}, Case{"screen.jpg", 24}, Case{"SCREEN.JPEG", 24}}) {
    const fs::path p = root / "tmp" / c.file;
    ASSERT_TRUE(renderer().captureScreen(p.string())) << c.file;
    auto s = load(p);
    ASSERT_TRUE(s) << c.file << ": " << IMG_GetError();
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 720);
    expectProbes(s.get(),
                 {{200, 200, RGB{255, 0, 0}, c.tol}, {600, 400, RGB{0, 128, 255}, c.tol}, {1000, 600, RGB{0, 255, 0}, c.tol},
                  {50, 50, RGB{0, 0, 0}, c.tol}},
                 c.file);
    // The temporary name must be gone once the capture has succeeded.
    EXPECT_FALSE(fs::exists(p.string() + ".part"));
  }
  // Without the overlay the overlay's square is not in the picture.
  const fs::path p = root / "tmp" / "no-overlay.png";
  ASSERT_TRUE(renderer().captureScreen(p.string(), false));
  auto s = load(p);
  expectProbes(s.get(), {{1000, 600, RGB{0, 0, 0}, 0}}, "without overlay");
}

TEST_F(CaptureTest, ObjectIsCroppedToItsContentBounds) {
  struct Case {
    const char* name;
    double w, h, rotation;
    int wantW, wantH;
  };
  // A square of side 100 turned by 45 degrees spans its diagonal, 100 * 1.414 = 141; a quarter
  // turn swaps width and height.
  for (Case c : {Case{"upright", 120, 60, 0, 120, 60}, Case{"rotated 45", 100, 100, 45, 141, 141},
                 Case{"rotated 90", 120, 60, 90, 60, 120}}) {
    display().stage().removeAll();
    auto g = display().newGroup();
    // Placed away from the origin, so the picture has the right size and middle only if the crop
    // follows the group's position.
    g->x = 300;
    g->y = 300;
    auto r = display().newRect(0, 0, c.w, c.h, g.get());
    r->setFillColor(1, 0.5, 0);
    r->rotation = c.rotation;
    display().newRect(900, 300, 50, 50);  // elsewhere: must not be in the picture
    const fs::path p = root / "tmp" / "object.png";
    ASSERT_TRUE(renderer().captureObject(*g, p.string())) << c.name;
    auto s = load(p);
    ASSERT_TRUE(s) << c.name;
    EXPECT_NEAR(s->w, c.wantW, 1) << c.name;
    EXPECT_NEAR(s->h, c.wantH, 1) << c.name;
    // A loaded PNG may come in another pixel layout; converting it puts colour and alpha where the
    // probes expect them.
    SurfacePtr argb(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    EXPECT_TRUE(near(pixel(argb.get(), argb->w / 2, argb->h / 2), RGB{255, 128, 0}, 3)) << c.name;
    EXPECT_EQ(alphaAt(argb.get(), argb->w / 2, argb->h / 2), 255) << c.name;
    if (c.rotation == 45) {
      EXPECT_EQ(alphaAt(argb.get(), 2, 2), 0) << "corner outside the diamond is clear";
      // With a height of 141 this is row 133, about 62 below the middle and still inside the
      // diamond's reach of 70.
      EXPECT_EQ(alphaAt(argb.get(), argb->w / 2, argb->h - 8), 255) << "lower point of the diamond";
    }
  }
}

TEST_F(CaptureTest, TransparentPartsKeepTheirColour) {
  auto r = display().newRect(300, 300, 80, 80);
  r->alpha = 0.5;
  SurfacePtr s(renderer().renderObjectToSurface(*r));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->w, 80);
  // The colour is not multiplied by the alpha: half-clear white stays 255, and the 0.5 shows up in
  // the alpha channel alone.
  EXPECT_TRUE(near(pixel(s.get(), 40, 40), RGB{255, 255, 255}, 3)) << pixel(s.get(), 40, 40);
  EXPECT_NEAR(alphaAt(s.get(), 40, 40), 128, 2);
  // Flattened for JPEG: white at half alpha over the black background.
  SurfacePtr o(renderer().renderObjectToSurface(*r, true));
  EXPECT_TRUE(near(pixel(o.get(), 40, 40), RGB{128, 128, 128}, 3)) << pixel(o.get(), 40, 40);
}

TEST_F(CaptureTest, BadTargetsFailWithOneLine) {
  display().newRect(300, 300, 80, 80);
  std::vector<std::string> lines;
  // The sink writes to a local vector, so the old one is put back before the first ASSERT, which
  // could leave the test early.
  auto old = setPrintSink([&](const std::string& l) { lines.push_back(l); });
  EXPECT_FALSE(renderer().captureScreen((root / "tmp" / "picture.bmp").string()));
  EXPECT_FALSE(renderer().captureScreen((root / "no-such-folder" / "x.png").string()));
  // A group without children has no area to crop to, so there is no picture to write.
  auto empty = display().newGroup();
  EXPECT_FALSE(renderer().captureObject(*empty, (root / "tmp" / "empty.png").string()));
  setPrintSink(old);
  // One line per failure, in the order of the calls, which lets the checks below go by index.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("picture.bmp"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("x.png"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace rtest
