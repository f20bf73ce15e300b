// The reward purse and award counters, the gallery marks and the page-to-page prize run, kept in state files and
// in the tables FEATURELOCK and PAGESTATUS of "DWL.db" (created and seeded, once, when the module loads); the
// number reader of state files and the reading counters.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display.hpp"

namespace platform {
class Files;
}

namespace dawnling {

class App;

// State files that hold numbers.
namespace statefile {
// A whole text that is a decimal number ("3", " 2.5 ", "-1"); nullopt for anything else.
std::optional<double> parseNumber(const std::string& text);
// A whole text that is a whole number ("3", "3.0"); nullopt for anything else ("3.5", "3x", "").
std::optional<long long> parseWholeNumber(const std::string& text);
// The number in the file, or the fallback when it is missing or holds "empty". A file holding a text that is no
// number is reported and reads as the fallback. The file is never created.
double loadNumber(platform::Files& files, const std::string& name, double fallback);
// The same for whole numbers.
long long loadWholeNumber(platform::Files& files, const std::string& name, long long fallback);
}  // namespace statefile

// The counter of pages read one after another in a reading mode (state::readToMeRewardCount,
// state::readmyselfRewardCount), with state::sceneno and the run's high-water page.
class ReadingCounter {
 public:
  explicit ReadingCounter(platform::Files& files) : files_(files) {}
  void update(const std::string& mode, int pageNo);
  int highWater() const { return highWater_; }

 private:
  platform::Files& files_;
  int highWater_ = 1;
};

// The twelve features of FEATURELOCK, in row order.
extern const char* const kFeatureNames[12];

class Database {
 public:
  explicit Database(App& app);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void createPageTable();
  void createFeatureLockTable();

  double loadFile1(const std::string& name, double fallback);
  void updateReward(const std::string& mode, int pageNo) { readingCounter_.update(mode, pageNo); }

  // Purse and counter.
  int getTotalStars();
  void addStar(int n);
  void saveStars(int n);
  void displayStarText();
  platform::ObjectPtr getStarImage() const { return starImage_; }
  platform::ObjectPtr getStarText() const { return starText_; }
  void changeTotalStarValue(const std::string& text);
  void removeStarText();

  // Award counters.
  int getNoOfTimesAwardGivenInfeature(const std::string& feature);
  void updateNoOfTimesAwardGivenInfeature(const std::string& feature, int n);
  void resetNoOfTimesAwardGiven();

  // Prize run: true when a prize is reached.
  bool updatePrizeValue(int index, const std::string& feature, int target);

  // Gallery marks.
  bool checkMyGalleryPageColored(int id);
  void updateMyGalleryPageColored(int id);
  void resetMyGalleryPageColored();

  // Changes to the scene named in state::cancelTxt with "fade" (the home menu when the name is no scene).
  void goBackFromStore();

 private:
  App& app_;
  ReadingCounter readingCounter_;
  platform::ObjectPtr starImage_;
  std::shared_ptr<platform::Text> starText_;
};

}  // namespace dawnling
