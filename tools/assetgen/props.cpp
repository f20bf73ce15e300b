// Story props: finds the drawing of a prop kind among the pages' kinds.
#include "props.hpp"

namespace assetgen {

void drawProp(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int frame, int frames) {
    const std::string kind = f.get("kind");
    for (const PropKinds* kinds : {&bedroomProps(), &cardGameProps(), &gameProps(), &colouringProps(), &galleryProps(), &recorderProps()}) {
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
