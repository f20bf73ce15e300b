// What the basketball tests start from: the whole app booted headless to its home menu, a stand-in for the
// mode picker while the app has none, and the moves of a child on the court (drags, taps on named buttons),
// with the clock stepped to moments counted from entry.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "games/basketballgame.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling::test {

using Ball = Basketballgame::BallState;

struct GameStart {
  int mode = 1;
  bool firstGame = false;   // "varivozadhelpshow.txt" reads 0: the first-play hint shows
  bool muted = false;       // "insidegamesound.txt" = 1
  std::string bestScore;    // written to "bestScore.txt" unless empty
};

class GameRun {
 public:
  explicit GameRun(uint64_t seed = 1)
      : log_(std::make_shared<SceneLog>()),
        d_(AppDriverOptions{.seed = seed, .setup = [this](App& app) {
                              if (!app.hasScene("basketGameLevel")) registerTestScene(app, "basketGameLevel", log_);
                            }}) {
    EXPECT_TRUE(d_.waitForScene("dashboard", 6000));
    d_.wait(1500);
  }

  AppDriver& driver() { return d_; }
  App& app() { return d_.app(); }
  platform::Runtime& rt() { return d_.runtime(); }
  std::shared_ptr<SceneLog> log() { return log_; }

  // Enters the scene as its picker would and waits until it is shown; returns the loaded module.
  template <class T = Basketballgame>
  T* enter(const std::string& scene, const GameStart& s = {}) {
    auto& f = app().files();
    f.saveFile("gameMode.txt", std::to_string(s.mode));
    f.saveFile("varivozadhelpshow.txt", s.firstGame ? "0" : "1");
    f.saveFile("insidegamesound.txt", s.muted ? "1" : "0");
    if (!s.bestScore.empty()) f.saveFile("bestScore.txt", s.bestScore);
    app().currFeature = "Games";
    app().stagehand->changeScene(scene, "fade");
    entered_ = rt().now();
    EXPECT_TRUE(d_.waitForScene(scene, 3000));
    return app().stagehand->loaded<T>(scene);
  }
  // Steps the clock to `ms` after the change to the scene was asked for.
  void at(double ms) {
    const double target = entered_ + ms;
    if (target > rt().now()) d_.wait(target - rt().now());
  }

  // A drag on the court from (x1, y1) to (x2, y2) in `steps` moves, one a frame, then the finger lifts.
  void drag(double x1, double y1, double x2, double y2, int steps = 10) {
    d_.touch(x1, y1, "began", 7);
    d_.wait(17);
    for (int i = 1; i <= steps; ++i) {
      d_.touch(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps, "moved", 7);
      d_.wait(17);
    }
    d_.touch(x2, y2, "ended", 7);
  }
  // Taps the centre of the first object so named.
  bool tap(const std::string& name) { return d_.tap(name); }
  // Steps frame by frame until `done` holds, at most `ms`; true when it did.
  template <class Pred>
  bool until(Pred done, double ms) {
    for (double t = 0; t < ms; t += 1000.0 / 60) {
      if (done()) return true;
      rt().step();
    }
    return done();
  }

 private:
  std::shared_ptr<SceneLog> log_;
  AppDriver d_;
  double entered_ = 0;
};

}  // namespace dawnling::test
