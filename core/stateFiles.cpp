// The table of state files and their reads and writes (see stateFiles.hpp).
#include "core/stateFiles.hpp"

#include <cmath>

#include "core/database.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"

namespace dawnling::state {

namespace {
constexpr const char* kMissing = "empty";  // what platform::Files::loadFile gives for a missing file
}  // namespace

// Presence is judged by content, so a file holding exactly the text "empty" counts as missing as
// well.
bool File::exists(platform::Files& files) const { return files.loadFile(name) != kMissing; }

std::string File::text(platform::Files& files) const {
  std::string t = files.loadFile(name);
  return t == kMissing ? fallback : t;
}

// A missing file gives the default silently, while unreadable text is also reported on the
// console. A default that is itself no whole number, such as "empty", becomes 0.
long long File::number(platform::Files& files) const {
  const long long otherwise = statefile::parseWholeNumber(fallback).value_or(0);
  const std::string t = files.loadFile(name);
  if (t == kMissing) return otherwise;
  if (auto v = statefile::parseWholeNumber(t)) return *v;
  platform::print("State file \"" + std::string(name) + "\" holds \"" + t.substr(0, 40) +
                  "\", which is no whole number; reading it as " + fallback);
  return otherwise;
}

// Applies no default, so a caller can tell a file that holds the default value from one that holds
// nothing usable.
std::optional<long long> File::stored(platform::Files& files) const {
  const std::string t = files.loadFile(name);
  if (t == kMissing) return std::nullopt;
  return statefile::parseWholeNumber(t);
}

void File::save(platform::Files& files, const std::string& value) const { files.saveFile(name, value); }

void File::save(platform::Files& files, long long value) const { files.saveFile(name, std::to_string(value)); }

bool File::saveIfMissing(platform::Files& files, const std::string& value) const {
  if (exists(files)) return false;
  save(files, value);
  return true;
}

// A new state file must be listed here too, or its start value is never written. The array is
// static, so the returned span stays valid after the call.
std::span<const File* const> all() {
  static constexpr const File* kAll[] = {
      &jingleSound,    &appInfoScreen,   &whichStory,   &logFile,      &readMode,          &autoswipe,
      &cancelTxt,      &currentshot,     &showTutS1,    &showTutRtm,   &showTutS,          &showTutShot2,
      &readmyselfHelp, &rmhelp1,         &whichshot,    &downloaded,   &rewardstatus,      &myDate,
      &award,          &canGiveCoins,    &totalStars,   &gotStars,     &prevValue,         &rewardCount,
      &rewardCountrms, &readToMeRewardCount, &readmyselfRewardCount, &sceneno, &extraTimeForGame,
      &firstRequest,   &downloadedIcons, &gameMode,     &insidegame,   &insidegamesound,   &helpshow,
      &bestScore,      &varivozadhelpshow, &mchelp,     &mchelpshake,  &mghelp,            &mygallery1,
      &mgUnsavedImgNo3, &rechelp,     &outlines};
  return kAll;
}

void writeStartValues(platform::Files& files) {
  // Entries without a start value are skipped and existing contents are kept. The start value may
  // differ from the default: readMode reads as 2 while its file is missing, but this writes 1,
  // which later reads then return.
  for (const File* f : all())
    if (f->start) f->saveIfMissing(files, f->start);
}

}  // namespace dawnling::state
