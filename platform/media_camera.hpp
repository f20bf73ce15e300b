// Still frames from a V4L2 video capture device (internal to the media service).
#pragma once

#include <string>

struct SDL_Surface;

namespace platform::camera {

// True when some /dev/video* opens and says it can capture video.
bool present();
// Opens the first capture device, lets it settle for a few frames and returns the last one as an ARGB8888
// surface (the caller frees it), or null with `error` set. Blocks for up to about timeoutMs.
SDL_Surface* captureStill(std::string& error, int timeoutMs = 4000);

}  // namespace platform::camera
