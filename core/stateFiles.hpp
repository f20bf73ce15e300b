// The app's state files: small text values, one per file in the documents folder. Every state file is declared
// once, in the table below, with its kind and its default, and every read and write goes through it. A missing
// file reads as its default; so does a damaged one (a number or flag file holding no whole number), with a console
// line. Files with a start value are written with it at start-up when they are missing.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace platform {
class Files;
}

namespace dawnling::state {

enum class Kind {
  WholeNumber,  // a whole number written as text
  Text,         // any text
  Flag,         // 0 or 1 (a first-visit flag: missing or 0 until the scene has done its first-time step)
};

struct File {
  const char* name;
  Kind kind;
  const char* fallback;           // what a missing or damaged file reads as
  const char* start = nullptr;    // written at start-up when the file is missing

  bool exists(platform::Files& files) const;
  // The stored text, or the default when the file is missing.
  std::string text(platform::Files& files) const;
  // The stored whole number ("3", " 3 ", "3.0"), or the default when the file is missing or holds no whole number.
  long long number(platform::Files& files) const;
  bool flag(platform::Files& files) const { return number(files) != 0; }
  // The stored whole number; nullopt when the file is missing or holds none (nothing is reported).
  std::optional<long long> stored(platform::Files& files) const;
  void save(platform::Files& files, const std::string& value) const;
  void save(platform::Files& files, const char* value) const { save(files, std::string(value)); }
  void save(platform::Files& files, long long value) const;
  void save(platform::Files& files, int value) const { save(files, static_cast<long long>(value)); }
  void save(platform::Files& files, bool) const = delete;  // flags are written as 0 or 1
  // Writes `value` when the file is missing; true when it did.
  bool saveIfMissing(platform::Files& files, const std::string& value) const;
};

using K = Kind;

// --- Start-up, story number and reading modes ---
inline constexpr File jingleSound{"jingleSound.txt", K::Text, "empty"};  // "false" once the app has run
inline constexpr File appInfoScreen{"appInfoScreen.txt", K::WholeNumber, "3"};  // the story number; 0 at start-up
inline constexpr File whichStory{"WhichStory.txt", K::Text, "story", "story"};
inline constexpr File logFile{"LogFile.txt", K::Text, "empty", "empty"};
inline constexpr File readMode{"read_readmyself.txt", K::WholeNumber, "2", "1"};  // 1 Read to Me, 2 Read Myself
inline constexpr File autoswipe{"autoswipe.txt", K::WholeNumber, "2"};  // 2 on, 1 off; 1 at every start-up
inline constexpr File cancelTxt{"cancelTxt.txt", K::Text, "empty"};     // the scene the achievements left
inline constexpr File currentshot{"currentshot.txt", K::Text, "empty"};

// --- First-visit help of the story pages ---
inline constexpr File showTutS1{"showTutS1.txt", K::Flag, "0"};
inline constexpr File showTutRtm{"showTutRtm.txt", K::Flag, "0"};
inline constexpr File showTutS{"showTutS.txt", K::Flag, "0"};
inline constexpr File showTutShot2{"showTutShot2.txt", K::Flag, "0"};
inline constexpr File readmyselfHelp{"readmyselfHelp.txt", K::Flag, "0"};
inline constexpr File rmhelp1{"rmhelp1.txt", K::Flag, "0"};
inline constexpr File whichshot{"whichshot.txt", K::Flag, "0"};
inline constexpr File downloaded{"downloaded.txt", K::WholeNumber, "0"};

// --- Rewards (none is shown while every feature is open) ---
inline constexpr File rewardstatus{"rewardstatus.txt", K::Flag, "0", "0"};  // the daily reward's pop-up is due
inline constexpr File myDate{"myDate.txt", K::Text, "empty"};               // the last day of a daily reward
inline constexpr File award{"award.txt", K::WholeNumber, "-1"};             // the day of the reward run, 0 to 4
inline constexpr File canGiveCoins{"canGiveCoins.txt", K::WholeNumber, "0"};
inline constexpr File totalStars{"TotalStars.txt", K::WholeNumber, "20"};
inline constexpr File gotStars{"GotStars.txt", K::WholeNumber, "0"};
inline constexpr File prevValue{"prevValue.txt", K::WholeNumber, "0"};
inline constexpr File rewardCount{"rewardCount.txt", K::WholeNumber, "1"};
inline constexpr File rewardCountrms{"rewardCountrms.txt", K::WholeNumber, "1"};
inline constexpr File readToMeRewardCount{"readToMeRewardCount.txt", K::WholeNumber, "1"};
inline constexpr File readmyselfRewardCount{"readmyselfRewardCount.txt", K::WholeNumber, "1"};
inline constexpr File sceneno{"sceneno.txt", K::WholeNumber, "1"};
inline constexpr File extraTimeForGame{"extraTimeForGame.txt", K::Flag, "0"};

// --- The other-stories list ---
inline constexpr File firstRequest{"firstRequest.txt", K::Text, "empty"};
inline constexpr File downloadedIcons{"downloadedIcons.txt", K::WholeNumber, "0"};

// --- Games ---
inline constexpr File gameMode{"gameMode.txt", K::WholeNumber, "1"};  // 1 easy, 2 medium, 3 hard
inline constexpr File insidegame{"insidegame.txt", K::Flag, "0"};     // 0 a picker is shown, 1 a game
inline constexpr File insidegamesound{"insidegamesound.txt", K::WholeNumber, "0"};  // 1 starts a game muted
inline constexpr File helpshow{"helpshow.txt", K::Flag, "0"};
inline constexpr File bestScore{"bestScore.txt", K::WholeNumber, "0"};
inline constexpr File varivozadhelpshow{"varivozadhelpshow.txt", K::Flag, "0"};

// --- Studio ---
inline constexpr File outlines{"outlines.txt", K::Text, "empty"};  // the older colouring picker's finished pages
inline constexpr File mchelp{"mchelp.txt", K::Flag, "0"};
inline constexpr File mchelpshake{"mchelpshake.txt", K::Flag, "0"};
inline constexpr File mghelp{"mghelp.txt", K::Flag, "0"};
inline constexpr File mygallery1{"mygallery1.txt", K::Text, "1"};  // the template path or artwork file chosen last
inline constexpr File mgUnsavedImgNo3{"mgUnsavedImgNo3.txt", K::WholeNumber, "0"};  // the artwork slot written last
inline constexpr File rechelp{"rechelp.txt", K::Flag, "0"};

// Every state file above, for start-up and for tests.
std::span<const File* const> all();
// Writes each file's start value where the file is missing.
void writeStartValues(platform::Files& files);

}  // namespace dawnling::state
