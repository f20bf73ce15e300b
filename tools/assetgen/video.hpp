// Video recipes of assets/video/*.video:
//   3avatar.mp4 640x360 avatar fps=24 say="Hello! ..." voice=en-us+f3
// Frames are drawn with Cairo, the voice comes from espeak-ng, and the ffmpeg command
// encodes both reproducibly (bit-exact flags, one encoder thread).
#pragma once

#include <filesystem>

#include "desc.hpp"

namespace assetgen {

void validateVideo(const Entry& e);
void renderVideo(const Entry& e, const std::filesystem::path& out);

}  // namespace assetgen
