// The narration recorder's room: a little recording stage with curtains, the page shelf under the thumbnails,
// the board behind the list of recordings and the floor with a microphone on its stand. The whole room is one
// drawing; part=top and part=bottom draw its top and bottom bands alone (the covers that the list scrolls
// under), so that they match the room exactly.
#include <cmath>

#include "draw.hpp"
#include "props.hpp"

namespace assetgen {

namespace {

constexpr double kRoomW = 1280, kRoomH = 720;
const Colour kEdge = {0.27, 0.22, 0.38, 1};

void stroke(cairo_t* cr, const Colour& c, double w) {
    setSource(cr, c);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void note(cairo_t* cr, double x, double y, double s, const Colour& c) {
    ellipsePath(cr, x, y, s * 0.32, s * 0.24);
    fillFlat(cr, c, kEdge, 2);
    cairo_move_to(cr, x + s * 0.28, y - s * 0.05);
    cairo_line_to(cr, x + s * 0.28, y - s);
    cairo_line_to(cr, x + s * 0.62, y - s * 0.82);
    stroke(cr, kEdge, 3);
}

void curtain(cairo_t* cr, double x, double w, double h, bool left) {
    const double inner = left ? x + w : x, outer = left ? x : x + w;
    cairo_move_to(cr, outer, 0);
    cairo_line_to(cr, inner, 0);
    cairo_curve_to(cr, inner - (left ? 10 : -10), h * 0.4, inner - (left ? w * 0.7 : -w * 0.7), h * 0.7, outer, h);
    cairo_close_path(cr);
    fillFlat(cr, colour("#D94A5A"), colour("#8E2436"), 3);
    for (int i = 1; i < 3; ++i) {
        const double fx = outer + (inner - outer) * i / 3.0;
        cairo_move_to(cr, fx, 8);
        cairo_curve_to(cr, fx, h * 0.35, outer + (fx - outer) * 0.6, h * 0.7, outer + (fx - outer) * 0.35, h * 0.9);
        stroke(cr, colour("#B8323F").alpha(0.7), 3);
    }
}

void microphone(cairo_t* cr, double x, double floorY, double s) {
    // Stand, then the head with its grille.
    cairo_move_to(cr, x, floorY - s * 0.1);
    cairo_line_to(cr, x, floorY - s * 1.35);
    stroke(cr, colour("#5B5F73"), s * 0.08);
    ellipsePath(cr, x, floorY - s * 0.05, s * 0.42, s * 0.1);
    fillFlat(cr, colour("#6E7388"), kEdge, 2.5);
    roundedRect(cr, x - s * 0.22, floorY - s * 2.0, s * 0.44, s * 0.7, s * 0.22);
    fillFlat(cr, colour("#C9CEDD"), kEdge, 3);
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, x - s * 0.16, floorY - s * 2.0 + i * s * 0.17);
        cairo_line_to(cr, x + s * 0.16, floorY - s * 2.0 + i * s * 0.17);
    }
    stroke(cr, colour("#8D93A8"), 2);
}

void room(cairo_t* cr) {
    // The wall.
    cairo_rectangle(cr, 0, 0, kRoomW, kRoomH);
    linearFill(cr, 0, kRoomH, colour("#E9DDFB"), colour("#FFF4E4"));
    for (int i = 0; i < 9; ++i) {
        cairo_rectangle(cr, i * 150.0 + 60, 0, 60, kRoomH);
        setSource(cr, colour("#FFFFFF").alpha(0.16));
        cairo_fill(cr);
    }
    // The stage: curtains at the sides and a scalloped valance with a gold trim across the top.
    curtain(cr, 0, 120, 400, true);
    curtain(cr, kRoomW - 120, 120, 400, false);
    cairo_rectangle(cr, 0, 0, kRoomW, 34);
    for (int i = 0; i <= 16; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, i * 80.0, 34, 40, 0, M_PI);
    }
    fillFlat(cr, colour("#C83A4B"), colour("#8E2436"), 3);
    for (int i = 0; i <= 16; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, i * 80.0, 78, 6, 0, 2 * M_PI);
    }
    fillFlat(cr, colour("sun"), kEdge, 2);
    // The title plate.
    roundedRect(cr, 440, 96, 400, 64, 32);
    softShadow(cr, 0, 4, 6);
    fillSoft(cr, colour("#FFD95E"), 3);
    TextStyle st;
    st.size = 36;
    st.fill = colour("white");
    st.outline = colour("#C0781A");
    st.outlineWidth = 3;
    drawText(cr, "Record a story", 640, 128, st);
    note(cr, 380, 140, 40, colour("#7CC6FE"));
    note(cr, 905, 132, 34, colour("#FF9FB2"));
    // The shelf that the page thumbnails stand on.
    roundedRect(cr, 150, 372, 980, 22, 10);
    softShadow(cr, 0, 5, 6);
    fillFlat(cr, colour("#D8A06A"), colour("#8B5A32"), 3);
    // The board behind the list of recordings.
    roundedRect(cr, 176, 436, 928, 178, 28);
    fillFlat(cr, colour("#FFFFFF").alpha(0.55), colour("#B9A6E3"), 3);
    // The floor, a microphone on its stand and a few notes.
    cairo_rectangle(cr, 0, 632, kRoomW, kRoomH - 632);
    linearFill(cr, 632, kRoomH, colour("#E6B47E"), colour("#CF955A"));
    for (double bx = 40; bx < kRoomW; bx += 110) {
        cairo_move_to(cr, bx, 632);
        cairo_line_to(cr, bx - 24, kRoomH);
    }
    stroke(cr, colour("#B97A3E").alpha(0.5), 2);
    cairo_move_to(cr, 0, 632);
    cairo_line_to(cr, kRoomW, 632);
    stroke(cr, colour("#8B5A32"), 3);
    microphone(cr, 1190, 700, 52);
    note(cr, 1110, 676, 30, colour("#A78BFA"));
    note(cr, 190, 690, 28, colour("#4ECDC4"));
    note(cr, 640, 688, 26, colour("#FF9F43"));
}

// The room, or one band of it: from= is the room's y at the top of the picture.
void recorderRoom(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x, y - f.num("from", 0));
    cairo_scale(cr, w / kRoomW, 1);
    room(cr);
}

}  // namespace

const PropKinds& recorderProps() {
    static const PropKinds kinds = {
        {"recorderroom", recorderRoom},
    };
    return kinds;
}

}  // namespace assetgen
