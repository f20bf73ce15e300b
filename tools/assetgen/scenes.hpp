// Full-picture scenery recipes (backgrounds, the splash): drawn from a few named kinds.
#pragma once

#include <cairo.h>

#include "desc.hpp"

namespace assetgen {

// kind=splash|home|soft|stars|paper|sky: draws into the rectangle (x, y, w, h).
void drawScene(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int frame, int frames);

}  // namespace assetgen
