// Starts SDL for one of three hosts (window, headless software, headless offscreen GL), feeds SDL events to
// Input at the Input step of each frame and draws at the Draw step when a window is shown.
#include "platform/host.hpp"

#include <SDL.h>

#include <cstring>


#include "platform/display.hpp"
#include "platform/runtime.hpp"

#if defined(__SANITIZE_ADDRESS__)
// The leak checker runs when the process ends, after SDL and Mesa have closed the GL drivers they opened;
// what those keep would then be reported from nameless code that no suppression can match. Under the
// sanitizer no library is unloaded (the build exports this definition, so it stands in for libc's), and
// scripts/lsan.supp names what the drivers keep.
extern "C" int dlclose(void*) { return 0; }
#endif

namespace platform {

namespace {

int renderDriverIndex(const char* name) {
  const int n = SDL_GetNumRenderDrivers();
  for (int i = 0; i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, name) == 0) return i;
  }
  return -1;
}

bool isBackKey(const SDL_Event& e) {
  return (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) &&
         (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK);
}

}  // namespace

Host::Host(Runtime& rt, HostConfig cfg) : rt_(rt), cfg_(std::move(cfg)), input_(rt) {
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) initFlags_ |= SDL_INIT_EVENTS;
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  bool started = false;
  if (!cfg_.headless) {
    started = startWindow();
  } else {
    if (cfg_.renderer == "opengles2") {
      started = startOffscreenGL();
      if (!started) print("The offscreen opengles2 renderer is not available; using the software renderer");
    } else if (cfg_.renderer != "software") {
      print("Unknown headless renderer \"" + cfg_.renderer + "\"; using the software renderer");
    }
    if (!started) started = startSoftware();
  }
  if (started) updateSizes();

  hooks_[0] = rt_.addHook(FramePhase::Input, [this](double) { pump(); });
  hooks_[1] = rt_.addHook(FramePhase::Draw, [this](double) {
    // A frame that shows what the window already shows is neither drawn nor presented.
    if (!cfg_.headless && renderer_ && renderer_->drawIfChanged()) renderer_->present();
  });
}

Host::~Host() {
  rt_.removeHook(hooks_[0]);
  rt_.removeHook(hooks_[1]);
  renderer_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (target_) SDL_FreeSurface(target_);
  if (sensor_) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
  if (initFlags_) SDL_QuitSubSystem(initFlags_);
}

bool Host::startSoftware() {
  // No video driver is needed: the software renderer draws into a plain surface.
  Display& d = rt_.display();
  target_ = SDL_CreateRGBSurfaceWithFormat(0, d.contentWidth(), d.contentHeight(), 32, SDL_PIXELFORMAT_RGB888);
  if (!target_) {
    print(std::string("Cannot make the drawing surface: ") + SDL_GetError());
    return false;
  }
  sdlRenderer_ = SDL_CreateSoftwareRenderer(target_);
  if (!sdlRenderer_) {
    print(std::string("Cannot start the software renderer: ") + SDL_GetError());
    SDL_FreeSurface(target_);
    target_ = nullptr;
    return false;
  }
  renderer_ = std::make_unique<Renderer>(d, sdlRenderer_);
  return true;
}

bool Host::startOffscreenGL() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    const char* drv = SDL_GetCurrentVideoDriver();
    if (!drv || std::strcmp(drv, "offscreen") != 0) return false;
  }
  // The driver is chosen when video starts; the hint is put back at once so nothing else inherits it.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!videoUp) return false;
  initFlags_ |= SDL_INIT_VIDEO;
  const int index = renderDriverIndex("opengles2");
  if (index < 0) return false;
  Display& d = rt_.display();
  window_ = SDL_CreateWindow(cfg_.title.c_str(), 0, 0, d.contentWidth(), d.contentHeight(),
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  if (!window_) return false;
  sdlRenderer_ = SDL_CreateRenderer(window_, index, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!sdlRenderer_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  renderer_ = std::make_unique<Renderer>(d, sdlRenderer_);
  return true;
}

bool Host::startWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    print(std::string("Cannot start the video system: ") + SDL_GetError());
    return false;
  }
  initFlags_ |= SDL_INIT_VIDEO;
  window_ = SDL_CreateWindow(cfg_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             cfg_.windowWidth, cfg_.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    print(std::string("Cannot open a window: ") + SDL_GetError());
    return false;
  }
  sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!sdlRenderer_) {
    print(std::string("Cannot start a renderer for the window: ") + SDL_GetError());
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  renderer_ = std::make_unique<Renderer>(rt_.display(), sdlRenderer_);
  renderer_->setTexturesOnlyCopy(true);
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    initFlags_ |= SDL_INIT_SENSOR;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
        sensor_ = SDL_SensorOpen(i);
        input_.setSensorPresent(sensor_ != nullptr);
        break;
      }
    }
  }
  return true;
}

void Host::updateSizes() {
  if (!renderer_) return;
  if (window_ && !cfg_.headless) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    input_.setWindowSize(w, h);
  } else {
    input_.setWindowSize(rt_.display().contentWidth(), rt_.display().contentHeight());
  }
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh) == 0) renderer_->setOutputSize(ow, oh);
}

std::string Host::rendererName() const {
  SDL_RendererInfo info;
  if (!sdlRenderer_ || SDL_GetRendererInfo(sdlRenderer_, &info) != 0 || !info.name) return "";
  return info.name;
}

bool Host::screenshot(const std::string& fullPath) {
  if (!renderer_) {
    print("Cannot write picture " + fullPath + ": no renderer");
    return false;
  }
  return renderer_->captureScreen(fullPath, true);
}

void Host::pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)) {
      updateSizes();
      if (renderer_) renderer_->invalidate();
      continue;
    }
    if ((e.type == SDL_WINDOWEVENT &&
         (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
          e.window.event == SDL_WINDOWEVENT_RESTORED)) ||
        e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
      // The window's pixels were lost or never shown: draw the next frame whole.
      if (renderer_) renderer_->invalidate();
    }
    if (e.type == SDL_TEXTINPUT) {
      if (onTextInput) {
        const std::string text = e.text.text;
        rt_.guard([&] { onTextInput(text); });
      }
      continue;
    }
    if (e.type == SDL_KEYDOWN && onKeyName) {
      const SDL_Keycode k = e.key.keysym.sym;
      const char* name = k == SDLK_BACKSPACE                       ? "backspace"
                         : (k == SDLK_RETURN || k == SDLK_KP_ENTER) ? "return"
                                                                     : nullptr;
      if (name) {
        const std::string n = name;
        rt_.guard([&] { onKeyName(n); });
      }
    }
    const bool goOn = input_.handle(e);
    if (isBackKey(e) && e.type == SDL_KEYDOWN && !e.key.repeat && input_.lastBackUnconsumed() &&
        !cfg_.headless && cfg_.exitOnUnconsumedBack) {
      // As on a phone: a back press that nothing in the app takes ends the app.
      input_.injectSystem("applicationExit");
      rt_.quit();
    }
    if (!goOn) rt_.quit();
  }
}

}  // namespace platform
