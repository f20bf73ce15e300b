// Scenery recipes: soft skies, hills, clouds, the rising sun and the book's title.
#include "scenes.hpp"

#include <cmath>
#include <stdexcept>

#include "draw.hpp"

namespace assetgen {

namespace {

// Small deterministic random numbers, so that scattered stars and dots are the same every build.
struct Rng {
    unsigned s;
    // A zero seed becomes 1, because shifting and xoring a zero state gives zero again and next()
    // would return 0 for ever. Seeds 0 and 1 therefore give the same picture.
    explicit Rng(unsigned seed) : s(seed ? seed : 1) {}
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The low 24 bits are divided by two to the 24th, so the result can be 0 but stays below
        // 1. Each call moves the state on, so adding, dropping or reordering a draw in a scene
        // shifts everything placed after it.
        return (s & 0xffffff) / static_cast<double>(0x1000000);
    }
};

// Both ends of the pattern have x = 0, so the colour changes only from top to bottom, with stop 0
// at y and stop 1 at y + h. The pattern can be released after the fill, because the context holds
// its own reference to the source.
void gradient(cairo_t* cr, double x, double y, double w, double h, const std::vector<std::pair<double, Colour>>& stops) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    for (auto& [t, c] : stops) cairo_pattern_add_color_stop_rgba(g, t, c.r, c.g, c.b, c.a);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The puffs and the flat base are filled together in one go, so a translucent cloud shows no
// denser patches where they overlap. Starting a new sub-path before an arc keeps cairo from
// joining it to the previous shape with a straight line.
void cloud(cairo_t* cr, double cx, double cy, double s, double alpha) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx - s * 0.5, cy + s * 0.1, s * 0.38, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy - s * 0.12, s * 0.5, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + s * 0.55, cy + s * 0.12, s * 0.34, 0, 2 * M_PI);
    roundedRect(cr, cx - s * 0.85, cy, s * 1.7, s * 0.5, s * 0.25);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

// The ridge is a sine sampled at 65 points, and 1.6 half waves fit across the width. Since y grows
// downwards, subtracting the sine lifts the ridge: with phase 0.1, a quarter of the way across
// gives sin(pi * 0.5) = 1, so the crest stands at baseY - amp. The shape is then closed along
// bottom.
void hill(cairo_t* cr, double x, double w, double baseY, double amp, double phase, const Colour& c, double bottom) {
    cairo_move_to(cr, x, bottom);
    for (int i = 0; i <= 64; ++i) {
        double t = i / 64.0;
        cairo_line_to(cr, x + w * t, baseY - amp * std::sin(M_PI * (t * 1.6 + phase)));
    }
    cairo_line_to(cr, x + w, bottom);
    cairo_close_path(cr);
    fillFlat(cr, c, c.shade(-0.2), 3);
}

// The height of hill()'s ridge at x.
double hillY(double x, double w, double baseY, double amp, double phase, double at) {
    // This must stay the same formula as in hill(), including the 1.6, or whatever is placed by it
    // will float above the ridge or sink into it.
    return baseY - amp * std::sin(M_PI * ((at - x) / w * 1.6 + phase));
}

// A cottage standing on the ground at (cx, groundY), about 110 wide and 150 high at scale k = 1: walls, a
// red roof, windows with a warm light, a wooden door, a chimney with smoke and a round tree beside it. Edges
// are darker shades of each fill, like the hills', rather than the buttons' ink outline.
void cottage(cairo_t* cr, double cx, double groundY, double k) {
    // The outline width grows with k like all the cottage's measurements, so the drawing keeps its
    // proportions at any scale.
    auto flat = [&](const Colour& c) { fillFlat(cr, c, c.shade(-0.3), 2.5 * k); };
    // The tree behind, to the right.
    cairo_rectangle(cr, cx + 58 * k, groundY - 48 * k, 10 * k, 48 * k);
    flat(colour("brown"));
    // The offsets and radii are in units of k from (cx, groundY), with negative dy going up. The
    // three crowns stay in one path until flat() is called after the loop.
    for (auto [dx, dy, r] : {std::tuple{63.0, -70.0, 24.0}, {48.0, -56.0, 16.0}, {78.0, -54.0, 16.0}}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + dx * k, groundY + dy * k, r * k, 0, 2 * M_PI);
    }
    flat(colour("leaf"));
    // Smoke, then the chimney under it.
    for (auto [dx, dy, r] : {std::tuple{26.0, -118.0, 6.0}, {34.0, -132.0, 8.0}, {46.0, -146.0, 10.0}}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + dx * k, groundY + dy * k, r * k, 0, 2 * M_PI);
        // Each puff is filled on its own, which leaves no whiter overlap because they do not
        // touch: the first two centres are about 16.1 units apart with radii adding to 14, the
        // last two about 18.4 apart with radii adding to 18.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, cx + 16 * k, groundY - 108 * k, 16 * k, 30 * k);
    flat(colour("red").shade(-0.1));
    // Walls and roof.
    cairo_rectangle(cr, cx - 42 * k, groundY - 62 * k, 84 * k, 62 * k);
    flat(colour("cream"));
    // The eaves reach 12 units beyond the walls on both sides and sit 4 units below the top of the
    // walls, so no gap shows. Drawing the roof after the chimney and walls lets it cover the
    // chimney's foot and the upper edge of the walls.
    cairo_move_to(cr, cx - 54 * k, groundY - 58 * k);
    cairo_line_to(cr, cx, groundY - 104 * k);
    cairo_line_to(cr, cx + 54 * k, groundY - 58 * k);
    cairo_close_path(cr);
    flat(colour("red"));
    // A round attic window, two lit windows with crossbars, the door with its knob and a step.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, groundY - 76 * k, 7 * k, 0, 2 * M_PI);
    flat(colour("lemon"));
    for (double side : {-1.0, 1.0}) {
        // With side = -1 the window runs from cx - 35k to cx - 17k, and with side = 1 from cx +
        // 17k to cx + 35k. The door takes cx - 9k to cx + 9k, so 8k of wall remains on either side
        // of it.
        const double wx = cx + side * 26 * k - 9 * k, wy = groundY - 46 * k;
        cairo_rectangle(cr, wx, wy, 18 * k, 16 * k);
        flat(colour("lemon"));
        cairo_move_to(cr, wx + 9 * k, wy);
        cairo_line_to(cr, wx + 9 * k, wy + 16 * k);
        cairo_move_to(cr, wx, wy + 8 * k);
        cairo_line_to(cr, wx + 18 * k, wy + 8 * k);
        setSource(cr, colour("lemon").shade(-0.3));
        cairo_set_line_width(cr, 1.5 * k);
        cairo_stroke(cr);
    }
    roundedRect(cr, cx - 9 * k, groundY - 34 * k, 18 * k, 34 * k, 7 * k);
    flat(colour("wood"));
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + 4 * k, groundY - 16 * k, 1.8 * k, 0, 2 * M_PI);
    setSource(cr, colour("gold"));
    cairo_fill(cr);
    // A little path down the hill from the door.
    cairo_move_to(cr, cx - 9 * k, groundY);
    // The path starts at the door's full width of 18 units and swings left as it comes down,
    // ending 30 units wide between cx - 34k and cx - 4k.
    cairo_curve_to(cr, cx - 12 * k, groundY + 12 * k, cx - 28 * k, groundY + 20 * k, cx - 34 * k, groundY + 34 * k);
    cairo_line_to(cr, cx - 4 * k, groundY + 34 * k);
    cairo_curve_to(cr, cx + 2 * k, groundY + 20 * k, cx + 10 * k, groundY + 12 * k, cx + 9 * k, groundY);
    cairo_close_path(cr);
    setSource(cr, colour("peach").alpha(0.85));
    cairo_fill(cr);
}

void risingSun(cairo_t* cr, double cx, double cy, double r) {
    // Six faint discs, from 2.68 r down to 1.28 r, lie on top of one another, so the glow
    // strengthens towards the sun. Just outside the sun all six overlap, which gives an opacity of
    // about 1 - 0.94^6 = 0.31.
    for (int i = 6; i >= 1; --i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r * (1 + i * 0.28), 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 0.9, 0.5, 0.06);
        cairo_fill(cr);
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    fillSoft(cr, colour("sun"), 4, false);
}

void titleText(cairo_t* cr, const std::string& text, double cx, double cy, double size, const Colour& fill) {
    TextStyle st;
    st.size = size;
    st.fill = fill;
    st.outline = colour("ink");
    st.outlineWidth = size * 0.07;
    st.shadow = true;
    drawText(cr, text, cx, cy, st);
}

void stars(cairo_t* cr, double x, double y, double w, double h, int n, unsigned seed, double alpha) {
    Rng rng(seed);
    for (int i = 0; i < n; ++i) {
        // These are separate declarators, so the draws happen in the order x, y, radius. With the
        // draw for the opacity below, a star uses four numbers.
        double sx = x + rng.next() * w, sy = y + rng.next() * h, r = 3 + rng.next() * 6;
        cairo_new_path(cr);
        for (int k = 0; k < 8; ++k) {
            // Even corners lie at the full radius and odd ones at 0.3 of it, so eight corners make
            // a star with four points.
            double a = k * M_PI / 4, rr = k % 2 == 0 ? r : r * 0.3;
            if (k == 0)
                cairo_move_to(cr, sx + rr * std::cos(a), sy + rr * std::sin(a));
            else
                cairo_line_to(cr, sx + rr * std::cos(a), sy + rr * std::sin(a));
        }
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 0.9, alpha * (0.5 + rng.next() * 0.5));
        cairo_fill(cr);
    }
}

void splash(cairo_t* cr, const Fields& f, double x, double y, double w, double h) {
    gradient(cr, x, y, w, h,
             {{0, colour("night")}, {0.45, colour("dusk")}, {0.75, colour("coral").shade(0.35)}, {1, colour("peach")}});
    stars(cr, x, y, w, h * 0.45, 40, 7, 0.8);
    // The order of drawing makes the sunrise: the sun reaches from 0.6 h to the bottom edge, and
    // the hills painted afterwards hide its lower part. The stars keep to the top 45 percent,
    // clear of the sun's disc.
    risingSun(cr, x + w * 0.5, y + h * 0.8, h * 0.2);
    hill(cr, x, w, y + h * 0.86, h * 0.05, 0.1, colour("grass").shade(-0.15), y + h);
    hill(cr, x, w, y + h * 0.93, h * 0.04, 0.7, colour("grass"), y + h);
    titleText(cr, f.get("text", "Dawnling"), x + w / 2, y + h * 0.36, h * 0.2, colour("sun").shade(0.35));
    if (f.has("subtitle")) {
        TextStyle st;
        st.font = "andika";
        st.size = h * 0.045;
        st.fill = colour("white");
        drawText(cr, f.get("subtitle"), x + w / 2, y + h * 0.52, st);
    }
}

void home(cairo_t* cr, const Fields& f, double x, double y, double w, double h) {
    gradient(cr, x, y, w, h, {{0, colour("sky").shade(0.1)}, {0.6, colour("sky").shade(0.55)}, {1, colour("cream")}});
    // Sun in the top left corner with soft rays.
    for (int i = 0; i < 12; ++i) {
        // The rays are 30 degrees apart and 0.18 radians wide, turned by 0.13 so that none lies
        // exactly level or upright. They are drawn before the sun, which covers the point where
        // they meet.
        double a = i * M_PI / 6 + 0.13;
        cairo_move_to(cr, x + 40, y + 40);
        cairo_line_to(cr, x + 40 + std::cos(a - 0.09) * h * 0.5, y + 40 + std::sin(a - 0.09) * h * 0.5);
        cairo_line_to(cr, x + 40 + std::cos(a + 0.09) * h * 0.5, y + 40 + std::sin(a + 0.09) * h * 0.5);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 0.85, 0.16);
        cairo_fill(cr);
    }
    risingSun(cr, x + 40, y + 40, h * 0.09);
    // Clouds only where the menu leaves open sky, so that none peeks out from behind a button.
    cloud(cr, x + w * 0.3, y + h * 0.055, h * 0.055, 0.85);
    cloud(cr, x + w * 0.885, y + h * 0.09, h * 0.075, 0.9);
    cloud(cr, x + w * 0.5, y + h * 0.29, h * 0.045, 0.7);
    hill(cr, x, w, y + h * 0.74, h * 0.07, 0.2, colour("grass").shade(0.25), y + h);
    hill(cr, x, w, y + h * 0.83, h * 0.05, 0.9, colour("grass"), y + h);
    // Pip and Mila's cottage on the hill, drawn as part of the landscape (soft edges, a tree beside it, smoke
    // from the chimney) so that it never reads as one of the menu's round buttons.
    double hx = x + w * 0.9;
    // The arguments to hillY() must match the nearer hill drawn above. At 0.9 of the width the
    // sine is sin(pi * 2.34), about 0.876, so for h = 720 the ridge is at about y + 566. The extra
    // 0.012 h sets the cottage some 9 units into the slope, and h / 720 gives it scale 1 at that
    // height.
    cottage(cr, hx, hillY(x, w, y + h * 0.83, h * 0.05, 0.9, hx) + h * 0.012, h / 720);
    // Flowers in the grass.
    Rng rng(11);
    for (int i = 0; i < 26; ++i) {
        double fx = x + rng.next() * w, fy = y + h * (0.88 + rng.next() * 0.1);
        const char* cs[] = {"coral", "sun", "berry", "white"};
        Colour c = colour(cs[i % 4]);
        // Neighbouring petals overlap, their centres being about 5.9 apart with a radius of 4.
        // Gathering all five before the fill keeps the slightly transparent colour even.
        for (int p = 0; p < 5; ++p) {
            double a = p * 2 * M_PI / 5;
            cairo_new_sub_path(cr);
            cairo_arc(cr, fx + std::cos(a) * 5, fy + std::sin(a) * 5, 4, 0, 2 * M_PI);
        }
        setSource(cr, c.alpha(0.9));
        cairo_fill(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, fx, fy, 3, 0, 2 * M_PI);
        setSource(cr, colour("sun").shade(-0.2));
        cairo_fill(cr);
    }
    if (f.has("text")) titleText(cr, f.get("text"), x + w * 0.5, y + h * 0.07, h * 0.075, colour("sun").shade(0.3));
}

void soft(cairo_t* cr, const Fields& f, double x, double y, double w, double h) {
    Colour a = colour(f.get("top", "lilac")), b = colour(f.get("bottom", "cream"));
    gradient(cr, x, y, w, h, {{0, a}, {1, b}});
    // The seed chooses the layout of the dots, so two pictures with the same size and seed get the
    // same pattern. A negative seed wraps to a large unsigned number.
    Rng rng(static_cast<unsigned>(f.integer("seed", 3)));
    for (int i = 0; i < 60; ++i) {
        double px = x + rng.next() * w, py = y + rng.next() * h, r = 3 + rng.next() * 9;
        cairo_new_sub_path(cr);
        cairo_arc(cr, px, py, r, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25 + rng.next() * 0.2);
        cairo_fill(cr);
    }
    cloud(cr, x + w * 0.12, y + h * 0.85, h * 0.1, 0.6);
    cloud(cr, x + w * 0.9, y + h * 0.8, h * 0.12, 0.6);
}

void starsScene(cairo_t* cr, const Fields& f, double x, double y, double w, double h) {
    gradient(cr, x, y, w, h, {{0, colour("grape")}, {1, colour("plum").shade(0.3)}});
    Rng rng(5);
    for (int i = 0; i < 40; ++i) {
        double sx = x + rng.next() * w, sy = y + rng.next() * h, s = 20 + rng.next() * 34;
        drawIcon(cr, "star", sx, sy, s, colour("sun").alpha(0.35 + rng.next() * 0.3), colour("ink").alpha(0.3));
    }
    if (f.has("text")) titleText(cr, f.get("text"), x + w / 2, y + h * 0.1, h * 0.09, colour("sun").shade(0.3));
}

void paper(cairo_t* cr, const Fields& f, double x, double y, double w, double h) {
    gradient(cr, x, y, w, h, {{0, colour(f.get("top", "paper"))}, {1, colour(f.get("bottom", "cream"))}});
    roundedRect(cr, x + 14, y + 14, w - 28, h - 28, 26);
    setSource(cr, colour(f.get("border", "deepsky")).alpha(0.6));
    cairo_set_line_width(cr, 8);
    // A dash pattern belongs to the cairo context and may still be set from earlier drawing, so it
    // is cleared to make this frame solid.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_stroke(cr);
    // Round caps add half the line width at both ends, so a dash of 2 at width 6 shows as a bead 8
    // long, with 12 of the 18 units of gap left open.
    double dash[] = {2, 18};
    roundedRect(cr, x + 30, y + 30, w - 60, h - 60, 18);
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 6);
    setSource(cr, colour(f.get("border", "deepsky")).alpha(0.35));
    cairo_stroke(cr);
    // The dash is cleared again so that later strokes on this context are solid. The line cap and
    // width stay as set here.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void sky(cairo_t* cr, const Fields& f, double x, double y, double w, double h) {
    gradient(cr, x, y, w, h, {{0, colour(f.get("top", "sky"))}, {1, colour(f.get("bottom", "cream"))}});
    cloud(cr, x + w * 0.25, y + h * 0.3, h * 0.12, 0.8);
    cloud(cr, x + w * 0.75, y + h * 0.22, h * 0.1, 0.8);
}

}  // namespace

void drawScene(cairo_t* cr, const Fields& f, double x, double y, double w, double h, int frame, int frames) {
    (void)frame;
    (void)frames;
    // An entry without kind= is drawn as a sky. The name is matched before anything is painted, so
    // an unknown kind throws and leaves the picture untouched.
    std::string kind = f.get("kind", "sky");
    if (kind == "splash")
        splash(cr, f, x, y, w, h);
    else if (kind == "home")
        home(cr, f, x, y, w, h);
    else if (kind == "soft")
        soft(cr, f, x, y, w, h);
    else if (kind == "stars")
        starsScene(cr, f, x, y, w, h);
    else if (kind == "paper")
        paper(cr, f, x, y, w, h);
    else if (kind == "sky")
        sky(cr, f, x, y, w, h);
    else
        throw std::runtime_error("unknown scene kind '" + kind + "'");
}

}  // namespace assetgen
