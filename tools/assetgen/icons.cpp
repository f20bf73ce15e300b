// The icon set: each icon is a small flat drawing in a 100-unit box centred on the origin,
// filled with the foreground colour and outlined with the edge colour.
#include <cmath>

#include "draw.hpp"

namespace assetgen {

namespace {

constexpr double LW = 5;  // outline width in icon units

// Fills and outlines the current path through fillFlat and leaves it empty, so the next shape
// starts fresh. A width of 0 gives a fill without an edge.
void fe(cairo_t* cr, const Colour& fill, const Colour& edge, double lw = LW) { fillFlat(cr, fill, edge, lw); }

void strokeOnly(cairo_t* cr, const Colour& c, double w) {
    setSource(cr, c);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
}

// A stroke drawn as a thick line with an outline: edge underneath, fill on top.
void fatLine(cairo_t* cr, const Colour& fg, const Colour& edge, double w) {
    // cairo_stroke consumes the path, so a copy is kept for the second pass. With w 6 the edge
    // stroke is 16 wide and the fill 6, which leaves 5 showing on each side. The round caps set by
    // drawIcon carry the edge around the ends too.
    cairo_path_t* p = cairo_copy_path(cr);
    setSource(cr, edge);
    cairo_set_line_width(cr, w + 2 * LW);
    cairo_stroke(cr);
    cairo_append_path(cr, p);
    setSource(cr, fg);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
    cairo_path_destroy(p);
}

void circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

// Outer and inner corners alternate in steps of 180 / points degrees. For five points that is 36,
// starting at rot -90, which is straight up because y grows downwards. Radii of 46 and 21 give a
// star with its top tip 46 above the centre.
void starPath(cairo_t* cr, double cx, double cy, double ro, double ri, int points = 5, double rot = -90) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = (rot + 180.0 * i / points) * M_PI / 180;
        double r = (i % 2 == 0) ? ro : ri;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// The text is centred at x 0 and height dy of the current transform. drawText looks up the font,
// so an unregistered "chinacat" makes the icon throw.
void glyph(cairo_t* cr, const std::string& g, const Colour& fg, const Colour& edge, double size, double dy = 0) {
    TextStyle st;
    st.font = "chinacat";
    st.size = size;
    st.fill = fg;
    st.outline = edge;
    st.outlineWidth = LW;
    drawText(cr, g, 0, dy, st);
}

void house(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_move_to(cr, -40, -2);
    cairo_line_to(cr, 0, -38);
    cairo_line_to(cr, 40, -2);
    cairo_close_path(cr);
    fe(cr, fg, e);
    roundedRect(cr, -28, -6, 56, 42, 6);
    fe(cr, fg, e);
    roundedRect(cr, -9, 10, 18, 26, 5);
    fe(cr, e.alpha(0.85), e, 0);
    roundedRect(cr, 18, -34, 10, 18, 2);
    fe(cr, fg, e);
}

void speakerBody(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_move_to(cr, -38, -13);
    cairo_line_to(cr, -22, -13);
    cairo_line_to(cr, 0, -32);
    cairo_line_to(cr, 0, 32);
    cairo_line_to(cr, -22, 13);
    cairo_line_to(cr, -38, 13);
    cairo_close_path(cr);
    fe(cr, fg, e);
}

void speaker(cairo_t* cr, const Colour& fg, const Colour& e) {
    speakerBody(cr, fg, e);
    for (int i = 0; i < 2; ++i) {
        // Sound waves around (4, 0) with radii 16 and 31, each opening about 52 degrees either
        // side of 3 o'clock. The path is cleared first because cairo_arc draws a line from any
        // current point.
        cairo_new_path(cr);
        cairo_arc(cr, 4, 0, 16 + i * 15, -0.9, 0.9);
        fatLine(cr, fg, e, 6);
    }
}

void speakerOff(cairo_t* cr, const Colour& fg, const Colour& e) {
    speakerBody(cr, fg, e);
    // Both strokes of the cross go into one path, so the edge is painted under both before the
    // fill and no outline cuts across the middle.
    cairo_move_to(cr, 14, -14);
    cairo_line_to(cr, 40, 14);
    cairo_move_to(cr, 40, -14);
    cairo_line_to(cr, 14, 14);
    fatLine(cr, colour("coral"), e, 8);
}

void pause(cairo_t* cr, const Colour& fg, const Colour& e) {
    roundedRect(cr, -26, -32, 18, 64, 7);
    fe(cr, fg, e);
    roundedRect(cr, 8, -32, 18, 64, 7);
    fe(cr, fg, e);
}

// The wide edge stroke is drawn first and reaches 5 units beyond the triangle; the 4-wide stroke
// and fill on top reach 2, which leaves an edge of 3. The strokes with round joins also soften the
// corners.
void play(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_move_to(cr, -20, -34);
    cairo_line_to(cr, 34, 0);
    cairo_line_to(cr, -20, 34);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 10);
    setSource(cr, e);
    cairo_stroke_preserve(cr);
    setSource(cr, fg);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

// The arc covers 324 degrees clockwise, from -63 to 261, and leaves a gap near the top for the
// arrow head.
void replay(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_new_path(cr);
    cairo_arc(cr, 0, 3, 28, -M_PI * 0.35, M_PI * 1.45);
    fatLine(cr, fg, e, 9);
    // Arrow head at the start of the arc.
    double a = -M_PI * 0.35;
    // The arc's start point, about (12.7, -21.9). The centre, radius and angle repeat those of the
    // arc above and must change with them.
    double x = 28 * std::cos(a), y = 3 + 28 * std::sin(a);
    cairo_move_to(cr, x - 16, y - 10);
    cairo_line_to(cr, x + 10, y - 12);
    cairo_line_to(cr, x + 2, y + 14);
    cairo_close_path(cr);
    fe(cr, fg, e);
}

void chevron(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_move_to(cr, -12, -30);
    cairo_line_to(cr, 18, 0);
    cairo_line_to(cr, -12, 30);
    fatLine(cr, fg, e, 13);
}

void bulb(cairo_t* cr, const Colour& fg, const Colour& e) {
    Colour glowC = colour("lemon");
    // Seven rays every 30 degrees from 9 o'clock over the top to 3 o'clock, since negative angles
    // point up. Each runs from radius 38 to 47, clear of the glass, whose radius is 25.
    for (int i = 0; i < 7; ++i) {
        double a = (-180 + i * 30) * M_PI / 180;
        cairo_move_to(cr, 38 * std::cos(a), -6 + 38 * std::sin(a));
        cairo_line_to(cr, 47 * std::cos(a), -6 + 47 * std::sin(a));
    }
    fatLine(cr, glowC, e, 4);
    cairo_new_path(cr);
    // The glass is an arc of about 259 degrees, open at the bottom between 40 and 140 degrees; the
    // two lines narrow it to the 20-wide neck that the socket meets at y 24.
    cairo_arc(cr, 0, -8, 25, M_PI * 0.78, M_PI * 2.22);
    cairo_line_to(cr, 10, 24);
    cairo_line_to(cr, -10, 24);
    cairo_close_path(cr);
    fe(cr, glowC.mix(fg, 0.3), e);
    roundedRect(cr, -12, 24, 24, 14, 4);
    fe(cr, colour("grey"), e);
    cairo_move_to(cr, -6, 4);
    cairo_line_to(cr, 0, -6);
    cairo_line_to(cr, 6, 4);
    strokeOnly(cr, e.alpha(0.6), 3);
}

// Also drawn scaled down by bookRead and holdTap, whose transforms shrink the outline as well.
// Later parts cover earlier ones, so the palm hides the root of the index finger and the cuff
// hides the bottom of the palm.
void hand(cairo_t* cr, const Colour& fgIn, const Colour& e) {
    // A hand pointing up, the fingertip at the top of the box.
    Colour fg = fgIn;
    roundedRect(cr, -9, -48, 18, 50, 9);  // index finger
    fe(cr, fg, e);
    roundedRect(cr, -26, -8, 52, 46, 16);  // palm
    fe(cr, fg, e);
    roundedRect(cr, 8, -14, 15, 24, 7);
    fe(cr, fg, e);
    roundedRect(cr, 20, -9, 13, 22, 6);
    fe(cr, fg, e);
    cairo_save(cr);
    // The thumb turns around (-24, 4): the rectangle is given relative to that point, and -0.6
    // radians tilts it about 34 degrees to the left.
    cairo_translate(cr, -24, 4);
    cairo_rotate(cr, -0.6);
    roundedRect(cr, -7, -20, 14, 30, 7);  // thumb
    fe(cr, fg, e);
    cairo_restore(cr);
    roundedRect(cr, -22, 34, 44, 14, 4);  // cuff
    fe(cr, colour("deepsky"), e);
    cairo_move_to(cr, -3, -40);
    cairo_line_to(cr, 3, -40);
    strokeOnly(cr, colour("white").alpha(0.7), 4);
}

// An open hand, fingers up and spread: a wave.
void palm(cairo_t* cr, const Colour& fg, const Colour& e) {
    // Each row holds x, y and tilt in radians. The finger turns around (x, y + 22) and reaches 26
    // above that point, so the second row turns at (-7, -16) with its tip near y -42.
    const double fingers[4][3] = {{-21, -30, -0.22}, {-7, -38, -0.07}, {8, -37, 0.07}, {21, -29, 0.22}};
    for (auto& f : fingers) {
        cairo_save(cr);
        cairo_translate(cr, f[0], f[1] + 22);
        cairo_rotate(cr, f[2]);
        roundedRect(cr, -6.5, -26, 13, 34, 6.5);
        fe(cr, fg, e);
        cairo_restore(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, -30, 14);
    cairo_rotate(cr, -0.9);
    roundedRect(cr, -7, -20, 14, 30, 7);
    fe(cr, fg, e);
    cairo_restore(cr);
    roundedRect(cr, -26, -4, 52, 44, 18);
    fe(cr, fg, e);
}

void book(cairo_t* cr, const Colour& fg, const Colour& e, double dy) {
    cairo_move_to(cr, 0, dy - 14);
    cairo_curve_to(cr, -14, dy - 22, -32, dy - 22, -44, dy - 14);
    cairo_line_to(cr, -44, dy + 26);
    cairo_curve_to(cr, -32, dy + 19, -14, dy + 19, 0, dy + 28);
    cairo_curve_to(cr, 14, dy + 19, 32, dy + 19, 44, dy + 26);
    cairo_line_to(cr, 44, dy - 14);
    cairo_curve_to(cr, 32, dy - 22, 14, dy - 22, 0, dy - 14);
    cairo_close_path(cr);
    fe(cr, fg, e);
    cairo_move_to(cr, 0, dy - 12);
    cairo_line_to(cr, 0, dy + 26);
    strokeOnly(cr, e, 3.5);
    // s mirrors the three text lines onto both pages, and their outer ends rise by 2 to follow the
    // curved pages. All six go into a single stroke.
    for (int s = -1; s <= 1; s += 2) {
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, s * 10, dy - 6 + i * 9);
            cairo_line_to(cr, s * 34, dy - 8 + i * 9);
        }
    }
    strokeOnly(cr, e.alpha(0.45), 3);
}

void bookListen(cairo_t* cr, const Colour& fg, const Colour& e) {
    book(cr, fg, e, 14);
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, 0, 2, 16 + i * 11, -M_PI * 0.75, -M_PI * 0.25);
        fatLine(cr, colour("sun"), e, 5);
    }
}

void bookRead(cairo_t* cr, const Colour& fg, const Colour& e) {
    book(cr, fg, e, 8);
    cairo_save(cr);
    cairo_translate(cr, 22, 18);
    cairo_scale(cr, 0.5, 0.5);
    cairo_rotate(cr, -0.5);
    hand(cr, colour("skin"), e);
    cairo_restore(cr);
}

// (x, y) is the top left corner. A fixed 12 units are cut off the top right corner, so w and h
// must be larger than that.
void page(cairo_t* cr, const Colour& fg, const Colour& e, double x, double y, double w, double h) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w - 12, y);
    cairo_line_to(cr, x + w, y + 12);
    cairo_line_to(cr, x + w, y + h);
    cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
    fe(cr, fg, e);
}

// Both states share the drawing. When off, the swipe line, arrow head and letter turn grey and a
// coral slash is added last, over everything.
void autoswipe(cairo_t* cr, const Colour& fg, const Colour& e, bool on) {
    page(cr, fg, e, -40, -34, 44, 60);
    page(cr, fg, e, -20, -26, 44, 60);
    cairo_new_path(cr);
    cairo_move_to(cr, -6, 40);
    cairo_curve_to(cr, 10, 44, 26, 40, 34, 24);
    fatLine(cr, on ? colour("grass") : colour("grey"), e, 7);
    cairo_move_to(cr, 24, 16);
    cairo_line_to(cr, 44, 14);
    cairo_line_to(cr, 38, 34);
    cairo_close_path(cr);
    fe(cr, on ? colour("grass") : colour("grey"), e);
    glyph(cr, "A", on ? colour("sun") : colour("grey"), e, 34, 4);
    if (!on) {
        cairo_move_to(cr, -38, 38);
        cairo_line_to(cr, 38, -38);
        fatLine(cr, colour("coral"), e, 7);
    }
}

void pages(cairo_t* cr, const Colour& fg, const Colour& e) {
    roundedRect(cr, -46, -26, 92, 52, 8);
    fe(cr, colour("ink").shade(0.25), e);
    for (int i = 0; i < 3; ++i) {
        roundedRect(cr, -40 + i * 28, -18, 24, 36, 4);
        fe(cr, i == 1 ? colour("sun") : fg, e, 3);
    }
    // Six holes along the top and six along the bottom, 14.5 apart from x -40 to 39.5, gathered in
    // one path and filled once without an edge.
    for (int i = 0; i < 6; ++i) {
        roundedRect(cr, -40 + i * 14.5, -24, 7, 4, 1);
        roundedRect(cr, -40 + i * 14.5, 20, 7, 4, 1);
    }
    setSource(cr, fg);
    cairo_fill(cr);
}

void closeX(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_move_to(cr, -24, -24);
    cairo_line_to(cr, 24, 24);
    cairo_move_to(cr, 24, -24);
    cairo_line_to(cr, -24, 24);
    fatLine(cr, fg, e, 13);
}

void arrowRight(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_move_to(cr, -38, -12);
    cairo_line_to(cr, 4, -12);
    cairo_line_to(cr, 4, -32);
    cairo_line_to(cr, 40, 0);
    cairo_line_to(cr, 4, 32);
    cairo_line_to(cr, 4, 12);
    cairo_line_to(cr, -38, 12);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 8);
    setSource(cr, e);
    cairo_stroke_preserve(cr);
    setSource(cr, fg);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

void arrowLeft(cairo_t* cr, const Colour& fg, const Colour& e) {
    // Mirrors arrowRight around the vertical axis. The flipped transform is left in place and is
    // undone by the restore in drawIcon.
    cairo_scale(cr, -1, 1);
    arrowRight(cr, fg, e);
}

void star(cairo_t* cr, const Colour& fg, const Colour& e) {
    starPath(cr, 0, 4, 46, 21);
    cairo_set_line_width(cr, 10);
    setSource(cr, e);
    cairo_stroke_preserve(cr);
    setSource(cr, fg);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    starPath(cr, -6, -6, 12, 5);
    setSource(cr, colour("white").alpha(0.55));
    cairo_fill(cr);
}

void heart(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_move_to(cr, 0, 38);
    cairo_curve_to(cr, -60, -2, -34, -52, 0, -22);
    cairo_curve_to(cr, 34, -52, 60, -2, 0, 38);
    cairo_close_path(cr);
    fe(cr, fg, e);
    circle(cr, -18, -18, 6);
    setSource(cr, colour("white").alpha(0.6));
    cairo_fill(cr);
}

void mic(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_new_path(cr);
    // From 0 to pi cairo_arc passes through the bottom, since y grows downwards, so the cradle's
    // lowest point is (0, 30), where the stem starts.
    cairo_arc(cr, 0, 4, 26, 0, M_PI);
    fatLine(cr, fg, e, 6);
    cairo_move_to(cr, 0, 30);
    cairo_line_to(cr, 0, 42);
    cairo_move_to(cr, -14, 42);
    cairo_line_to(cr, 14, 42);
    fatLine(cr, fg, e, 6);
    roundedRect(cr, -15, -42, 30, 58, 15);
    fe(cr, colour("coral"), e);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, -8, -28 + i * 9);
        cairo_line_to(cr, 8, -28 + i * 9);
    }
    strokeOnly(cr, e.alpha(0.5), 3);
}

// The colours are fixed palette entries, so fg has no effect and the icon takes only its edge from
// the caller.
void gallery(cairo_t* cr, const Colour& fg, const Colour& e) {
    roundedRect(cr, -44, -36, 88, 72, 8);
    fe(cr, colour("wood"), e);
    roundedRect(cr, -34, -26, 68, 52, 4);
    fe(cr, colour("sky").shade(0.3), e, 3);
    circle(cr, 16, -12, 7);
    fe(cr, colour("sun"), e, 2.5);
    cairo_move_to(cr, -34, 26);
    cairo_line_to(cr, -12, -2);
    cairo_line_to(cr, 4, 14);
    cairo_line_to(cr, 14, 4);
    cairo_line_to(cr, 34, 26);
    cairo_close_path(cr);
    fe(cr, colour("grass"), e, 3);
    (void)fg;
}

void paletteIcon(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_move_to(cr, 0, -38);
    cairo_curve_to(cr, 34, -38, 48, -12, 44, 8);
    cairo_curve_to(cr, 40, 26, 24, 22, 16, 26);
    cairo_curve_to(cr, 6, 32, 18, 42, 0, 42);
    cairo_curve_to(cr, -30, 42, -46, 18, -46, 0);
    cairo_curve_to(cr, -46, -22, -28, -38, 0, -38);
    cairo_close_path(cr);
    fe(cr, colour("cream").mix(fg, 0.2), e);
    // Entry i of dots is the colour of the blob at pos[i]; both arrays and the loop bound must
    // keep the same length.
    const char* dots[] = {"coral", "sun", "grass", "deepsky", "plum"};
    double pos[5][2] = {{-24, -14}, {-4, -24}, {18, -18}, {28, 2}, {-26, 12}};
    for (int i = 0; i < 5; ++i) {
        circle(cr, pos[i][0], pos[i][1], 8);
        fe(cr, colour(dots[i]), e, 3);
    }
    // The hole is painted in paper colour, not cut out, so it is opaque on any background.
    circle(cr, -2, 16, 8);
    fe(cr, colour("paper"), e, 3);
}

void cards(cairo_t* cr, const Colour& fg, const Colour& e) {
    // Each card has its own save and restore, so the tilts of about -13 and 10 degrees do not add
    // up. The star's centre (-18, -3) is the middle of the 44 by 62 card.
    cairo_save(cr);
    cairo_rotate(cr, -0.22);
    roundedRect(cr, -40, -34, 44, 62, 7);
    fe(cr, colour("coral"), e);
    starPath(cr, -18, -3, 12, 5);
    fe(cr, colour("sun"), e, 2.5);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_rotate(cr, 0.18);
    roundedRect(cr, -4, -30, 44, 62, 7);
    fe(cr, fg, e);
    glyph(cr, "?", colour("deepsky"), e, 40, 0);
    cairo_restore(cr);
}

void basketball(cairo_t* cr, const Colour& fg, const Colour& e) {
    circle(cr, 0, 0, 38);
    fe(cr, colour("orange"), e);
    cairo_move_to(cr, -38, 0);
    cairo_line_to(cr, 38, 0);
    cairo_move_to(cr, 0, -38);
    cairo_line_to(cr, 0, 38);
    strokeOnly(cr, e, 3.5);
    cairo_new_path(cr);
    // The side seams are arcs of circles centred outside the ball. At 1 radian the left one ends
    // near (-27.8, 25.2), about 37.5 from the centre, so it meets the rim at 38.
    cairo_arc(cr, -44, 0, 30, -1.0, 1.0);
    strokeOnly(cr, e, 3.5);
    cairo_new_path(cr);
    cairo_arc(cr, 44, 0, 30, M_PI - 1.0, M_PI + 1.0);
    strokeOnly(cr, e, 3.5);
    (void)fg;
}

void face(cairo_t* cr, const Colour& skin, const Colour& e, bool smile) {
    circle(cr, 0, 4, 36);
    fe(cr, skin, e);
    // Hair tuft.
    cairo_move_to(cr, -30, -12);
    cairo_curve_to(cr, -30, -44, 26, -48, 32, -14);
    cairo_curve_to(cr, 14, -26, -6, -20, -30, -12);
    cairo_close_path(cr);
    fe(cr, colour("brown"), e);
    circle(cr, -13, 2, 4.5);
    circle(cr, 13, 2, 4.5);
    setSource(cr, e);
    cairo_fill(cr);
    circle(cr, -22, 14, 6);
    circle(cr, 22, 14, 6);
    setSource(cr, colour("coral").alpha(0.45));
    cairo_fill(cr);
    cairo_new_path(cr);
    // Smile or frown: the first arc runs through the bottom of its circle. For the second,
    // cairo_arc raises the end angle -0.5 by a full turn because it is below the start, so the arc
    // passes through the top.
    if (smile)
        cairo_arc(cr, 0, 10, 13, 0.25, M_PI - 0.25);
    else
        cairo_arc(cr, 0, 30, 10, M_PI + 0.5, -0.5);
    strokeOnly(cr, e, 4);
}

void avatar(cairo_t* cr, const Colour& fg, const Colour& e) {
    (void)fg;
    face(cr, colour("skin"), e, true);
    circle(cr, 30, 30, 15);
    fe(cr, colour("coral"), e, 4);
    cairo_move_to(cr, 25, 21);
    cairo_line_to(cr, 39, 30);
    cairo_line_to(cr, 25, 39);
    cairo_close_path(cr);
    setSource(cr, colour("white"));
    cairo_fill(cr);
}

void share(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_move_to(cr, -24, 0);
    cairo_line_to(cr, 22, -24);
    cairo_move_to(cr, -24, 0);
    cairo_line_to(cr, 22, 24);
    fatLine(cr, fg, e, 6);
    circle(cr, -24, 0, 13);
    fe(cr, fg, e);
    circle(cr, 22, -24, 13);
    fe(cr, fg, e);
    circle(cr, 22, 24, 13);
    fe(cr, fg, e);
}

void coins(cairo_t* cr, const Colour& fg, const Colour& e) {
    (void)fg;
    for (int i = 2; i >= 0; --i) {
        cairo_save(cr);
        // Coin centres are at y -14, 2 and 18, and the star drawn afterwards sits at the first of
        // them. The squashing scale is restored before fe, so the outline keeps an even width.
        cairo_translate(cr, 0, 18 - i * 16);
        cairo_scale(cr, 1, 0.45);
        circle(cr, 0, 0, 34);
        cairo_restore(cr);
        fe(cr, colour("gold"), e);
    }
    starPath(cr, 0, -14, 10, 4);
    fe(cr, colour("lemon"), e, 2);
}

void check(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_move_to(cr, -28, 2);
    cairo_line_to(cr, -8, 22);
    cairo_line_to(cr, 30, -22);
    fatLine(cr, fg, e, 13);
}

void lock(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_new_path(cr);
    // Since the end angle 0 is below pi, cairo_arc adds a full turn and goes over the top from
    // (-20, -10) to (20, -10). The legs end at y 4, below the body's top at -2, so the body hides
    // their ends.
    cairo_arc(cr, 0, -10, 20, M_PI, 0);
    cairo_line_to(cr, 20, 4);
    cairo_move_to(cr, -20, 4);
    cairo_line_to(cr, -20, -10);
    fatLine(cr, colour("grey"), e, 8);
    roundedRect(cr, -32, -2, 64, 44, 9);
    fe(cr, fg, e);
    // Circle and slot overlap in one path; both run the same way round, so the default winding
    // rule fills them as one keyhole.
    circle(cr, 0, 16, 6);
    roundedRect(cr, -3, 16, 6, 14, 2);
    setSource(cr, e);
    cairo_fill(cr);
}

void gift(cairo_t* cr, const Colour& fg, const Colour& e) {
    roundedRect(cr, -36, -8, 72, 46, 5);
    fe(cr, fg, e);
    roundedRect(cr, -42, -22, 84, 18, 5);
    fe(cr, fg.shade(0.15), e);
    roundedRect(cr, -7, -22, 14, 60, 2);
    fe(cr, colour("sun"), e, 3.5);
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, 0, -22);
        cairo_curve_to(cr, s * 10, -48, s * 34, -42, s * 22, -24);
        cairo_close_path(cr);
        fe(cr, colour("sun"), e, 3.5);
    }
}

void box(cairo_t* cr, const Colour& fg, const Colour& e) {
    roundedRect(cr, -38, -14, 76, 52, 5);
    fe(cr, fg, e);
    roundedRect(cr, -44, -30, 88, 20, 5);
    fe(cr, fg.shade(0.15), e);
    roundedRect(cr, -8, -30, 16, 68, 2);
    fe(cr, colour("berry"), e, 3.5);
    glyph(cr, "?", colour("white"), e, 30, 14);
}

void boxOpen(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_save(cr);
    cairo_translate(cr, -30, -30);
    cairo_rotate(cr, -0.7);
    roundedRect(cr, -36, -12, 72, 18, 5);
    fe(cr, fg.shade(0.15), e);
    cairo_restore(cr);
    cairo_move_to(cr, -38, -10);
    cairo_line_to(cr, 38, -10);
    cairo_line_to(cr, 32, 38);
    cairo_line_to(cr, -32, 38);
    cairo_close_path(cr);
    fe(cr, fg, e);
    cairo_move_to(cr, -38, -10);
    cairo_line_to(cr, 38, -10);
    cairo_line_to(cr, 30, 2);
    cairo_line_to(cr, -30, 2);
    cairo_close_path(cr);
    fe(cr, fg.shade(-0.3), e, 3);
    for (int i = 0; i < 5; ++i) {
        double a = (-150 + i * 30) * M_PI / 180;
        cairo_move_to(cr, 22 * std::cos(a), -14 + 22 * std::sin(a));
        cairo_line_to(cr, 40 * std::cos(a), -14 + 40 * std::sin(a));
    }
    strokeOnly(cr, colour("sun"), 4);
}

void stopwatch(cairo_t* cr, const Colour& fg, const Colour& e) {
    roundedRect(cr, -8, -46, 16, 10, 3);
    fe(cr, colour("grey"), e, 3.5);
    circle(cr, 0, 4, 38);
    fe(cr, colour("coral"), e);
    circle(cr, 0, 4, 29);
    fe(cr, fg, e, 3);
    cairo_move_to(cr, 0, 4);
    cairo_line_to(cr, 0, -18);
    cairo_move_to(cr, 0, 4);
    cairo_line_to(cr, 14, 12);
    strokeOnly(cr, e, 5);
    glyph(cr, "+", colour("grass"), e, 26, 20);
}

void sparkles(cairo_t* cr, const Colour& fg, const Colour& e) {
    (void)e;
    // Rows are x, y and outer radius. The inner radius is 38% of the outer, 11.4 for the middle
    // one with 30. Four points at rot 0 put the tips on the axes.
    double pts[7][3] = {{0, 0, 30}, {-34, -28, 14}, {32, -30, 16}, {-38, 26, 12}, {36, 30, 14}, {0, -42, 9}, {0, 42, 10}};
    for (auto& p : pts) {
        starPath(cr, p[0], p[1], p[2], p[2] * 0.38, 4, 0);
        setSource(cr, fg);
        cairo_fill_preserve(cr);
        setSource(cr, colour("white").alpha(0.8));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

void ring(cairo_t* cr, const Colour& fg, const Colour& e) {
    circle(cr, 0, 0, 34);
    // The new sub-path prevents a line between the circles. The even-odd rule leaves the inner
    // circle unfilled, so the background shows through a band 12 wide, and the rule is set back
    // for the triangle.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, 0, 22, 2 * M_PI, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fe(cr, fg, e);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_move_to(cr, 0, 34);
    cairo_line_to(cr, -10, 48);
    cairo_line_to(cr, 10, 48);
    cairo_close_path(cr);
    fe(cr, fg, e, 3);
}

// A crescent: the part of a circle of radius 36 outside a second circle of radius 30.
void moon(cairo_t* cr, const Colour& fg, const Colour& e) {
    const double R = 36, r = 30, cx2 = 18, cy2 = -12;
    // d is the distance between the centres, about 21.6, and phi the direction of the second,
    // about -33.7 degrees. The circles must cross, so d has to lie between R - r and R + r, here 6
    // and 66; otherwise acos has no result.
    double d = std::hypot(cx2, cy2), phi = std::atan2(cy2, cx2);
    // a is the distance from the origin to the chord through the crossing points, about 20 of 36,
    // so alpha is about 56.3 degrees. The crossings then lie at 22.6 and -90 degrees on the outer
    // circle: about (33.2, 13.8) and (0, -36).
    double a = (R * R - r * r + d * d) / (2 * d), alpha = std::acos(a / R);
    double i1x = R * std::cos(phi + alpha), i1y = R * std::sin(phi + alpha);
    double i2x = R * std::cos(phi - alpha), i2y = R * std::sin(phi - alpha);
    double t2 = std::atan2(i2y - cy2, i2x - cx2), t1 = std::atan2(i1y - cy2, i1x - cx2);
    cairo_new_path(cr);
    // The long way round from 22.6 to 270 degrees, through the bottom and the left side, ending at
    // the second crossing.
    cairo_arc(cr, 0, 0, R, phi + alpha, phi - alpha + 2 * M_PI);
    // Back along the inner circle, on its side that lies inside the outer one.
    double span = std::fmod(t2 - t1 + 4 * M_PI, 2 * M_PI);
    // Tests the middle of the backward arc to choose the direction. Here t2 is about -126.9 and t1
    // about 59.5 degrees, so span is 173.6 and the middle lies near (-7, 4.6), 8.4 from the origin
    // and inside R: the negative arc is taken.
    double mid = t2 - span / 2;
    if (std::hypot(cx2 + r * std::cos(mid), cy2 + r * std::sin(mid)) < R)
        cairo_arc_negative(cr, cx2, cy2, r, t2, t1);
    else
        cairo_arc(cr, cx2, cy2, r, t2, t1);
    cairo_close_path(cr);
    fe(cr, fg, e);
}

void sun(cairo_t* cr, const Colour& fg, const Colour& e) {
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        cairo_move_to(cr, 30 * std::cos(a), 30 * std::sin(a));
        cairo_line_to(cr, 44 * std::cos(a), 44 * std::sin(a));
    }
    fatLine(cr, colour("orange"), e, 5);
    circle(cr, 0, 0, 26);
    fe(cr, fg, e);
    circle(cr, -9, -3, 3);
    circle(cr, 9, -3, 3);
    setSource(cr, e);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 3, 10, 0.3, M_PI - 0.3);
    strokeOnly(cr, e, 3);
}

void bird(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_save(cr);
    // The stretch by 1.2 makes the body an ellipse with radii 31.2 and 26; it is undone before fe
    // so the outline is not stretched.
    cairo_scale(cr, 1.2, 1);
    circle(cr, 0, 6, 26);
    cairo_restore(cr);
    fe(cr, fg, e);
    circle(cr, 24, -16, 15);
    fe(cr, fg, e);
    cairo_move_to(cr, 37, -19);
    cairo_line_to(cr, 50, -13);
    cairo_line_to(cr, 37, -9);
    cairo_close_path(cr);
    fe(cr, colour("orange"), e, 3);
    circle(cr, 27, -19, 3);
    setSource(cr, e);
    cairo_fill(cr);
    cairo_move_to(cr, -8, -2);
    cairo_curve_to(cr, -18, -30, -38, -26, -40, -10);
    cairo_curve_to(cr, -30, -4, -18, 4, -8, -2);
    fe(cr, fg.shade(-0.15), e, 3.5);
    cairo_move_to(cr, -30, 12);
    cairo_line_to(cr, -48, 4);
    cairo_line_to(cr, -44, 22);
    cairo_close_path(cr);
    fe(cr, fg.shade(-0.15), e, 3.5);
}

void bed(cairo_t* cr, const Colour& fg, const Colour& e) {
    roundedRect(cr, -46, -20, 12, 56, 4);
    fe(cr, colour("wood"), e);
    roundedRect(cr, 34, 0, 12, 36, 4);
    fe(cr, colour("wood"), e);
    roundedRect(cr, -38, 4, 76, 20, 6);
    fe(cr, fg, e);
    roundedRect(cr, -34, -8, 22, 14, 6);
    fe(cr, colour("paper"), e, 3.5);
    roundedRect(cr, -12, -4, 50, 18, 8);
    fe(cr, colour("deepsky"), e, 3.5);
}

void toothbrush(cairo_t* cr, const Colour& fg, const Colour& e) {
    // The brush is laid out level and tilted about 34 degrees, raising its bristle end to the
    // right. The bubbles come after the restore, so their positions are in untilted icon units.
    cairo_save(cr);
    cairo_rotate(cr, -0.6);
    roundedRect(cr, -44, -6, 70, 12, 6);
    fe(cr, fg, e);
    roundedRect(cr, 14, -20, 30, 14, 3);
    fe(cr, colour("paper"), e, 3);
    cairo_restore(cr);
    circle(cr, 24, -30, 9);
    circle(cr, 34, -14, 6);
    setSource(cr, colour("sky").shade(0.5));
    cairo_fill(cr);
}

void shirt(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_move_to(cr, -14, -36);
    cairo_curve_to(cr, -8, -26, 8, -26, 14, -36);
    cairo_line_to(cr, 44, -20);
    cairo_line_to(cr, 34, 0);
    cairo_line_to(cr, 24, -6);
    cairo_line_to(cr, 24, 38);
    cairo_line_to(cr, -24, 38);
    cairo_line_to(cr, -24, -6);
    cairo_line_to(cr, -34, 0);
    cairo_line_to(cr, -44, -20);
    cairo_close_path(cr);
    fe(cr, fg, e);
    starPath(cr, 0, 8, 12, 5);
    fe(cr, colour("sun"), e, 2.5);
}

void shoe(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_move_to(cr, -40, -20);
    cairo_line_to(cr, -14, -20);
    cairo_curve_to(cr, -8, -4, 20, 0, 40, 8);
    cairo_curve_to(cr, 46, 12, 46, 24, 40, 24);
    cairo_line_to(cr, -40, 24);
    cairo_close_path(cr);
    fe(cr, fg, e);
    roundedRect(cr, -44, 20, 90, 10, 4);
    fe(cr, colour("paper"), e, 3.5);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, -10 + i * 8, -12 + i * 3);
        cairo_line_to(cr, -2 + i * 8, -18 + i * 3);
    }
    strokeOnly(cr, colour("paper"), 3.5);
}

void bowl(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_save(cr);
    // The scale also moves the centre: y -20 becomes -6, the height of the bowl's rim, and radius
    // 42 flattens to 12.6. The front of the bowl is painted later and hides the lower half.
    cairo_scale(cr, 1, 0.3);
    circle(cr, 0, -20, 42);
    cairo_restore(cr);
    fe(cr, colour("cream"), e, 3.5);
    circle(cr, -10, -10, 6);
    circle(cr, 8, -12, 6);
    circle(cr, 0, -16, 6);
    fe(cr, colour("sun"), e, 2.5);
    cairo_move_to(cr, -44, -6);
    cairo_curve_to(cr, -40, 34, 40, 34, 44, -6);
    cairo_close_path(cr);
    fe(cr, fg, e);
    cairo_move_to(cr, 20, -14);
    cairo_line_to(cr, 44, -40);
    fatLine(cr, colour("grey"), e, 6);
}

void bus(cairo_t* cr, const Colour& fg, const Colour& e) {
    roundedRect(cr, -46, -30, 92, 52, 10);
    fe(cr, fg, e);
    for (int i = 0; i < 3; ++i) {
        roundedRect(cr, -38 + i * 24, -22, 18, 16, 3);
        fe(cr, colour("sky").shade(0.4), e, 3);
    }
    roundedRect(cr, 34, -22, 8, 30, 2);
    fe(cr, colour("sky").shade(0.4), e, 3);
    circle(cr, -24, 24, 10);
    circle(cr, 24, 24, 10);
    fe(cr, colour("ink"), e, 3);
    circle(cr, -24, 24, 4);
    circle(cr, 24, 24, 4);
    setSource(cr, colour("grey"));
    cairo_fill(cr);
}

void clockIcon(cairo_t* cr, const Colour& fg, const Colour& e) {
    circle(cr, -26, -30, 12);
    circle(cr, 26, -30, 12);
    fe(cr, colour("coral"), e);
    circle(cr, 0, 4, 38);
    fe(cr, fg, e);
    cairo_move_to(cr, 0, 4);
    cairo_line_to(cr, 0, -20);
    cairo_move_to(cr, 0, 4);
    cairo_line_to(cr, 16, 10);
    strokeOnly(cr, e, 5);
    circle(cr, 0, 4, 4);
    setSource(cr, e);
    cairo_fill(cr);
}

void bubbles(cairo_t* cr, const Colour& fg, const Colour& e) {
    roundedRect(cr, -40, 6, 50, 30, 12);
    fe(cr, colour("pink"), e);
    // Rows are x, y and radius. Fill and edge are partly transparent, so what lies beneath shows
    // through. The highlight scales with the radius: for the first bubble it is centred at (4.4,
    // -15.6) with radius 4.
    double b[4][3] = {{10, -10, 16}, {30, -30, 10}, {-14, -22, 12}, {34, 4, 8}};
    for (auto& p : b) {
        circle(cr, p[0], p[1], p[2]);
        fe(cr, fg.alpha(0.7), e.alpha(0.6), 3);
        circle(cr, p[0] - p[2] * 0.35, p[1] - p[2] * 0.35, p[2] * 0.25);
        setSource(cr, colour("white"));
        cairo_fill(cr);
    }
}

void oval(cairo_t* cr, double x, double y, double rx, double ry) {
    // Leaves the ellipse on the path in the caller's units, so several can be filled together.
    // Both radii must be non-zero, because a zero scale puts the context into an error state.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// A dog's head seen from the front: floppy ears, a pale snout and a dark nose.
void dog(cairo_t* cr, const Colour& fg, const Colour& e) {
    // Ears go under the head, which covers their inner sides; snout, nose, eyes and tongue follow
    // on top, the tongue last so that it overlaps the snout's lower edge at y 27.
    oval(cr, -32, -4, 12, 26);
    oval(cr, 32, -4, 12, 26);
    fe(cr, fg.shade(-0.35), e);
    circle(cr, 0, -4, 30);
    fe(cr, fg, e);
    oval(cr, 0, 14, 18, 13);
    fe(cr, colour("white"), e, 3);
    oval(cr, 0, 8, 7, 5);
    setSource(cr, e);
    cairo_fill(cr);
    circle(cr, -11, -12, 4);
    circle(cr, 11, -12, 4);
    setSource(cr, e);
    cairo_fill(cr);
    roundedRect(cr, -6, 22, 12, 14, 6);
    fe(cr, colour("pink"), e, 2.5);
}

// A sitting cat seen from the front: pointed ears, whiskers and a curled tail.
void cat(cairo_t* cr, const Colour& fg, const Colour& e) {
    oval(cr, 0, 22, 24, 20);
    fe(cr, fg, e);
    // Both ears and the strip between them form one shape; the head ellipse painted next covers
    // its lower part.
    cairo_move_to(cr, -26, -16);
    cairo_line_to(cr, -22, -44);
    cairo_line_to(cr, -6, -30);
    cairo_line_to(cr, 6, -30);
    cairo_line_to(cr, 22, -44);
    cairo_line_to(cr, 26, -16);
    cairo_close_path(cr);
    fe(cr, fg, e);
    oval(cr, 0, -14, 28, 22);
    fe(cr, fg, e);
    circle(cr, -10, -18, 3.5);
    circle(cr, 10, -18, 3.5);
    setSource(cr, e);
    cairo_fill(cr);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, side * 8, -8);
        cairo_line_to(cr, side * 30, -12);
        cairo_move_to(cr, side * 8, -5);
        cairo_line_to(cr, side * 30, -2);
    }
    cairo_set_line_width(cr, 2);
    setSource(cr, e);
    cairo_stroke(cr);
}

// A hair comb with its teeth.
void comb(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_save(cr);
    cairo_rotate(cr, -0.35);
    // Teeth are 8.5 apart and 5 wide, so the 2.5 outline leaves a gap of 1 between them. They
    // start at y -2 and the back, painted after them, covers their tops down to 2.
    for (int i = 0; i < 9; ++i) roundedRect(cr, -36 + i * 8.5, -2, 5, 26, 2.5);
    fe(cr, fg, e, 2.5);
    roundedRect(cr, -42, -18, 84, 20, 8);
    fe(cr, fg, e);
    cairo_restore(cr);
}

void teddy(cairo_t* cr, const Colour& fg, const Colour& e) {
    circle(cr, -22, -30, 11);
    circle(cr, 22, -30, 11);
    fe(cr, fg, e);
    circle(cr, 0, 22, 26);
    fe(cr, fg, e);
    circle(cr, 0, -14, 24);
    fe(cr, fg, e);
    cairo_save(cr);
    cairo_scale(cr, 1.3, 1);
    circle(cr, 0, -6, 8);
    cairo_restore(cr);
    fe(cr, fg.shade(0.4), e, 3);
    circle(cr, -9, -18, 3.5);
    circle(cr, 9, -18, 3.5);
    circle(cr, 0, -8, 3.5);
    setSource(cr, e);
    cairo_fill(cr);
}

void cloud(cairo_t* cr, const Colour& fg, const Colour& e) {
    // Three circles and a rounded bar run the same way round, so one fill merges them. The edge is
    // passed with alpha 0 because a stroke would follow every part's outline, also inside the
    // cloud.
    circle(cr, -22, 6, 20);
    circle(cr, 2, -8, 26);
    circle(cr, 26, 8, 18);
    roundedRect(cr, -40, 4, 82, 24, 12);
    fe(cr, fg, e.alpha(0));
    (void)e;
}

void kite(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_move_to(cr, 0, -44);
    cairo_line_to(cr, 30, -6);
    cairo_line_to(cr, 0, 24);
    cairo_line_to(cr, -30, -6);
    cairo_close_path(cr);
    fe(cr, fg, e);
    cairo_move_to(cr, 0, 24);
    cairo_curve_to(cr, 14, 34, -14, 40, 4, 48);
    strokeOnly(cr, e, 3);
    cairo_move_to(cr, 0, -44);
    cairo_line_to(cr, 0, 24);
    cairo_move_to(cr, -30, -6);
    cairo_line_to(cr, 30, -6);
    strokeOnly(cr, e.alpha(0.6), 3);
}

void boat(cairo_t* cr, const Colour& fg, const Colour& e) {
    cairo_move_to(cr, -42, 12);
    cairo_line_to(cr, 42, 12);
    cairo_line_to(cr, 28, 34);
    cairo_line_to(cr, -28, 34);
    cairo_close_path(cr);
    fe(cr, colour("wood"), e);
    cairo_move_to(cr, 2, 8);
    cairo_line_to(cr, 2, -44);
    cairo_line_to(cr, 34, 4);
    cairo_close_path(cr);
    fe(cr, fg, e);
    cairo_move_to(cr, -4, 8);
    cairo_line_to(cr, -4, -30);
    cairo_line_to(cr, -30, 4);
    cairo_close_path(cr);
    fe(cr, fg.shade(0.3), e);
}

void dragon(cairo_t* cr, const Colour& fg, const Colour& e) {
    // Four joined curves return to the start at (-40, 30), so the body is one outline; the darker
    // wing and the eye are laid over it.
    cairo_move_to(cr, -40, 30);
    cairo_curve_to(cr, -40, 0, -10, -6, 4, -14);
    cairo_curve_to(cr, 10, -34, 40, -34, 42, -14);
    cairo_curve_to(cr, 36, -4, 24, -6, 18, -2);
    cairo_curve_to(cr, 14, 20, 6, 32, -40, 30);
    cairo_close_path(cr);
    fe(cr, fg, e);
    cairo_move_to(cr, -16, 0);
    cairo_line_to(cr, -24, -28);
    cairo_line_to(cr, -2, -10);
    cairo_close_path(cr);
    fe(cr, fg.shade(-0.2), e, 3.5);
    circle(cr, 28, -20, 3.5);
    setSource(cr, e);
    cairo_fill(cr);
}

void info(cairo_t* cr, const Colour& fg, const Colour& e) { glyph(cr, "i", fg, e, 84, 2); }
void question(cairo_t* cr, const Colour& fg, const Colour& e) { glyph(cr, "?", fg, e, 84, 2); }
void back(cairo_t* cr, const Colour& fg, const Colour& e) {
    // The curve ends at (-16, -14), inside the arrow head drawn next, so no gap shows between
    // them.
    cairo_move_to(cr, 30, 30);
    cairo_curve_to(cr, 30, -8, 8, -14, -16, -14);
    fatLine(cr, fg, e, 11);
    cairo_move_to(cr, -36, -14);
    cairo_line_to(cr, -12, -36);
    cairo_line_to(cr, -12, 8);
    cairo_close_path(cr);
    fe(cr, fg, e);
}

void holdTap(cairo_t* cr, const Colour& fg, const Colour& e) {
    for (int i = 0; i < 3; ++i) {
        // Rings around (0, -30) with radii 10, 19 and 28 and alpha 0.75, 0.53 and 0.31, so the
        // outer ones fade. The hand follows on top at 0.72 size, its fingertip near y -20.6.
        circle(cr, 0, -30, 10 + i * 9);
        setSource(cr, colour("sun").alpha(0.75 - i * 0.22));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, 0, 14);
    cairo_scale(cr, 0.72, 0.72);
    hand(cr, fg, e);
    cairo_restore(cr);
}

}  // namespace

const std::map<std::string, IconFn>& icons() {
    // Built once on first use. Keys are the names drawIcon looks up and throws on when missing, so
    // renaming one breaks its users. The lambdas fix the extra flag of autoswipe and face, which
    // IconFn has no place for.
    static const std::map<std::string, IconFn> m = {
        {"house", house},
        {"question", question},
        {"info", info},
        {"speaker", speaker},
        {"speaker_off", speakerOff},
        {"pause", pause},
        {"play", play},
        {"replay", replay},
        {"chevron", chevron},
        {"bulb", bulb},
        {"hand", hand},
        {"palm", palm},
        {"book_listen", bookListen},
        {"book_read", bookRead},
        {"autoswipe_on", [](cairo_t* cr, const Colour& f, const Colour& e) { autoswipe(cr, f, e, true); }},
        {"autoswipe_off", [](cairo_t* cr, const Colour& f, const Colour& e) { autoswipe(cr, f, e, false); }},
        {"pages", pages},
        {"close", closeX},
        {"arrow_left", arrowLeft},
        {"arrow_right", arrowRight},
        {"star", star},
        {"heart", heart},
        {"mic", mic},
        {"gallery", gallery},
        {"palette", paletteIcon},
        {"cards", cards},
        {"basketball", basketball},
        {"avatar", avatar},
        {"face", [](cairo_t* cr, const Colour& f, const Colour& e) { face(cr, f, e, true); }},
        {"share", share},
        {"coins", coins},
        {"check", check},
        {"lock", lock},
        {"gift", gift},
        {"box", box},
        {"box_open", boxOpen},
        {"stopwatch", stopwatch},
        {"sparkles", sparkles},
        {"ring", ring},
        {"moon", moon},
        {"sun", sun},
        {"bird", bird},
        {"bed", bed},
        {"toothbrush", toothbrush},
        {"shirt", shirt},
        {"shoe", shoe},
        {"bowl", bowl},
        {"bus", bus},
        {"clock", clockIcon},
        {"bubbles", bubbles},
        {"teddy", teddy},
        {"dog", dog},
        {"cat", cat},
        {"comb", comb},
        {"cloud", cloud},
        {"kite", kite},
        {"boat", boat},
        {"dragon", dragon},
        {"back", back},
        {"hold", holdTap},
    };
    return m;
}

}  // namespace assetgen
