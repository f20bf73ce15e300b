// Page 1's bedroom at dawn: the room (wall, floor, bunk bed, shelf), the window with its cover,
// night and day skies, the two sleeping children, and the props that the child can touch. The room
// and the window cover share one wall drawing laid in screen coordinates, so the cover, which hides
// the moon and the sun outside the window pane, matches the wall beneath it pixel for pixel.
#include <cmath>

#include "draw.hpp"
#include "props.hpp"

namespace assetgen {

namespace {

// Where things stand on the 1280 x 720 screen (the page places its pictures there).
constexpr double kFloorTop = 440;
constexpr double kPaneX0 = 100, kPaneY0 = 28, kPaneX1 = 388, kPaneY1 = 240;  // the hole of the cover
constexpr double kCoverX = 25, kCoverY = 10;                                 // the cover's top-left

const Colour kEdge = {0.23, 0.2, 0.35, 1};  // soft ink outline

void circlePath(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

void outlined(cairo_t* cr, const Colour& fill, double lw = 3) { fillFlat(cr, fill, kEdge, lw); }

// Draws a prop designed at w0 x h0 into the cell, scaled to fit it.
void intoCell(cairo_t* cr, double x, double y, double w, double h, double w0, double h0) {
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / w0, h / h0);
}

// The wallpaper in screen coordinates: warm cream with soft stripes and little flowers, down to the
// skirting board. Only the part inside (0, 0)-(1280, kFloorTop) is drawn.
void wall(cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 1280, kFloorTop + 6);
    linearFill(cr, 0, kFloorTop, colour("#F6E7C9"), colour("#EBD3AE"));
    for (int i = 0; i < 16; ++i) {
        cairo_rectangle(cr, i * 80 + 26, 0, 28, kFloorTop);
        setSource(cr, colour("#FFF6E2").alpha(0.55));
        cairo_fill(cr);
        for (int j = 0; j < 5; ++j) {
            double fx = i * 80 + 40, fy = 44 + j * 90 + (i % 2) * 45;
            if (fy > kFloorTop - 20) continue;
            for (int p = 0; p < 5; ++p) {
                double a = p * 2 * M_PI / 5;
                circlePath(cr, fx + std::cos(a) * 4.5, fy + std::sin(a) * 4.5, 3.5);
            }
            setSource(cr, colour("#F2B6A6").alpha(0.6));
            cairo_fill(cr);
            circlePath(cr, fx, fy, 2.2);
            setSource(cr, colour("#F7D36A").alpha(0.8));
            cairo_fill(cr);
        }
    }
}

void floorBoards(cairo_t* cr) {
    cairo_rectangle(cr, 0, kFloorTop, 1280, 720 - kFloorTop);
    linearFill(cr, kFloorTop, 720, colour("#C99363"), colour("#DDAE7A"));
    // Boards run away from the viewer towards the wall.
    for (int i = -12; i <= 28; ++i) {
        double xb = i * 70.0, xt = 640 + (xb - 640) * 0.62;
        cairo_move_to(cr, xt, kFloorTop);
        cairo_line_to(cr, xb, 720);
    }
    setSource(cr, colour("#A8744A").alpha(0.45));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Board ends, staggered.
    for (int r = 0; r < 6; ++r) {
        double t = (r + 0.5) / 6.0, y = kFloorTop + (720 - kFloorTop) * t * t + 8;
        for (int i = -12; i <= 28; i += 2) {
            double k = i + (r % 2);
            double xb = k * 70.0 + 35, xt = 640 + (xb - 640) * 0.62;
            double xm = xt + (xb - xt) * (y - kFloorTop) / (720 - kFloorTop);
            cairo_move_to(cr, xm, y - 10 * t - 4);
            cairo_line_to(cr, xm, y);
        }
    }
    setSource(cr, colour("#A8744A").alpha(0.35));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Skirting board.
    cairo_rectangle(cr, 0, kFloorTop - 10, 1280, 16);
    outlined(cr, colour("#FFF8EC"), 2);
}

void bunkBed(cairo_t* cr) {
    const Colour wood = colour("#B97A48"), woodLight = colour("#D39A62");
    // Shadow on the floor under the bed.
    ellipsePath(cr, 945, 452, 215, 14);
    setSource(cr, colour("black").alpha(0.13));
    cairo_fill(cr);
    // Mattresses and sheets behind the children.
    for (double top : {150.0, 362.0}) {
        roundedRect(cr, 770, top, 350, 42, 14);
        outlined(cr, colour("#F4F7FF"), 2.5);
    }
    // Back rails.
    roundedRect(cr, 772, 96, 346, 12, 5);
    outlined(cr, woodLight, 2.5);
    roundedRect(cr, 772, 312, 346, 12, 5);
    outlined(cr, woodLight, 2.5);
    // Side boards under the mattresses.
    roundedRect(cr, 756, 188, 380, 26, 8);
    outlined(cr, wood);
    roundedRect(cr, 756, 402, 380, 26, 8);
    outlined(cr, wood);
    // Corner posts with round knobs.
    for (double px : {748.0, 1120.0}) {
        roundedRect(cr, px, 62, 22, 392, 8);
        outlined(cr, wood);
        circlePath(cr, px + 11, 60, 13);
        outlined(cr, woodLight);
    }
    // The ladder on the right.
    for (double lx : {1146.0, 1184.0}) {
        roundedRect(cr, lx, 170, 10, 284, 4);
        outlined(cr, woodLight, 2.5);
    }
    for (int r = 0; r < 6; ++r) {
        roundedRect(cr, 1150, 200 + r * 44, 38, 8, 3);
        outlined(cr, woodLight, 2.5);
    }
    // A heart on each post panel.
    for (double py : {250.0, 360.0}) {
        cairo_save(cr);
        cairo_translate(cr, 759, py);
        cairo_scale(cr, 0.2, 0.2);
        drawIcon(cr, "heart", 0, 0, 100, colour("coral"), kEdge);
        cairo_restore(cr);
    }
}

void shelf(cairo_t* cr) {
    // A small wall shelf where the bird likes to sit, with books at one end.
    roundedRect(cr, 606, 160, 136, 12, 4);
    outlined(cr, colour("#C98E55"));
    for (double bx : {626.0, 716.0}) {
        cairo_move_to(cr, bx, 172);
        cairo_line_to(cr, bx, 192);
        cairo_line_to(cr, bx + 14, 172);
        cairo_close_path(cr);
        outlined(cr, colour("#B07A45"), 2.5);
    }
    const char* books[] = {"coral", "teal", "sun"};
    for (int i = 0; i < 3; ++i) {
        roundedRect(cr, 612 + i * 11, 128 + (i % 2) * 4, 10, 32 - (i % 2) * 4, 2);
        outlined(cr, colour(books[i]), 2);
    }
}

void bedroom(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    intoCell(cr, x, y, w, h, 1280, 720);
    wall(cr);
    floorBoards(cr);
    // Soft corner shading where the wall meets the floor.
    cairo_rectangle(cr, 0, kFloorTop + 6, 1280, 30);
    linearFill(cr, kFloorTop + 6, kFloorTop + 36, colour("black").alpha(0.1), colour("black").alpha(0));
    bunkBed(cr);
    shelf(cr);
    // A round rug in the corner by the lamp, and a teddy sitting on the floor.
    ellipsePath(cr, 150, 600, 140, 40);
    outlined(cr, colour("#B9D8F2"), 3);
    ellipsePath(cr, 150, 600, 105, 28);
    setSource(cr, colour("white").alpha(0.55));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    drawIcon(cr, "teddy", 120, 575, 92, colour("#C98E55"), kEdge);
}

// The wall around the window, with the sill and the curtains; transparent in the pane only.
void windowCover(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    intoCell(cr, x, y, w, h, 480, 360);
    cairo_translate(cr, -kCoverX, -kCoverY);
    cairo_save(cr);
    cairo_rectangle(cr, kCoverX, kCoverY, 480, 360);
    cairo_rectangle(cr, kPaneX0, kPaneY0, kPaneX1 - kPaneX0, kPaneY1 - kPaneY0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    wall(cr);
    cairo_restore(cr);
    // The sill.
    roundedRect(cr, 78, 262, 332, 20, 6);
    outlined(cr, colour("#FFF8EC"));
    // Curtain rod and curtains gathered at the sides.
    roundedRect(cr, 40, 12, 408, 8, 4);
    outlined(cr, colour("#C98E55"), 2);
    for (int side = 0; side < 2; ++side) {
        double x0 = side == 0 ? 46 : 392, x1 = side == 0 ? 100 : 446;
        double inner = side == 0 ? x1 : x0, outer = side == 0 ? x0 : x1;
        cairo_move_to(cr, outer, 18);
        cairo_line_to(cr, inner + (side == 0 ? 8 : -8), 18);
        cairo_curve_to(cr, inner, 120, inner - (side == 0 ? 26 : -26), 170, inner - (side == 0 ? 6 : -6), 290);
        cairo_line_to(cr, outer, 296);
        cairo_close_path(cr);
        outlined(cr, colour("#8FC9E8"));
        for (int k = 1; k < 3; ++k) {
            double fx = outer + (inner - outer) * k / 3.0;
            cairo_move_to(cr, fx, 24);
            cairo_curve_to(cr, fx, 120, fx - (side == 0 ? 8 : -8), 200, fx - (side == 0 ? 4 : -4), 288);
        }
        setSource(cr, colour("#5FA8D3").alpha(0.6));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        // Tie-back.
        roundedRect(cr, std::min(outer, inner) - 2, 176, 56, 10, 5);
        outlined(cr, colour("sun"), 2);
    }
}

void stars(cairo_t* cr, double w, double h, unsigned seed) {
    unsigned s = seed;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s & 0xffffff) / static_cast<double>(0x1000000);
    };
    for (int i = 0; i < 26; ++i) {
        double sx = next() * w, sy = next() * h * 0.8, r = 2 + next() * 4;
        cairo_new_path(cr);
        for (int k = 0; k < 8; ++k) {
            double a = k * M_PI / 4, rr = k % 2 == 0 ? r : r * 0.35;
            if (k == 0)
                cairo_move_to(cr, sx + rr * std::cos(a), sy + rr * std::sin(a));
            else
                cairo_line_to(cr, sx + rr * std::cos(a), sy + rr * std::sin(a));
        }
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 0.88, 0.55 + next() * 0.45);
        cairo_fill(cr);
    }
}

void hills(cairo_t* cr, double w, double h, const Colour& far, const Colour& near) {
    cairo_move_to(cr, 0, h);
    cairo_curve_to(cr, w * 0.2, h * 0.68, w * 0.45, h * 0.74, w * 0.62, h * 0.8);
    cairo_curve_to(cr, w * 0.8, h * 0.7, w * 0.95, h * 0.74, w, h * 0.78);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    setSource(cr, far);
    cairo_fill(cr);
    cairo_move_to(cr, 0, h * 0.9);
    cairo_curve_to(cr, w * 0.3, h * 0.8, w * 0.6, h * 0.92, w, h * 0.86);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    setSource(cr, near);
    cairo_fill(cr);
}

void softCloud(cairo_t* cr, double cx, double cy, double s, double alpha) {
    circlePath(cr, cx - s * 0.5, cy + s * 0.1, s * 0.38);
    circlePath(cr, cx, cy - s * 0.12, s * 0.5);
    circlePath(cr, cx + s * 0.55, cy + s * 0.12, s * 0.34);
    roundedRect(cr, cx - s * 0.85, cy, s * 1.7, s * 0.5, s * 0.25);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

void nightSky(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    intoCell(cr, x, y, w, h, 300, 250);
    cairo_rectangle(cr, 0, 0, 300, 250);
    linearFill(cr, 0, 250, colour("#1C2752"), colour("#4B4A8C"));
    stars(cr, 300, 250, 17);
    hills(cr, 300, 250, colour("#2E3E6E"), colour("#25345E"));
}

void daySky(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    intoCell(cr, x, y, w, h, 300, 250);
    cairo_rectangle(cr, 0, 0, 300, 250);
    linearFill(cr, 0, 250, colour("#8FD3F7"), colour("#FFE9C2"));
    softCloud(cr, 80, 70, 40, 0.9);
    softCloud(cr, 225, 110, 30, 0.8);
    hills(cr, 300, 250, colour("#9ED98B"), colour("#6FBF5F"));
}

// A sleeping child in bed: pillow, head, and the blanket pulled up to the chin.
void child(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    intoCell(cr, x, y, w, h, 300, 130);
    const bool mila = f.get("who", "pip") == "mila";
    // Pillow.
    roundedRect(cr, 8, 26, 112, 66, 30);
    outlined(cr, colour("white"));
    // Hair behind the head.
    const Colour hair = mila ? colour("#E8743B") : colour("#7A4A2A");
    if (mila) {
        for (int s = -1; s <= 1; s += 2) {
            ellipsePath(cr, 62 + s * 42, 58, 14, 20);
            outlined(cr, hair);
        }
    }
    circlePath(cr, 62, 54, 37);
    outlined(cr, hair);
    // Face.
    circlePath(cr, 62, 62, 32);
    outlined(cr, colour("skin"));
    // Fringe.
    cairo_move_to(cr, 30, 52);
    cairo_curve_to(cr, 34, 18, 92, 16, 95, 54);
    if (mila) {
        cairo_curve_to(cr, 80, 38, 50, 36, 30, 52);
    } else {
        cairo_line_to(cr, 84, 44);
        cairo_line_to(cr, 76, 50);
        cairo_line_to(cr, 66, 40);
        cairo_line_to(cr, 56, 48);
        cairo_line_to(cr, 46, 40);
        cairo_line_to(cr, 30, 52);
    }
    cairo_close_path(cr);
    outlined(cr, hair);
    if (mila) {
        // A bow in her hair.
        cairo_move_to(cr, 86, 28);
        cairo_line_to(cr, 100, 18);
        cairo_line_to(cr, 102, 36);
        cairo_close_path(cr);
        cairo_move_to(cr, 86, 28);
        cairo_line_to(cr, 76, 14);
        cairo_line_to(cr, 72, 30);
        cairo_close_path(cr);
        outlined(cr, colour("berry"), 2.5);
    }
    // Closed eyes, rosy cheeks, a sleepy smile.
    cairo_new_path(cr);
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 62 + s * 12, 60, 6, 0.2, M_PI - 0.2);
    }
    setSource(cr, kEdge);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    circlePath(cr, 44, 72, 6);
    circlePath(cr, 80, 72, 6);
    setSource(cr, colour("coral").alpha(0.4));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 62, 74, 7, 0.4, M_PI - 0.4);
    setSource(cr, kEdge);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Blanket.
    const Colour cover = mila ? colour("#F59AC0") : colour("#5FA8E8");
    cairo_move_to(cr, 90, 84);
    cairo_curve_to(cr, 120, 70, 250, 64, 292, 80);
    cairo_line_to(cr, 296, 124);
    cairo_line_to(cr, 84, 126);
    cairo_curve_to(cr, 80, 110, 82, 96, 90, 84);
    cairo_close_path(cr);
    outlined(cr, cover);
    // Folded-down sheet band and a hand on top.
    cairo_move_to(cr, 88, 88);
    cairo_curve_to(cr, 110, 78, 130, 76, 146, 76);
    cairo_line_to(cr, 150, 96);
    cairo_curve_to(cr, 130, 96, 108, 100, 86, 106);
    cairo_close_path(cr);
    outlined(cr, colour("#FFFDF6"), 2.5);
    circlePath(cr, 160, 90, 10);
    outlined(cr, colour("skin"), 2.5);
    // Pattern on the blanket: stars for Pip, hearts for Mila.
    for (int i = 0; i < 5; ++i) {
        double px = 180 + i * 24, py = 96 + (i % 2) * 14;
        drawIcon(cr, mila ? "heart" : "star", px, py, 18, colour("white").alpha(0.85), cover.shade(-0.3));
    }
}

// A rocking chair seen from the side; the bottom of its rockers is the bottom of the picture.
void rockingChair(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    intoCell(cr, x, y, w, h, 170, 220);
    const Colour wood = colour("#B5703F"), woodLight = colour("#D08C55");
    // Rockers.
    cairo_move_to(cr, 8, 188);
    cairo_curve_to(cr, 50, 224, 120, 224, 164, 196);
    cairo_curve_to(cr, 122, 214, 52, 214, 8, 188);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 10);
    setSource(cr, kEdge);
    cairo_stroke_preserve(cr);
    setSource(cr, wood);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Legs.
    for (double lx : {44.0, 120.0}) {
        roundedRect(cr, lx, 128, 12, 78, 4);
        outlined(cr, wood);
    }
    // Back: two uprights and spindles, leaning back.
    cairo_save(cr);
    cairo_translate(cr, 40, 130);
    cairo_rotate(cr, -0.2);
    roundedRect(cr, -6, -124, 12, 130, 5);
    outlined(cr, wood);
    roundedRect(cr, 54, -124, 12, 130, 5);
    outlined(cr, wood);
    roundedRect(cr, -10, -132, 80, 18, 9);
    outlined(cr, woodLight);
    for (int i = 1; i <= 3; ++i) {
        roundedRect(cr, i * 15 - 2, -114, 6, 112, 3);
        outlined(cr, woodLight, 2.5);
    }
    // Back cushion.
    roundedRect(cr, 2, -100, 56, 70, 16);
    outlined(cr, colour("coral"));
    cairo_restore(cr);
    // Seat with its cushion.
    roundedRect(cr, 30, 116, 112, 18, 6);
    outlined(cr, woodLight);
    roundedRect(cr, 36, 102, 100, 18, 9);
    outlined(cr, colour("coral"));
    // Arm rest.
    cairo_move_to(cr, 30, 82);
    cairo_curve_to(cr, 80, 70, 130, 72, 146, 84);
    cairo_set_line_width(cr, 12);
    setSource(cr, kEdge);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 7);
    setSource(cr, woodLight);
    cairo_stroke(cr);
    roundedRect(cr, 132, 82, 10, 36, 4);
    outlined(cr, wood);
}

// A cuckoo clock: a little wooden house with a dial and a door above it.
void cuckooClock(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    intoCell(cr, x, y, w, h, 130, 150);
    const bool open = f.get("door", "closed") == "open";
    const Colour wood = colour("#A8693C"), woodLight = colour("#C98E55");
    // Body.
    roundedRect(cr, 16, 40, 98, 104, 8);
    outlined(cr, woodLight);
    // Roof.
    cairo_move_to(cr, 4, 50);
    cairo_line_to(cr, 65, 4);
    cairo_line_to(cr, 126, 50);
    cairo_line_to(cr, 114, 56);
    cairo_line_to(cr, 65, 20);
    cairo_line_to(cr, 16, 56);
    cairo_close_path(cr);
    outlined(cr, wood);
    // Leaves on the roof top.
    for (int s = -1; s <= 1; s += 2) {
        ellipsePath(cr, 65 + s * 10, 10, 10, 5);
        outlined(cr, colour("leaf"), 2);
    }
    // Door frame above the dial.
    roundedRect(cr, 50, 40, 30, 28, 6);
    outlined(cr, colour("#5C3A22"), 2.5);
    if (open) {
        // The door swung open, the little bird looking out.
        roundedRect(cr, 80, 40, 10, 28, 3);
        outlined(cr, wood, 2.5);
        circlePath(cr, 65, 54, 11);
        outlined(cr, colour("sun"), 2.5);
        cairo_move_to(cr, 54, 52);
        cairo_line_to(cr, 44, 56);
        cairo_line_to(cr, 54, 59);
        cairo_close_path(cr);
        outlined(cr, colour("orange"), 2);
        circlePath(cr, 61, 51, 2.2);
        setSource(cr, kEdge);
        cairo_fill(cr);
    } else {
        roundedRect(cr, 52, 42, 26, 24, 5);
        outlined(cr, wood, 2.5);
        circlePath(cr, 72, 55, 2.5);
        outlined(cr, colour("sun"), 1.5);
    }
    // Dial with numbers as dots and the hands at six o'clock.
    circlePath(cr, 65, 104, 30);
    outlined(cr, colour("paper"));
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        circlePath(cr, 65 + std::cos(a) * 23, 104 + std::sin(a) * 23, i % 3 == 0 ? 3 : 1.8);
    }
    setSource(cr, kEdge);
    cairo_fill(cr);
    cairo_move_to(cr, 65, 104);
    cairo_line_to(cr, 65, 84);
    cairo_move_to(cr, 65, 104);
    cairo_line_to(cr, 65, 124);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    circlePath(cr, 65, 104, 4);
    setSource(cr, colour("coral"));
    cairo_fill(cr);
}

// The clock's pendulum, hanging from the top middle of the picture.
void pendulum(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    intoCell(cr, x, y, w, h, 40, 130);
    roundedRect(cr, 17, 0, 6, 100, 3);
    outlined(cr, colour("#C99A3E"), 2);
    circlePath(cr, 20, 108, 16);
    outlined(cr, colour("gold"));
    circlePath(cr, 15, 103, 5);
    setSource(cr, colour("white").alpha(0.6));
    cairo_fill(cr);
}

void stool(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    intoCell(cr, x, y, w, h, 110, 95);
    const Colour wood = colour("#C98E55");
    for (double lx : {22.0, 50.0, 78.0}) {
        cairo_move_to(cr, lx + 4, 24);
        cairo_line_to(cr, lx + (lx - 50) * 0.25 + 4, 92);
        cairo_set_line_width(cr, 13);
        setSource(cr, kEdge);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 8);
        setSource(cr, wood.shade(-0.12));
        cairo_stroke(cr);
    }
    roundedRect(cr, 24, 60, 64, 8, 3);
    outlined(cr, wood.shade(-0.1), 2.5);
    ellipsePath(cr, 55, 22, 48, 14);
    outlined(cr, colour("teal"));
    ellipsePath(cr, 55, 19, 38, 8);
    setSource(cr, colour("white").alpha(0.35));
    cairo_fill(cr);
}

void stoolShadow(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    intoCell(cr, x, y, w, h, 120, 28);
    // Darkest under the seat, fading out to its rim.
    cairo_save(cr);
    cairo_translate(cr, 60, 14);
    cairo_scale(cr, 1, 11.0 / 56.0);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 56);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.42, 0.27, 0.15, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 0.7, 0.42, 0.27, 0.15, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.42, 0.27, 0.15, 0.0);
    cairo_arc(cr, 0, 0, 56, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void lampGlow(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    intoCell(cr, x, y, w, h, 360, 300);
    cairo_save(cr);
    cairo_scale(cr, 1.0, 300.0 / 360.0);
    cairo_pattern_t* g = cairo_pattern_create_radial(180, 180, 10, 180, 180, 180);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.65, 0.85);
    cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 0.88, 0.45, 0.4);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.85, 0.4, 0);
    cairo_rectangle(cr, 0, 0, 360, 360);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// The lamp's pull cord with its bead at the bottom.
void lampCord(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    intoCell(cr, x, y, w, h, 18, 140);
    cairo_move_to(cr, 9, 0);
    cairo_line_to(cr, 9, 124);
    setSource(cr, colour("#8A6A3A"));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    circlePath(cr, 9, 130, 7);
    outlined(cr, colour("sun"), 2);
}

void floorLamp(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    intoCell(cr, x, y, w, h, 140, 210);
    // Pole and base.
    roundedRect(cr, 65, 74, 10, 124, 4);
    outlined(cr, colour("#8C8AA6"), 2.5);
    ellipsePath(cr, 70, 200, 36, 8);
    outlined(cr, colour("#8C8AA6"), 2.5);
    // Bulb under the shade.
    ellipsePath(cr, 70, 80, 16, 8);
    outlined(cr, colour("lemon"), 2);
    // Shade.
    cairo_move_to(cr, 40, 6);
    cairo_line_to(cr, 100, 6);
    cairo_line_to(cr, 130, 80);
    cairo_line_to(cr, 10, 80);
    cairo_close_path(cr);
    outlined(cr, colour("#FFB36B"));
    for (int i = 0; i < 3; ++i) {
        double t = (i + 1) / 4.0;
        cairo_move_to(cr, 40 - 30 * t + 4, 6 + 74 * t);
        cairo_line_to(cr, 100 + 30 * t - 4, 6 + 74 * t);
    }
    setSource(cr, colour("white").alpha(0.5));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void skateboard(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    intoCell(cr, x, y, w, h, 170, 56);
    for (double wx : {40.0, 130.0}) {
        roundedRect(cr, wx - 10, 24, 20, 10, 3);
        outlined(cr, colour("#9A98B0"), 2);
        circlePath(cr, wx - 9, 40, 8);
        outlined(cr, colour("sun"), 2.5);
        circlePath(cr, wx + 9, 40, 8);
        outlined(cr, colour("sun"), 2.5);
    }
    cairo_move_to(cr, 6, 8);
    cairo_curve_to(cr, 12, 18, 20, 22, 32, 22);
    cairo_line_to(cr, 138, 22);
    cairo_curve_to(cr, 150, 22, 158, 18, 164, 8);
    cairo_curve_to(cr, 168, 16, 160, 30, 140, 30);
    cairo_line_to(cr, 30, 30);
    cairo_curve_to(cr, 10, 30, 2, 16, 6, 8);
    cairo_close_path(cr);
    outlined(cr, colour("berry"));
    drawIcon(cr, "star", 85, 26, 14, colour("sun"), kEdge);
}

void beachBall(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    intoCell(cr, x, y, w, h, 80, 80);
    const char* parts[] = {"coral", "white", "sun", "white", "deepsky", "white"};
    for (int i = 0; i < 6; ++i) {
        double a0 = i * M_PI / 3 - M_PI / 2, a1 = a0 + M_PI / 3;
        cairo_move_to(cr, 40, 40);
        cairo_arc(cr, 40, 40, 37, a0, a1);
        cairo_close_path(cr);
        setSource(cr, colour(parts[i]));
        cairo_fill(cr);
    }
    circlePath(cr, 40, 40, 8);
    setSource(cr, colour("white"));
    cairo_fill(cr);
    circlePath(cr, 40, 40, 37);
    setSource(cr, kEdge);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    circlePath(cr, 28, 26, 7);
    setSource(cr, colour("white").alpha(0.6));
    cairo_fill(cr);
}

// The window: a white frame with a cross, and a roller blind that comes down one step a frame
// (frame 0: rolled up; the last frame: almost closed). The panes are clear.
void windowBlind(cairo_t* cr, const Fields&, double x, double y, double w, double h, int frame, int frames) {
    intoCell(cr, x, y, w, h, 300, 250);
    // The glass ends above a deep bottom rail: the sun waiting below it stays hidden until it rises.
    const double gx0 = 14, gy0 = 14, gx1 = 286, gy1 = 208;
    // Glass: faint reflections only.
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, 40 + i * 150, gy1 - 20);
        cairo_line_to(cr, 100 + i * 150, gy0 + 20);
    }
    setSource(cr, colour("white").alpha(0.22));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    // The blind (under the frame's cross, over the glass).
    double down = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 0;
    double bottom = gy0 + 26 + down * (gy1 - gy0 - 40);
    if (down > 0) {
        cairo_rectangle(cr, gx0 + 4, gy0 + 10, gx1 - gx0 - 8, bottom - gy0 - 10);
        outlined(cr, colour("#FFE7A3"), 2.5);
        for (double sy = gy0 + 30; sy < bottom - 8; sy += 22) {
            cairo_move_to(cr, gx0 + 8, sy);
            cairo_line_to(cr, gx1 - 8, sy);
        }
        setSource(cr, colour("#F2C46A").alpha(0.7));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        roundedRect(cr, gx0 + 2, bottom - 6, gx1 - gx0 - 4, 10, 4);
        outlined(cr, colour("#C98E55"), 2.5);
        circlePath(cr, 150, bottom + 14, 7);
        outlined(cr, colour("sun"), 2);
    }
    // Frame with the cross.
    cairo_rectangle(cr, 0, 0, 300, 250);
    cairo_rectangle(cr, gx0, gy0, gx1 - gx0, gy1 - gy0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    outlined(cr, colour("#FFF8EC"));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_rectangle(cr, 146, gy0, 8, gy1 - gy0);
    outlined(cr, colour("#FFF8EC"), 2);
    cairo_rectangle(cr, gx0, (gy0 + gy1) / 2 - 4, gx1 - gx0, 8);
    outlined(cr, colour("#FFF8EC"), 2);
    // The rolled-up blind at the top.
    roundedRect(cr, gx0 + 2, gy0 - 2, gx1 - gx0 - 4, 16, 8);
    outlined(cr, colour("#F7D98A"), 2.5);
}

// A little bird facing left; frame 0 wings up, frame 1 wings down.
void bird(cairo_t* cr, const Fields&, double x, double y, double w, double h, int frame, int) {
    intoCell(cr, x, y, w, h, 80, 64);
    const Colour body = colour("#4FA3E0");
    // Tail.
    cairo_move_to(cr, 58, 38);
    cairo_line_to(cr, 78, 28);
    cairo_line_to(cr, 76, 46);
    cairo_close_path(cr);
    outlined(cr, body.shade(-0.15), 2.5);
    // Body and belly.
    ellipsePath(cr, 42, 38, 24, 17);
    outlined(cr, body, 2.5);
    ellipsePath(cr, 36, 44, 14, 9);
    setSource(cr, colour("lemon"));
    cairo_fill(cr);
    // Head, eye, beak.
    circlePath(cr, 22, 26, 13);
    outlined(cr, body, 2.5);
    circlePath(cr, 18, 23, 2.6);
    setSource(cr, kEdge);
    cairo_fill(cr);
    cairo_move_to(cr, 10, 24);
    cairo_line_to(cr, 0, 29);
    cairo_line_to(cr, 11, 32);
    cairo_close_path(cr);
    outlined(cr, colour("orange"), 2);
    // Wing.
    if (frame == 0) {
        cairo_move_to(cr, 38, 32);
        cairo_curve_to(cr, 40, 10, 56, 2, 66, 6);
        cairo_curve_to(cr, 60, 18, 54, 30, 46, 36);
    } else {
        cairo_move_to(cr, 38, 36);
        cairo_curve_to(cr, 44, 52, 56, 62, 66, 60);
        cairo_curve_to(cr, 62, 50, 56, 42, 48, 36);
    }
    cairo_close_path(cr);
    outlined(cr, body.shade(-0.2), 2.5);
    // Legs.
    cairo_move_to(cr, 38, 54);
    cairo_line_to(cr, 36, 62);
    cairo_move_to(cr, 46, 54);
    cairo_line_to(cr, 46, 62);
    setSource(cr, colour("orange"));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// A rug on the floor; frame 0 flat, frame 1 its right end turned over, frame 2 folded in half.
void rug(cairo_t* cr, const Fields&, double x, double y, double w, double h, int frame, int) {
    intoCell(cr, x, y, w, h, 400, 150);
    const Colour top = colour("#9B6BD6"), under = colour("#D9C8F2");
    const double fold = frame == 0 ? 390 : frame == 1 ? 300 : 200;  // where the rug ends on the floor
    auto rugShape = [&](double x1) {
        cairo_move_to(cr, 40, 30);
        cairo_line_to(cr, x1 - (x1 >= 390 ? 30 : 0), 30);
        cairo_line_to(cr, x1, 120);
        cairo_line_to(cr, 10, 120);
        cairo_close_path(cr);
    };
    // Fringe on the left end.
    for (int i = 0; i < 9; ++i) {
        double t = i / 8.0;
        cairo_move_to(cr, 40 - 30 * t, 30 + 90 * t);
        cairo_line_to(cr, 30 - 30 * t, 30 + 90 * t);
    }
    setSource(cr, colour("cream"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    rugShape(fold);
    outlined(cr, top);
    // A border and a pattern of diamonds on the top side.
    cairo_save(cr);
    rugShape(fold);
    cairo_clip(cr);
    cairo_move_to(cr, 50, 42);
    cairo_line_to(cr, 370, 42);
    cairo_line_to(cr, 390, 108);
    cairo_line_to(cr, 30, 108);
    cairo_close_path(cr);
    setSource(cr, colour("sun").alpha(0.8));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int i = 0; i < 6; ++i) {
        double cx = 70 + i * 55, cy = 75;
        cairo_move_to(cr, cx, cy - 16);
        cairo_line_to(cr, cx + 16, cy);
        cairo_line_to(cr, cx, cy + 16);
        cairo_line_to(cr, cx - 16, cy);
        cairo_close_path(cr);
        setSource(cr, (i % 2 ? colour("coral") : colour("teal")).alpha(0.85));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    if (frame > 0) {
        // The turned-over part lies on top, showing the rug's lighter underside.
        double back = frame == 1 ? 80 : 170;
        cairo_move_to(cr, fold - (fold >= 390 ? 30 : 0), 30);
        cairo_line_to(cr, fold, 120);
        cairo_curve_to(cr, fold - back * 0.6, 132, fold - back, 118, fold - back - 6, 110);
        cairo_line_to(cr, fold - back + 10, 24);
        cairo_curve_to(cr, fold - back * 0.5, 14, fold - 20, 18, fold - (fold >= 390 ? 30 : 0), 30);
        cairo_close_path(cr);
        outlined(cr, under);
        for (int i = 0; i < 4; ++i) {
            double t = (i + 1) / 5.0;
            cairo_move_to(cr, fold - back * t, 24 + 4 * t);
            cairo_line_to(cr, fold - back * t - 4, 116);
        }
        setSource(cr, colour("cream"));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

}  // namespace

const PropKinds& bedroomProps() {
    static const PropKinds kinds = {
        {"bedroom", bedroom},       {"windowcover", windowCover}, {"nightsky", nightSky},
        {"daysky", daySky},         {"child", child},             {"rockingchair", rockingChair},
        {"cuckooclock", cuckooClock}, {"pendulum", pendulum},     {"stool", stool},
        {"stoolshadow", stoolShadow}, {"lampglow", lampGlow},     {"lampcord", lampCord},
        {"floorlamp", floorLamp},   {"skateboard", skateboard},   {"beachball", beachBall},
        {"windowblind", windowBlind}, {"bird", bird},             {"rug", rug},
    };
    return kinds;
}

}  // namespace assetgen
