// The host: headless hosts draw only when a picture is asked for, a window host draws every frame; SDL events
// are pumped at the Input step (quit, typed text, editing keys, an unconsumed back press in a window).
#include "render_support.hpp"

#include "platform/runtime.hpp"

namespace rtest {
namespace {

class HostTest : public RenderTest {
 protected:
  std::vector<std::string> systems;
  void SetUp() override {
    RenderTest::SetUp();
    rt->addEventListener("system", [this](Event& e) {
      systems.push_back(e.type);
      return false;
    });
  }
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
};

TEST_F(HostTest, HeadlessDrawsOnlyForPictures) {
  display().newRect(100, 100, 50, 50);
  rt->step();
  rt->step();
  EXPECT_EQ(renderer().stats().rectFills, 0) << "no drawing in headless frames";
  EXPECT_EQ(host->rendererName(), "software");
  const fs::path p = root / "tmp" / "shot.png";
  ASSERT_TRUE(host->screenshot(p.string()));
  EXPECT_EQ(renderer().stats().rectFills, 1);
  SurfacePtr s(IMG_Load(p.string().c_str()));
  ASSERT_TRUE(s);
  EXPECT_TRUE(near(pixel(s.get(), 100, 100), RGB{255, 255, 255}, 0));
}

TEST_F(HostTest, AWindowHostDrawsEveryFrame) {
  // Under the dummy video driver a window exists without a screen; its renderer is a software one.
  host.reset();
  HostConfig hc;
  hc.headless = false;
  host = std::make_unique<Host>(*rt, hc);
  if (!host->ok()) GTEST_SKIP() << "no window can be opened here";
  display().newRect(100, 100, 50, 50);
  rt->step();
  EXPECT_EQ(renderer().stats().rectFills, 1);
  display().newRect(200, 100, 50, 50);
  rt->step();
  EXPECT_EQ(renderer().stats().rectFills, 2);
  const fs::path p = root / "tmp" / "window.png";
  ASSERT_TRUE(host->screenshot(p.string()));
  SurfacePtr s(IMG_Load(p.string().c_str()));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->w, 1280);
  EXPECT_TRUE(near(pixel(s.get(), 200, 100), RGB{255, 255, 255}, 0));

  // A back press that nothing takes ends the app, as on a phone.
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_ESCAPE;
  push(k);
  rt->step();
  EXPECT_TRUE(rt->quitting());
  EXPECT_EQ(systems, (std::vector<std::string>{"applicationExit"}));
}

TEST_F(HostTest, PumpsQuitTextAndEditingKeys) {
  std::vector<std::string> typed, keys;
  host->onTextInput = [&](const std::string& t) { typed.push_back(t); };
  host->onKeyName = [&](const std::string& k) { keys.push_back(k); };
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  SDL_strlcpy(t.text.text, "é!", sizeof(t.text.text));
  push(t);
  for (SDL_Keycode code : {SDLK_BACKSPACE, SDLK_RETURN, SDLK_a}) {
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = code;
    push(k);
  }
  // Headless, an unconsumed back press does not end the run.
  SDL_Event back{};
  back.type = SDL_KEYDOWN;
  back.key.keysym.sym = SDLK_AC_BACK;
  push(back);
  rt->step();
  EXPECT_EQ(typed, (std::vector<std::string>{"é!"}));
  EXPECT_EQ(keys, (std::vector<std::string>{"backspace", "return"}));
  EXPECT_FALSE(rt->quitting());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  rt->step();
  EXPECT_TRUE(rt->quitting());
  EXPECT_EQ(systems, (std::vector<std::string>{"applicationExit"}));
}

TEST_F(HostTest, AMissingGLRendererFallsBackToSoftware) {
  // Whatever the machine has, an opengles2 host either is one or says so and draws in software.
  host.reset();
  HostConfig hc;
  hc.renderer = "opengles2";
  host = std::make_unique<Host>(*rt, hc);
  ASSERT_TRUE(host->ok());
  const std::string name = host->rendererName();
  EXPECT_TRUE(name == "opengles2" || name == "software") << name;
  display().newCircle(640, 360, 40)->setFillColor(0, 1, 0);
  SurfacePtr s(renderer().renderToSurface());
  ASSERT_TRUE(s);
  EXPECT_TRUE(near(pixel(s.get(), 640, 360), RGB{0, 255, 0}, 2)) << name;
}

}  // namespace
}  // namespace rtest
