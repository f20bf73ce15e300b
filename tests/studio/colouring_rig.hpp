// What the colouring tests start from: the app at its home menu, the ways into the picker and onto a page, the
// scenes' modules, the finished flags of the database and accelerometer moves spaced past the step gate.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/app.hpp"
#include "core/database_db.hpp"
#include "core/stagehand.hpp"
#include "core/utility.hpp"
#include "platform/files.hpp"
#include "studio/magiccolors.hpp"
#include "studio/outline.hpp"
#include "tests/shell/app_rig.hpp"

namespace dawnling::test {

class ColouringRig {
 public:
  // seenHelp: the first-visit help cards of the picker and the page count as shown already.
  explicit ColouringRig(bool seenHelp = true) {
    d = bootToHomeMenu();
    if (seenHelp) {
      files().saveFile("mchelp.txt", "1");
      files().saveFile("mchelpshake.txt", "1");
    }
  }
  App& app() { return d->app(); }
  platform::Files& files() { return app().files(); }
  Magiccolors* picker() { return app().stagehand->loaded<Magiccolors>("magiccolors"); }
  Outline* page() { return app().stagehand->loaded<Outline>("outline"); }

  // From the home menu by its Magic Colors button.
  void openPickerFromHome() {
    ASSERT_TRUE(d->tap("magiccolor_btn"));
    ASSERT_TRUE(d->waitForScene("magiccolors", 2000));
    d->wait(1100);  // the picker settles (animblock) before the back key acts
  }
  // Straight onto a colouring page, as the picker hands it over (in the picker's feature).
  void openPage(int n) {
    app().currFeature = "MagicColors";
    app().utility->setSelectedMC(n);
    goTo(*d, "outline", 100);
    ASSERT_NE(page(), nullptr);
  }
  // Shakes (or tilts of `y` g from level and back) spaced past the 200 ms step gate.
  void shakes(int count, double apartMs = 250) {
    for (int i = 0; i < count; ++i) {
      d->shake();
      d->wait(apartMs);
    }
  }
  void tiltSteps(int count, double y = 0.3) {
    for (int i = 0; i < count; ++i) {
      d->tilt(0, i % 2 ? 0 : y, -1);
      d->wait(250);
    }
  }
  std::string status(int id) {
    auto rows = sql::query(app().db, "SELECT STATUS FROM MAGICCOLORS WHERE id = ?", {int64_t{id}});
    return rows && !rows->empty() ? rows->front().text("STATUS") : "(no row)";
  }
  void setStatus(int id, const std::string& value) {
    ASSERT_TRUE(sql::exec(app().db, "UPDATE MAGICCOLORS SET STATUS = ? WHERE id = ?", {value, int64_t{id}}));
  }

  std::unique_ptr<AppDriver> d;
};

}  // namespace dawnling::test
