// The basketball game's props: the gym court, the ball, and the hoop in three pictures (the backboard with the
// back of the rim, the front of the rim, and the net's sheet, whose frames swish after a goal). A hoop picture
// names where its rim lies in its own pixels, so each layout's pictures line up with its bodies.
#include <cmath>

#include "draw.hpp"
#include "props.hpp"

namespace assetgen {

namespace {

const Colour kEdge = {0.23, 0.2, 0.35, 1};
const Colour kRim = {0.96, 0.42, 0.16, 1};

void stroke(cairo_t* cr, const Colour& c, double w) {
    setSource(cr, c);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The gym: a dark band along the top (the clock and score are written on it in white), a soft wall with
// pennants and windows, the rail on the left on which the hoop rides, a wooden floor with court lines.
void court(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    cairo_translate(cr, x, y);
    const double floorTop = h * f.num("floor", 0.78);
    cairo_rectangle(cr, 0, 0, w, floorTop);
    linearFill(cr, 0, floorTop, colour("#BFE3F7"), colour("#F4E9D2"));
    cairo_rectangle(cr, 0, 0, w, 62);
    linearFill(cr, 0, 62, colour("#2E3D72"), colour("#3C4F8F"));
    cairo_move_to(cr, 0, 62);
    cairo_line_to(cr, w, 62);
    stroke(cr, kEdge, 3);
    // Windows high on the wall, away from where the ball flies past the hoop.
    for (int i = 0; i < 4; ++i) {
        const double wx = w * 0.36 + i * w * 0.16;
        roundedRect(cr, wx, 96, w * 0.11, 84, 14);
        fillFlat(cr, colour("#E9F8FF"), kEdge, 3);
        cairo_move_to(cr, wx + w * 0.055, 96);
        cairo_line_to(cr, wx + w * 0.055, 180);
        stroke(cr, kEdge, 2);
    }
    // A string of pennants.
    const char* flags[] = {"#FF6B6B", "#FFD23F", "#4ECDC4", "#A78BFA", "#FF9F43", "#5DADE2"};
    cairo_move_to(cr, w * 0.3, 210);
    cairo_curve_to(cr, w * 0.5, 240, w * 0.75, 240, w, 212);
    stroke(cr, kEdge, 2);
    for (int i = 0; i < 12; ++i) {
        const double t = (i + 0.5) / 12, px = w * 0.3 + t * w * 0.7, py = 210 + std::sin(t * M_PI) * 26;
        cairo_move_to(cr, px - 16, py);
        cairo_line_to(cr, px + 16, py);
        cairo_line_to(cr, px, py + 34);
        cairo_close_path(cr);
        fillFlat(cr, colour(flags[i % 6]), kEdge, 2);
    }
    // Bleachers along the back of the floor.
    for (int r = 0; r < 3; ++r) {
        const double by = floorTop - 24 - r * 22;
        roundedRect(cr, w * 0.3 + r * 20, by, w * 0.7 - r * 20, 18, 6);
        fillFlat(cr, colour(r % 2 ? "#E4A86A" : "#D08C4E"), kEdge, 2);
    }
    // The rail the hoop is fixed to.
    roundedRect(cr, 2, 70, 14, floorTop - 70, 6);
    fillFlat(cr, colour("#9AA5B8"), kEdge, 2.5);
    for (double ry = 110; ry < floorTop - 20; ry += 60) {
        cairo_arc(cr, 9, ry, 3, 0, 2 * M_PI);
        setSource(cr, kEdge);
        cairo_fill(cr);
    }
    // The floor: boards, a shine, and the court's lines.
    cairo_rectangle(cr, 0, floorTop, w, h - floorTop);
    linearFill(cr, floorTop, h, colour("#E9B676"), colour("#D89A58"));
    for (double bx = -40; bx < w + 40; bx += 64) {
        cairo_move_to(cr, bx, floorTop);
        cairo_line_to(cr, bx - 30, h);
    }
    stroke(cr, colour("#B97A3E").alpha(0.5), 2);
    cairo_move_to(cr, 0, floorTop);
    cairo_line_to(cr, w, floorTop);
    stroke(cr, kEdge, 3);
    ellipsePath(cr, w * 0.62, floorTop + (h - floorTop) * 0.55, w * 0.16, (h - floorTop) * 0.3);
    stroke(cr, colour("white").alpha(0.85), 5);
    cairo_move_to(cr, w * 0.62, floorTop + 6);
    cairo_line_to(cr, w * 0.62, h);
    stroke(cr, colour("white").alpha(0.85), 5);
    ellipsePath(cr, 0, floorTop + (h - floorTop) * 0.55, w * 0.2, (h - floorTop) * 0.36, -M_PI / 2, M_PI / 2);
    stroke(cr, colour("white").alpha(0.85), 5);
}

// An orange basketball with its black seams and a shine.
void basketball(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    const double r = std::min(w, h) / 2 - 3, cx = x + w / 2, cy = y + h / 2;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.66, 0.35);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.38, 0.1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    stroke(cr, kEdge, 3);
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r - 1.5, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_move_to(cr, cx - r, cy);
    cairo_line_to(cr, cx + r, cy);
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx, cy + r);
    stroke(cr, colour("#3A2418"), 2.5);
    for (int s = -1; s <= 1; s += 2) {
        ellipsePath(cr, cx + s * r * 1.05, cy, r * 0.62, r * 1.05);
        stroke(cr, colour("#3A2418"), 2.5);
    }
    cairo_restore(cr);
    ellipsePath(cr, cx - r * 0.38, cy - r * 0.45, r * 0.22, r * 0.12);
    setSource(cr, colour("white").alpha(0.55));
    cairo_fill(cr);
}

struct Rim {
    double x0, x1, y;
    double cx() const { return (x0 + x1) / 2; }
    double rx() const { return (x1 - x0) / 2; }
};

Rim rimOf(const Fields& f, double x, double y) {
    return {x + f.num("rimx0", 80), x + f.num("rimx1", 260), y + f.num("rimy", 150)};
}

// The backboard on its bracket, and the back half of the rim.
void hoopBack(cairo_t* cr, const Fields& f, double x, double y, double, double, int, int) {
    const Rim rim = rimOf(f, x, y);
    const double bx = x + f.num("boardx", 20);
    const double bw = 26, top = rim.y - f.num("boardup", 130), bottom = rim.y + 50;
    // The clamp on the rail and the arm out to the rim.
    roundedRect(cr, bx - 18, rim.y - 30, 30, 60, 8);
    fillFlat(cr, colour("#7D8799"), kEdge, 2.5);
    roundedRect(cr, bx, rim.y - 4, rim.x0 - bx + 8, 12, 5);
    fillFlat(cr, colour("#8E98AA"), kEdge, 2.5);
    // The board, seen from the side: white, with the red square's edge and a glassy shine.
    roundedRect(cr, bx, top, bw, bottom - top, 8);
    fillFlat(cr, colour("#FFFFFF"), kEdge, 3);
    roundedRect(cr, bx + 5, rim.y - 60, bw - 10, 62, 4);
    fillFlat(cr, colour("#FF5A5A"), colour("#C0392B"), 2);
    cairo_move_to(cr, bx + 7, top + 12);
    cairo_line_to(cr, bx + 7, rim.y - 70);
    stroke(cr, colour("#BFE3F7"), 3);
    // The back of the rim: the far half of its ring.
    ellipsePath(cr, rim.cx(), rim.y, rim.rx(), 12, M_PI, 2 * M_PI);
    stroke(cr, kEdge, 10);
    ellipsePath(cr, rim.cx(), rim.y, rim.rx(), 12, M_PI, 2 * M_PI);
    stroke(cr, kRim.shade(-0.2), 6);
}

// The near half of the rim, with the net's loops hanging from it.
void hoopFront(cairo_t* cr, const Fields& f, double x, double y, double, double, int, int) {
    const Rim rim = rimOf(f, x, y);
    const double hang = f.num("hang", 20);
    for (int i = 0; i <= 10; ++i) {
        const double a = M_PI * i / 10;
        const double px = rim.cx() + std::cos(a) * rim.rx(), py = rim.y + std::sin(a) * 12;
        cairo_move_to(cr, px, py);
        cairo_line_to(cr, px + (rim.cx() - px) * 0.08, py + hang);
    }
    stroke(cr, colour("white"), 3);
    ellipsePath(cr, rim.cx(), rim.y, rim.rx(), 12, 0, M_PI);
    stroke(cr, kEdge, 11);
    ellipsePath(cr, rim.cx(), rim.y, rim.rx(), 12, 0, M_PI);
    stroke(cr, kRim, 7);
    ellipsePath(cr, rim.cx(), rim.y + 1, rim.rx() - 6, 8, M_PI * 0.3, M_PI * 0.7);
    stroke(cr, colour("white").alpha(0.5), 2);
}

// The net in one frame of four: at rest, then stretched by the ball, swinging one way and the other.
void hoopNet(cairo_t* cr, const Fields& f, double x, double y, double, double, int frame, int) {
    double tx0 = f.num("topx0", 14), tx1 = f.num("topx1", 186), ty = f.num("top", 4);
    double bx0 = f.num("bottomx0", 40), bx1 = f.num("bottomx1", 160), by = f.num("bottom", 170);
    static const double kStretch[] = {0, 18, 8, 4};
    static const double kSway[] = {0, 0, -12, 9};
    static const double kNarrow[] = {0, 14, 6, 2};
    by += kStretch[frame % 4];
    bx0 += kSway[frame % 4] + kNarrow[frame % 4];
    bx1 += kSway[frame % 4] - kNarrow[frame % 4];
    cairo_translate(cr, x, y);
    const int strands = 8, rows = 5;
    auto at = [&](double u, double v) {
        const double left = tx0 + (bx0 - tx0) * v, right = tx1 + (bx1 - tx1) * v;
        // The net bellies a little between the rim and its bottom.
        const double belly = std::sin(v * M_PI) * 6;
        return std::pair<double, double>{left - belly + (right - left + 2 * belly) * u, ty + (by - ty) * v};
    };
    // Diagonal strands both ways make the diamonds of the mesh: a grey edge, then the white cord.
    auto mesh = [&] {
        for (int s = -rows; s <= strands + rows; ++s) {
            for (int dir = -1; dir <= 1; dir += 2) {
                bool started = false;
                for (int k = 0; k <= rows * 4; ++k) {
                    const double v = static_cast<double>(k) / (rows * 4);
                    const double u = (s + dir * v * rows) / strands;
                    if (u < 0 || u > 1) {
                        started = false;
                        continue;
                    }
                    auto [px, py] = at(u, v);
                    if (!started) cairo_move_to(cr, px, py);
                    else cairo_line_to(cr, px, py);
                    started = true;
                }
            }
        }
    };
    mesh();
    stroke(cr, colour("#8A94A6"), 4.5);
    mesh();
    stroke(cr, colour("white"), 2.5);
    auto [lx, ly] = at(0, 1);
    auto [rx, ry] = at(1, 1);
    cairo_move_to(cr, lx, ly);
    cairo_line_to(cr, rx, ry);
    stroke(cr, colour("white"), 3);
}

}  // namespace

const PropKinds& gameProps() {
    static const PropKinds kinds = {
        {"court", court}, {"basketball", basketball}, {"hoopback", hoopBack},
        {"hoopfront", hoopFront}, {"hoopnet", hoopNet},
    };
    return kinds;
}

}  // namespace assetgen
