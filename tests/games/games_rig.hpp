// What the game tests start from: the whole app booted headless to its real home menu, with the state files a
// test wants written first, and the moves a child makes in the pickers and the card game (a choice, a card
// turned, a pair, a whole level), found through the scenes' own objects.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/stagehand.hpp"
#include "games/matchThemUp.hpp"
#include "platform/audio.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/services.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling::test {

struct GameRig {
  std::unique_ptr<AppDriver> drv;

  // Boots to the home menu; `files` are written before the start-up reads anything.
  explicit GameRig(std::map<std::string, std::string> files = {{"helpshow.txt", "1"}}) {
    AppDriverOptions o;
    o.stand_in_dashboard = false;
    o.setup = [files](App& app) {
      for (const auto& [name, value] : files) app.files().saveFile(name, value);
    };
    drv = std::make_unique<AppDriver>(o);
    EXPECT_TRUE(drv->waitForScene("dashboard", 5000));
    drv->wait(1200);  // the home menu settles and answers taps
  }

  App& app() { return drv->app(); }
  std::string scene() const { return drv->scene(); }
  void wait(double ms) { drv->wait(ms); }
  std::string file(const std::string& name) { return drv->loadFile(name); }

  // Taps the named object of the scene and waits a little.
  void tapNamed(const std::string& name, double settleMs = 50) {
    ASSERT_TRUE(drv->tap(name)) << name;
    drv->wait(settleMs);
  }
  void tapAt(const platform::ObjectPtr& o, double settleMs = 50) {
    ASSERT_NE(o, nullptr);
    const platform::Bounds b = o->contentBounds();
    drv->tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    drv->wait(settleMs);
  }

  // Changes to a scene and waits until it shows.
  void enter(const std::string& scene, double settleMs = 300) {
    app().stagehand->changeScene(scene, "fade");
    EXPECT_TRUE(drv->waitForScene(scene, 3000)) << scene;
    drv->wait(settleMs);
  }

  MatchThemUp* game() { return app().stagehand->loaded<MatchThemUp>("matchThemUp"); }

  // The faces of the deal, card 1 first.
  std::vector<platform::ObjectPtr> faces() {
    auto* g = game();
    if (!g || !g->cardGroup) return {};
    return g->cardGroup->children();
  }
  std::vector<platform::ObjectPtr> backs() {
    auto* g = game();
    if (!g || !g->backCardGroup) return {};
    return g->backCardGroup->children();
  }
  static std::string food(const platform::ObjectPtr& face) { return face->user.get<std::string>("myName"); }

  // The two faces of each food of the deal.
  std::map<std::string, std::vector<platform::ObjectPtr>> pairs() {
    std::map<std::string, std::vector<platform::ObjectPtr>> out;
    for (const auto& f : faces()) out[food(f)].push_back(f);
    return out;
  }

  // Turns every pair of the deal, one card after the other.
  void turnEveryPair(double between = 60) {
    for (auto& [name, two] : pairs()) {
      ASSERT_EQ(two.size(), 2u) << name;
      tapAt(two[0], between);
      tapAt(two[1], between);
    }
  }

  // A face whose food differs from `face`'s and that is still face down.
  platform::ObjectPtr otherFood(const platform::ObjectPtr& face) {
    for (const auto& f : faces())
      if (food(f) != food(face) && !f->user.get<bool>("isFlip")) return f;
    return nullptr;
  }

  // How many analytics events of this name carry this Level_name.
  int levelEvents(const std::string& event, const std::string& levelName) {
    std::ifstream in(drv->documentsDir() + "/" + platform::Analytics::kFileName);
    int n = 0;
    for (std::string line; std::getline(in, line);)
      n += line.find("\"event\":\"" + event + "\"") != std::string::npos &&
           line.find("\"Level_name\":\"" + levelName + "\"") != std::string::npos;
    return n;
  }

  // True while any audio channel plays.
  bool anySound() {
    for (int c = 1; c <= platform::Audio::kChannels; ++c)
      if (app().audio->isActive(c) && !app().audio->isPaused(c)) return true;
    return false;
  }
  bool playing(const std::string& sound) {
    auto* loader = app().loader.get();
    const int c = loader ? loader->channelOf(sound) : 0;
    return c != 0 && app().audio->isActive(c) && loader->ownerOf(c) == sound;
  }
};

}  // namespace dawnling::test
