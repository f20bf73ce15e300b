// The gallery's pictures: the eleven story templates as line art that a child colours in (and their framed
// thumbnails), standing children for the stamps, and the art editor's wooden tool board with its paint
// swatches, tools and highlight.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "draw.hpp"
#include "props.hpp"
#include "util.hpp"

namespace assetgen {

namespace {

// The one dark outline colour of the file: Pen, the icons, the eyes and the smiles share it, so a
// change here shows in the scenes, the stamps and the tool buttons at once.
const Colour kInk = {0.16, 0.14, 0.22, 1};
const Colour kWood = {0.72, 0.5, 0.3, 1};

// Only adds to the path; the caller fills or strokes it. The new sub-path keeps cairo from drawing
// a line from the last point to the circle, so several circles can be gathered and painted in one
// go, as the eyes are.
void circlePath(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

// Maps a drawing of w0 by h0 units onto the box. The two axes scale separately, so a box of other
// proportions stretches the picture, and line widths scale too. The matrix of cr stays changed:
// whoever calls this must save and restore around it if more is to be drawn in the old units. w0
// and h0 must not be zero.
void fitInto(cairo_t* cr, double x, double y, double w, double h, double w0, double h0) {
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / w0, h / h0);
}

// Line art: white inside, a soft ink outline, so that every area can be coloured in.
struct Pen {
    // Borrowed, not owned: the context must outlive the pen.
    cairo_t* cr;
    bool line;     // line art (white fills) or coloured
    double width;  // outline width
    // Callers pass the real colour in both modes and the choice is made here, so a scene needs no
    // branches of its own. They begin the next outline straight afterwards, so the path has to be
    // used up by this call.
    void shape(const Colour& c) const { fillFlat(cr, line ? colour("white") : c, kInk, width); }
    // For open lines that must not be filled. cairo_stroke empties the path, but the width and the
    // round caps and joins stay set on cr.
    void stroke() const {
        setSource(cr, kInk);
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
};

// Fills the rectangle, then draws wavy lines from top to bottom. The waves swing 2.5 units either
// way and may pass the lower edge, so a caller with a shaped outline has to clip first. The seed
// is a copy, so the same argument gives the same grain again.
void woodGrain(cairo_t* cr, double x, double y, double w, double h, const Colour& base, unsigned seed) {
    cairo_rectangle(cr, x, y, w, h);
    setSource(cr, base);
    cairo_fill(cr);
    // A small generator of its own, so the picture is the same on every run and in every thread.
    auto next = [&seed] {
        // Unsigned arithmetic wraps around by definition, so the overflow here is intended.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % 8;
    };
    for (double gy = y + 6; gy < y + h; gy += 9 + next()) {
        cairo_move_to(cr, x, gy);
        for (double gx = x; gx <= x + w; gx += 40)
            cairo_line_to(cr, gx, gy + std::sin(gx * 0.013 + gy) * 2.5);
        setSource(cr, base.shade(-0.12).alpha(0.5));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

// ---- children, standing, seen from the front ----

void kid(const Pen& p, double cx, double feetY, double s, bool mila, double armUp) {
    cairo_t* cr = p.cr;
    cairo_save(cr);
    cairo_translate(cr, cx, feetY);
    cairo_scale(cr, s, s);
    // The scale above would thicken the lines too, so the width is divided by s first: 5 at s =
    // 1.25 becomes 4 units, which is drawn as 5 again. Children of different sizes thus keep the
    // same outline as the scenery.
    Pen q{cr, p.line, p.width / s};
    const Colour hair = mila ? colour("#E8743B") : colour("#7A4A2A");
    const Colour top = mila ? colour("#F59AC0") : colour("#5FA8E8");
    const Colour legs = mila ? colour("#8E6FD8") : colour("#3D5A99");
    // Legs and shoes.
    for (int side = -1; side <= 1; side += 2) {
        // The legs start at -70, while both kinds of clothing end at -66 and are painted later, so
        // the tops of the legs are tucked 4 units under the hem.
        roundedRect(cr, side * 14 - 9, -70, 18, 62, 7);
        q.shape(legs);
        ellipsePath(cr, side * 17, -8, 16, 9);
        q.shape(colour("coral"));
    }
    // Arms: one may wave up.
    for (int side = -1; side <= 1; side += 2) {
        const double up = side > 0 ? armUp : 0;
        // Each arm is built from its shoulder as the origin, so that the turn pivots there.
        // Without the save and restore the second arm would inherit the first one's position and
        // angle.
        cairo_save(cr);
        cairo_translate(cr, side * 30, -150);
        cairo_rotate(cr, side * (0.35 + up));
        roundedRect(cr, -8, 0, 16, 62, 8);
        q.shape(top);
        circlePath(cr, 0, 66, 10);
        q.shape(colour("skin"));
        cairo_restore(cr);
    }
    // Body: a dress for Mila, a jumper for Pip.
    if (mila) {
        cairo_move_to(cr, -26, -160);
        cairo_line_to(cr, 26, -160);
        cairo_line_to(cr, 44, -66);
        cairo_line_to(cr, -44, -66);
        cairo_close_path(cr);
    } else {
        roundedRect(cr, -32, -162, 64, 96, 16);
    }
    q.shape(top);
    // Head with hair.
    if (mila)
        for (int side = -1; side <= 1; side += 2) {
            // Painted before the round of hair, which then covers the inner part of each bunch.
            ellipsePath(cr, side * 38, -200, 12, 20);
            q.shape(hair);
        }
    // The hair circle is larger than the face and sits 8 units higher. Above the face it shows
    // from -244 to -230, while at the chin the face reaches -166 and covers the hair's end at
    // -168.
    circlePath(cr, 0, -206, 38);
    q.shape(hair);
    circlePath(cr, 0, -198, 32);
    q.shape(colour("skin"));
    // A closed crescent for the fringe. In the middle it spans about -236 to -218, so it covers
    // the top edge of the face at -230 and joins the hair to the forehead.
    cairo_move_to(cr, -32, -206);
    cairo_curve_to(cr, -26, -246, 28, -246, 32, -206);
    cairo_curve_to(cr, 16, -222, -14, -222, -32, -206);
    cairo_close_path(cr);
    q.shape(hair);
    // Eyes and a smile.
    for (int side = -1; side <= 1; side += 2) circlePath(cr, side * 12, -198, 3.5);
    setSource(cr, kInk);
    cairo_fill(cr);
    // cairo_arc first draws a line from the current point if there is one, so the smile has to
    // start from an empty path.
    cairo_new_path(cr);
    // Angles grow clockwise because y points down, so 0.3 to pi - 0.3 is the lower part of the
    // circle: a smile.
    cairo_arc(cr, 0, -188, 11, 0.3, M_PI - 0.3);
    q.stroke();
    // The cheeks are tinted directly, past Pen::shape, so in line art they would leave colour on a
    // page that must stay white.
    if (!p.line) {
        for (int side = -1; side <= 1; side += 2) circlePath(cr, side * 20, -186, 5);
        setSource(cr, colour("coral").alpha(0.45));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// ---- line-art scenery ----

void sunShape(const Pen& p, double cx, double cy, double r) {
    cairo_t* cr = p.cr;
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        cairo_move_to(cr, cx + std::cos(a) * (r + 12), cy + std::sin(a) * (r + 12));
        cairo_line_to(cr, cx + std::cos(a) * (r + 40), cy + std::sin(a) * (r + 40));
    }
    p.stroke();
    circlePath(cr, cx, cy, r);
    p.shape(colour("sun"));
    for (int side = -1; side <= 1; side += 2) circlePath(cr, cx + side * r * 0.3, cy - r * 0.1, r * 0.07);
    setSource(cr, kInk);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy + r * 0.1, r * 0.35, 0.4, M_PI - 0.4);
    p.stroke();
}

// All the bumps are one closed outline, so no lines cross the inside and a child can fill the
// cloud as a single area. Its flat base lies 25 * s below cy.
void cloudShape(const Pen& p, double cx, double cy, double s) {
    cairo_t* cr = p.cr;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 70 * s, cy + 25 * s);
    cairo_curve_to(cr, cx - 100 * s, cy + 25 * s, cx - 95 * s, cy - 20 * s, cx - 60 * s, cy - 15 * s);
    cairo_curve_to(cr, cx - 55 * s, cy - 55 * s, cx - 5 * s, cy - 60 * s, cx + 5 * s, cy - 30 * s);
    cairo_curve_to(cr, cx + 25 * s, cy - 60 * s, cx + 80 * s, cy - 45 * s, cx + 70 * s, cy - 5 * s);
    cairo_curve_to(cr, cx + 105 * s, cy, cx + 100 * s, cy + 25 * s, cx + 70 * s, cy + 25 * s);
    cairo_close_path(cr);
    p.shape(colour("white"));
}

// The sides and bottom run 10 units past the 1280 x 720 page, so only the ridge shows as a line.
// The fill is opaque and hides what was drawn below the ridge, so the sky comes first and anything
// standing on the grass comes later.
void hills(const Pen& p, double groundY) {
    cairo_t* cr = p.cr;
    cairo_move_to(cr, -10, groundY);
    cairo_curve_to(cr, 250, groundY - 90, 480, groundY - 60, 640, groundY - 10);
    cairo_curve_to(cr, 820, groundY - 100, 1080, groundY - 80, 1290, groundY - 20);
    cairo_line_to(cr, 1290, 730);
    cairo_line_to(cr, -10, 730);
    cairo_close_path(cr);
    p.shape(colour("grass"));
}

// The five petals sit 72 degrees apart around the top of the stem. The middle is painted last,
// because it has to cover the places where petals and stem meet.
void flower(const Pen& p, double cx, double groundY, double s) {
    cairo_t* cr = p.cr;
    cairo_move_to(cr, cx, groundY);
    cairo_line_to(cr, cx, groundY - 60 * s);
    p.stroke();
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * M_PI / 5;
        circlePath(cr, cx + std::cos(a) * 14 * s, groundY - 60 * s + std::sin(a) * 14 * s, 10 * s);
        p.shape(colour("berry"));
    }
    circlePath(cr, cx, groundY - 60 * s, 8 * s);
    p.shape(colour("sun"));
}

void tree(const Pen& p, double cx, double groundY, double s) {
    cairo_t* cr = p.cr;
    roundedRect(cr, cx - 18 * s, groundY - 170 * s, 36 * s, 172 * s, 8 * s);
    p.shape(colour("wood"));
    // The first entry must spell out its type, as a bare brace list gives the compiler nothing to
    // deduce. The crown is painted over the trunk: its left circle reaches down to -122, well
    // below the trunk's top at -170.
    for (auto [dx, dy, r] : {std::tuple{0.0, -230.0, 80.0}, {-60.0, -180.0, 58.0}, {62.0, -185.0, 60.0}}) {
        circlePath(cr, cx + dx * s, groundY + dy * s, r * s);
        p.shape(colour("leaf"));
    }
    for (auto [dx, dy] : {std::pair{-30.0, -220.0}, {34.0, -170.0}, {10.0, -260.0}}) {
        circlePath(cr, cx + dx * s, groundY + dy * s, 9 * s);
        p.shape(colour("coral"));
    }
}

// The roof starts 5 * s below the top of the wall and hides that edge, and it overhangs by 25 * s
// on each side. The windows span 55 to 105 from the middle, clear of the door at 30 and the wall's
// end at 120.
void house(const Pen& p, double cx, double groundY, double s) {
    cairo_t* cr = p.cr;
    cairo_rectangle(cr, cx - 120 * s, groundY - 180 * s, 240 * s, 180 * s);
    p.shape(colour("cream"));
    cairo_move_to(cr, cx - 145 * s, groundY - 175 * s);
    cairo_line_to(cr, cx, groundY - 300 * s);
    cairo_line_to(cr, cx + 145 * s, groundY - 175 * s);
    cairo_close_path(cr);
    p.shape(colour("coral"));
    roundedRect(cr, cx - 30 * s, groundY - 100 * s, 60 * s, 100 * s, 8 * s);
    p.shape(colour("wood"));
    for (int side = -1; side <= 1; side += 2) {
        cairo_rectangle(cr, cx + side * 80 * s - 25 * s, groundY - 150 * s, 50 * s, 45 * s);
        p.shape(colour("lemon"));
    }
}

// The head is on the left, at the taller post. The mattress goes over the posts and the blanket
// over the mattress, while the pillow ends at -80, just short of the blanket's edge at -70. The
// space below the mattress stays open for 50 * s.
void bedShape(const Pen& p, double cx, double floorY, double s) {
    cairo_t* cr = p.cr;
    roundedRect(cr, cx - 210 * s, floorY - 230 * s, 34 * s, 230 * s, 10 * s);
    p.shape(colour("wood"));
    roundedRect(cr, cx + 176 * s, floorY - 160 * s, 34 * s, 160 * s, 10 * s);
    p.shape(colour("wood"));
    roundedRect(cr, cx - 190 * s, floorY - 120 * s, 380 * s, 70 * s, 14 * s);
    p.shape(colour("deepsky"));
    ellipsePath(cr, cx - 130 * s, floorY - 128 * s, 50 * s, 24 * s);
    p.shape(colour("white"));
    cairo_move_to(cr, cx - 70 * s, floorY - 120 * s);
    cairo_curve_to(cr, cx, floorY - 150 * s, cx + 120 * s, floorY - 150 * s, cx + 180 * s, floorY - 118 * s);
    cairo_line_to(cr, cx + 180 * s, floorY - 60 * s);
    cairo_line_to(cr, cx - 70 * s, floorY - 60 * s);
    cairo_close_path(cr);
    p.shape(colour("berry"));
}

// Takes the top left corner and a size, unlike the shapes placed by a centre and scale. The bars
// are part of this drawing, so whatever is drawn later for the view lies in front of them.
void windowShape(const Pen& p, double x, double y, double w, double h, bool night) {
    cairo_t* cr = p.cr;
    roundedRect(cr, x, y, w, h, 10);
    p.shape(night ? colour("navy") : colour("sky"));
    cairo_move_to(cr, x + w / 2, y);
    cairo_line_to(cr, x + w / 2, y + h);
    cairo_move_to(cr, x, y + h / 2);
    cairo_line_to(cr, x + w, y + h / 2);
    p.stroke();
}

void table(const Pen& p, double cx, double floorY, double w) {
    cairo_t* cr = p.cr;
    for (int side = -1; side <= 1; side += 2) {
        // The legs begin at 150 above the floor and the top ends at 140, so the top, painted
        // afterwards, hides their upper ends.
        cairo_rectangle(cr, cx + side * (w / 2 - 30) - 10, floorY - 150, 20, 150);
        p.shape(colour("wood"));
    }
    roundedRect(cr, cx - w / 2, floorY - 170, w, 30, 10);
    p.shape(colour("wood"));
}

// The curve's control points lie 60 * s down, but the bowl itself is only three quarters of that
// deep, 45 * s. Use that figure when setting it on a surface.
void bowlShape(const Pen& p, double cx, double topY, double s) {
    cairo_t* cr = p.cr;
    cairo_move_to(cr, cx - 60 * s, topY);
    cairo_curve_to(cr, cx - 55 * s, topY + 60 * s, cx + 55 * s, topY + 60 * s, cx + 60 * s, topY);
    cairo_close_path(cr);
    p.shape(colour("coral"));
    for (int i = -1; i <= 1; ++i) {
        circlePath(cr, cx + i * 25 * s, topY - 8 * s, 12 * s);
        p.shape(colour("sun"));
    }
}

void cupShape(const Pen& p, double cx, double topY, double s) {
    cairo_t* cr = p.cr;
    cairo_new_path(cr);
    // Half a circle from -90 to 90 degrees, open towards the cup. The path was cleared first, or a
    // leftover point would be joined to the handle by a line.
    cairo_arc(cr, cx + 32 * s, topY + 30 * s, 14 * s, -M_PI / 2, M_PI / 2);
    p.stroke();
    roundedRect(cr, cx - 28 * s, topY, 56 * s, 64 * s, 10 * s);
    p.shape(colour("white"));
}

void busShape(const Pen& p, double cx, double roadY, double s) {
    cairo_t* cr = p.cr;
    roundedRect(cr, cx - 260 * s, roadY - 230 * s, 520 * s, 190 * s, 30 * s);
    p.shape(colour("sun"));
    // Windows of 90 units every 115, so the last one ends at 205, inside the body's edge at 260.
    for (int i = 0; i < 4; ++i) {
        roundedRect(cr, cx - 230 * s + i * 115 * s, roadY - 205 * s, 90 * s, 70 * s, 10 * s);
        p.shape(colour("sky"));
    }
    cairo_move_to(cr, cx - 260 * s, roadY - 110 * s);
    cairo_line_to(cr, cx + 260 * s, roadY - 110 * s);
    p.stroke();
    for (int side = -1; side <= 1; side += 2) {
        // The wheels are centred on the lower edge of the body and reach 2 * s below roadY, so the
        // bus stands on the road. They follow the body because they cover part of it.
        circlePath(cr, cx + side * 160 * s, roadY - 40 * s, 42 * s);
        p.shape(colour("ink"));
        circlePath(cr, cx + side * 160 * s, roadY - 40 * s, 16 * s);
        p.shape(colour("white"));
    }
}

void birdShape(const Pen& p, double cx, double cy, double s) {
    cairo_t* cr = p.cr;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 30 * s, cy);
    cairo_curve_to(cr, cx - 20 * s, cy - 20 * s, cx - 5 * s, cy - 20 * s, cx, cy);
    cairo_curve_to(cr, cx + 5 * s, cy - 20 * s, cx + 20 * s, cy - 20 * s, cx + 30 * s, cy);
    p.stroke();
}

// The tail goes first so that the kite covers its upper end. tailToX and tailToY are places on the
// page and are not scaled by s. The crossed sticks follow the fill, which would otherwise paint
// over them.
void kite(const Pen& p, double cx, double cy, double s, double tailToX, double tailToY) {
    cairo_t* cr = p.cr;
    cairo_move_to(cr, cx, cy + 70 * s);
    cairo_curve_to(cr, cx + 40 * s, cy + 150 * s, tailToX - 40, tailToY - 60, tailToX, tailToY);
    p.stroke();
    cairo_move_to(cr, cx, cy - 70 * s);
    cairo_line_to(cr, cx + 50 * s, cy);
    cairo_line_to(cr, cx, cy + 70 * s);
    cairo_line_to(cr, cx - 50 * s, cy);
    cairo_close_path(cr);
    p.shape(colour("coral"));
    cairo_move_to(cr, cx, cy - 70 * s);
    cairo_line_to(cr, cx, cy + 70 * s);
    cairo_move_to(cr, cx - 50 * s, cy);
    cairo_line_to(cr, cx + 50 * s, cy);
    p.stroke();
}

// The hull reaches 10 * s below waterY, so water drawn after the boat can hide its foot.
void boatShape(const Pen& p, double cx, double waterY, double s) {
    cairo_t* cr = p.cr;
    cairo_move_to(cr, cx - 170 * s, waterY - 60 * s);
    cairo_line_to(cr, cx + 170 * s, waterY - 60 * s);
    cairo_line_to(cr, cx + 120 * s, waterY + 10 * s);
    cairo_line_to(cr, cx - 120 * s, waterY + 10 * s);
    cairo_close_path(cr);
    p.shape(colour("coral"));
    cairo_move_to(cr, cx, waterY - 60 * s);
    cairo_line_to(cr, cx, waterY - 300 * s);
    p.stroke();
    cairo_move_to(cr, cx + 8 * s, waterY - 290 * s);
    cairo_line_to(cr, cx + 150 * s, waterY - 80 * s);
    cairo_line_to(cr, cx + 8 * s, waterY - 80 * s);
    cairo_close_path(cr);
    p.shape(colour("white"));
}

void waves(const Pen& p, double y) {
    cairo_t* cr = p.cr;
    cairo_move_to(cr, -10, y);
    // Seventeen waves of 80 units, the last starting at 1270 and ending beyond the page's right
    // edge. Control points 25 above y lift each crest by about 19 units.
    for (double x = -10; x < 1290; x += 80) cairo_curve_to(cr, x + 20, y - 25, x + 60, y - 25, x + 80, y);
    cairo_line_to(cr, 1290, 730);
    cairo_line_to(cr, -10, 730);
    cairo_close_path(cr);
    p.shape(colour("deepsky"));
}

void moonAndStars(const Pen& p, double cx, double cy) {
    cairo_t* cr = p.cr;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 70, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx + 35, cy - 20, 60, 2 * M_PI, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    p.shape(colour("lemon"));
    // The fill rule stays set on cr until it is changed, so it is put back before the stars and
    // whatever the scene draws next.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (auto [sx, sy] : {std::pair{300.0, 90.0}, {520.0, 160.0}, {760.0, 70.0}, {980.0, 150.0}, {1150.0, 80.0}}) {
        // With no current point the first line_to acts as a move, so no line runs from the shape
        // before to this star.
        cairo_new_sub_path(cr);
        for (int i = 0; i < 10; ++i) {
            // Ten corners, 36 degrees apart, alternate between radius 24 and 10. Starting at -90
            // degrees puts the first tip at the top, as y points down.
            const double a = (-90 + i * 36) * M_PI / 180, r = i % 2 ? 10 : 24;
            cairo_line_to(cr, sx + r * std::cos(a), sy + r * std::sin(a));
        }
        cairo_close_path(cr);
        p.shape(colour("sun"));
    }
}

void teddyShape(const Pen& p, double cx, double floorY, double s) {
    cairo_t* cr = p.cr;
    // Feet and ears go first, so that the body and the head cover their inner halves. All of them
    // share one colour, which leaves the outlines to tell them apart.
    for (int side = -1; side <= 1; side += 2) {
        circlePath(cr, cx + side * 40 * s, floorY - 20 * s, 24 * s);
        p.shape(colour("wood"));
        circlePath(cr, cx + side * 36 * s, floorY - 150 * s, 18 * s);
        p.shape(colour("wood"));
    }
    ellipsePath(cr, cx, floorY - 70 * s, 55 * s, 62 * s);
    p.shape(colour("wood"));
    circlePath(cr, cx, floorY - 150 * s, 45 * s);
    p.shape(colour("wood"));
    ellipsePath(cr, cx, floorY - 136 * s, 18 * s, 13 * s);
    p.shape(colour("cream"));
}

// r is a true radius, not a scale. The two curved seams start and end exactly on the rim, so they
// split the ball into separate areas to colour.
void ballShape(const Pen& p, double cx, double cy, double r) {
    cairo_t* cr = p.cr;
    circlePath(cr, cx, cy, r);
    p.shape(colour("coral"));
    cairo_move_to(cr, cx - r, cy);
    cairo_curve_to(cr, cx - r / 2, cy - r / 3, cx + r / 2, cy - r / 3, cx + r, cy);
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx + r / 3, cy - r / 2, cx + r / 3, cy + r / 2, cx, cy + r);
    p.stroke();
}

void floorLine(const Pen& p, double y) {
    cairo_move_to(p.cr, 0, y);
    cairo_line_to(p.cr, 1280, y);
    p.stroke();
}

// One template, drawn on the 1280 x 720 screen.
void templateScene(const Pen& p, int n) {
    // The back of the floor or grass. Most children have their feet at 680 to 700, lower on the
    // page, which makes them stand nearer than the furniture. Within a scene the calls run from
    // back to front, and because fills are opaque, even in line art, changing their order changes
    // what is hidden.
    const double ground = 600;
    switch (n) {
        case 1:  // Good morning, sun!
            sunShape(p, 1000, 170, 80);
            cloudShape(p, 330, 140, 1.1);
            hills(p, ground);
            kid(p, 520, 680, 1.2, false, 1.8);
            kid(p, 760, 680, 1.2, true, 0);
            flower(p, 160, 660, 1.2);
            flower(p, 1120, 670, 1.0);
            break;
        case 2:  // Waking up in bed
            windowShape(p, 760, 90, 300, 220, false);
            // The window spans 760 to 1060 by 90 to 310. With r = 40 the rays reach 80 units from
            // the centre, so the sun fits inside it; a larger one would cross the frame.
            sunShape(p, 910, 200, 40);
            floorLine(p, ground);
            bedShape(p, 420, ground, 1.3);
            kid(p, 1000, 690, 1.1, false, 2.2);
            break;
        case 3:  // Washing
            floorLine(p, ground);
            cairo_move_to(p.cr, 300, 330);
            cairo_curve_to(p.cr, 310, 470, 610, 470, 620, 330);
            cairo_close_path(p.cr);
            p.shape(colour("white"));
            // The basin's lowest point is at about 435 and the stand starts at 420, so they
            // overlap without a gap. The stand ends at 600, on the floor line.
            cairo_rectangle(p.cr, 430, 420, 60, 180);
            p.shape(colour("white"));
            for (auto [bx, by, r] : {std::tuple{380.0, 290.0, 30.0}, {450.0, 240.0, 22.0}, {530.0, 280.0, 36.0},
                                     {600.0, 210.0, 18.0}})
                circlePath(p.cr, bx, by, r), p.shape(colour("sky"));
            kid(p, 860, 690, 1.25, true, 1.2);
            break;
        case 4:  // Getting dressed
            floorLine(p, ground);
            roundedRect(p.cr, 140, 120, 360, 480, 16);
            p.shape(colour("wood"));
            cairo_move_to(p.cr, 320, 120);
            cairo_line_to(p.cr, 320, 600);
            p.stroke();
            // drawIcon takes its colours directly and knows nothing of the pen, so the choice
            // between white and coloured is repeated here by hand.
            drawIcon(p.cr, "shirt", 680, 240, 170, p.line ? colour("white") : colour("teal"), kInk);
            drawIcon(p.cr, "shoe", 700, 540, 130, p.line ? colour("white") : colour("coral"), kInk);
            kid(p, 1000, 690, 1.2, false, 0.6);
            break;
        case 5:  // Breakfast
            floorLine(p, ground);
            table(p, 640, ground, 620);
            // The table's top is at 600 - 170 = 430. The bowl's lowest point is 380 + 45 = 425 and
            // the cup's is 360 + 64 = 424, so with their outlines they rest on it. Moving the
            // table means moving both.
            bowlShape(p, 560, 380, 1.0);
            cupShape(p, 760, 360, 1.0);
            kid(p, 220, 690, 1.15, false, 0.5);
            kid(p, 1060, 690, 1.15, true, 0.5);
            break;
        case 6:  // The school bus
            sunShape(p, 1100, 120, 55);
            cloudShape(p, 250, 110, 0.9);
            cairo_rectangle(p.cr, -10, 560, 1300, 170);
            p.shape(colour("grey"));
            busShape(p, 560, 600, 1.2);
            kid(p, 1080, 700, 0.95, true, 2.0);
            break;
        case 7:  // In the garden
            hills(p, ground);
            tree(p, 260, 640, 1.3);
            birdShape(p, 700, 160, 1.3);
            birdShape(p, 820, 110, 1.0);
            flower(p, 520, 670, 1.1);
            flower(p, 600, 680, 0.9);
            kid(p, 960, 690, 1.2, true, 1.6);
            break;
        case 8:  // Toys
            floorLine(p, ground);
            teddyShape(p, 340, ground, 1.5);
            // The centre plus the radius is 530 + 70 = 600, so the ball touches the floor.
            ballShape(p, 640, 530, 70);
            drawIcon(p.cr, "box", 640, 300, 160, p.line ? colour("white") : colour("teal"), kInk);
            kid(p, 960, 690, 1.2, false, 1.0);
            break;
        case 9:  // Good night
            moonAndStars(p, 200, 150);
            hills(p, ground);
            house(p, 700, 640, 1.2);
            tree(p, 1100, 650, 0.9);
            break;
        case 10:  // A boat on the sea
            sunShape(p, 1080, 140, 60);
            cloudShape(p, 320, 130, 1.0);
            boatShape(p, 620, 540, 1.3);
            // Has to follow the boat: the crests rise to about 541 and cover the foot of the hull,
            // which ends at 540 + 13 = 553.
            waves(p, 560);
            break;
        // This also takes every number outside 1 to 10, so an unknown scene gives the kite picture
        // and no error.
        default:  // Flying a kite
            cloudShape(p, 250, 120, 1.0);
            cloudShape(p, 1050, 180, 0.8);
            hills(p, ground);
            kite(p, 760, 190, 1.2, 560, 470);
            kid(p, 520, 680, 1.2, false, 1.4);
            kid(p, 900, 690, 1.0, true, 0.3);
            break;
    }
}

// kind=lineart scene=N [thumb=yes]: the template at full size, or its framed thumbnail.
void lineArt(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    // A fraction is cut off, so 2.9 selects scene 2. The context is left scaled, and for a
    // thumbnail clipped as well, when this function returns.
    const int n = static_cast<int>(f.num("scene", 1));
    const bool thumb = f.get("thumb", "no") == "yes";
    if (thumb) {
        roundedRect(cr, x + 3, y + 3, w - 6, h - 6, 14);
        // The shadow is made from the same path that is filled next, so it has to come between
        // building the outline and filling it. The inset of 3 leaves it some room in the box.
        softShadow(cr, 0, 3, 4);
        fillFlat(cr, colour(f.get("frame", "wood")), colour("ink"), 3);
        // The picture starts 12 units in and the frame 3, so 9 units of frame stay visible around
        // it.
        const double m = 12;
        cairo_rectangle(cr, x + m, y + m, w - 2 * m, h - 2 * m);
        // Hills, waves and the road run past the page's edges, and without the clip they would
        // paint over the frame. It is set before fitInto because the box is given in the caller's
        // units.
        cairo_clip(cr);
        fitInto(cr, x + m, y + m, w - 2 * m, h - 2 * m, 1280, 720);
    } else {
        fitInto(cr, x, y, w, h, 1280, 720);
    }
    // Scenes paint only their own shapes, so the paper between them has to be made white here.
    cairo_rectangle(cr, 0, 0, 1280, 720);
    setSource(cr, colour("white"));
    cairo_fill(cr);
    // The pen's 5 units belong to the page and shrink with it: a picture area 320 wide scales by
    // 0.25 and gets lines of 1.25.
    templateScene(Pen{cr, true, 5}, n);
}

// kind=kid who=pip|mila: a coloured standing child for the stamps.
void kidStamp(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    fitInto(cr, x, y, w, h, 200, 280);
    // Any value of who other than mila draws the other child. With the feet at 272, the hair ends
    // at 28, inside the 280 units of height.
    kid(Pen{cr, false, 4}, 100, 272, 1.0, f.get("who", "pip") == "mila", f.num("wave", 1.5));
}

// ---- the art editor's board ----

void toolBoard(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    // Rounded on the side that faces the canvas, straight at the screen's edge.
    auto outline = [&] {
        // Built afresh for each use, because both cairo_clip and cairo_stroke empty the path. The
        // corners have a radius of 30, so the board must be at least 60 high.
        cairo_new_path(cr);
        cairo_move_to(cr, x + w, y);
        cairo_line_to(cr, x + 30, y);
        cairo_arc_negative(cr, x + 30, y + 30, 30, -M_PI / 2, -M_PI);
        cairo_line_to(cr, x, y + h - 30);
        cairo_arc_negative(cr, x + 30, y + h - 30, 30, M_PI, M_PI / 2);
        cairo_line_to(cr, x + w, y + h);
        cairo_close_path(cr);
    };
    // The clip must be gone before the edge is drawn, or the outer half of its 6 unit line would
    // be cut off.
    cairo_save(cr);
    outline();
    cairo_clip(cr);
    woodGrain(cr, x, y, w, h, kWood, 5);
    cairo_restore(cr);
    outline();
    setSource(cr, kWood.shade(-0.5));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    for (double py : {18.0, h - 18}) {
        circlePath(cr, x + 26, y + py, 6);
        fillFlat(cr, colour("grey"), kWood.shade(-0.5), 2);
    }
}

// std::stod throws on a part that does not start with a number, and ignores anything that follows
// the number.
std::vector<double> numbers(const std::string& s) {
    std::vector<double> out;
    for (const auto& part : split(s, ',')) out.push_back(std::stod(part));
    return out;
}

// kind=swatch rgb=R,G,B: a round blob of paint.
void swatch(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    const auto c = numbers(f.get("rgb", "0,0,0"));
    // Channels of 0 to 255 become 0 to 1, so 51 gives 0.2; nothing clamps larger values. Fewer
    // than three numbers make at() throw, and extra ones are ignored.
    const Colour paint{c.at(0) / 255, c.at(1) / 255, c.at(2) / 255, 1};
    const double cx = x + w / 2, cy = y + h / 2, r = std::min(w, h) / 2 - 5;
    cairo_new_path(cr);
    for (int i = 0; i <= 16; ++i) {
        // Every second corner is pulled in to 93 percent, which gives the blob its uneven edge.
        // Step 16 lands on the starting corner again at full radius, so the outline closes without
        // a jump.
        const double a = i * 2 * M_PI / 16, rr = r * (i % 2 ? 0.93 : 1.0);
        cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    softShadow(cr, 0, 2, 3, 0.25);
    fillFlat(cr, paint, paint.shade(-0.45).mix(kInk, 0.3), 3);
    ellipsePath(cr, cx - r * 0.35, cy - r * 0.4, r * 0.25, r * 0.15);
    setSource(cr, colour("white").alpha(0.55));
    cairo_fill(cr);
}

void highlightRing(cairo_t* cr, const Fields&, double x, double y, double w, double h, int, int) {
    const double cx = x + w / 2, cy = y + h / 2, r = std::min(w, h) / 2 - 4;
    // Each pass has its middle at r - 2 + i and is 3 * i wide, so the inner edges nearly coincide
    // while the outer ones spread. The faint layers pile up near the ring and thin out away from
    // it.
    for (int i = 4; i >= 1; --i) {
        circlePath(cr, cx, cy, r - 2 + i);
        setSource(cr, colour("lemon").alpha(0.18));
        cairo_set_line_width(cr, i * 3);
        cairo_stroke(cr);
    }
    // The white ring covers r - 5 to r - 1 and the yellow one r - 8.5 to r - 5.5, so they sit side
    // by side. The middle stays unpainted, and what lies underneath shows through.
    circlePath(cr, cx, cy, r - 3);
    setSource(cr, colour("white"));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    circlePath(cr, cx, cy, r - 7);
    setSource(cr, colour("sun"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// kind=tool tool=NAME: a cream button on the board with its pictogram.
void toolButton(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int, int) {
    const double cx = x + w / 2, cy = y + h / 2, r = std::min(w, h) / 2 - 4;
    circlePath(cr, cx, cy, r);
    softShadow(cr, 0, 3, 4, 0.3);
    fillSoft(cr, colour("cream"), 3);
    const std::string tool = f.get("tool");
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Pictograms are drawn as if the button's radius were 50, around its centre. A box of 58 gives
    // r = 25, so everything, the outlines included, is halved.
    cairo_scale(cr, r / 50, r / 50);
    const Pen p{cr, false, 4};
    if (tool == "save") {
        roundedRect(cr, -28, -30, 56, 60, 6);
        p.shape(colour("deepsky"));
        cairo_rectangle(cr, -16, -30, 32, 20);
        p.shape(colour("white"));
        cairo_rectangle(cr, -18, 6, 36, 22);
        p.shape(colour("white"));
    } else if (tool == "eraser" || tool == "eraseall") {
        cairo_save(cr);
        cairo_rotate(cr, -0.6);
        roundedRect(cr, -30, -16, 60, 32, 6);
        p.shape(colour("#F7A8C4"));
        cairo_rectangle(cr, 6, -16, 24, 32);
        p.shape(colour("deepsky"));
        cairo_restore(cr);
        // Drawn after the restore, so the sparkles stay upright while the eraser is tilted.
        if (tool == "eraseall") drawIcon(cr, "sparkles", 22, -22, 40, colour("sun"), kInk);
    } else if (tool == "camera") {
        roundedRect(cr, -34, -20, 68, 46, 8);
        p.shape(colour("grey"));
        roundedRect(cr, -14, -30, 28, 12, 4);
        p.shape(colour("grey"));
        circlePath(cr, 0, 3, 15);
        p.shape(colour("sky"));
    } else if (tool == "library") {
        drawIcon(cr, "gallery", 0, 0, 80, colour("white"), kInk);
    } else if (tool == "stamp") {
        roundedRect(cr, -10, -34, 20, 30, 8);
        p.shape(colour("wood"));
        roundedRect(cr, -30, -8, 60, 18, 5);
        p.shape(colour("wood"));
        roundedRect(cr, -32, 10, 64, 12, 3);
        p.shape(colour("berry"));
        drawIcon(cr, "star", 0, 34, 22, colour("berry"), kInk);
    } else if (tool == "words") {
        TextStyle st;
        st.size = 36;
        st.fill = colour("coral");
        st.outline = kInk;
        st.outlineWidth = 3;
        drawText(cr, "Abc", 0, 0, st);
    } else if (tool == "dustbin") {
        cairo_move_to(cr, -24, -18);
        cairo_line_to(cr, 24, -18);
        cairo_line_to(cr, 18, 32);
        cairo_line_to(cr, -18, 32);
        cairo_close_path(cr);
        p.shape(colour("grey"));
        roundedRect(cr, -30, -28, 60, 10, 4);
        p.shape(colour("grey"));
        for (double lx : {-9.0, 0.0, 9.0}) {
            cairo_move_to(cr, lx, -10);
            // The lower ends move in to 0.8 of their distance, so the grooves lean with the bin's
            // sloping sides.
            cairo_line_to(cr, lx * 0.8, 24);
        }
        p.stroke();
    } else if (tool == "brush") {
        // The radius of the paint dot in pictogram units, so buttons for thin and thick brushes
        // look different. The dot's centre is about 21 from the middle, so a size above 28 would
        // cross the button's edge. The brush is painted over it.
        const double size = f.num("size", 12);
        circlePath(cr, 14, 16, size);
        p.shape(colour("coral"));
        cairo_save(cr);
        cairo_rotate(cr, 0.75);
        roundedRect(cr, -6, -46, 12, 40, 5);
        p.shape(colour("wood"));
        cairo_rectangle(cr, -8, -8, 16, 10);
        p.shape(colour("grey"));
        cairo_move_to(cr, -8, 2);
        cairo_curve_to(cr, -10, 14, 0, 24, 0, 24);
        cairo_curve_to(cr, 0, 24, 10, 14, 8, 2);
        cairo_close_path(cr);
        p.shape(colour("coral"));
        cairo_restore(cr);
    } else if (tool == "template") {
        roundedRect(cr, -26, -34, 52, 68, 6);
        p.shape(colour("white"));
        circlePath(cr, 0, -8, 12);
        p.stroke();
        cairo_move_to(cr, -16, 22);
        cairo_line_to(cr, -4, 8);
        cairo_line_to(cr, 6, 18);
        cairo_line_to(cr, 16, 8);
        p.stroke();
    } else {
        // Undoes the save before throwing, so a caller that catches the error gets cr back with
        // its matrix and save count in order. The round button itself is already painted by then.
        cairo_restore(cr);
        throw DescError("unknown tool '" + tool + "'");
    }
    cairo_restore(cr);
}

}  // namespace

// Connects each kind name of a description to its drawing function; a new picture needs an entry
// here to be found. The table is built on the first call, which C++ guards between threads, and
// the reference stays valid until the program ends.
const PropKinds& galleryProps() {
    static const PropKinds kinds = {
        {"lineart", lineArt},     {"kid", kidStamp},     {"toolboard", toolBoard},
        {"swatch", swatch},       {"highlight", highlightRing}, {"tool", toolButton},
    };
    return kinds;
}

}  // namespace assetgen
