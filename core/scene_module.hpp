// The scene-module contract: create() builds the scene's group; clean() forgets the module's local state;
// clean1(), pauseRelease() and playRelease() exist only where the scene has them (the has* flags say so).
// A module is constructed when it is loaded and destroyed when it is released.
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

  // Which of the optional functions this module really has. A module that overrides one sets its flag
  // in its constructor; the scene manager and the back key only call what is there.
  bool hasClean = true;
  bool hasClean1 = false;
  bool hasPauseRelease = false;
  bool hasPlayRelease = false;

 protected:
  App& app;
};

}  // namespace dawnling
