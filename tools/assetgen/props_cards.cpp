// The memory card game and the two game mode pickers: the twelve food cards and the card back with Mila,
// the stacked tiffin boxes (open and closed), their glow, the card table and the pickers' playroom, the
// help pages and the picker's three balls. Every drawing is made on a design box and scaled into its cell.
#include <cmath>
#include <string>

#include "draw.hpp"
#include "props.hpp"

namespace assetgen {

namespace {

// Builds cairo paths and paints them one shape at a time, later shapes covering earlier ones, so
// the order of calls inside each drawing decides what is in front. cardGameProps at the end maps
// kind names to the prop functions, which share one signature. Some of these call fitCell first
// and then work in design units; the glow works in cell units, and the two full-screen scenes
// ignore their cell and use 1280 x 720 coordinates. The foods are centred on the origin, so cards,
// help pages and the lunch box can place them by moving and scaling the context.
const Colour kInk = {0.23, 0.2, 0.35, 1};

// Takes a flat x, y, x, y list. The first pair is read without a check, so the list needs at least
// two numbers.
void poly(cairo_t* cr, std::initializer_list<double> xy) {
    auto it = xy.begin();
    cairo_new_sub_path(cr);
    cairo_move_to(cr, it[0], it[1]);
    // Testing i + 1 keeps the read of a y inside the list, so an odd number left at the end is
    // ignored. Six numbers give one move, lines at i = 2 and i = 4, and the closing edge.
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, it[i], it[i + 1]);
    cairo_close_path(cr);
}

// Fills the current path with a flat colour and the soft ink outline.
void ink(cairo_t* cr, const std::string& fill, double lw = 3) { fillFlat(cr, colour(fill), kInk, lw); }
// Taking a Colour lets a caller pass a see-through fill, as the card table's panel does at 0.85,
// while the outline keeps the full ink colour.
void ink(cairo_t* cr, const Colour& fill, double lw = 3) { fillFlat(cr, fill, kInk, lw); }

// A round bowl seen from the side, its rim from (-halfWidth, top) to (halfWidth, top) and its foot at y 38.
void bowl(cairo_t* cr, double halfWidth, double top, const std::string& fill) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -halfWidth, top);
    cairo_line_to(cr, halfWidth, top);
    // The control point grows with the bowl: 20 for the noodles' half width of 42, 22 for the
    // salad's 44. Both curves meet at (0, 38) with their controls at the same height, so the foot
    // is level there and has no corner.
    cairo_curve_to(cr, halfWidth - 2, 30, 20 + (halfWidth - 42), 38, 0, 38);
    cairo_curve_to(cr, -20 - (halfWidth - 42), 38, -halfWidth + 2, 30, -halfWidth, top);
    cairo_close_path(cr);
    ink(cr, fill);
}

// Strokes the whole current path and clears it, so callers can gather several separate lines and
// draw them with one call. Colour, width and round ends stay set on the context afterwards.
void strokeLine(cairo_t* cr, const Colour& c, double lw) {
    setSource(cr, c);
    cairo_set_line_width(cr, lw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Scales a drawing made on a w0 x h0 design box into the cell, centred and keeping its proportions.
void fitCell(cairo_t* cr, double x, double y, double w, double h, double w0, double h0) {
    // The smaller ratio wins, so the whole box fits. A 150 x 160 card in a 300 x 200 cell gets
    // min(2, 1.25) = 1.25 and becomes 187.5 x 200.
    const double s = std::min(w / w0, h / h0);
    // The move is in cell units, so it has to come before the scale. In that 300 x 200 cell the
    // card shifts right by (300 - 187.5) / 2 = 56.25. The new transform is left on the context: a
    // caller that draws anything else afterwards must save and restore around it.
    cairo_translate(cr, x + (w - w0 * s) / 2, y + (h - h0 * s) / 2);
    cairo_scale(cr, s, s);
}

// --- The foods, each drawn on a 100 x 100 box centred on (0, 0) ---

void biscuitsAndCookies(cairo_t* cr) {
    roundedRect(cr, -8, -18, 50, 50, 6);
    ink(cr, "#E8C07A");
    // A grid of nine holes. The column at x 4 ends up under the round cookie, which is painted
    // next and reaches x 14.
    for (double dx : {4.0, 17.0, 30.0})
        for (double dy : {-6.0, 7.0, 20.0}) {
            ellipsePath(cr, dx, dy, 2.2, 2.2);
            setSource(cr, colour("#B8834A"));
            cairo_fill(cr);
        }
    ellipsePath(cr, -16, 4, 30, 30);
    ink(cr, "#D9A066");
    const double chips[][2] = {{-26, -8}, {-10, -12}, {-20, 12}, {-4, 10}, {-14, 0}, {0, 24}, {-30, 20}};
    for (auto& c : chips) {
        ellipsePath(cr, c[0], c[1], 3.8, 3.2);
        setSource(cr, colour("#5B3A29"));
        cairo_fill(cr);
    }
}

void boiledEgg(cairo_t* cr) {
    // Two halves centred at -20 and 20 with a radius of 20 across, so they just touch at x 0.
    for (double cx : {-20.0, 20.0}) {
        ellipsePath(cr, cx, 4, 20, 27);
        ink(cr, "white");
        ellipsePath(cr, cx, 8, 10.5, 10.5);
        ink(cr, "#FFC93C", 2.5);
        ellipsePath(cr, cx - 3, 5, 3.5, 3);
        setSource(cr, colour("#FFE89A"));
        cairo_fill(cr);
    }
    // The shadow is painted last and see-through: it spans y 29 to 39 and the eggs end at 31, so
    // it slightly darkens their feet.
    ellipsePath(cr, 0, 34, 42, 5);
    setSource(cr, colour("black").alpha(0.12));
    cairo_fill(cr);
}

void burger(cairo_t* cr) {
    roundedRect(cr, -38, 18, 76, 16, 7);
    ink(cr, "#E8A04C");
    roundedRect(cr, -40, 2, 80, 16, 7);
    ink(cr, "#7A4A2A");
    // The filling is stacked from the bottom up. The cheese corners hang over the patty, and the
    // lettuce and top bun then cover the cheese's upper edge.
    poly(cr, {-40, 0, 40, 0, 30, 12, 18, 4, 6, 14, -8, 4, -20, 12, -40, 4});
    ink(cr, "#FFC93C", 2.5);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -44, -2);
    // Nine points 11 apart run from x -44 to 44, at y -3 for even i and 4 for odd i, which makes
    // the frilled edge. The straight top at -6 lines up with the underside of the bun.
    for (int i = 0; i <= 8; ++i) cairo_line_to(cr, -44 + i * 11, i % 2 ? 4 : -3);
    cairo_line_to(cr, 44, -6);
    cairo_line_to(cr, -44, -6);
    cairo_close_path(cr);
    ink(cr, "#6CC04A", 2.5);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -40, -6);
    // With both controls at y -44 the dome peaks three quarters of the way there, at -6 - 0.75 *
    // 38 = -34.5. The highest seed sits at -28, below that.
    cairo_curve_to(cr, -40, -44, 40, -44, 40, -6);
    cairo_close_path(cr);
    ink(cr, "#F2A950");
    const double seeds[][2] = {{-20, -22}, {-4, -28}, {12, -24}, {24, -14}, {-28, -12}, {4, -16}};
    for (auto& s : seeds) {
        ellipsePath(cr, s[0], s[1], 3, 1.8);
        setSource(cr, colour("#FFF4DC"));
        cairo_fill(cr);
    }
}

void cake(cairo_t* cr) {
    poly(cr, {-36, -6, 30, -20, 40, -6, -26, 8});
    ink(cr, "#FFF4DC", 2.5);
    roundedRect(cr, -36, -6, 76, 40, 4);
    ink(cr, "#FFB6CB");
    // The stripes are inset by 1.5, half the cake's outline width of 3, so they meet the line's
    // inner edge without painting over it.
    cairo_rectangle(cr, -34.5, 8, 73, 6);
    setSource(cr, colour("#FFF4DC"));
    cairo_fill(cr);
    cairo_rectangle(cr, -34.5, 22, 73, 5);
    setSource(cr, colour("#E8508A").alpha(0.6));
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -36, -6);
    cairo_line_to(cr, 40, -6);
    cairo_line_to(cr, 40, 2);
    // The drips run from right to left in steps of 12.6, ending at 40 - 6 * 12.6 = -35.6. Closing
    // the path then joins them to the left corner at (-36, -6).
    for (int i = 0; i <= 6; ++i) cairo_line_to(cr, 40 - i * 12.6, i % 2 ? 6 : 0);
    cairo_close_path(cr);
    ink(cr, "white", 2.5);
    ellipsePath(cr, 4, -20, 8, 8);
    ink(cr, "#E84545", 2.5);
    cairo_move_to(cr, 6, -27);
    cairo_curve_to(cr, 8, -34, 14, -38, 18, -38);
    strokeLine(cr, colour("#3FAE5A"), 2.5);
    ellipsePath(cr, 1, -22, 2.2, 2);
    setSource(cr, colour("white").alpha(0.8));
    cairo_fill(cr);
}

void fruits(cairo_t* cr) {
    // Grapes behind, the banana across, the apple in front.
    const double grapes[][2] = {{20, -22}, {30, -18}, {24, -10}, {34, -6}, {16, -4}, {26, 2}, {30, 12}};
    for (auto& g : grapes) {
        ellipsePath(cr, g[0], g[1], 7, 7);
        ink(cr, "#9B6BD6", 2);
    }
    cairo_move_to(cr, 22, -30);
    cairo_line_to(cr, 26, -38);
    strokeLine(cr, colour("#7A4A2A"), 3);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -40, -12);
    cairo_curve_to(cr, -30, 20, 20, 26, 40, 6);
    // The return curve is shallower than the outgoing one, which leaves the crescent between them.
    // The short closing edge makes the blunt tip.
    cairo_curve_to(cr, 26, 14, -22, 10, -34, -16);
    cairo_close_path(cr);
    ink(cr, "#FFD93C", 2.5);
    ellipsePath(cr, -14, 16, 20, 19);
    ink(cr, "#E84545");
    ellipsePath(cr, -20, 10, 4, 6);
    setSource(cr, colour("white").alpha(0.55));
    cairo_fill(cr);
    cairo_move_to(cr, -14, -2);
    cairo_line_to(cr, -12, -10);
    strokeLine(cr, colour("#7A4A2A"), 3);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -12, -8);
    cairo_curve_to(cr, -6, -16, 4, -14, 4, -10);
    // This curve ends where the leaf began, at (-12, -8), so the shape is complete without closing
    // the path.
    cairo_curve_to(cr, -2, -6, -8, -6, -12, -8);
    ink(cr, "#3FAE5A", 2);
}

void mufins(cairo_t* cr) {
    poly(cr, {-30, 0, 30, 0, 22, 38, -22, 38});
    ink(cr, "#7EC8F0");
    // The pleats spread towards the top like the paper cup: the outer ones go from x 18 at the
    // foot to 22.5 at the rim. All four collect in one path for the single stroke after the loop.
    for (double x : {-18.0, -6.0, 6.0, 18.0}) {
        cairo_move_to(cr, x * 1.25, 2);
        cairo_line_to(cr, x, 36);
    }
    strokeLine(cr, colour("#3E8ED8").alpha(0.7), 2);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -36, 2);
    cairo_curve_to(cr, -44, -22, -22, -40, 0, -38);
    cairo_curve_to(cr, 22, -40, 44, -22, 36, 2);
    cairo_close_path(cr);
    ink(cr, "#B8743A");
    const double berries[][2] = {{-16, -18}, {4, -26}, {18, -12}, {-4, -8}, {-24, -4}};
    for (auto& b : berries) {
        ellipsePath(cr, b[0], b[1], 4.5, 4.5);
        ink(cr, "#4B5BC8", 1.5);
    }
}

void noodles(cairo_t* cr) {
    cairo_move_to(cr, 18, -40);
    cairo_line_to(cr, -6, 4);
    cairo_move_to(cr, 30, -36);
    cairo_line_to(cr, 4, 6);
    strokeLine(cr, colour("#8A5A36"), 4);
    // Strands stand at x -22, -12, -2, 8 and 18, with controls on opposite sides to give each an S
    // bend. They go over the chopsticks, and the bowl painted afterwards hides their lower ends.
    for (int i = 0; i < 5; ++i) {
        const double x = -22 + i * 10;
        cairo_move_to(cr, x, 4);
        cairo_curve_to(cr, x - 8, -8, x + 8, -16, x, -24);
    }
    strokeLine(cr, colour("#F2C94C"), 4);
    bowl(cr, 42, 0, "#FF6F61");
    for (double x : {-24.0, 0.0, 24.0}) {
        ellipsePath(cr, x, 18, 4, 4);
        setSource(cr, colour("white").alpha(0.8));
        cairo_fill(cr);
    }
    // Must follow the bowl: this noodle-coloured ellipse has the bowl's half width of 42 and
    // covers its straight rim, so the bowl looks full.
    ellipsePath(cr, 0, 0, 42, 6);
    ink(cr, "#F2C94C", 2.5);
}

void panCake(cairo_t* cr) {
    ellipsePath(cr, 0, 32, 44, 8);
    ink(cr, "white", 2.5);
    for (int i = 0; i < 3; ++i) {
        // Counts upwards from the plate: y is 22, 9 and -4. Each pancake is 16 high but only 13
        // above the last, so it overlaps the one below by 3.
        const double y = 22 - i * 13;
        roundedRect(cr, -36, y - 8, 72, 16, 8);
        ink(cr, "#E8A04C", 2.5);
    }
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -30, -16);
    cairo_curve_to(cr, -20, -24, 20, -24, 30, -16);
    cairo_line_to(cr, 30, -10);
    cairo_curve_to(cr, 24, -4, 20, 6, 16, 8);
    cairo_curve_to(cr, 14, 2, 12, -6, 6, -8);
    cairo_curve_to(cr, 0, -4, -6, 2, -10, 0);
    cairo_curve_to(cr, -14, -6, -24, -6, -30, -10);
    cairo_close_path(cr);
    ink(cr, "#C0641E", 2.5);
    roundedRect(cr, -8, -30, 16, 10, 3);
    ink(cr, "#FFF09A", 2);
}

void pasta(cairo_t* cr) {
    ellipsePath(cr, 0, 14, 46, 22);
    ink(cr, "white");
    ellipsePath(cr, 0, 14, 36, 16);
    setSource(cr, colour("#7EC8F0").alpha(0.35));
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i) {
        // Without a new sub-path cairo would join each arc to the end of the previous one with a
        // straight line.
        cairo_new_sub_path(cr);
        // i % 3 picks the column and the whole-number i / 3 the row: i = 4 is centred at (0, 8)
        // with radius 22. Angles grow clockwise here because y points down, so 0.9 to 2.1 pi
        // passes over the top.
        cairo_arc(cr, -6 + (i % 3) * 6, 4 + (i / 3) * 4, 10 + i * 3, M_PI * 0.9, M_PI * 2.1);
    }
    strokeLine(cr, colour("#F2C94C"), 3.5);
    ellipsePath(cr, 0, 2, 18, 8);
    setSource(cr, colour("#E84545").alpha(0.9));
    cairo_fill(cr);
    for (double x : {-10.0, 10.0}) {
        ellipsePath(cr, x, -2, 8, 8);
        ink(cr, "#8A4A2A", 2);
    }
    ellipsePath(cr, 2, -10, 5, 2.5);
    ink(cr, "#3FAE5A", 1.5);
}

void pizza(cairo_t* cr) {
    poly(cr, {-36, -30, 36, -30, 0, 40});
    ink(cr, "#FFC93C");
    roundedRect(cr, -40, -40, 80, 14, 7);
    ink(cr, "#D9903C");
    const double pepperoni[][2] = {{-16, -14}, {12, -16}, {-2, 4}, {4, 22}};
    for (auto& p : pepperoni) {
        ellipsePath(cr, p[0], p[1], 7, 7);
        ink(cr, "#E84545", 2);
    }
    const double herbs[][2] = {{-24, -22}, {22, -4}, {-8, 12}, {14, 8}};
    for (auto& h : herbs) {
        ellipsePath(cr, h[0], h[1], 3, 1.6);
        setSource(cr, colour("#3FAE5A"));
        cairo_fill(cr);
    }
}

void sandwich(cairo_t* cr) {
    poly(cr, {-40, 30, 40, 30, -34, -36});
    ink(cr, "#F2C58A");
    poly(cr, {-36, 22, 30, 22, -31, -26});
    setSource(cr, colour("#FFF4DC"));
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -44, 32);
    for (int i = 0; i <= 8; ++i) cairo_line_to(cr, -44 + i * 11, i % 2 ? 40 : 33);
    cairo_line_to(cr, 44, 32);
    cairo_close_path(cr);
    ink(cr, "#6CC04A", 2.5);
    // The tomato starts at y 38 and hides the tips of the lettuce, which reach 40. The lower bread
    // starts at 44 and covers the tomato's last unit in the same way.
    roundedRect(cr, -42, 38, 84, 7, 3);
    ink(cr, "#E84545", 2.5);
    roundedRect(cr, -40, 44, 80, 7, 3);
    ink(cr, "#F2C58A", 2.5);
}

void vegSalad(cairo_t* cr) {
    // Each row is x, y and a tilt in degrees, so the leaves fan out to both sides.
    const double leaves[][3] = {{-24, -6, -20}, {0, -12, 0}, {24, -6, 20}, {-12, -16, -10}, {12, -16, 10}};
    for (auto& l : leaves) {
        // Saved and restored per leaf, otherwise each move and turn would add to those of the
        // leaves before it.
        cairo_save(cr);
        cairo_translate(cr, l[0], l[1]);
        cairo_rotate(cr, l[2] * M_PI / 180);
        ellipsePath(cr, 0, 0, 11, 17);
        ink(cr, "#6CC04A", 2.5);
        cairo_restore(cr);
    }
    for (double x : {-14.0, 16.0}) {
        ellipsePath(cr, x, -4, 8, 8);
        ink(cr, "#E84545", 2);
    }
    ellipsePath(cr, 2, -2, 7, 7);
    ink(cr, "#A8E6CF", 2);
    ellipsePath(cr, 2, -2, 3, 3);
    setSource(cr, colour("#3FAE5A"));
    cairo_fill(cr);
    cairo_move_to(cr, -28, -18);
    cairo_line_to(cr, -20, -30);
    strokeLine(cr, colour("#FF9A3C"), 5);
    // Painted over the vegetables to hide their lower parts: the leaves reach below the rim at y
    // 2.
    bowl(cr, 44, 2, "#2EC4B6");
    cairo_move_to(cr, -30, 16);
    cairo_curve_to(cr, -10, 24, 10, 24, 30, 16);
    strokeLine(cr, colour("white").alpha(0.7), 3);
}

using FoodFn = void (*)(cairo_t*);
// The keys are the exact, case-sensitive values a card's food field may have, so their spelling
// must match the descriptions that use them. The table is built on the first call and lives until
// the program ends.
const std::map<std::string, FoodFn>& foods() {
    static const std::map<std::string, FoodFn> m = {
        {"biscuitsAndCookies", biscuitsAndCookies}, {"boiledEgg", boiledEgg}, {"burger", burger},
        {"cake", cake},   {"fruits", fruits},     {"mufins", mufins},     {"noodles", noodles},
        {"panCake", panCake}, {"pasta", pasta},   {"pizza", pizza},       {"sandwich", sandwich},
        {"vegSalad", vegSalad},
    };
    return m;
}

// A playing card on a 150 x 160 box: soft shadow, coloured border, light face.
void cardShape(cairo_t* cr, const Colour& border, const Colour& face) {
    roundedRect(cr, 8, 8, 134, 144, 16);
    softShadow(cr, 0, 3, 4);
    roundedRect(cr, 8, 8, 134, 144, 16);
    fillFlat(cr, border, kInk, 3);
    roundedRect(cr, 17, 17, 116, 126, 11);
    // A clear outline of width 0 leaves the face without an ink line of its own. It sits 9 units
    // inside the border on each side, and that gap is the coloured frame.
    fillFlat(cr, face, kInk.alpha(0), 0);
}

void foodCard(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    // Looked up before anything is drawn, so an unknown name throws with the picture still
    // untouched.
    auto it = foods().find(f.get("food"));
    if (it == foods().end()) throw DescError("unknown food '" + f.get("food") + "'");
    fitCell(cr, x, y, w, h, 150, 160);
    cardShape(cr, colour("#FFCB3D"), colour("#FFFDF6"));
    cairo_save(cr);
    // (75, 80) is the middle of the card. At 1.1 a 100-unit food box takes 110 units, which fits
    // the 116 x 126 face.
    cairo_translate(cr, 75, 80);
    cairo_scale(cr, 1.1, 1.1);
    it->second(cr);
    cairo_restore(cr);
}

// Mila's face, as on her page pictures, on a 100-unit box centred on (0, 0).
void milaFace(cairo_t* cr) {
    const Colour hair = colour("#E8743B"), skin = colour("#F8CFA8");
    // s mirrors one side to the other. The bunches and bobbles come before the face so that it
    // covers their inner edges.
    for (double s : {-1.0, 1.0}) {
        ellipsePath(cr, 38 * s, 6, 12, 16);
        ink(cr, hair);
        ellipsePath(cr, 34 * s, -12, 6, 6);
        ink(cr, "#E8508A", 2.4);
    }
    ellipsePath(cr, 0, 4, 34, 34);
    ink(cr, skin);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -34, 2);
    cairo_curve_to(cr, -36, -30, -14, -38, 0, -38);
    cairo_curve_to(cr, 14, -38, 36, -30, 34, 2);
    // The fringe runs back along the forehead and dips to a parting at (0, -8). It has to be
    // painted after the face to lie over it.
    cairo_curve_to(cr, 24, -14, 10, -16, 0, -8);
    cairo_curve_to(cr, -10, -16, -24, -14, -34, 2);
    cairo_close_path(cr);
    ink(cr, hair);
    for (double s : {-1.0, 1.0}) {
        ellipsePath(cr, 12 * s, 4, 3.5, 4.5);
        setSource(cr, kInk);
        cairo_fill(cr);
        // The +1 is not multiplied by s, so both glints sit on the same side of their eyes, as if
        // lit from one direction.
        ellipsePath(cr, 12 * s + 1, 2.5, 1.5, 1.5);
        setSource(cr, colour("white"));
        cairo_fill(cr);
        ellipsePath(cr, 20 * s, 14, 5, 3);
        setSource(cr, colour("#FF8A80").alpha(0.65));
        cairo_fill(cr);
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 12, 9, M_PI * 0.15, M_PI * 0.85);
    strokeLine(cr, kInk, 3);
}

// Reads no fields, which is why helpPage can pass an empty set.
void cardBack(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    fitCell(cr, x, y, w, h, 150, 160);
    cardShape(cr, colour("#E8508A"), colour("#FFB6CB"));
    // Hearts go at x 38, 75 and 112 and at y 36, 66, 96 and 126. The disc painted next covers the
    // two in the middle of the centre column.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) drawIcon(cr, "heart", 38 + c * 37, 36 + r * 30, 14, colour("white").alpha(0.6), colour("white").alpha(0));
    ellipsePath(cr, 75, 82, 44, 44);
    ink(cr, "#FFFDF6", 3);
    cairo_save(cr);
    cairo_translate(cr, 75, 84);
    cairo_scale(cr, 0.95, 0.95);
    milaFace(cr);
    cairo_restore(cr);
}

// A stacked tiffin box of three round tiers on a 200 x 200 box; the lid is either on or lifted to the side
// with food showing in the top tier.
void tiffinDrawing(cairo_t* cr, const Colour& band, bool open, bool withFood) {
    const Colour steel = colour("#D8DEEA"), steelDark = colour("#AEB6C8");
    ellipsePath(cr, 100, 186, 70, 9);
    setSource(cr, colour("black").alpha(0.14));
    cairo_fill(cr);
    // The side clips and the carry frame.
    for (double s : {-1.0, 1.0}) {
        // The clips span x 29 to 39 and 161 to 171, just outside the tiers, which run from 40 to
        // 160.
        roundedRect(cr, 100 + 66 * s - 5, 70, 10, 112, 5);
        ink(cr, steelDark, 2.5);
    }
    // Works from the bottom tier (top at 152) to the top one (84). Tiers are 34 high and 34 apart,
    // so they meet exactly, and each upper outline lies over the tier below.
    for (int t = 2; t >= 0; --t) {
        const double top = 84 + t * 34;
        roundedRect(cr, 40, top, 120, 34, 10);
        ink(cr, steel);
        cairo_rectangle(cr, 41.5, top + 12, 117, 10);
        setSource(cr, band);
        cairo_fill(cr);
        cairo_move_to(cr, 50, top + 5);
        cairo_line_to(cr, 70, top + 5);
        strokeLine(cr, colour("white").alpha(0.8), 3);
    }
    if (open) {
        // The food goes in before the dark opening is drawn, so the ellipse covers its lower part
        // and it seems to stand inside the box.
        if (withFood) {
            cairo_save(cr);
            cairo_translate(cr, 100, 76);
            cairo_scale(cr, 0.42, 0.42);
            // The inner save undoes the burger's shift before the fruits are placed, while the
            // 0.42 scale stays in force for both. The shifts shrink too: -50 moves the burger only
            // 21 units.
            cairo_save(cr);
            cairo_translate(cr, -50, 0);
            burger(cr);
            cairo_restore(cr);
            cairo_save(cr);
            cairo_translate(cr, 52, 2);
            fruits(cr);
            cairo_restore(cr);
            cairo_restore(cr);
        }
        ellipsePath(cr, 100, 86, 60, 9);
        ink(cr, steelDark.shade(-0.2), 2.5);
        // The lid, lifted and leaning on the right.
        cairo_save(cr);
        cairo_translate(cr, 146, 60);
        cairo_rotate(cr, 0.5);
        roundedRect(cr, -50, -10, 100, 22, 10);
        ink(cr, steel);
        ellipsePath(cr, 0, -12, 12, 6);
        ink(cr, band, 2.5);
        cairo_restore(cr);
    } else {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 38, 86);
        // The lid overhangs the tiers by 2 on each side. Its curve peaks at 86 - 0.75 * 26 = 66.5,
        // so the knob centred at 64 sits on the crown.
        cairo_curve_to(cr, 40, 60, 160, 60, 162, 86);
        cairo_close_path(cr);
        ink(cr, steel);
        ellipsePath(cr, 100, 64, 12, 6);
        ink(cr, band, 2.5);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 100, 70, 40, M_PI * 1.1, M_PI * 1.9);
        strokeLine(cr, steelDark.shade(-0.2), 6);
    }
}

void tiffin(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int frame, int) {
    // The box is open on one frame, the one whose index equals openframe, and closed on the
    // others. Without the field that is frame 0. The cast drops any fraction, so 1.9 counts as 1.
    const bool open = frame == static_cast<int>(f.num("openframe", 0));
    fitCell(cr, x, y, w, h, 200, 200);
    tiffinDrawing(cr, colour(f.get("band", "coral")), open, f.get("food", "no") == "yes");
}

void tiffinGlow(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    const Colour c = colour(f.get("fill", "sun"));
    // The radius is half the shorter side: a 200 x 100 cell gets a circle of radius 50 in its
    // middle.
    cairo_pattern_t* g = cairo_pattern_create_radial(x + w / 2, y + h / 2, 0, x + w / 2, y + h / 2, std::min(w, h) / 2);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.55, c.r, c.g, c.b, 0.55);
    // The last stop has to stay fully clear. cairo_paint covers everything within the clip, not
    // just this cell, and cairo extends the last stop's colour beyond the radius.
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// Bunting along the top edge of a 1280-wide picture, hung from a peg at `fromX` so that the corner where
// the control bar's Home button sits stays clear.
void bunting(cairo_t* cr, double y, double fromX) {
    const double span = 1280 - fromX;
    cairo_move_to(cr, fromX, y);
    cairo_curve_to(cr, fromX + span / 4, y + 40, fromX + span * 3 / 4, y + 40, 1280, y);
    strokeLine(cr, kInk, 3);
    ellipsePath(cr, fromX, y, 7, 7);
    ink(cr, "#C98E55", 2.5);
    const char* flags[] = {"#FF6F61", "#FFCB3D", "#3FAE5A", "#3E8ED8", "#9B6BD6"};
    // From a peg at 110 the span is 1170, so 1170 / 80 gives 14 flags, and the step widens to
    // about 83.6 to fill the line evenly. A span under 80 gives no flags.
    const int count = static_cast<int>(span / 80);
    const double step = span / count;
    for (int i = 0; i < count; ++i) {
        // The flags hang on the cubic's curve: its height at t is 3t(1-t) of the 40 drop.
        const double fx = fromX + step / 2 + i * step, t = (fx - fromX) / span, fy = y + 40 * 3 * t * (1 - t);
        // The string sags by up to 30 units, three quarters of the 40, so with y at 8 the tips of
        // the middle flags reach about 78.
        poly(cr, {fx - 22, fy, fx + 22, fy, fx, fy + 40});
        ink(cr, flags[i % 5], 2.5);
    }
}

// The pickers' playroom: a sunny wall with bunting, a title, three wooden signs under the choices and a
// floor for the balls to bounce on.
void pickerRoom(cairo_t* cr, const Fields& f, double, double, double, double, int, int) {
    cairo_rectangle(cr, 0, 0, 1280, 720);
    // The gradient ends at 600 because the floor begins there and covers the rest of the wall.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 600);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.82, 0.93, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.95, 0.98, 1.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (int i = 0; i < 9; ++i) {
        ellipsePath(cr, 80 + i * 150, 250 + (i % 2) * 120, 30, 30);
        setSource(cr, colour("white").alpha(0.45));
        cairo_fill(cr);
    }
    bunting(cr, 8, 110);
    cairo_rectangle(cr, 0, 600, 1280, 120);
    ink(cr, "#D9A066", 3);
    // The board lines lean 40 units to the left, so they must start beyond the right edge to fill
    // that corner: i = 14 begins at x 1290 and ends at 1250.
    for (int i = 0; i < 16; ++i) {
        cairo_move_to(cr, i * 90 + 30, 604);
        cairo_line_to(cr, i * 90 - 10, 720);
    }
    strokeLine(cr, colour("#B8834A").alpha(0.5), 2);
    TextStyle title{.font = "chinacat", .size = 56, .fill = colour("#FFCB3D"), .outline = kInk, .outlineWidth = 6, .shadow = true};
    drawText(cr, f.get("title", "Choose a level!"), 640, 110, title);
    const char* names[] = {"Easy", "Medium", "Hard"};
    const char* fills[] = {"#3FAE5A", "#FF9A3C", "#E8508A"};
    // The signs stand 422.5 apart around the middle of the picture. Names, fills and positions are
    // matched by index, so the three arrays must keep the same order and length.
    const double xs[] = {212.5, 640, 1062.5};
    for (int i = 0; i < 3; ++i) {
        roundedRect(cr, xs[i] - 95, 518, 190, 56, 20);
        softShadow(cr, 0, 3, 4);
        roundedRect(cr, xs[i] - 95, 518, 190, 56, 20);
        ink(cr, fills[i], 3);
        TextStyle st{.font = "chinacat", .size = 34, .fill = colour("white"), .outline = kInk, .outlineWidth = 4};
        drawText(cr, names[i], xs[i], 546, st);
    }
}

// The card game's table: a checked cloth, the plate under the level counter at the top and the mat where the
// tiffin box stands.
void cardTable(cairo_t* cr, const Fields&, double, double, double, double, int, int) {
    cairo_rectangle(cr, 0, 0, 1280, 720);
    setSource(cr, colour("#FFF1E0"));
    cairo_fill(cr);
    // The whole-number division gives 21, and one more makes 22 stripes. The last covers x 1260 to
    // 1290, so the pattern reaches the right edge.
    for (int i = 0; i < 1280 / 60 + 1; ++i) {
        cairo_rectangle(cr, i * 60, 0, 30, 720);
        setSource(cr, colour("#FF8F80").alpha(0.28));
        cairo_fill(cr);
    }
    // The rows are see-through like the columns, so where they cross the colour builds up to 1 -
    // 0.72 * 0.72, about 48 percent. That gives the cloth its darker squares.
    for (int j = 0; j < 720 / 60 + 1; ++j) {
        cairo_rectangle(cr, 0, j * 60, 1280, 30);
        setSource(cr, colour("#FF8F80").alpha(0.28));
        cairo_fill(cr);
    }
    roundedRect(cr, 370, 100, 680, 540, 40);
    softShadow(cr, 0, 4, 6);
    roundedRect(cr, 370, 100, 680, 540, 40);
    ink(cr, colour("#FFFDF6").alpha(0.85), 3);
    ellipsePath(cr, 225, 520, 150, 46);
    ink(cr, "#A8E6CF", 3);
    roundedRect(cr, 530, 4, 220, 54, 27);
    ink(cr, "#3E8ED8", 3);
}

// The two help pages on a 800 x 520 box: how a card is turned, and what a pair does.
void helpPage(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    fitCell(cr, x, y, w, h, 800, 520);
    roundedRect(cr, 10, 10, 780, 500, 36);
    softShadow(cr, 0, 4, 6);
    roundedRect(cr, 10, 10, 780, 500, 36);
    ink(cr, "#FFFDF6", 4);
    roundedRect(cr, 22, 22, 756, 476, 28);
    // The fill has no opacity, so this adds just a pink line inside the sheet's edge.
    fillFlat(cr, colour("#FFB6CB").alpha(0), colour("#FFB6CB"), 3);
    // Anything other than "2" shows the first page.
    const bool second = f.get("page", "1") == "2";
    TextStyle title{.font = "chinacat", .size = 44, .fill = colour("#FF6F61"), .outline = colour("white"), .outlineWidth = 5};
    TextStyle note{.font = "andika", .size = 26, .fill = kInk};
    auto faceDown = [cr](double cx, double cy) {
        cairo_save(cr);
        // At 0.8 a 150 x 160 card measures 120 x 128, so moving back by 60 and 64 puts its middle
        // at (cx, cy).
        cairo_translate(cr, cx - 60, cy - 64);
        cairo_scale(cr, 0.8, 0.8);
        cardBack(cr, Fields(), 0, 0, 150, 160, 0, 1);
        cairo_restore(cr);
    };
    // Repeats foodCard's placing but takes the drawing function itself, so no name is looked up
    // and there is nothing to throw.
    auto faceUp = [cr](double cx, double cy, void (*food)(cairo_t*)) {
        cairo_save(cr);
        cairo_translate(cr, cx - 60, cy - 64);
        cairo_scale(cr, 0.8, 0.8);
        cardShape(cr, colour("#FFCB3D"), colour("#FFFDF6"));
        cairo_translate(cr, 75, 80);
        cairo_scale(cr, 1.1, 1.1);
        food(cr);
        cairo_restore(cr);
    };
    if (!second) {
        drawText(cr, "Tap a card to turn it over", 400, 70, title);
        faceDown(170, 250);
        faceDown(320, 250);
        faceUp(470, 250, pizza);
        faceUp(680, 250, burger);
        drawText(cr, "Tap here to go on", 400, 450, note);
    } else {
        drawText(cr, "Find two the same!", 400, 70, title);
        faceUp(200, 250, pizza);
        faceUp(360, 250, pizza);
        cairo_move_to(cr, 440, 250);
        cairo_line_to(cr, 520, 250);
        strokeLine(cr, colour("#3FAE5A"), 8);
        // Drawn after the shaft so that the arrowhead covers its round end, which sticks out 4
        // units past x 520.
        poly(cr, {520, 232, 552, 250, 520, 268});
        ink(cr, "#3FAE5A", 3);
        cairo_save(cr);
        // The box is drawn at its own 200-unit size, from x 560 to 760, just clear of the arrow's
        // tip at 552.
        cairo_translate(cr, 560, 140);
        tiffinDrawing(cr, colour("#FF6F61"), true, false);
        cairo_restore(cr);
        drawText(cr, "They hop into the lunch box", 400, 450, note);
    }
}

// The basketball picker's balls on a 200 x 200 box, each in its own colours.
void pickerBall(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    fitCell(cr, x, y, w, h, 200, 200);
    const Colour fill = colour(f.get("fill", "orange"));
    ellipsePath(cr, 100, 100, 94, 94);
    fillSoft(cr, fill, 0, true);
    ellipsePath(cr, 100, 100, 94, 94);
    strokeLine(cr, kInk, 4);
    cairo_move_to(cr, 6, 100);
    cairo_line_to(cr, 194, 100);
    cairo_move_to(cr, 100, 6);
    cairo_line_to(cr, 100, 194);
    cairo_new_sub_path(cr);
    // The side seam bulges to x 76, and its ends at about (36, 42) and (36, 158) stay inside the
    // ball's edge.
    cairo_arc(cr, 14, 100, 62, -M_PI / 2.6, M_PI / 2.6);
    cairo_new_sub_path(cr);
    // The mirrored seam has to run with falling angles to pass through pi, its left side at x 124.
    // A plain cairo_arc between these angles would go the long way round, outside the ball.
    cairo_arc_negative(cr, 186, 100, 62, M_PI + M_PI / 2.6, M_PI - M_PI / 2.6);
    strokeLine(cr, kInk, 4);
    const int dots = static_cast<int>(f.num("stars", 1));
    // Dividing by 2.0 keeps the half step that centres an even number of stars: two go at x 80 and
    // 120, three at 60, 100 and 140. Zero or less draws none.
    for (int i = 0; i < dots; ++i) drawIcon(cr, "star", 100 + (i - (dots - 1) / 2.0) * 40, 150, 36, colour("#FFF09A"), kInk);
}

}  // namespace

// The functions above are local to this source file, so the table is the way in from outside. A
// new prop needs the same parameter list and an entry here. Like the food table, it is built once
// and returned by reference.
const PropKinds& cardGameProps() {
    static const PropKinds kinds = {
        {"foodcard", foodCard},     {"cardback", cardBack}, {"tiffin", tiffin},       {"tiffinglow", tiffinGlow},
        {"pickerroom", pickerRoom}, {"cardtable", cardTable}, {"helppage", helpPage}, {"pickerball", pickerBall},
    };
    return kinds;
}

}  // namespace assetgen
