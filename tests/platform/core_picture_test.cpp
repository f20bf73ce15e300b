// Pictures, sheets and sprites: natural and given sizes, sharing decoded pixels, missing and damaged files
// (one clear line, remembered, drawn as nothing), sheet frames, and sprite sequences (held start frame,
// play and pause, frame timing, "ended" after the last loop, sequences running past the sheet).
#include <SDL.h>
#include <SDL_image.h>

#include <sys/resource.h>

#include <fstream>

#include "tests/platform/core_fixture.hpp"

namespace coretest {
namespace {

using platform::Event;
using platform::SequenceData;

class PictureTest : public CoreTest {
 protected:
  // A w x h PNG whose pixel (x, y) has red = x, green = y, blue = tag.
  std::string makePng(const std::string& name, int w, int h, int tag = 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_NE(s, nullptr);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
            0xFF000000u | (static_cast<uint32_t>(x & 255) << 16) | (static_cast<uint32_t>(y & 255) << 8) |
            static_cast<uint32_t>(tag);
    const fs::path p = root / "res" / name;
    fs::create_directories(p.parent_path());
    EXPECT_EQ(IMG_SavePNG(s, p.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    return p.string();
  }
};

TEST_F(PictureTest, NaturalAndGivenSizesShareThePixels) {
  makePng("art/pic.png", 30, 20);
  auto a = display().newImage("art/pic.png", {.x = 5, .y = 6});
  ASSERT_NE(a->pixels, nullptr);
  EXPECT_EQ(a->width(), 30);
  EXPECT_EQ(a->height(), 20);
  EXPECT_EQ(a->x, 5);
  EXPECT_EQ(a->pixels->argb.size(), 600u);
  EXPECT_EQ(a->pixels->argb[2 * 30 + 7], 0xFF070200u);  // straight ARGB, row-major
  auto b = display().newImageRect("art/pic.png", 300, 100);
  EXPECT_EQ(b->width(), 300);
  EXPECT_EQ(b->pixels, a->pixels);  // decoded once
  // A full folder as base, and a full path.
  auto c = display().newImage("pic.png", {}, (root / "res" / "art").string());
  EXPECT_EQ(c->pixels, a->pixels);
  auto d = display().newImage((root / "res" / "art" / "pic.png").string());
  EXPECT_EQ(d->pixels, a->pixels);
  EXPECT_TRUE(printed.empty());
}

TEST_F(PictureTest, ARewrittenFileIsDecodedAgain) {
  makePng("p.png", 4, 4, 1);
  auto a = display().newImage("p.png");
  ASSERT_NE(a->pixels, nullptr);
  // A new file under the same name (an artwork saved again).
  fs::remove(root / "res" / "p.png");
  makePng("p.png", 8, 8, 2);
  auto b = display().newImage("p.png");
  ASSERT_NE(b->pixels, nullptr);
  EXPECT_EQ(b->width(), 8);
  EXPECT_EQ(b->pixels->argb[0] & 0xFF, 2u);
  EXPECT_NE(a->pixels->id, b->pixels->id);
}

TEST_F(PictureTest, AFileReplacedWithinOneClockTickIsDecodedAgain) {
  // Two saves of an artwork can land within one tick of the file system's clock and have the same length:
  // the replacement (written beside it and renamed over it) must still be decoded again.
  auto bmp = [&](const fs::path& p, uint32_t argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 6, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    EXPECT_EQ(SDL_SaveBMP(s, p.string().c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);
  };
  const fs::path file = root / "res" / "slot.bmp", next = root / "res" / "slot.bmp.part";
  fs::create_directories(file.parent_path());
  bmp(file, 0xFFFF0000u);
  auto a = display().newImage("slot.bmp");
  ASSERT_NE(a->pixels, nullptr);
  bmp(next, 0xFF0000FFu);
  ASSERT_EQ(fs::file_size(next), fs::file_size(file));
  fs::last_write_time(next, fs::last_write_time(file));
  fs::rename(next, file);
  auto b = display().newImage("slot.bmp");
  ASSERT_NE(b->pixels, nullptr);
  EXPECT_EQ(b->pixels->argb[0], 0xFF0000FFu);
}

TEST_F(PictureTest, MissingOrDamagedPicturesPrintOneLineAndGoOn) {
  std::ofstream(root / "res" / "broken.png") << "this is not a png";
  std::ofstream(root / "res" / "empty.png");
  fs::create_directories(root / "res" / "folder.png");
  for (const char* name : {"nothere.png", "broken.png", "empty.png", "folder.png"}) {
    printed.clear();
    auto img = display().newImageRect(name, 50, 60, {.x = 10});
    EXPECT_EQ(img->pixels, nullptr) << name;
    EXPECT_EQ(img->width(), 50) << name;  // laid out as asked, drawn as nothing
    ASSERT_EQ(printed.size(), 1u) << name;
    const std::string full = (root / "res" / name).string();
    EXPECT_EQ(printed[0].rfind("Display: cannot load picture " + full + ": ", 0), 0u) << printed[0];
    auto natural = display().newImage(name);
    EXPECT_EQ(natural->width(), 0) << name;
  }
  EXPECT_EQ(display().missingFiles().size(), 4u);  // each file once
  auto sheet = display().newImageSheet("nothere.png", {.width = 10, .height = 10, .numFrames = 4});
  auto sprite = display().newSprite(sheet, {{.name = "a", .start = 1, .count = 4, .time = 400}});
  sprite->play();
  rt->advance(250);
  EXPECT_EQ(sprite->frame(), 3);  // the sequence still runs, it just shows nothing
}

// Big-endian bytes and checksums for hand-made picture headers.
void putBe32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
uint32_t crc32(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}
void pngChunk(std::string& png, const std::string& type, const std::string& data) {
  putBe32(png, static_cast<uint32_t>(data.size()));
  png += type + data;
  putBe32(png, crc32(type + data));
}
// A small, well-formed PNG (valid CRCs, one stored zlib block) whose header claims w x h RGBA pixels.
std::string pngClaiming(uint32_t w, uint32_t h) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  putBe32(ihdr, w);
  putBe32(ihdr, h);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  pngChunk(png, "IHDR", ihdr);
  const std::string raw(16, '\0');
  std::string z = "\x78\x01";
  z += std::string("\x01", 1);
  z.push_back(static_cast<char>(raw.size() & 0xFF));
  z.push_back(static_cast<char>(raw.size() >> 8));
  z.push_back(static_cast<char>(~raw.size() & 0xFF));
  z.push_back(static_cast<char>((~raw.size() >> 8) & 0xFF));
  z += raw;
  putBe32(z, (static_cast<uint32_t>(raw.size()) << 16) | 1u);  // adler32 of zeros
  pngChunk(png, "IDAT", z);
  pngChunk(png, "IEND", "");
  return png;
}
std::string jpegClaiming(uint16_t w, uint16_t h) {
  std::string j = "\xFF\xD8";
  j += std::string("\xFF\xE0\x00\x04\x00\x00", 6);  // an APP0 segment to skip
  j += std::string("\xFF\xC0\x00\x11\x08", 5);
  j.push_back(static_cast<char>(h >> 8));
  j.push_back(static_cast<char>(h & 0xFF));
  j.push_back(static_cast<char>(w >> 8));
  j.push_back(static_cast<char>(w & 0xFF));
  j += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xFF\xD9", 12);
  return j;
}
std::string gifClaiming(uint16_t w, uint16_t h) {
  std::string g = "GIF89a";
  g += {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8), static_cast<char>(h & 0xFF),
        static_cast<char>(h >> 8)};
  g += std::string("\x00\x00\x00\x3B", 4);
  return g;
}
long maxRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

TEST_F(PictureTest, HeadersAreReadWithoutDecoding) {
  struct Case {
    const char* name;
    std::string bytes;
    int64_t w, h;
  } cases[] = {
      {"a.png", pngClaiming(60000, 60000), 60000, 60000},
      {"b.jpg", jpegClaiming(640, 480), 640, 480},
      {"c.gif", gifClaiming(300, 200), 300, 200},
  };
  for (const auto& c : cases) {
    const fs::path p = root / "res" / c.name;
    std::ofstream(p, std::ios::binary) << c.bytes;
    auto size = platform::readPictureSize(p.string());
    ASSERT_TRUE(size.has_value()) << c.name;
    EXPECT_EQ(size->width, c.w) << c.name;
    EXPECT_EQ(size->height, c.h) << c.name;
  }
  std::ofstream(root / "res" / "text.png") << "hello";
  EXPECT_FALSE(platform::readPictureSize((root / "res" / "text.png").string()).has_value());
  EXPECT_FALSE(platform::readPictureSize((root / "res" / "none.png").string()).has_value());
}

TEST_F(PictureTest, HugeClaimedPicturesAreRefusedOnceAndRemembered) {
  const std::string cases[][2] = {
      {"huge.png", pngClaiming(60000, 60000)},
      {"wide.png", pngClaiming(100000, 1)},  // one side over the limit, few pixels
      {"huge.jpg", jpegClaiming(60000, 60000)},
      {"huge.gif", gifClaiming(65535, 65535)},
  };
  const long before = maxRssKb();
  for (const auto& [name, bytes] : cases) {
    std::ofstream(root / "res" / name, std::ios::binary) << bytes;
    printed.clear();
    auto img = display().newImage(name);
    EXPECT_EQ(img->pixels, nullptr) << name;
    ASSERT_EQ(printed.size(), 1u) << name;
    EXPECT_NE(printed[0].find("the limit is 8192 a side"), std::string::npos) << printed[0];
    printed.clear();
    auto again = display().newImageRect(name, 10, 10);  // a scene shown again: no second attempt, no line
    EXPECT_EQ(again->pixels, nullptr) << name;
    EXPECT_TRUE(printed.empty()) << name;
  }
  EXPECT_LT(maxRssKb() - before, 64 * 1024);  // nothing near the claimed gigabytes was allocated
  // The file replaced by a real picture is loaded.
  fs::remove(root / "res" / "huge.png");
  makePng("huge.png", 6, 4);
  auto fixed = display().newImage("huge.png");
  ASSERT_NE(fixed->pixels, nullptr);
  EXPECT_EQ(fixed->width(), 6);
}

TEST_F(PictureTest, SheetFramesAreAGridFromTheTopLeft) {
  makePng("sheet.png", 40, 30);  // 4 columns x 3 rows of 10x10
  auto sheet = display().newImageSheet("sheet.png", {.width = 10, .height = 10, .numFrames = 10});
  EXPECT_EQ(sheet->numFrames, 10);
  EXPECT_EQ(sheet->columns, 4);
  EXPECT_EQ(sheet->frameRect(1), (std::array<int, 4>{0, 0, 10, 10}));
  EXPECT_EQ(sheet->frameRect(6), (std::array<int, 4>{10, 10, 10, 10}));
  EXPECT_EQ(sheet->frameRect(99), sheet->frameRect(10));  // clamped
  auto whole = display().newImageSheet("sheet.png", {.width = 10, .height = 10});
  EXPECT_EQ(whole->numFrames, 12);
  auto img = display().newImageFromSheet(sheet, 6);
  EXPECT_EQ(img->srcX, 10);
  EXPECT_EQ(img->srcY, 10);
  EXPECT_EQ(img->width(), 10);
}

TEST_F(PictureTest, SpriteSequences) {
  makePng("s.png", 60, 10);  // 6 frames of 10x10
  auto sheet = display().newImageSheet("s.png", {.width = 10, .height = 10, .numFrames = 6});
  auto sprite = display().newSprite(sheet, {{.name = "normal", .start = 1, .count = 1, .time = 100},
                                            {.name = "anim", .start = 2, .count = 4, .time = 400, .loopCount = 2},
                                            {.name = "long", .start = 4, .count = 10, .time = 300, .loopCount = 1},
                                            {.name = "list", .time = 200, .loopCount = 1, .frames = {6, 1}}});
  EXPECT_EQ(sprite->width(), 10);
  std::vector<std::string> events;
  sprite->addEventListener("sprite", [&](Event& e) {
    events.push_back(e.phase);
    return false;
  });

  sprite->setSequence("anim");  // shows and holds its start frame
  EXPECT_EQ(sprite->sequence(), "anim");
  EXPECT_EQ(sprite->sheetFrame(), 2);
  rt->advance(1000);
  EXPECT_EQ(sprite->sheetFrame(), 2);
  EXPECT_FALSE(sprite->isPlaying());

  sprite->play();
  std::vector<int> shown;
  for (int i = 0; i < 9; ++i) {
    rt->step(100);  // one frame of the sequence per step: 400 ms / 4 frames
    shown.push_back(sprite->sheetFrame());
  }
  EXPECT_EQ(shown, (std::vector<int>{3, 4, 5, 2, 3, 4, 5, 5, 5}));
  EXPECT_FALSE(sprite->isPlaying());
  EXPECT_EQ(std::count(events.begin(), events.end(), "ended"), 1);
  EXPECT_EQ(events.front(), "began");
  EXPECT_EQ(std::count(events.begin(), events.end(), "loop"), 1);

  // Past the sheet's end: frames 4 to 6 over the sequence's whole time, then it stops on the last.
  events.clear();
  sprite->setSequence("long");
  EXPECT_EQ(sprite->frameCount(), 3);
  sprite->play();
  rt->step(99);
  EXPECT_EQ(sprite->sheetFrame(), 4);
  rt->step(2);
  EXPECT_EQ(sprite->sheetFrame(), 5);
  rt->advance(500);
  EXPECT_EQ(sprite->sheetFrame(), 6);
  EXPECT_EQ(events.back(), "ended");

  // An explicit frame list; play after the end starts again.
  sprite->setSequence("list");
  sprite->play();
  rt->step(100);
  EXPECT_EQ(sprite->sheetFrame(), 1);
  rt->step(100);
  EXPECT_FALSE(sprite->isPlaying());
  sprite->play();
  EXPECT_EQ(sprite->sheetFrame(), 6);

  // Pause holds the frame; an unknown name gives the first sequence.
  sprite->setSequence("anim");
  sprite->play();
  rt->step(150);
  sprite->pause();
  const int held = sprite->sheetFrame();
  rt->advance(1000);
  EXPECT_EQ(sprite->sheetFrame(), held);
  sprite->setSequence("no such");
  EXPECT_EQ(sprite->sequence(), "normal");
}

TEST_F(PictureTest, EndedListenerMaySwitchTheSequence) {
  makePng("s.png", 40, 10);
  auto sheet = display().newImageSheet("s.png", {.width = 10, .height = 10});
  auto sprite = display().newSprite(sheet, {{.name = "normal", .start = 1, .count = 1, .time = 100},
                                            {.name = "wave", .start = 2, .count = 3, .time = 300, .loopCount = 1}});
  int ended = 0;
  sprite->addEventListener("sprite", [&](Event& e) {
    if (e.phase == "ended") {
      ++ended;
      sprite->setSequence("normal");  // as the pages do
    }
    return false;
  });
  sprite->setSequence("wave");
  sprite->play();
  rt->step(1000);  // one long step crosses the whole sequence
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(sprite->sequence(), "normal");
  EXPECT_EQ(sprite->sheetFrame(), 1);
  // A sprite out of the tree does not advance; a dropped sprite is forgotten.
  sprite->setSequence("wave");
  sprite->play();
  sprite->removeSelf();
  rt->step(200);
  EXPECT_EQ(sprite->sheetFrame(), 2);
  std::weak_ptr<platform::Sprite> w = sprite;
  sprite.reset();
  rt->step();
  EXPECT_TRUE(w.expired());
}

// Pictures stay decoded after their last image goes, the most recently used first, within the budget.
TEST_F(PictureTest, DecodedPicturesAreKeptWithinTheBudget) {
  for (const char* n : {"a.png", "b.png", "c.png", "d.png"}) makePng(n, 100, 100);
  display().setPictureBudget(3 * 100 * 100 * 4);
  auto idOf = [&](const char* name) {
    auto im = display().newImage(name);
    const uint64_t id = im->pixels ? im->pixels->id : 0;
    im->removeSelf();
    return id;
  };
  const uint64_t a = idOf("a.png"), b = idOf("b.png");
  idOf("c.png");
  EXPECT_EQ(idOf("a.png"), a) << "kept, not decoded again";
  idOf("d.png");  // the fourth: the least recently used (b) goes
  EXPECT_EQ(idOf("a.png"), a);
  EXPECT_NE(idOf("b.png"), b);
  EXPECT_LE(display().keptPictureBytes(), size_t(3 * 100 * 100 * 4));

  // With no budget, a picture in use is still shared; once it goes, the file is decoded again.
  display().setPictureBudget(0);
  auto held = display().newImage("c.png");
  EXPECT_EQ(display().newImage("c.png")->pixels, held->pixels);
  const uint64_t c = held->pixels->id;
  held->removeSelf();
  held.reset();
  display().stage().removeAll();
  EXPECT_NE(idOf("c.png"), c);
  EXPECT_EQ(display().keptPictureBytes(), 0u);
}

}  // namespace
}  // namespace coretest
