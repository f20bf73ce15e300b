// What the gallery tests start from: the whole app booted headless to its home menu with the gallery's
// first-visit help already seen, and the moves a child makes in the picker and the editor.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/media.hpp"
#include "platform/native.hpp"
#include "platform/render.hpp"
#include "studio/mygallery.hpp"
#include "studio/mygalleryview.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling::test {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

inline Rgb rgbOf(uint32_t p) { return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)}; }

// One pixel of a picture file, or of the screen as it is drawn now.
inline Rgb filePixel(const std::string& path, int x, int y) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  EXPECT_NE(raw, nullptr) << path;
  if (!raw) return {};
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  const uint32_t p = static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
  SDL_FreeSurface(s);
  return rgbOf(p);
}

inline Rgb screenPixel(AppDriver& d, int x, int y) {
  SDL_Surface* s = d.app().media->renderer->renderToSurface(true);
  EXPECT_NE(s, nullptr);
  if (!s) return {};
  const uint32_t p = static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
  SDL_FreeSurface(s);
  return rgbOf(p);
}

inline bool near(Rgb a, Rgb b, int tol = 40) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class GalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppDriverOptions o;
    o.stand_in_dashboard = false;
    drv = std::make_unique<AppDriver>(o);
    ASSERT_TRUE(drv->waitForScene("dashboard", 5000));
    files().saveFile("mghelp.txt", "1");
  }

  App& app() { return drv->app(); }
  platform::Files& files() { return app().files(); }
  std::string documents() { return files().dir(platform::Dir::Documents); }
  Mygallery* picker() { return app().stagehand->loaded<Mygallery>("mygallery"); }
  Mygalleryview* editor() { return app().stagehand->loaded<Mygalleryview>("mygalleryview"); }
  platform::ObjectPtr named(const std::string& name) { return app().display().stage().findByName(name); }

  // The picker from the home menu's button, with its artworks listed.
  void openPicker() {
    ASSERT_TRUE(drv->tap("mygallery_btn"));
    ASSERT_TRUE(drv->waitForScene("mygallery", 3000));
    drv->wait(200);
  }

  // From the picker, template n opens the editor, which is left to settle until its tools answer taps.
  void openTemplate(int n) {
    auto* p = picker();
    ASSERT_NE(p, nullptr);
    ASSERT_GE(p->templates.size(), size_t(n));
    p->thumbTap(p->templates[n - 1]);
    settleEditor();
  }
  void settleEditor() {
    ASSERT_TRUE(drv->waitForScene("mygalleryview", 3000));
    drv->wait(3100);
    ASSERT_NE(editor(), nullptr);
    ASSERT_TRUE(editor()->listenerAdded);
  }
  // Brings the board in (when it is out) and waits until its tools answer taps.
  void boardIn() {
    auto* e = editor();
    ASSERT_NE(e, nullptr);
    if (!e->boardIn()) {
      ASSERT_TRUE(drv->tap("mygalleryview.arrow"));
    }
    drv->wait(1100);
    ASSERT_TRUE(e->boardIn());
    ASSERT_TRUE(e->listenerAdded);
  }
  void tool(const std::string& name) {
    boardIn();
    ASSERT_TRUE(drv->tap("mygalleryview." + name)) << name;
    drv->wait(50);
  }
  // Leaves the editor by the back key and waits for the picker and its artworks.
  void backToPicker() {
    drv->key("back");
    ASSERT_TRUE(drv->waitForScene("mygallery", 3000));
    drv->wait(200);
  }

  std::unique_ptr<AppDriver> drv;
};

}  // namespace dawnling::test
