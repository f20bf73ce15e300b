// The scene-module contract: create() builds the scene's group; every other step is optional and does nothing
// unless the module overrides it: clean() forgets the module's local state, clean1() is its own tidy-up before
// a change, pauseRelease() and playRelease() answer the app-wide pause and resume, backKey() is what the back
// key does while the scene is in front. A module is constructed when it is loaded and destroyed when it is
// released.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>

#include "platform/display.hpp"

namespace dawnling {

class App;

using GroupPtr = platform::GroupPtr;

// Parameters handed to a scene's create(): loose named values.
using SceneParams = std::map<std::string, std::any>;

class SceneModule {
 public:
  explicit SceneModule(App& app) : app(app) {}
  virtual ~SceneModule() = default;
  SceneModule(const SceneModule&) = delete;
  SceneModule& operator=(const SceneModule&) = delete;

  // Builds the scene and returns its group (null counts as a failed load).
  virtual GroupPtr create(const SceneParams& params) = 0;
  // Module-level tidy-up; the scene manager calls it once before it releases the module.
  virtual void clean() {}
  virtual void clean1() {}
  virtual void pauseRelease() {}
  virtual void playRelease() {}
  // The back key's action, 150 ms after the press and never while a change runs. By default the scene is
  // left for the home menu as a story page is (the page-shortcut strip and the dictionary pop-up close
  // first), without a tidy-up of the scene's own.
  virtual void backKey();
  // The system's suspend and resume, told to every loaded module.
  virtual void applicationSuspend() {}
  virtual void applicationResume() {}
  // The word tap has finished playing a word's recording on this scene.
  virtual void wordPlayed() {}

 protected:
  App& app;
};

}  // namespace dawnling
