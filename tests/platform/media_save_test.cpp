// Saving into the photo library (a copy of a file, a surface, a display object as drawn) under fresh names,
// refusals that save nothing, and the camera: no camera on a machine without a capture device, and the fake.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/display.hpp"
#include "platform/media.hpp"
#include "platform/native.hpp"
#include "platform/render.hpp"
#include "platform/runtime.hpp"
#include "tests/support/platform_fixture.hpp"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Reads in binary, so that two files can be compared byte for byte. A file that cannot be opened
// reads as an empty string.
std::string readAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The caller owns the surface and frees it. The colour goes to SDL_FillRect unmapped, which is
// right only because the surface format is ARGB8888 as well.
SDL_Surface* solid(int w, int h, uint32_t argb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, argb);
  return s;
}

uint32_t pixelAt(SDL_Surface* s, int x, int y) {
  // A loaded picture can have another layout, such as 24-bit pixels from a JPEG, so the value is
  // read from a converted copy. The copy is freed here and s stays the caller's.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  uint32_t v = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(c->pixels) + y * c->pitch)[x];
  SDL_FreeSurface(c);
  return v;
}

// Native comes before Media, which is constructed with it.
struct SaveTest : testing::ScratchRuntimeTest {
  Native native{rt};
  Media media{rt, native};

  void SetUp() override {
    ScratchRuntimeTest::SetUp();
    media.libraryDir = root + "/Pictures/Dawnling";  // made on the first save
  }
};

TEST_F(SaveTest, CopiesOfFilesGetFreshNames) {
  std::string src = root + "/drawing.jpeg";
  SDL_Surface* s = solid(8, 8, 0xFF336699);
  ASSERT_EQ(IMG_SaveJPG(s, src.c_str(), 90), 0);
  SDL_FreeSurface(s);

  // Two saves in immediate succession, most likely within the same second, must still get
  // different names.
  std::string a = media.saveFile(src), b = media.saveFile(src);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  for (auto& p : {a, b}) {
    EXPECT_EQ(fs::path(p).parent_path(), fs::path(media.libraryDir));
    EXPECT_EQ(fs::path(p).filename().string().rfind("Dawnling-", 0), 0u);
    // The source ends in .jpeg, but the saved name gets the one form .jpg.
    EXPECT_EQ(fs::path(p).extension(), ".jpg");
    // Equal bytes show that the file was copied, not decoded and compressed again, which would
    // lose quality.
    EXPECT_EQ(readAll(p), readAll(src));
  }
  EXPECT_EQ(media.libraryPictures().size(), 2u);
}

TEST_F(SaveTest, RefusalsSaveNothing) {
  { std::ofstream(root + "/notes.txt") << "text"; }
  // Three refusals that answer with an empty path: a file that is no picture, a path with no file,
  // and a folder.
  EXPECT_EQ(media.saveFile(root + "/notes.txt"), "");
  EXPECT_EQ(media.saveFile(root + "/missing.png"), "");
  EXPECT_EQ(media.saveFile(root), "");
  EXPECT_EQ(media.saveSurface(nullptr), "");
  // No folder can be made under /proc, whatever rights the test runs with, so making the library
  // fails.
  media.libraryDir = "/proc/dawnling-cannot-write-here";
  SDL_Surface* s = solid(4, 4, 0xFF000000);
  EXPECT_EQ(media.saveSurface(s), "");
  SDL_FreeSurface(s);
  EXPECT_TRUE(printed("photo library"));
  // The first four refusals had a library path that could be written, and even so its folder was
  // not made.
  EXPECT_FALSE(fs::exists(root + "/Pictures"));
}

TEST_F(SaveTest, SurfaceIsWrittenAsPng) {
  SDL_Surface* s = solid(30, 20, 0xFFFF8000);
  std::string p = media.saveSurface(s);
  // Saving does not take over the surface; the caller frees it.
  SDL_FreeSurface(s);
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(fs::path(p).extension(), ".png");
  SDL_Surface* back = IMG_Load(p.c_str());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->w, 30);
  EXPECT_EQ(back->h, 20);
  // PNG loses nothing, so the colour can be compared exactly; the JPEG checks further down need
  // ranges.
  EXPECT_EQ(pixelAt(back, 15, 10), 0xFFFF8000u);
  SDL_FreeSurface(back);
  for (auto& e : fs::directory_iterator(media.libraryDir))  // no temporary file left behind
    EXPECT_EQ(e.path().extension(), ".png");
}

TEST_F(SaveTest, ObjectIsSavedAsDrawn) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_XRGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
  ASSERT_TRUE(sdl);
  {
    Renderer renderer(rt.display(), sdl);
    auto canvas = rt.display().newGroup();
    // The position is the rectangle's centre, and the group holds nothing else. The saved picture
    // should therefore be about 100 x 60, cut to the object and not the size of the screen.
    auto r = rt.display().newRect(300, 200, 100, 60, canvas.get());
    r->setFillColor(1, 0, 0);
    std::string p = media.saveObject(renderer, *canvas);
    ASSERT_FALSE(p.empty());
    SDL_Surface* back = IMG_Load(p.c_str());
    ASSERT_TRUE(back);
    // Two pixels either way allow for rounding at the edges.
    EXPECT_NEAR(back->w, 100, 2);
    EXPECT_NEAR(back->h, 60, 2);
    EXPECT_EQ(pixelAt(back, back->w / 2, back->h / 2) & 0xFFFFFF, 0xFF0000u);
    SDL_FreeSurface(back);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(target);
}

TEST_F(SaveTest, CapturesShowTheObjectAsOnTheScreenAndNothingElse) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_XRGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
  ASSERT_TRUE(sdl);
  {
    Renderer renderer(rt.display(), sdl);
    Display& d = rt.display();
    // A canvas whose backdrop reaches far beyond the screen, and a board beside it that is not part of it.
    auto canvas = d.newGroup();
    // Centred on the screen at twice its size, the backdrop spans -640 to 1920 across. Only the
    // 1280 x 720 on the screen may end up in the picture.
    d.newRect(640, 360, 2560, 1440, canvas.get())->setFillColor(1, 1, 1);
    d.newRect(300, 200, 100, 60, canvas.get())->setFillColor(1, 0, 0);
    // With no parent given, the board is not in the canvas, though it covers columns 950 to 1250
    // in front of it.
    d.newRect(1100, 360, 300, 720)->setFillColor(0, 0, 1);
    // Unlike saveObject(), which is handed a renderer, the capture calls use media.renderer and
    // refuse while it is null.
    EXPECT_FALSE(media.captureObjectTo(*canvas, root + "/no-renderer.jpg"));
    EXPECT_TRUE(printed("no renderer"));
    media.renderer = &renderer;

    const std::string slot = root + "/docs/3lastImage1.jpg";
    ASSERT_TRUE(media.captureObjectTo(*canvas, slot));
    const std::string saved = media.captureObjectToLibrary(*canvas);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(fs::path(saved).parent_path(), fs::path(media.libraryDir));
    for (const std::string& p : {slot, saved}) {
      SCOPED_TRACE(p);
      SDL_Surface* back = IMG_Load(p.c_str());
      ASSERT_TRUE(back);
      EXPECT_EQ(back->w, 1280);
      EXPECT_EQ(back->h, 720);
      // Both samples are taken at the centres of the rectangles. JPEG changes colours slightly,
      // hence limits in place of exact values.
      const uint32_t red = pixelAt(back, 300, 200), board = pixelAt(back, 1100, 360);
      EXPECT_GT((red >> 16) & 255, 200u);
      EXPECT_LT((red >> 8) & 255, 60u);
      EXPECT_GT(board & 255, 200u);  // white where the board stands: the board is not in the picture
      // Blue alone cannot tell white from the board, which is full blue too. Red decides: near 255
      // for white, near 0 for the board.
      EXPECT_GT((board >> 16) & 255, 200u);
      SDL_FreeSurface(back);
    }

    // Nothing on the screen, or nowhere to write: nothing saved, and said so.
    auto away = d.newGroup();
    // This spans -550 to -450 both ways, wholly off the screen.
    d.newRect(-500, -500, 100, 100, away.get());
    EXPECT_FALSE(media.captureObjectTo(*away, root + "/away.jpg"));
    EXPECT_FALSE(fs::exists(root + "/away.jpg"));
    EXPECT_EQ(media.captureObjectToLibrary(*away), "");
    EXPECT_FALSE(media.captureObjectTo(*canvas, "/proc/dawnling-cannot-write-here/x.jpg"));
    // The folder can be written and the canvas can be drawn; it is the .txt ending that is
    // refused.
    EXPECT_FALSE(media.captureObjectTo(*canvas, root + "/picture.txt"));
    // Media outlives this block and the Renderer does not, so the pointer is cleared before the
    // Renderer goes.
    media.renderer = nullptr;
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(target);
}

TEST_F(SaveTest, NoCameraOnAMachineWithoutCaptureDevices) {
  bool anyVideo = false;
  for (auto& e : fs::directory_iterator("/dev"))
    anyVideo |= e.path().filename().string().rfind("video", 0) == 0;
  // Capture devices appear as /dev/video*, and with one present the answer would depend on the
  // machine.
  if (anyVideo) GTEST_SKIP() << "this machine has video devices";
  EXPECT_FALSE(media.hasCamera());
  // The library does not depend on a camera being there.
  EXPECT_TRUE(media.hasPhotoLibrary());
}

TEST_F(SaveTest, ACaptureIsToldOnTheFrameAfterItsWorkerEnds) {
  bool anyVideo = false;
  for (auto& e : fs::directory_iterator("/dev"))
    anyVideo |= e.path().filename().string().rfind("video", 0) == 0;
  if (anyVideo) GTEST_SKIP() << "this machine has video devices";
  // Without a camera the capture's worker ends at once with no picture; the media service idles between
  // the two captures, and each answer comes on the first frame after its worker has queued it.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    int results = 0;
    // Starting from a real image makes the null check below mean something: got is null only if
    // the callback ran and handed over nothing.
    std::shared_ptr<Image> got = std::make_shared<Image>();
    media.capturePhoto([&](std::shared_ptr<Image> img) {
      ++results;
      got = img;
    });
    // Gives the worker thread time to end. Its result then waits in the queue, because only
    // rt.step() runs the callback.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(results, 0);  // never outside a frame
    rt.step();
    EXPECT_EQ(results, 1);
    EXPECT_EQ(got, nullptr);
    // Further frames must not deliver the same answer again.
    for (int i = 0; i < 10; ++i) rt.step();
    EXPECT_EQ(results, 1);
  }
  // One line for each of the two rounds.
  EXPECT_EQ(linesWith("media: the camera gave no picture"), 2);
}

TEST_F(SaveTest, FakeCamera) {
  std::string photo = root + "/photo.png";
  SDL_Surface* s = solid(50, 40, 0xFF00FF00);
  ASSERT_EQ(IMG_SavePNG(s, photo.c_str()), 0);
  SDL_FreeSurface(s);

  struct Case {
    bool present;
    std::string photo;
    bool delivered;
  } cases[] = {{true, photo, true}, {true, "", false}, {false, photo, false}, {true, root + "/gone.png", false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.present ? c.photo : "no camera");
    media.fakeCamera = Media::FakeCamera{c.present, c.photo};
    EXPECT_EQ(media.hasCamera(), c.present);
    int results = 0;
    std::shared_ptr<Image> got;
    media.capturePhoto([&](std::shared_ptr<Image> img) {
      ++results;
      got = img;
    });
    EXPECT_EQ(results, 0);  // a capture answers on a later frame
    rt.step();
    // Each case gets exactly one answer, with or without a picture.
    EXPECT_EQ(results, 1);
    EXPECT_EQ(got != nullptr, c.delivered);
    if (got) {
      EXPECT_EQ(got->pixels->width, 50);
      EXPECT_EQ(got->pixels->argb[0], 0xFF00FF00u);
    }
  }
  EXPECT_TRUE(printed("no camera"));
}

}  // namespace
}  // namespace platform
