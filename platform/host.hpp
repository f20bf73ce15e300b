// The host: starts SDL (a window with the hardware renderer, or headless with the software renderer or the
// offscreen GL renderer), pumps SDL events into Input every frame, and draws at the Draw step when a window is
// shown or a picture is asked for.
#pragma once

#include <memory>
#include <string>

#include "platform/input.hpp"
#include "platform/render.hpp"

struct SDL_Window;

namespace platform {

class Runtime;

struct HostConfig {
  bool headless = true;
  std::string renderer = "software";  // headless: "software" or "opengles2"
  int windowWidth = 1280, windowHeight = 720;
  std::string title = "Dawnling";
};

class Host {
 public:
  Host(Runtime& rt, HostConfig cfg);
  ~Host();
  bool ok() const { return renderer_ != nullptr; }
  Renderer* renderer() { return renderer_.get(); }
  Input& input() { return input_; }
  bool headless() const { return cfg_.headless; }
  // Writes a picture of the stage (draws it first).
  bool screenshot(const std::string& fullPath);

 private:
  Runtime& rt_;
  HostConfig cfg_;
  Input input_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  SDL_Surface* target_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  uint64_t hooks_[2] = {0, 0};
};

}  // namespace platform
