// The state files through which a mode picker hands its choice to its game: the mode, whether a game is on
// screen, and whether the game starts muted. Damaged or out-of-range values read as their defaults.
#pragma once

#include <string>

namespace platform {
class Files;
}

namespace dawnling::gamefiles {

inline constexpr const char* kGameMode = "gameMode.txt";            // "1" easy, "2" medium, "3" hard
inline constexpr const char* kInsideGame = "insidegame.txt";        // "0" a picker shows, "1" a game shows
inline constexpr const char* kInsideGameSound = "insidegamesound.txt";  // "0" with music, "1" muted

// The mode in "gameMode.txt": 1, 2 or 3. A missing, damaged or out-of-range file reads as 1 and is rewritten
// as 1, so the game and the file agree.
int takeGameMode(platform::Files& files);
// True when "insidegamesound.txt" holds 1; a missing or damaged file, or any other number, reads as 0.
bool startsMuted(platform::Files& files);

}  // namespace dawnling::gamefiles
