// Sound recipes of assets/sounds/*.sounds, made with sox (always in its repeatable mode, -R):
//   path sox="<sox effects from silence>" [gain=dB] [norm=yes|no] [channels=1|2]
// or layered, one layer per indented line, each starting at at=SECONDS:
//   path [length=SECONDS]
//       at=0 sox="synth 0.3 sine 440 ..." gain=-6
//       at=0.1 say="Hooray!" voice=en-us+f3 pitch=70 speed=170
//       at=0 notes="C5:1 E5:1 G5:2 r:1" instrument=pluck beat=0.25 gain=-8
// An entry with loop=yes renders twice and keeps the second pass, so its echo wraps around
// and the file loops without a seam.
#pragma once

#include <filesystem>

#include "desc.hpp"

namespace assetgen {

void validateSound(const Entry& e);
void renderSound(const Entry& e, const std::filesystem::path& out);

}  // namespace assetgen
