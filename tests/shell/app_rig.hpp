// What every shell test starts from: the whole app booted headless to its home menu, and the moves a test makes
// there (a tap on an object's centre, a scene change waited for, the parental gate passed).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/app.hpp"
#include "core/parentGateController.hpp"
#include "core/stagehand.hpp"
#include "platform/display.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling::test {

// The app with `setup` run before its start-up, at its home menu.
inline std::unique_ptr<AppDriver> bootToHomeMenu(std::function<void(App&)> setup = {}) {
  AppDriverOptions o;
  o.setup = std::move(setup);
  auto d = std::make_unique<AppDriver>(o);
  EXPECT_TRUE(d->waitForScene("dashboard", 5000));
  return d;
}

// The centre of an object on the screen.
inline platform::Point centreOf(const platform::ObjectPtr& o) {
  auto b = o->contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

inline void tapCentre(AppDriver& d, const platform::ObjectPtr& o) {
  ASSERT_NE(o, nullptr);
  const platform::Point c = centreOf(o);
  d.tap(c.x, c.y);
}

// Changes to `scene` with a fade, waits until it is shown and then `settleMs` more.
inline void goTo(AppDriver& d, const std::string& scene, double settleMs = 0) {
  d.app().stagehand->changeScene(scene, "fade");
  EXPECT_TRUE(d.waitForScene(scene, 2000));
  if (settleMs > 0) d.wait(settleMs);
}

// Taps the open parental gate's numbers in the order it asks for, then waits `settleMs`.
inline void passGate(AppDriver& d, double settleMs = 300) {
  auto& gate = *d.app().parentGateController;
  ASSERT_TRUE(gate.isShown());
  const auto numbers = gate.numbers();
  for (int n : numbers) ASSERT_TRUE(d.tap("parentGateDigit" + std::to_string(n)));
  d.wait(settleMs);
}

// A test scene "host" whose background counts the taps that reach it.
inline void registerCountingHost(App& app, std::shared_ptr<SceneLog> log, int& taps, bool withPauseRelease = false) {
  registerTestScene(
      app, "host", std::move(log),
      [&taps](TestScene&, platform::Group& g) {
        if (auto bg = g.findByName("hostBackground"))
          bg->addEventListener("tap", [&taps](platform::Event&) {
            ++taps;
            return true;
          });
      },
      withPauseRelease);
}

}  // namespace dawnling::test
