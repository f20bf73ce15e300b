// The colouring pages: one drawing per page of the story, drawn through a pen that either fills each shape with
// its colour or, for the outline look, with opaque white, always with the same ink lines. So the outline picture
// lies exactly over the coloured one. Also the pages' shelf thumbnails, the shaking-device help sheet, the
// bookshelf, its frame and planks, and the picker's dimmers.
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "draw.hpp"
#include "props.hpp"

namespace assetgen {

namespace {

constexpr double kW = 1280, kH = 720;  // the page's design size
const Colour kInk = {0.2, 0.17, 0.3, 1};

using Pts = std::initializer_list<std::pair<double, double>>;

// Paths.
void circ(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}
void ell(cairo_t* cr, double cx, double cy, double rx, double ry, double rotDeg = 0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rotDeg * M_PI / 180);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}
void rrect(cairo_t* cr, double x, double y, double w, double h, double r = 0) {
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
    } else {
        roundedRect(cr, x, y, w, h, r);
    }
}
void poly(cairo_t* cr, Pts pts) {
    bool first = true;
    for (auto [x, y] : pts) {
        if (first) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
}
// A rounded rectangle turned by rotDeg about (px, py): arms, legs, handles.
void limb(cairo_t* cr, double px, double py, double len, double thick, double rotDeg) {
    cairo_save(cr);
    cairo_translate(cr, px, py);
    cairo_rotate(cr, rotDeg * M_PI / 180);
    roundedRect(cr, -thick / 2, -thick / 2, thick, len + thick / 2, thick / 2);
    cairo_restore(cr);
}

// Fills with the shape's colour, or white for the outline look; ink lines either way.
struct Pen {
    cairo_t* cr;
    bool colour;
    double lw = 5;

    void fill(const Colour& c, double w = -1) {
        setSource(cr, colour ? c : Colour{1, 1, 1, 1});
        cairo_fill_preserve(cr);
        stroke(w);
    }
    void fill(const char* name, double w = -1) { fill(assetgen::colour(name), w); }
    // An ink line along the current path.
    void stroke(double w = -1) {
        setSource(cr, kInk);
        cairo_set_line_width(cr, w < 0 ? lw : w);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        if (w == 0) cairo_new_path(cr);
        else cairo_stroke(cr);
    }
    // Colour that the outline look leaves out entirely (cheeks, shine).
    void tint(const Colour& c) {
        if (colour) {
            setSource(cr, c);
            cairo_fill(cr);
        }
        cairo_new_path(cr);
    }
    void dot(double x, double y, double r) {
        circ(cr, x, y, r);
        setSource(cr, kInk);
        cairo_fill(cr);
    }
    void line(Pts pts, double w = -1) {
        bool first = true;
        for (auto [x, y] : pts) {
            if (first) cairo_move_to(cr, x, y);
            else cairo_line_to(cr, x, y);
            first = false;
        }
        stroke(w);
    }
    void curve(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3, double w = -1) {
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
        stroke(w);
    }
};

Colour hex(const char* h) { return colour(h); }

// --- Pieces shared by the pages ---

void backdrop(Pen& p, const char* wall, const char* floor, double floorY) {
    rrect(p.cr, 0, 0, kW, kH);
    p.fill(wall, 0);
    if (floor) {
        rrect(p.cr, -10, floorY, kW + 20, kH - floorY + 10);
        p.fill(floor);
    }
}

void sun(Pen& p, double x, double y, double r, bool face = true) {
    for (int i = 0; i < 10; ++i) {
        const double a = i * M_PI / 5;
        poly(p.cr, {{x + std::cos(a - 0.14) * r * 1.2, y + std::sin(a - 0.14) * r * 1.2},
                    {x + std::cos(a) * r * 1.6, y + std::sin(a) * r * 1.6},
                    {x + std::cos(a + 0.14) * r * 1.2, y + std::sin(a + 0.14) * r * 1.2}});
        p.fill("orange", 4);
    }
    circ(p.cr, x, y, r);
    p.fill("sun");
    if (face) {
        p.dot(x - r * 0.32, y - r * 0.12, r * 0.09);
        p.dot(x + r * 0.32, y - r * 0.12, r * 0.09);
        cairo_arc(p.cr, x, y + r * 0.05, r * 0.42, 0.35, M_PI - 0.35);
        p.stroke(4);
    }
}

void cloud(Pen& p, double x, double y, double s) {
    const auto parts = [&] {
        cairo_new_path(p.cr);
        circ(p.cr, x - 40 * s, y + 6 * s, 30 * s);
        circ(p.cr, x, y - 14 * s, 40 * s);
        circ(p.cr, x + 42 * s, y + 6 * s, 28 * s);
        rrect(p.cr, x - 62 * s, y + 4 * s, 124 * s, 32 * s, 16 * s);
    };
    // A line twice as wide round every part, then the parts filled over it: only the union's edge stays.
    parts();
    p.stroke(p.lw * 2);
    parts();
    setSource(p.cr, colour("white"));
    cairo_fill(p.cr);
}

void windowFrame(Pen& p, double x, double y, double w, double h, bool daySky = true) {
    rrect(p.cr, x - 14, y - 14, w + 28, h + 28, 12);
    p.fill("wood");
    rrect(p.cr, x, y, w, h, 4);
    p.fill(daySky ? "sky" : "night");
    if (daySky) {
        sun(p, x + w * 0.7, y + h * 0.42, h * 0.16, false);
        cloud(p, x + w * 0.3, y + h * 0.3, h / 300);
    }
    p.line({{x + w / 2, y}, {x + w / 2, y + h}}, 8);
    p.line({{x, y + h / 2}, {x + w, y + h / 2}}, 8);
}

// A child's head: hair, face, eyes (closed when sleeping), smile and cheeks. Mila has two bunches and a bow.
void head(Pen& p, double cx, double cy, double r, bool mila, bool sleeping = false) {
    cairo_t* cr = p.cr;
    const Colour hair = mila ? hex("#E8743B") : hex("#7A4A2A");
    if (mila) {
        ell(cr, cx - r * 1.05, cy + r * 0.1, r * 0.38, r * 0.52, -15);
        p.fill(hair);
        ell(cr, cx + r * 1.05, cy + r * 0.1, r * 0.38, r * 0.52, 15);
        p.fill(hair);
    }
    circ(cr, cx, cy - r * 0.1, r * 1.06);
    p.fill(hair);
    circ(cr, cx, cy + r * 0.08, r * 0.92);
    p.fill("skin");
    // Fringe.
    cairo_move_to(cr, cx - r * 0.95, cy - r * 0.05);
    cairo_curve_to(cr, cx - r * 0.85, cy - r * 1.1, cx + r * 0.85, cy - r * 1.1, cx + r * 0.95, cy - r * 0.05);
    if (mila) {
        cairo_curve_to(cr, cx + r * 0.5, cy - r * 0.55, cx - r * 0.5, cy - r * 0.55, cx - r * 0.95, cy - r * 0.05);
    } else {
        for (int i = 0; i < 4; ++i) {
            const double t = 1 - (i + 0.5) / 4 * 2;
            cairo_line_to(cr, cx + r * t * 0.8, cy - r * (i % 2 ? 0.6 : 0.38));
        }
        cairo_line_to(cr, cx - r * 0.95, cy - r * 0.05);
    }
    cairo_close_path(cr);
    p.fill(hair);
    if (mila) {
        poly(cr, {{cx + r * 0.55, cy - r * 0.85}, {cx + r * 0.95, cy - r * 1.15}, {cx + r * 1.0, cy - r * 0.6}});
        p.fill("berry", 4);
        poly(cr, {{cx + r * 0.55, cy - r * 0.85}, {cx + r * 0.3, cy - r * 1.25}, {cx + r * 0.15, cy - r * 0.75}});
        p.fill("berry", 4);
    }
    for (int s = -1; s <= 1; s += 2) {
        if (sleeping) {
            cairo_arc(cr, cx + s * r * 0.36, cy + r * 0.12, r * 0.16, 0.3, M_PI - 0.3);
            p.stroke(4);
        } else {
            p.dot(cx + s * r * 0.36, cy + r * 0.12, r * 0.1);
        }
        circ(cr, cx + s * r * 0.58, cy + r * 0.42, r * 0.15);
        p.tint(colour("coral").alpha(0.45));
    }
    cairo_arc(cr, cx, cy + r * 0.35, r * 0.3, 0.4, M_PI - 0.4);
    p.stroke(4);
}

// A standing child seen from the front. armL and armR are the arms' angles from hanging down (degrees; positive
// lifts the arm outwards).
void kid(Pen& p, double cx, double feetY, double s, bool mila, double armL = 15, double armR = 15,
         const char* top = nullptr) {
    cairo_t* cr = p.cr;
    const char* shirt = top ? top : (mila ? "berry" : "deepsky");
    const double hipY = feetY - 120 * s, neckY = feetY - 250 * s;
    // Legs and shoes.
    for (int sd = -1; sd <= 1; sd += 2) {
        rrect(cr, cx + sd * 24 * s - 14 * s, hipY - 10 * s, 28 * s, 115 * s, 10 * s);
        p.fill(mila ? "skin" : "navy");
        ell(cr, cx + sd * 30 * s, feetY - 6 * s, 28 * s, 14 * s);
        p.fill("coral");
    }
    // Arms behind the body.
    limb(cr, cx - 48 * s, neckY + 22 * s, 105 * s, 26 * s, armL);
    p.fill("skin");
    limb(cr, cx + 48 * s, neckY + 22 * s, 105 * s, 26 * s, -armR);
    p.fill("skin");
    // Body: a dress for Mila, a shirt and shorts for Pip.
    if (mila) {
        poly(cr, {{cx - 44 * s, neckY + 6 * s}, {cx + 44 * s, neckY + 6 * s}, {cx + 72 * s, hipY + 20 * s},
                  {cx - 72 * s, hipY + 20 * s}});
        p.fill(shirt);
        for (int i = 0; i < 3; ++i) {
            circ(cr, cx - 30 * s + i * 30 * s, hipY - 30 * s + (i % 2) * 20 * s, 8 * s);
            p.fill("white", 3);
        }
    } else {
        rrect(cr, cx - 50 * s, hipY - 20 * s, 100 * s, 50 * s, 10 * s);
        p.fill("sun");
        rrect(cr, cx - 50 * s, neckY + 4 * s, 100 * s, 120 * s, 22 * s);
        p.fill(shirt);
        circ(cr, cx, neckY + 70 * s, 16 * s);
        p.fill("white", 3);
    }
    head(p, cx, neckY - 52 * s, 56 * s, mila);
}

void teddy(Pen& p, double cx, double cy, double s) {
    cairo_t* cr = p.cr;
    for (int sd = -1; sd <= 1; sd += 2) {
        circ(cr, cx + sd * 30 * s, cy - 62 * s, 16 * s);
        p.fill("wood");
    }
    ell(cr, cx, cy + 30 * s, 46 * s, 50 * s);
    p.fill("wood");
    ell(cr, cx, cy + 36 * s, 26 * s, 30 * s);
    p.fill("cream");
    for (int sd = -1; sd <= 1; sd += 2) {
        ell(cr, cx + sd * 44 * s, cy + 20 * s, 14 * s, 26 * s, sd * -30);
        p.fill("wood");
        ell(cr, cx + sd * 26 * s, cy + 76 * s, 20 * s, 14 * s);
        p.fill("wood");
    }
    circ(cr, cx, cy - 30 * s, 38 * s);
    p.fill("wood");
    ell(cr, cx, cy - 18 * s, 16 * s, 12 * s);
    p.fill("cream", 3);
    p.dot(cx, cy - 22 * s, 5 * s);
    p.dot(cx - 14 * s, cy - 40 * s, 4.5 * s);
    p.dot(cx + 14 * s, cy - 40 * s, 4.5 * s);
}

void star(Pen& p, double cx, double cy, double r, const char* c, double w = 4) {
    cairo_new_path(p.cr);
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * 0.45 : r;
        if (i == 0) cairo_move_to(p.cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
        else cairo_line_to(p.cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    cairo_close_path(p.cr);
    p.fill(c, w);
}

void bird(Pen& p, double cx, double cy, double s) {
    ell(p.cr, cx, cy, 34 * s, 26 * s);
    p.fill("sky");
    poly(p.cr, {{cx + 30 * s, cy - 6 * s}, {cx + 50 * s, cy}, {cx + 30 * s, cy + 6 * s}});
    p.fill("orange", 3);
    ell(p.cr, cx - 6 * s, cy + 4 * s, 16 * s, 10 * s, -20);
    p.fill("deepsky", 3);
    p.dot(cx + 16 * s, cy - 8 * s, 3.5 * s);
}

void tiles(Pen& p, double y0, double y1, double step) {
    for (double x = step; x < kW; x += step) p.line({{x, y0}, {x, y1}}, 2.5);
    for (double y = y0 + step; y < y1; y += step) p.line({{0, y}, {kW, y}}, 2.5);
}

// --- The ten pages ---

// Page 1: Pip asleep in bed as the sun comes up.
void page1(Pen& p) {
    cairo_t* cr = p.cr;
    backdrop(p, "cream", "wood", 520);
    windowFrame(p, 120, 80, 300, 230);
    // Nightstand with the alarm clock.
    rrect(cr, 1030, 390, 170, 150, 10);
    p.fill("orange");
    p.line({{1040, 465}, {1190, 465}}, 4);
    for (int sd = -1; sd <= 1; sd += 2) {
        circ(cr, 1115 + sd * 28, 300, 16);
        p.fill("coral");
    }
    circ(cr, 1115, 335, 50);
    p.fill("teal");
    circ(cr, 1115, 335, 38);
    p.fill("white");
    p.line({{1115, 335}, {1115, 308}}, 5);
    p.line({{1115, 335}, {1134, 344}}, 5);
    // The bed: headboard, mattress, pillow, Pip and the blanket.
    rrect(cr, 330, 300, 60, 300, 22);
    p.fill("wood");
    rrect(cr, 350, 430, 640, 130, 24);
    p.fill("white");
    ell(cr, 470, 420, 100, 50);
    p.fill("white");
    head(p, 480, 400, 58, false, true);
    cairo_move_to(cr, 380, 470);
    cairo_curve_to(cr, 500, 440, 800, 440, 1000, 470);
    cairo_line_to(cr, 1000, 600);
    cairo_line_to(cr, 380, 600);
    cairo_close_path(cr);
    p.fill("deepsky");
    for (int i = 0; i < 5; ++i) star(p, 480 + i * 110, 520 + (i % 2) * 30, 22, "sun", 3);
    rrect(cr, 960, 380, 50, 240, 20);
    p.fill("wood");
    // Zzz.
    p.line({{580, 250}, {620, 250}, {580, 290}, {620, 290}}, 6);
    p.line({{650, 190}, {680, 190}, {650, 220}, {680, 220}}, 5);
}

// Page 2: Mila stretches by the window and a bird says good morning.
void page2(Pen& p) {
    cairo_t* cr = p.cr;
    backdrop(p, "lilac", "wood", 560);
    windowFrame(p, 760, 70, 380, 280);
    rrect(cr, 740, 355, 420, 26, 8);
    p.fill("cream");
    bird(p, 1040, 328, 1.1);
    // A round rug under her feet.
    ell(cr, 430, 630, 260, 55);
    p.fill("teal");
    ell(cr, 430, 630, 180, 34);
    p.fill("sun");
    kid(p, 430, 640, 1.5, true, 150, 150);
    // Stretch lines.
    p.line({{270, 130}, {240, 100}}, 6);
    p.line({{590, 130}, {620, 100}}, 6);
    sun(p, 130, 110, 55);
}

// Page 3: Pip washes his face at the basin, with bubbles and a duck.
void page3(Pen& p) {
    cairo_t* cr = p.cr;
    backdrop(p, "sky", "cream", 580);
    rrect(cr, 0, 0, kW, 400);
    p.fill(hex("#BFE6F2"), 0);
    tiles(p, 0, 400, 80);
    // The towel on its rail.
    rrect(cr, 980, 150, 200, 16, 8);
    p.fill("grey");
    rrect(cr, 1010, 160, 140, 220, 14);
    p.fill("coral");
    for (int i = 0; i < 3; ++i) p.line({{1010, 330 + i * 14}, {1150, 330 + i * 14}}, 4);
    // Pip behind the basin.
    kid(p, 560, 760, 1.6, false, 40, 40, "leaf");
    // The basin on its stand, the tap and the bubbles.
    rrect(cr, 500, 520, 120, 220, 10);
    p.fill("white");
    cairo_move_to(cr, 330, 430);
    cairo_line_to(cr, 790, 430);
    cairo_curve_to(cr, 780, 560, 340, 560, 330, 430);
    cairo_close_path(cr);
    p.fill("white");
    rrect(cr, 540, 385, 40, 50, 8);
    p.fill("grey");
    rrect(cr, 545, 370, 80, 22, 10);
    p.fill("grey");
    const double bubbles[][3] = {{390, 410, 30}, {450, 380, 40}, {680, 400, 34}, {740, 360, 24},
                                 {820, 300, 20}, {420, 300, 16}, {720, 260, 18}};
    for (auto& b : bubbles) {
        circ(cr, b[0], b[1], b[2]);
        p.fill("white", 4);
        circ(cr, b[0] - b[2] * 0.35, b[1] - b[2] * 0.35, b[2] * 0.2);
        p.tint(colour("sky"));
    }
    // The duck.
    ell(cr, 190, 640, 80, 46);
    p.fill("sun");
    circ(cr, 230, 580, 38);
    p.fill("sun");
    poly(cr, {{262, 578}, {300, 590}, {262, 600}});
    p.fill("orange", 4);
    p.dot(240, 570, 6);
    ell(cr, 170, 635, 36, 20, -15);
    p.fill(hex("#F5B82E"), 4);
}

// Page 4: Mila brushes her teeth at the mirror.
void page4(Pen& p) {
    cairo_t* cr = p.cr;
    backdrop(p, "mint", "cream", 600);
    rrect(cr, 0, 0, kW, 440);
    p.fill(hex("#CFF3E4"), 0);
    tiles(p, 0, 440, 90);
    // The mirror.
    ell(cr, 640, 260, 230, 200);
    p.fill("wood");
    ell(cr, 640, 260, 200, 172);
    p.fill(hex("#E4F6FF"));
    head(p, 640, 270, 100, true);
    // The toothbrush at her smile, with a blob of foam.
    limb(cr, 760, 400, 200, 26, -115);
    p.fill("teal");
    rrect(cr, 690, 350, 70, 30, 10);
    p.fill("white", 4);
    circ(cr, 700, 345, 16);
    p.fill("white", 4);
    // The shelf: cup with a second brush, and the toothpaste tube.
    rrect(cr, 120, 520, 1040, 30, 10);
    p.fill("white");
    limb(cr, 300, 500, 110, 20, 160);
    p.fill("berry");
    rrect(cr, 250, 420, 100, 105, 16);
    p.fill("orange");
    poly(cr, {{850, 470}, {1060, 445}, {1060, 520}, {850, 520}});
    p.fill("white");
    rrect(cr, 1060, 465, 40, 40, 8);
    p.fill("coral");
    p.line({{880, 495}, {1030, 485}}, 10);
    star(p, 980, 360, 30, "sun");
}

// Page 5: Pip gets dressed at the wardrobe.
void page5(Pen& p) {
    cairo_t* cr = p.cr;
    backdrop(p, "peach", "wood", 600);
    // The open wardrobe with a shirt and a dress on hangers.
    rrect(cr, 640, 60, 560, 560, 16);
    p.fill("wood");
    rrect(cr, 670, 90, 500, 500, 8);
    p.fill(hex("#8A5A3B"));
    p.line({{680, 130}, {1160, 130}}, 8);
    for (int i = 0; i < 2; ++i) {
        const double hx = 800 + i * 230;
        p.line({{hx, 130}, {hx - 50, 170}, {hx + 50, 170}, {hx, 130}}, 5);
        if (i == 0) {
            poly(cr, {{hx - 90, 175}, {hx + 90, 175}, {hx + 120, 250}, {hx + 70, 270}, {hx + 60, 400},
                      {hx - 60, 400}, {hx - 70, 270}, {hx - 120, 250}});
            p.fill("sun");
            for (int b = 0; b < 3; ++b) {
                circ(cr, hx, 220 + b * 55, 8);
                p.fill("white", 3);
            }
        } else {
            poly(cr, {{hx - 50, 175}, {hx + 50, 175}, {hx + 110, 450}, {hx - 110, 450}});
            p.fill("plum");
            for (int b = 0; b < 4; ++b) {
                circ(cr, hx - 60 + b * 40, 410, 10);
                p.fill("white", 3);
            }
        }
    }
    // Pip in his new shirt, and socks on the floor.
    kid(p, 330, 680, 1.6, false, 25, 60, "grape");
    for (int i = 0; i < 2; ++i) {
        const double sx = 560 + i * 70;
        poly(cr, {{sx, 600}, {sx + 34, 600}, {sx + 34, 650}, {sx + 70, 660}, {sx + 70, 690}, {sx, 690}});
        p.fill(i ? "leaf" : "coral");
        p.line({{sx, 615}, {sx + 34, 615}}, 4);
    }
}

// Page 6: the bed made, with the teddy on the pillow.
void page6(Pen& p) {
    cairo_t* cr = p.cr;
    backdrop(p, "cream", "wood", 560);
    windowFrame(p, 880, 80, 280, 220);
    // Picture on the wall: a heart.
    rrect(cr, 130, 90, 200, 160, 10);
    p.fill("wood");
    rrect(cr, 150, 110, 160, 120, 6);
    p.fill("white");
    cairo_move_to(cr, 230, 205);
    cairo_curve_to(cr, 160, 160, 190, 110, 230, 145);
    cairo_curve_to(cr, 270, 110, 300, 160, 230, 205);
    cairo_close_path(cr);
    p.fill("berry");
    // The bed.
    rrect(cr, 140, 320, 70, 320, 24);
    p.fill("wood");
    rrect(cr, 1060, 400, 60, 240, 22);
    p.fill("wood");
    rrect(cr, 170, 440, 920, 140, 26);
    p.fill("white");
    ell(cr, 330, 420, 130, 58);
    p.fill("white");
    // A checked blanket, folded back at the top.
    rrect(cr, 440, 410, 640, 210, 20);
    p.fill("leaf");
    for (double x = 520; x < 1080; x += 80) p.line({{x, 410}, {x, 620}}, 4);
    for (double y = 470; y < 620; y += 60) p.line({{440, y}, {1080, y}}, 4);
    rrect(cr, 440, 410, 640, 40, 16);
    p.fill("white");
    teddy(p, 330, 330, 1.1);
}

// Page 7: breakfast on the table.
void page7(Pen& p) {
    cairo_t* cr = p.cr;
    backdrop(p, "lemon", "wood", 620);
    windowFrame(p, 90, 60, 320, 240);
    // The table with its cloth.
    rrect(cr, 120, 430, 60, 260, 10);
    p.fill("wood");
    rrect(cr, 1100, 430, 60, 260, 10);
    p.fill("wood");
    cairo_move_to(cr, 70, 400);
    cairo_line_to(cr, 1210, 400);
    cairo_line_to(cr, 1230, 520);
    for (int i = 0; i < 12; ++i) {
        const double x0 = 1230 - i * 97.5;
        cairo_curve_to(cr, x0 - 30, 560, x0 - 70, 560, x0 - 97.5, 520);
    }
    cairo_close_path(cr);
    p.fill("coral");
    for (int i = 0; i < 6; ++i) {
        circ(cr, 180 + i * 185, 470, 14);
        p.fill("white", 3);
    }
    // The bowl of cereal with its spoon.
    limb(cr, 560, 330, 150, 20, -150);
    p.fill("grey");
    cairo_move_to(cr, 440, 330);
    cairo_line_to(cr, 720, 330);
    cairo_curve_to(cr, 710, 430, 450, 430, 440, 330);
    cairo_close_path(cr);
    p.fill("teal");
    for (int i = 0; i < 6; ++i) {
        circ(cr, 480 + i * 40, 318 - (i % 2) * 10, 16);
        p.fill("sun", 3);
    }
    // Milk, juice and toast.
    rrect(cr, 800, 180, 110, 210, 10);
    p.fill("white");
    poly(cr, {{800, 180}, {855, 130}, {910, 180}});
    p.fill("sky");
    circ(cr, 855, 280, 30);
    p.fill("sky", 4);
    rrect(cr, 960, 260, 90, 130, 12);
    p.fill("orange");
    rrect(cr, 960, 260, 90, 26, 10);
    p.fill("white", 4);
    ell(cr, 300, 385, 110, 22);
    p.fill("white");
    rrect(cr, 230, 300, 140, 90, 30);
    p.fill(hex("#E2A45C"));
    rrect(cr, 250, 318, 100, 60, 20);
    p.fill(hex("#F6D9A0"), 4);
}

// Page 8: five shoes on the mat by the door.
void page8(Pen& p) {
    cairo_t* cr = p.cr;
    backdrop(p, "sky", "wood", 520);
    // The front door with its round window and knob.
    rrect(cr, 820, 60, 320, 470, 20);
    p.fill("coral");
    circ(cr, 980, 180, 70);
    p.fill(hex("#BDE7FF"));
    p.line({{910, 180}, {1050, 180}}, 6);
    p.line({{980, 110}, {980, 250}}, 6);
    circ(cr, 870, 330, 18);
    p.fill("sun");
    rrect(cr, 850, 400, 260, 90, 10);
    p.fill(hex("#FF8F84"), 4);
    // A coat hook with a cap.
    rrect(cr, 260, 120, 300, 24, 10);
    p.fill("wood");
    cairo_move_to(cr, 330, 150);
    cairo_curve_to(cr, 330, 90, 450, 90, 450, 150);
    cairo_close_path(cr);
    p.fill("leaf");
    rrect(cr, 420, 140, 80, 18, 8);
    p.fill("leaf", 4);
    // The mat and the shoes.
    rrect(cr, 110, 560, 1060, 120, 30);
    p.fill("teal");
    const char* shoes[] = {"berry", "deepsky", "sun", "orange", "plum"};
    for (int i = 0; i < 5; ++i) {
        const double sx = 180 + i * 200, sy = 600 + (i % 2) * 20;
        cairo_move_to(cr, sx, sy + 50);
        cairo_line_to(cr, sx, sy);
        cairo_curve_to(cr, sx + 40, sy - 10, sx + 60, sy + 20, sx + 90, sy + 20);
        cairo_curve_to(cr, sx + 150, sy + 20, sx + 160, sy + 50, sx + 150, sy + 50);
        cairo_close_path(cr);
        p.fill(shoes[i]);
        rrect(cr, sx - 4, sy + 44, 160, 14, 6);
        p.fill("white", 4);
        p.line({{sx + 40, sy + 12}, {sx + 60, sy + 28}}, 4);
        p.line({{sx + 55, sy + 8}, {sx + 75, sy + 24}}, 4);
    }
}

// Page 9: the school bag packed with a book, pencils and an apple.
void page9(Pen& p) {
    cairo_t* cr = p.cr;
    backdrop(p, "peach", "wood", 600);
    sun(p, 1120, 120, 60);
    // Book and pencils peeking out of the bag.
    rrect(cr, 500, 110, 150, 200, 10);
    p.fill("deepsky");
    rrect(cr, 520, 130, 110, 40, 6);
    p.fill("white", 4);
    const char* pencils[] = {"coral", "sun", "leaf"};
    for (int i = 0; i < 3; ++i) {
        const double px = 690 + i * 40;
        rrect(cr, px, 150 + i * 15, 28, 150, 4);
        p.fill(pencils[i]);
        poly(cr, {{px, 150 + i * 15}, {px + 14, 110 + i * 15}, {px + 28, 150 + i * 15}});
        p.fill("cream", 4);
    }
    // The bag: straps, body, flap and pocket.
    for (int sd = -1; sd <= 1; sd += 2) {
        limb(cr, 640 + sd * 120, 230, 300, 34, sd * 8);
        p.fill("orange");
    }
    rrect(cr, 400, 230, 480, 420, 60);
    p.fill("berry");
    cairo_move_to(cr, 400, 330);
    cairo_curve_to(cr, 400, 190, 880, 190, 880, 330);
    cairo_line_to(cr, 880, 380);
    cairo_curve_to(cr, 760, 420, 520, 420, 400, 380);
    cairo_close_path(cr);
    p.fill("plum");
    rrect(cr, 610, 380, 60, 40, 12);
    p.fill("sun");
    rrect(cr, 470, 470, 340, 140, 30);
    p.fill("plum");
    star(p, 640, 540, 40, "sun");
    // The apple.
    circ(cr, 1010, 540, 70);
    p.fill("red");
    limb(cr, 1010, 480, 30, 10, 170);
    p.fill("wood", 4);
    ell(cr, 1045, 460, 30, 14, -25);
    p.fill("leaf", 4);
    circ(cr, 985, 515, 14);
    p.tint(colour("white").alpha(0.5));
}

// Page 10: the school bus takes Pip and Mila away, waving.
void page10(Pen& p) {
    cairo_t* cr = p.cr;
    backdrop(p, "sky", "grass", 470);
    sun(p, 1130, 110, 60);
    cloud(p, 300, 120, 1.2);
    cloud(p, 760, 90, 0.9);
    // Trees.
    for (int i = 0; i < 2; ++i) {
        const double tx = i ? 1150 : 110;
        rrect(cr, tx - 20, 330, 40, 170, 8);
        p.fill("wood");
        circ(cr, tx, 300, 90);
        p.fill("leaf");
    }
    // The road.
    rrect(cr, -10, 560, kW + 20, 170);
    p.fill("grey");
    for (int i = 0; i < 7; ++i) {
        rrect(cr, 40 + i * 190, 635, 110, 18, 8);
        p.fill("white", 3);
    }
    // The bus with the children in its windows.
    rrect(cr, 270, 250, 720, 330, 40);
    p.fill("sun");
    rrect(cr, 270, 470, 720, 40, 0);
    p.fill("orange");
    for (int i = 0; i < 4; ++i) {
        rrect(cr, 310 + i * 150, 290, 120, 120, 16);
        p.fill(hex("#CDEFFF"));
    }
    head(p, 520, 355, 42, false);
    head(p, 670, 355, 42, true);
    limb(cr, 480, 350, 60, 18, 150);
    p.fill("skin", 4);
    limb(cr, 710, 350, 60, 18, -150);
    p.fill("skin", 4);
    rrect(cr, 910, 290, 60, 230, 10);
    p.fill(hex("#CDEFFF"));
    circ(cr, 985, 480, 16);
    p.fill("lemon");
    for (int i = 0; i < 2; ++i) {
        circ(cr, 400 + i * 460, 585, 60);
        p.fill("ink");
        circ(cr, 400 + i * 460, 585, 26);
        p.fill("white");
    }
}

void (*const kPages[10])(Pen&) = {page1, page2, page3, page4, page5, page6, page7, page8, page9, page10};

int pageOf(const Fields& f) {
    const int n = f.integer("page", 1);
    if (n < 1 || n > 10) throw DescError("a colouring page is numbered 1 to 10, not " + std::to_string(n));
    return n;
}

bool colourLook(const Fields& f) {
    const std::string look = f.get("look", "colour");
    if (look != "colour" && look != "outline") throw DescError("look is colour or outline, not '" + look + "'");
    return look == "colour";
}

void colourPage(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    Pen pen{cr, colourLook(f)};
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / kW, h / kH);
    rrect(cr, 0, 0, kW, kH);
    cairo_clip(cr);
    kPages[pageOf(f) - 1](pen);
    // A soft frame round the page, so the line art reads as a sheet to colour.
    rrect(cr, 8, 8, kW - 16, kH - 16, 24);
    pen.stroke(10);
}

// A shelf thumbnail: the page on a sheet of paper; the finished one with a gold star in its corner.
void colourThumb(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    const bool done = colourLook(f);
    const double m = std::min(w, h) * 0.05;
    roundedRect(cr, x + m, y + m, w - 2 * m, h - 2 * m, m * 1.5);
    softShadow(cr, 0, m * 0.5, m * 0.6);
    fillFlat(cr, colour("white"), kInk, std::max(1.5, m * 0.35));
    const double pad = m * 2.2;
    cairo_save(cr);
    colourPage(cr, f, x + pad, y + pad, w - 2 * pad, h - 2 * pad, 0, 1);
    cairo_restore(cr);
    if (done) {
        Pen pen{cr, true};
        const double r = std::min(w, h) * 0.16;
        star(pen, x + w - pad - r, y + pad + r, r, "sun", std::max(1.5, m * 0.4));
    }
}

// The help sheet's frames: a tablet held in two hands rocks left and right while its picture fills with colour.
void shakeHelp(cairo_t* cr, const Fields&, double x, double y, double w, double h, int frame, int frames) {
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / 300, h / 300);
    const double t = frames > 1 ? double(frame) / (frames - 1) : 1;
    const double swing = std::sin(frame * M_PI / 1.5) * 16;  // degrees
    cairo_save(cr);
    cairo_translate(cr, 150, 160);
    cairo_rotate(cr, swing * M_PI / 180);
    // The tablet with its picture: line art washed over with colour as t grows.
    roundedRect(cr, -100, -70, 200, 140, 18);
    fillFlat(cr, colour("grape"), kInk, 4);
    cairo_save(cr);
    cairo_translate(cr, -82, -54);
    Fields page;
    page.values["page"] = "10";
    page.values["look"] = "outline";
    colourPage(cr, page, 0, 0, 164, 108, 0, 1);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, -82, -54);
    cairo_push_group(cr);
    page.values["look"] = "colour";
    colourPage(cr, page, 0, 0, 164, 108, 0, 1);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, t);
    cairo_restore(cr);
    // Hands at both sides.
    for (int sd = -1; sd <= 1; sd += 2) {
        cairo_save(cr);
        cairo_translate(cr, sd * 104, 10);
        cairo_scale(cr, 22, 34);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        fillFlat(cr, colour("skin"), kInk, 4);
    }
    cairo_restore(cr);
    // Motion marks on the side the tablet swings towards.
    const int side = swing >= 0 ? 1 : -1;
    setSource(cr, colour("orange"));
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, 150, 160, 128 + i * 10, side > 0 ? -0.5 + i * 0.05 : M_PI - 0.3, side > 0 ? 0.3 : M_PI + 0.5 - i * 0.05);
        cairo_stroke(cr);
    }
    if (frame == frames - 1) {
        Pen pen{cr, true};
        star(pen, 250, 50, 30, "sun");
    }
}

// The picker's wall: a warm wooden bookcase with shelves and a few books.
void bookshelf(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / kW, h / kH);
    const bool tree = f.get("style") == "tree";
    cairo_rectangle(cr, 0, 0, kW, kH);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kH);
    const Colour a = tree ? colour("#BFE8FF") : colour("#E9C89B"), b = tree ? colour("#E8F8D8") : colour("#D6A873");
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    if (tree) {
        for (int i = 0; i < 6; ++i) {
            circ(cr, 120 + i * 220, 40 + (i % 2) * 30, 70);
            setSource(cr, colour("leaf").alpha(0.35));
            cairo_fill(cr);
        }
        return;
    }
    // Planks of the back wall.
    for (int i = 1; i < 8; ++i) {
        cairo_move_to(cr, i * 160, 0);
        cairo_line_to(cr, i * 160, kH);
    }
    setSource(cr, colour("#B98551").alpha(0.35));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Little dots of light.
    for (int i = 0; i < 14; ++i) {
        circ(cr, 60 + (i * 97) % 1180, 120 + (i * 53) % 520, 6);
        setSource(cr, colour("white").alpha(0.25));
        cairo_fill(cr);
    }
}

// The frame that lies over the shelf: a title board at the top and a cupboard base below, open in between.
void shelfFrame(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / kW, h / kH);
    const Colour wood = colour("wood"), dark = colour("wood").shade(-0.3);
    // Sides.
    for (double sx : {0.0, kW - 36}) {
        cairo_rectangle(cr, sx, 0, 36, kH);
        fillFlat(cr, wood, dark, 4);
    }
    // Top board with the title (none by default: the colouring and the gallery pickers share this frame).
    roundedRect(cr, -10, -20, kW + 20, 112, 20);
    softShadow(cr, 0, 5, 6);
    fillSoft(cr, wood, 4);
    TextStyle st;
    st.size = 54;
    st.fill = colour("white");
    st.outline = dark;
    st.outlineWidth = 5;
    st.shadow = true;
    if (f.has("title")) drawText(cr, f.get("title"), kW / 2, 48, st);
    Pen pen{cr, true};
    star(pen, kW / 2 - 230, 48, 24, "sun", 3);
    star(pen, kW / 2 + 230, 48, 24, "sun", 3);
    // Base cupboard.
    roundedRect(cr, -10, 548, kW + 20, 200, 16);
    softShadow(cr, 0, -4, 6);
    fillSoft(cr, wood, 4);
    for (int i = 0; i < 3; ++i) {
        roundedRect(cr, 200 + i * 320, 580, 260, 110, 12);
        fillFlat(cr, wood.shade(0.12), dark, 3);
        circ(cr, 330 + i * 320, 635, 9);
        fillFlat(cr, colour("sun"), dark, 2);
    }
}

// A wooden plank that a row of thumbnails stands on.
void plank(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    const bool branch = f.get("style") == "branch";
    roundedRect(cr, x + 4, y + 4, w - 8, h - 8, (h - 8) / 2);
    softShadow(cr, 0, 3, 4);
    fillSoft(cr, branch ? colour("#8B5A2B") : colour("wood"), 3);
    if (branch) {
        for (int i = 0; i < 6; ++i) {
            ell(cr, x + 120 + i * 210, y + h * 0.25, 26, 11, -25);
            fillFlat(cr, colour("leaf"), kInk, 2);
        }
    }
}

// A picture frame (a frame of the first picker): wood round a pale inner card.
void pictureFrame(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    roundedRect(cr, x + 3, y + 3, w - 6, h - 6, 12);
    softShadow(cr, 0, 3, 4);
    fillSoft(cr, colour("orange"), 3);
    roundedRect(cr, x + 14, y + 14, w - 28, h - 28, 6);
    fillFlat(cr, colour("cream"), colour("orange").shade(-0.4), 2);
}

// A plain dimmer: black (or another colour) at a given opacity over the whole picture.
void dimmer(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    cairo_rectangle(cr, x, y, w, h);
    setSource(cr, colour(f.get("fill", "#000000")).alpha(f.num("opacity", 0.5)));
    cairo_fill(cr);
}

}  // namespace

const PropKinds& colouringProps() {
    static const PropKinds kinds = {
        {"colourpage", colourPage}, {"colourthumb", colourThumb}, {"shakehelp", shakeHelp},
        {"bookshelf", bookshelf},   {"shelfframe", shelfFrame},   {"plank", plank},
        {"pictureframe", pictureFrame}, {"dimmer", dimmer},
    };
    return kinds;
}

}  // namespace assetgen
