// Story props: finds the drawing of a prop kind among the pages' kinds.
#include "props.hpp"

#include <cmath>

namespace assetgen {

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void drawProp(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int frame, int frames) {
    const std::string kind = f.get("kind");
    for (const PropKinds* kinds : {&bedroomProps(), &cardGameProps()}) {
        auto it = kinds->find(kind);
        if (it == kinds->end()) continue;
        cairo_save(cr);
        it->second(cr, f, x, y, w, h, frame, frames);
        cairo_restore(cr);
        return;
    }
    throw DescError("unknown prop kind '" + kind + "'");
}

}  // namespace assetgen
