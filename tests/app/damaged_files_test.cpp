// Damage, one thing at a time: each state file the app keeps, the database (cut short, a page of garbage, a
// garbage header) and one asset of each kind. Each time the app must reach the home menu and the story's first
// page, say what it found where it reads the thing, and leave every other stored value as an undamaged run
// leaves it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/app.hpp"
#include "core/stagehand.hpp"
#include "platform/native.hpp"
#include "tests/support/app_driver.hpp"

namespace fs = std::filesystem;
using dawnling::test::AppDriver;
using dawnling::test::AppDriverOptions;

namespace {

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& p, const std::string& data) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << data;
}

// The state files of a documents folder by name, with their contents.
std::map<std::string, std::string> stateFiles(const fs::path& docs) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(docs))
    if (e.is_regular_file() && e.path().extension() == ".txt") out[e.path().filename().string()] = readAll(e.path());
  return out;
}

// Every row of every table of the database, as text, by table.
std::map<std::string, std::vector<std::string>> tables(const fs::path& db) {
  std::map<std::string, std::vector<std::string>> out;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.string().c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    if (h) sqlite3_close(h);
    return out;
  }
  std::vector<std::string> names;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr);
  while (st && sqlite3_step(st) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  for (const auto& n : names) {
    sqlite3_prepare_v2(h, ("SELECT * FROM \"" + n + "\" ORDER BY rowid").c_str(), -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        row += std::string(t ? reinterpret_cast<const char*>(t) : "NULL") + "|";
      }
      out[n].push_back(row);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return out;
}

struct Visit {
  bool home = false, page1 = false, faultless = false;
  std::vector<std::string> lines;
};

// One launch on the folders: the home menu, the story's first page in Read to Me, and home again.
Visit visit(const fs::path& docs, const fs::path& assets = {}) {
  AppDriverOptions o;
  o.stand_in_dashboard = false;
  o.documentsDir = docs.string();
  o.assetsDir = assets.string();
  o.seed = 5;
  AppDriver drv(o);
  drv.app().native->openUrlHook = [](const std::string&) {};
  Visit v;
  v.home = drv.waitForScene("dashboard", 10000);
  drv.app().stagehand->changeScene("story3shot1", "fade");
  v.page1 = drv.waitForScene("story3shot1", 5000);
  drv.wait(3000);
  drv.key("back");
  drv.waitForScene("dashboard", 5000);
  v.lines = drv.lines();
  v.faultless = !drv.printed("Handling the unhandled error");
  return v;
}

bool said(const Visit& v, const std::string& part) {
  for (const auto& l : v.lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

class DamagedFiles : public ::testing::Test {
 public:
  fs::path root;
  fs::path seeded;  // a documents folder after a first launch and a visit to the story
  std::map<std::string, std::string> controlFiles;
  std::map<std::string, std::vector<std::string>> controlTables;

  void SetUp() override {
    root = fs::temp_directory_path() / ("dawnling-damage-" + std::to_string(::getpid()));
    fs::remove_all(root);
    seeded = root / "seeded";
    fs::create_directories(seeded);
    ASSERT_TRUE(visit(seeded).page1);
    const fs::path control = copyOf(seeded, "control");
    const Visit v = visit(control);
    ASSERT_TRUE(v.home && v.page1 && v.faultless);
    controlFiles = stateFiles(control);
    controlTables = tables(control / "DWL.db");
    ASSERT_FALSE(controlFiles.empty());
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path copyOf(const fs::path& from, const std::string& name) {
    const fs::path to = root / name;
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
    return to;
  }

  // Every state file but `skip` holds what the undamaged run left in it.
  void expectOthersKept(const fs::path& docs, const std::string& skip, const std::string& what) {
    const auto now = stateFiles(docs);
    for (const auto& [name, value] : controlFiles) {
      if (name == skip) continue;
      auto it = now.find(name);
      ASSERT_NE(it, now.end()) << what << ": " << name << " is gone";
      EXPECT_EQ(it->second, value) << what << ": " << name << " changed";
    }
  }
};

// Each state file of the seeded folder, damaged one way.
void damageEachStateFile(DamagedFiles& t, const std::string& kind, const std::function<void(const fs::path&)>& damage);

TEST_F(DamagedFiles, EachStateFileHoldingGarbage) {
  damageEachStateFile(*this, "garbage", [](const fs::path& p) {
    writeAll(p, std::string("\x01\xff\xfe garbage \x7f\x00 more", 20));
  });
}

TEST_F(DamagedFiles, EachStateFileEmpty) {
  damageEachStateFile(*this, "empty", [](const fs::path& p) { writeAll(p, ""); });
}

TEST_F(DamagedFiles, EachStateFileHuge) {
  damageEachStateFile(*this, "huge", [](const fs::path& p) { writeAll(p, std::string(3 << 20, '9')); });
}

TEST_F(DamagedFiles, EachStateFileMadeAFolder) {
  damageEachStateFile(*this, "a folder", [](const fs::path& p) {
    fs::remove(p);
    fs::create_directories(p / "x");
  });
}

void damageEachStateFile(DamagedFiles& t, const std::string& kind, const std::function<void(const fs::path&)>& damage) {
  const auto files = stateFiles(t.seeded);
  ASSERT_GT(files.size(), 10u) << "the seeded folder holds the app's state files";
  for (const auto& [name, value] : files) {
    const std::string what = name + " (" + kind + ")";
    SCOPED_TRACE(what);
    const fs::path docs = t.copyOf(t.seeded, "case");
    damage(docs / name);
    const Visit v = visit(docs);
    EXPECT_TRUE(v.home) << what;
    EXPECT_TRUE(v.page1) << what;
    EXPECT_TRUE(v.faultless) << what;
    t.expectOthersKept(docs, name, what);
    EXPECT_EQ(tables(docs / "DWL.db"), t.controlTables) << what;
  }
}

TEST_F(DamagedFiles, TheDatabaseDamagedThreeWays) {
  const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> damages = {
      {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 3); }},
      {"a page of garbage", [](const fs::path& p) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4096);
         const std::string junk(4096, '\x5a');
         f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       }},
      {"header garbage", [](const fs::path& p) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         const std::string junk(100, '\x33');
         f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       }},
  };
  for (const auto& [kind, damage] : damages) {
    SCOPED_TRACE(kind);
    const fs::path docs = copyOf(seeded, "case");
    damage(docs / "DWL.db");
    const Visit v = visit(docs);
    EXPECT_TRUE(v.home && v.page1 && v.faultless) << kind;
    EXPECT_TRUE(said(v, "\"DWL.db\" is damaged")) << kind;
    EXPECT_TRUE(fs::exists(docs / "DWL.db.damaged")) << kind << ": the damaged file is kept";
    expectOthersKept(docs, "", kind);
    // The new database holds every table again, with at least its seeded rows.
    const auto now = tables(docs / "DWL.db");
    for (const auto& [table, rows] : controlTables) {
      auto it = now.find(table);
      ASSERT_NE(it, now.end()) << kind << ": " << table;
      EXPECT_EQ(it->second.size(), rows.size()) << kind << ": " << table;
    }
  }
}

TEST_F(DamagedFiles, OneAssetOfEachKind) {
  struct Case {
    const char* file;
    const char* says;  // a part of the line that names what was found
  };
  const Case cases[] = {
      {"art/dashboard/dashboard_bg.png", "cannot load picture"},
      {"art/shot1/shot_01_bg.png", "cannot load picture"},
      {"audio/shot1/voice_01.ogg", "voice_01.ogg"},
      {"data/magiccolorimage.txt", ""},
      {"data3/popupDictionaryKeyValue.txt", ""},
      {"fonts/fontmap.txt", ""},
      {"fonts/ComicNeue-Bold.otf", "cannot open font"},
  };
  const fs::path pristine = AppDriver::assetsDir();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path assets = root / "assets";
    fs::remove_all(assets);
    fs::copy(pristine, assets, fs::copy_options::recursive);
    writeAll(assets / c.file, std::string("\x89PNG not really\x00\xff", 18));
    const fs::path docs = copyOf(seeded, "case");
    const Visit v = visit(docs, assets);
    EXPECT_TRUE(v.home && v.page1 && v.faultless) << c.file;
    if (*c.says) {
      EXPECT_TRUE(said(v, c.says)) << c.file;
    }
    expectOthersKept(docs, "", c.file);
  }
}

}  // namespace
