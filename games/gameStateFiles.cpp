// The game state files, read with their ranges checked.
#include "games/gameStateFiles.hpp"

#include <string>

#include "core/stateFiles.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"

namespace dawnling::gamefiles {

int takeGameMode(platform::Files& files) {
  // A damaged file is reported by the reader and reads as 1; a missing or damaged file is written as 1.
  const long long mode = state::gameMode.number(files);
  const auto stored = state::gameMode.stored(files);
  if (stored && mode >= 1 && mode <= 3) return static_cast<int>(mode);
  if (stored)
    platform::print("State file \"" + std::string(state::gameMode.name) + "\" holds " + std::to_string(mode) +
                    ", no mode of 1 to 3: mode 1 is played");
  state::gameMode.save(files, 1);
  return 1;
}

bool startsMuted(platform::Files& files) {
  const long long value = state::insidegamesound.number(files);
  if (value != 0 && value != 1)
    platform::print("State file \"" + std::string(state::insidegamesound.name) + "\" holds " + std::to_string(value) +
                    ", neither 0 nor 1: the game starts with its music");
  return value == 1;
}

}  // namespace dawnling::gamefiles
