// The game state files, read with their ranges checked.
#include "games/gameStateFiles.hpp"

#include <string>

#include "core/database.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"

namespace dawnling::gamefiles {

int takeGameMode(platform::Files& files) {
  // A text that is no number is reported by the reader and comes back as 0.
  const long long mode = statefile::loadWholeNumber(files, kGameMode, 0);
  if (mode >= 1 && mode <= 3) return static_cast<int>(mode);
  if (mode != 0) platform::print("State file \"gameMode.txt\" holds " + std::to_string(mode) + ", no mode of 1 to 3: mode 1 is played");
  files.saveFile(kGameMode, "1");
  return 1;
}

bool startsMuted(platform::Files& files) {
  const long long value = statefile::loadWholeNumber(files, kInsideGameSound, 0);
  if (value != 0 && value != 1)
    platform::print("State file \"insidegamesound.txt\" holds " + std::to_string(value) + ", neither 0 nor 1: the game starts with its music");
  return value == 1;
}

}  // namespace dawnling::gamefiles
