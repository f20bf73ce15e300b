// What the overlay services look like when drawn: an alert dims the scene and shows a light panel with a
// coloured button; a focused text field shows its text on white. Pictures go to the screens folder.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/display.hpp"
#include "platform/native.hpp"
#include "platform/render.hpp"
#include "platform/runtime.hpp"
#include "tests/support/platform_fixture.hpp"

namespace fs = std::filesystem;

namespace platform {
namespace {

struct DrawTest : ::testing::Test {
  Runtime rt{testing::virtualConfig()};
  Native native{rt};
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_XRGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
  std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>(rt.display(), sdl);
  SDL_Surface* frame = nullptr;

  void TearDown() override {
    if (frame) SDL_FreeSurface(frame);
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
  }
  void draw(const std::string& name) {
    if (frame) SDL_FreeSurface(frame);
    frame = renderer->renderToSurface(true);
    ASSERT_TRUE(frame);
    fs::create_directories(DAWNLING_SCREENS_DIR);
    saveSurface(frame, std::string(DAWNLING_SCREENS_DIR) + "/" + name);
  }
  // Red, green, blue of a content point.
  std::array<int, 3> at(Point p) const {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + int(p.y) * frame->pitch);
    uint32_t v = row[int(p.x)];
    return {int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
  }
  Point centreOf(const std::string& name) { return testing::centreOf(rt, name); }
};

TEST_F(DrawTest, AlertDimsTheSceneAndShowsItsPanel) {
  rt.display().newRect(640, 360, 1280, 720)->setFillColor(1, 1, 1);
  native.showAlert("Dawnling", "This version of device does not support camera.", {"OK", "Later"});
  draw("platform_native_alert.png");
  auto corner = at({20, 20});
  for (int c : corner) EXPECT_NEAR(c, 140, 25);  // white behind a black layer of alpha 0.45
  Bounds panel = rt.display().overlay().findByName("alert.panel")->contentBounds();
  auto inside = at({panel.xMin + 12, (panel.yMin + panel.yMax) / 2});
  for (int c : inside) EXPECT_GT(c, 235);
  Point b = centreOf("alert.button2");
  auto button = at({b.x - 60, b.y});
  EXPECT_GT(button[2], button[0] + 80);  // blue
}

TEST_F(DrawTest, FocusedFieldShowsTextAndCaret) {
  rt.display().newRect(640, 360, 1280, 720)->setFillColor(0.3, 0.5, 0.3);
  auto f = native.newTextField(400, 200, 330, 55);
  auto box = native.newTextBox(800, 300, 450, 120);
  box->setPlaceholder("Give your comments here.....");
  native.setKeyboardFocus(f);
  native.onTextInput("Dawnling");
  draw("platform_native_textfield.png");
  auto white = at({400 + 150, 200});  // right end of the field, past the text
  for (int c : white) EXPECT_GT(c, 235);
  int dark = 0;  // the typed text is dark ink on the field's left half
  for (int x = 240; x < 400; ++x)
    for (int y = 190; y < 210; ++y)
      if (at({double(x), double(y)})[0] < 100) ++dark;
  EXPECT_GT(dark, 20);
}

}  // namespace
}  // namespace platform
