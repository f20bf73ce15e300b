// The photo-library picker driven by touches and keys: it lists the folder's pictures newest first, a touch
// on one hands it over (scaled to fit), cancel and the back key hand over nothing, damaged files cannot be
// chosen, long libraries page, and the scene behind gets no touches. Also the library fake.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/display.hpp"
#include "platform/media.hpp"
#include "platform/native.hpp"
#include "platform/render.hpp"
#include "platform/runtime.hpp"
#include "platform/script.hpp"
#include "tests/support/platform_fixture.hpp"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Writes a w x h PNG: the left half one colour, the right half another.
void writePicture(const std::string& path, int w, int h, uint32_t left, uint32_t right) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(s);
  for (int y = 0; y < h; ++y) {
    // SDL may pad rows, so each row is found by the pitch in bytes and not by w * 4.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    // With two colours a test can tell that a picture arrived whole and the right way round. At w
    // = 60, columns 0 to 29 are left and 30 to 59 are right.
    for (int x = 0; x < w; ++x) row[x] = x < w / 2 ? left : right;
  }
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

// Opaque colours as 0xAARRGGBB, the layout of both the surface above and Image pixels.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

// Members are built in the order written, after the base class that holds the runtime. Native must
// therefore stay ahead of Media, which is constructed with it, and is destroyed after it.
struct PickerTest : testing::ScratchRuntimeTest {
  Native native{rt};
  Media media{rt, native};
  std::string library = root + "/Pictures";
  int results = 0;
  std::shared_ptr<Image> picked;

  void SetUp() override {
    ScratchRuntimeTest::SetUp();
    media.libraryDir = library;
    fs::create_directories(library);
  }
  // Counting calls apart from keeping the picture lets a test tell an answer of "nothing" (results
  // goes up, picked is null) from no answer yet. Each call replaces the picture of the one before.
  PictureResult record() {
    return [this](std::shared_ptr<Image> img) {
      ++results;
      picked = img;
    };
  }
  // Pictures made one second apart: later ones are newer.
  void addPicture(const std::string& name, int w, int h, uint32_t left, uint32_t right, int age) {
    std::string p = library + "/" + name;
    writePicture(p, w, h, left, right);
    // The list is ordered by file time, and files written back to back could get times too close
    // to rely on, so the time is set outright. A larger age means an older picture.
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(age));
  }
  void touch(double x, double y, const std::string& phase) { testing::sendTouch(rt, x, y, phase); }
  // Presses and releases at the centre of a named overlay object, with a frame in between. True
  // says only that the object was there to touch, not that the touch had an effect, so callers
  // check the outcome themselves.
  bool tapName(const std::string& name) {
    const std::optional<Point> c = testing::overlayCentre(rt, name);
    if (!c) return false;
    touch(c->x, c->y, "began");
    rt.step();
    touch(c->x, c->y, "ended");
    return true;
  }
  static uint32_t pixel(const Image& img, int x, int y) {
    // Image pixels are packed with no row padding, so the index is y * width + x, unlike the pitch
    // arithmetic for surfaces.
    return img.pixels->argb[static_cast<size_t>(y) * img.pixels->width + x];
  }
};

TEST_F(PickerTest, TouchOnAPictureHandsItOver) {
  addPicture("old.png", 40, 30, kRed, kRed, 30);
  addPicture("new.png", 60, 20, kBlue, kGreen, 10);
  { std::ofstream(library + "/notes.txt") << "not a picture"; }
  // The text file is left out, and the picture 10 seconds old comes before the one 30 seconds old.
  // These are full paths, while pickerItems() gives bare file names.
  EXPECT_EQ(media.libraryPictures(), (std::vector<std::string>{library + "/new.png", library + "/old.png"}));

  media.selectPhoto(record());
  ASSERT_TRUE(media.pickerShown());
  EXPECT_EQ(media.pickerItems(), (std::vector<std::string>{"new.png", "old.png"}));
  // Item names count from 1, so this is the newest picture.
  ASSERT_TRUE(tapName("picker.item1"));
  EXPECT_EQ(results, 1);
  ASSERT_TRUE(picked && picked->pixels);
  EXPECT_EQ(picked->pixels->width, 60);  // small pictures keep their size
  EXPECT_EQ(picked->pixels->height, 20);
  // Columns 5 and 55 lie well inside the left and right halves of the 60 columns.
  EXPECT_EQ(pixel(*picked, 5, 10), kBlue);
  EXPECT_EQ(pixel(*picked, 55, 10), kGreen);
  // The image arrives already placed in the display tree; whoever receives it has to remove it
  // when it is no longer wanted.
  EXPECT_TRUE(picked->inTree());
  EXPECT_FALSE(media.pickerShown());
  EXPECT_EQ(rt.display().overlay().findByName("picker"), nullptr);
}

TEST_F(PickerTest, LargePictureIsScaledToFit) {
  addPicture("big.png", 1600, 1200, kRed, kBlue, 1);
  media.selectPhoto(record());
  ASSERT_TRUE(tapName("picker.item1"));
  ASSERT_TRUE(picked && picked->pixels);
  // Both sides shrink by the same factor, 0.4: 1600 x 1200 becomes 640 x 480.
  EXPECT_EQ(picked->pixels->width, 640);
  EXPECT_EQ(picked->pixels->height, 480);
  // The samples keep far from the seam at column 320, where scaling may blend the two colours.
  EXPECT_EQ(pixel(*picked, 10, 240), kRed);
  EXPECT_EQ(pixel(*picked, 630, 240), kBlue);
}

TEST_F(PickerTest, CancelAndBackKeyHandOverNothing) {
  addPicture("a.png", 20, 20, kRed, kRed, 1);
  media.selectPhoto(record());
  ASSERT_TRUE(tapName("picker.cancel"));
  // Cancelling still answers, exactly once, with a null picture. A caller waiting for the callback
  // is never left hanging.
  EXPECT_EQ(results, 1);
  EXPECT_EQ(picked, nullptr);
  EXPECT_FALSE(media.pickerShown());

  media.selectPhoto(record());
  Event back;
  back.name = "key";
  back.keyName = "back";
  back.phase = "down";
  // True means that the open picker used up the key; after it closes, the same event finds no
  // taker.
  EXPECT_TRUE(rt.dispatchEvent(back));
  EXPECT_EQ(results, 2);
  EXPECT_EQ(picked, nullptr);
  EXPECT_FALSE(media.pickerShown());
  EXPECT_FALSE(rt.dispatchEvent(back));  // no picker: the key goes on to the app
}

TEST_F(PickerTest, SceneBehindGetsNoTouches) {
  addPicture("a.png", 20, 20, kRed, kRed, 1);
  int behind = 0;
  // This rectangle is centred on the screen and covers all of it, so any touch that got past the
  // picker would raise the count.
  auto r = rt.display().newRect(640, 360, 1280, 720);
  r->addEventListener("touch", [&](Event&) { ++behind; return true; });
  media.selectPhoto(record());
  // A touch near the screen's corner neither reaches the scene nor closes the picker.
  touch(20, 20, "began");
  touch(20, 20, "ended");
  touch(640, 80, "began");  // the panel's title
  touch(640, 80, "ended");
  EXPECT_EQ(behind, 0);
  EXPECT_EQ(results, 0);
  EXPECT_TRUE(media.pickerShown());
}

TEST_F(PickerTest, DamagedPictureCannotBeChosen) {
  { std::ofstream(library + "/broken.png") << "this is not a PNG"; }
  media.selectPhoto(record());
  // A file with a picture's name is listed whatever it holds; the damage shows only when it is to
  // be used.
  ASSERT_EQ(media.pickerItems(), std::vector<std::string>{"broken.png"});
  ASSERT_TRUE(tapName("picker.item1"));
  EXPECT_EQ(results, 0);
  EXPECT_TRUE(media.pickerShown());
  // Choosing by number is refused in the same way as the touch, and the picker stays open for
  // another choice.
  EXPECT_FALSE(media.pickerChoose(1));
  EXPECT_TRUE(printed("broken.png"));
}

TEST_F(PickerTest, LongLibraryPages) {
  // Ages run from 100 seconds for p0 down to 91 for p9, so the order is p9 to p0. At eight a page,
  // the first page holds p9 to p2 and the second p1 and p0.
  for (int i = 0; i < 10; ++i) addPicture("p" + std::to_string(i) + ".png", 16, 16, kRed, kBlue, 100 - i);
  media.selectPhoto(record());
  EXPECT_EQ(media.pickerPageCount(), 2);
  EXPECT_EQ(media.pickerItems().size(), 8u);
  EXPECT_EQ(media.pickerItems().front(), "p9.png");
  // A page button exists only where there is a page to go to: no "prev" on the first page, no
  // "next" on the last.
  EXPECT_EQ(rt.display().overlay().findByName("picker.prev"), nullptr);
  ASSERT_TRUE(tapName("picker.next"));
  EXPECT_EQ(media.pickerPage(), 2);
  EXPECT_EQ(media.pickerItems(), (std::vector<std::string>{"p1.png", "p0.png"}));
  EXPECT_EQ(rt.display().overlay().findByName("picker.next"), nullptr);
  // Item names start again from 1 on each page, so item2 here is p0.png, the tenth picture
  // overall.
  ASSERT_TRUE(tapName("picker.item2"));
  ASSERT_TRUE(picked);
  EXPECT_EQ(results, 1);
}

TEST_F(PickerTest, EmptyOrMissingLibrary) {
  media.libraryDir = root + "/no-such-folder";
  media.selectPhoto(record());
  EXPECT_TRUE(media.pickerItems().empty());
  // With nothing to list, the picker still opens, with a "picker.empty" object in it and a working
  // cancel button.
  EXPECT_NE(rt.display().overlay().findByName("picker.empty"), nullptr);
  ASSERT_TRUE(tapName("picker.cancel"));
  EXPECT_EQ(results, 1);
  EXPECT_EQ(picked, nullptr);
  EXPECT_FALSE(fs::exists(root + "/no-such-folder"));  // looking never makes the folder
}

TEST_F(PickerTest, SecondRequestCancelsTheFirst) {
  addPicture("a.png", 20, 20, kRed, kRed, 1);
  int first = 0;
  media.selectPhoto([&](std::shared_ptr<Image> img) {
    ++first;
    EXPECT_EQ(img, nullptr);
  });
  media.selectPhoto(record());
  // The first request is answered with null as soon as the second is made, without waiting for a
  // frame.
  EXPECT_EQ(first, 1);
  ASSERT_TRUE(media.pickerChoose(1));
  EXPECT_EQ(results, 1);
  // The choice goes to the second request alone; the first is not called again.
  EXPECT_EQ(first, 1);
}

TEST_F(PickerTest, FakeLibraryAnswersAtTheNextFrame) {
  addPicture("a.png", 20, 10, kGreen, kGreen, 1);
  media.fakeLibraryPick = library + "/a.png";
  media.selectPhoto(record());
  // With a fake pick set, no picker opens and nothing is handed over inside selectPhoto() itself;
  // the answer waits for the next step.
  EXPECT_FALSE(media.pickerShown());
  EXPECT_EQ(results, 0);
  rt.step();
  EXPECT_EQ(results, 1);
  ASSERT_TRUE(picked && picked->pixels);
  EXPECT_EQ(pixel(*picked, 3, 3), kGreen);

  media.fakeLibraryPick = "";
  media.selectPhoto(record());
  rt.step();
  EXPECT_EQ(results, 2);
  EXPECT_EQ(picked, nullptr);
}

TEST_F(PickerTest, ScriptLinesStandInForTheCameraAndTheLibrary) {
  addPicture("a.png", 20, 10, kGreen, kGreen, 1);
  const std::string a = library + "/a.png";
  ScriptRunner script(rt, nullptr);
  EXPECT_FALSE(script.runLine("camera none"));  // no media to stand in for
  script.media = &media;
  media.fakeLibraryPick = std::string();  // picks are cancelled until a line says otherwise
  // The rows run in order on one Media, and settings carry over. A line changes only its own side,
  // and a failed line changes nothing: row 6 names a file that does not exist, yet the camera goes
  // on delivering the picture set in row 3.
  struct Case {
    std::string line;
    bool ok;
    bool camera;           // hasCamera() afterwards
    bool cameraDelivers;   // a capture hands over a picture
    bool libraryDelivers;  // a pick hands over a picture
  } cases[] = {
      {"camera none", true, false, false, false},
      {"camera cancel", true, true, false, false},
      {"camera " + a, true, true, true, false},
      {"photo " + a, true, true, true, true},
      {"photo cancel", true, true, true, false},
      {"camera " + root + "/missing.png", false, true, true, false},
      {"photo " + root + "/missing.png", false, true, true, false},
      {"photo", false, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(script.runLine(c.line), c.ok);
    EXPECT_EQ(media.hasCamera(), c.camera);
    media.capturePhoto(record());
    // The capture has to be answered before the pick is requested, because both write to the same
    // picked.
    rt.step();
    EXPECT_EQ(picked != nullptr, c.cameraDelivers);
    if (picked) picked->removeSelf();
    media.selectPhoto(record());
    EXPECT_FALSE(media.pickerShown());
    rt.step();
    EXPECT_EQ(picked != nullptr, c.libraryDelivers);
    if (picked) picked->removeSelf();
  }
}

TEST_F(PickerTest, DrawsThumbnailsOnAPanel) {
  // The ages make wide.png the newest and red.png the oldest, so the items should be green, blue
  // and red.
  addPicture("red.png", 400, 300, kRed, kRed, 3);
  addPicture("blue.png", 300, 400, kBlue, kBlue, 2);
  addPicture("wide.png", 800, 200, kGreen, kGreen, 1);
  media.selectPhoto(record());
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_XRGB8888);
  // The software renderer draws into a plain surface in memory, so the test needs no window.
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
  ASSERT_TRUE(sdl);
  SDL_Surface* frame = nullptr;
  {
    // The inner block ends the Renderer before the SDL renderer it draws with is destroyed. The
    // frame outlives both and is freed separately.
    Renderer renderer(rt.display(), sdl);
    frame = renderer.renderToSurface(true);
  }
  ASSERT_TRUE(frame);
  fs::create_directories(DAWNLING_SCREENS_DIR);
  saveSurface(frame, std::string(DAWNLING_SCREENS_DIR) + "/platform_media_picker.png");
  // Reads the frame at the middle of a named item. Content coordinates serve directly as pixel
  // positions, which holds because the frame has the content's size, 1280 x 720. The mask drops
  // the top byte, leaving 0xRRGGBB.
  auto rgbAt = [&](const std::string& name) {
    Bounds b = rt.display().overlay().findByName(name)->contentBounds();
    int x = int((b.xMin + b.xMax) / 2), y = int((b.yMin + b.yMax) / 2);
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + y * frame->pitch)[x] & 0xFFFFFF;
  };
  EXPECT_EQ(rgbAt("picker.item1"), 0x00FF00u);  // newest first
  EXPECT_EQ(rgbAt("picker.item2"), 0x0000FFu);
  EXPECT_EQ(rgbAt("picker.item3"), 0xFF0000u);
  SDL_FreeSurface(frame);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(target);
}

TEST(MediaDefaults, LibraryFolderFollowsTheUserPicturesFolder) {
  // The values are copied into strings before the environment is changed, since the pointers
  // getenv returns need not survive setenv. An unset variable gives a null pointer, which a
  // std::string cannot be built from.
  std::string oldXdg = std::getenv("XDG_PICTURES_DIR") ? std::getenv("XDG_PICTURES_DIR") : "";
  std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_PICTURES_DIR", "/pics", 1);
  // The XDG folder is taken as the pictures folder itself and only "Dawnling" is added; the
  // fallback from HOME adds "Pictures" as well.
  EXPECT_EQ(Media::defaultLibraryDir(), "/pics/Dawnling");
  unsetenv("XDG_PICTURES_DIR");
  setenv("HOME", "/home/kid", 1);
  EXPECT_EQ(Media::defaultLibraryDir(), "/home/kid/Pictures/Dawnling");
  if (!oldXdg.empty()) setenv("XDG_PICTURES_DIR", oldXdg.c_str(), 1);
  setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
}  // namespace platform
