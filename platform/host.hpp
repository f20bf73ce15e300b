// The host: starts SDL (a resizable window with the hardware renderer; or headless with the software renderer
// on an XRGB surface, or the opengles2 renderer on a hidden window of the offscreen driver), pumps SDL events
// into Input at the Input step of every frame, and draws at the Draw step when a window is shown (headless:
// only when a picture is asked for). The window stretches the content to fill it ("zoomStretch").
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/input.hpp"
#include "platform/render.hpp"

struct SDL_Window;

namespace platform {

class Runtime;

struct HostConfig {
  bool headless = true;
  std::string renderer = "software";  // headless: "software" or "opengles2" (falls back to software)
  int windowWidth = 1280, windowHeight = 720;
  std::string title = "Dawnling";
  bool exitOnUnconsumedBack = true;   // window only: a back press no listener took ends the app, as on a phone
};

class Host {
 public:
  Host(Runtime& rt, HostConfig cfg);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  Renderer* renderer() { return renderer_.get(); }
  Input& input() { return input_; }
  bool headless() const { return cfg_.headless; }
  SDL_Window* window() const { return window_; }
  // The SDL renderer's name ("software", "opengles2", "opengl", ...); empty when none.
  std::string rendererName() const;

  // Writes a picture of the stage and the overlay (draws it first).
  bool screenshot(const std::string& fullPath);

  // Text typed into the window (SDL_TEXTINPUT), and the editing keys "backspace" and "return".
  std::function<void(const std::string&)> onTextInput;
  std::function<void(const std::string&)> onKeyName;

  // Handles the pending SDL events now (the Input step does this every frame).
  void pump();

 private:
  Runtime& rt_;
  HostConfig cfg_;
  Input input_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  SDL_Surface* target_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  uint64_t hooks_[2] = {0, 0};
  uint32_t initFlags_ = 0;
  void* sensor_ = nullptr;
  bool startSoftware();
  bool startOffscreenGL();
  bool startWindow();
  void updateSizes();
};

}  // namespace platform
