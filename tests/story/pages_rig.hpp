// Helpers shared by the scenario tests of story pages 2, 3 and 10 and of the end pop-up.
#pragma once

#include <memory>
#include <string>

#include "tests/support/app_driver.hpp"

namespace dawnling::test {

// Stand-ins for the two game pickers that the end pop-up leads to (in place of the real ones, so that the
// tests see each change in the log).
inline void registerPickers(App& app, const std::shared_ptr<SceneLog>& log) {
  for (const char* name : {"matchThemUpLevel", "basketGameLevel"}) registerTestScene(app, name, log);
}

}  // namespace dawnling::test
