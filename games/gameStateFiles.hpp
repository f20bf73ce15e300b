// The state files through which a mode picker hands its choice to its game: the mode, whether a game is on
// screen, and whether the game starts muted. Damaged or out-of-range values read as their defaults.
#pragma once

#include <string>

namespace platform {
class Files;
}

namespace dawnling::gamefiles {

// The mode in state::gameMode: 1, 2 or 3. A missing, damaged or out-of-range file reads as 1 and is rewritten
// as 1, so the game and the file agree.
int takeGameMode(platform::Files& files);
// True when state::insidegamesound holds 1; a missing or damaged file, or any other number, reads as 0.
bool startsMuted(platform::Files& files);

}  // namespace dawnling::gamefiles
