// The toolbox and database inside the whole app, on the generated assets: the start-up seeds the tables from the
// real resource lists (and a relaunch adds nothing), the story's dictionary opens for each of its words without
// a complaint, every dictionary word has its recording, and the back key reaches the home menu's question.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "core/database_db.hpp"
#include "core/loader.hpp"
#include "core/utility.hpp"
#include "platform/files.hpp"
#include "platform/native.hpp"
#include "tests/support/app_driver.hpp"

namespace dawnling::testing {
namespace {

using dawnling::test::AppDriver;
using dawnling::test::AppDriverOptions;

size_t entries(platform::Files& files, const std::string& list) {
  auto line = files.line(list, platform::Dir::Resource, 1);
  return line ? Utility::split(*line, ",").size() : 0;
}

TEST(UtilityBoot, StartUpSeedsTheTablesFromTheResourceListsOnce) {
  std::string docs;
  {
    AppDriver d;
    ASSERT_TRUE(d.waitForScene("dashboard"));
    auto& app = d.app();
    auto& files = app.files();
    ASSERT_GT(entries(files, "data/magiccolorimage.txt"), 0u);
    EXPECT_EQ(sql::countRows(app.db, "MAGICCOLORS"), static_cast<int64_t>(entries(files, "data/magiccolorimage.txt")));
    EXPECT_EQ(sql::countRows(app.db, "MYGALLERY"), static_cast<int64_t>(entries(files, "data/mygallerythumbs.txt")));
    EXPECT_EQ(sql::countRows(app.db, "MYGALLERYVIEW"), 1);
    EXPECT_EQ(sql::countRows(app.db, "FEATURELOCK"), 12);
    EXPECT_EQ(sql::countRows(app.db, "PAGESTATUS"), 11);
    EXPECT_FALSE(d.printed("Database: ")) << "the start-up reported a database problem";
    docs = d.documentsDir();
  }
  AppDriverOptions again;
  again.documentsDir = docs;
  AppDriver d(again);
  ASSERT_TRUE(d.waitForScene("dashboard"));
  auto& app = d.app();
  EXPECT_EQ(sql::countRows(app.db, "MAGICCOLORS"),
            static_cast<int64_t>(entries(app.files(), "data/magiccolorimage.txt")));
  EXPECT_EQ(sql::countRows(app.db, "FEATURELOCK"), 12);
  EXPECT_EQ(sql::countRows(app.db, "PAGESTATUS"), 11);
  std::error_code ec;
  std::filesystem::remove_all(docs, ec);
}

TEST(UtilityBoot, EveryDictionaryWordOpensItsExplanationAndHasARecording) {
  AppDriver d;
  ASSERT_TRUE(d.waitForScene("dashboard"));
  auto& app = d.app();
  auto& u = *app.utility;
  u.setPopUpDictionary("data3/popupDictionaryKeyValue.txt", "data3/popupDictionaryDescription.txt");
  ASSERT_FALSE(u.dictionaryWords().empty());
  app.files().saveFile("appInfoScreen.txt", "3");
  d.clearLines();
  for (const auto& word : u.dictionaryWords()) {
    SCOPED_TRACE(word);
    u.PopUpDictionary(word);
    EXPECT_TRUE(u.isPopupShown());
    ASSERT_NE(u.popup(), nullptr);
    for (const auto& t : u.popup()->texts()) {
      EXPECT_EQ(t->text().find("//"), std::string::npos);
      EXPECT_EQ(t->text().find("%b"), std::string::npos);
    }
    u.removePopUp(nullptr, {});
    EXPECT_TRUE(app.files().exists(u.wordRecording(word), platform::Dir::Resource)) << u.wordRecording(word);
  }
  EXPECT_FALSE(d.printed("Dictionary: "));
}

TEST(UtilityBoot, BackKeyOnTheHomeMenuAsksToExit) {
  AppDriver d;
  ASSERT_TRUE(d.waitForScene("dashboard"));
  d.app().animblock = false;  // the home menu clears it once it has settled
  d.key("back");
  d.wait(200);
  ASSERT_TRUE(d.app().native->alertShown());
  EXPECT_EQ(d.app().native->topAlertTitle(), "Exit");
  d.app().native->pressAlertButton(2);
  d.wait(400);
  EXPECT_TRUE(d.expectScene("dashboard"));
}

}  // namespace
}  // namespace dawnling::testing
