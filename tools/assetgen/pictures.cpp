// Picture recipes. Every recipe draws into a canvas from the fields of one description entry;
// indented lines below an entry add overlays (icons, texts, shapes) in picture pixels.
#include "pictures.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "draw.hpp"
#include "props.hpp"
#include "scenes.hpp"
#include "util.hpp"

namespace assetgen {

namespace {

// Bundles what one recipe call needs. draw and drawSheet fill it by position, so the order of the
// fields matters. It holds references, so the canvas and the fields must outlive the call.
struct Ctx {
    Canvas& cv;
    const Fields& f;
    // frame counts from 0. frames is the length of the animation, which drawSheet takes from
    // count=, so it can be smaller than the number of cells in the grid.
    int frame = 0, frames = 1;
    double x0 = 0, y0 = 0, w = 0, h = 0;  // the cell being drawn (a frame of a sheet, or the whole)
};

// The default goes through the same colour() lookup as a written value, so it must be a name or
// form that lookup accepts.
Colour col(const Fields& f, const std::string& key, const std::string& def) { return colour(f.get(key, def)); }

std::vector<std::string> lines(const std::string& s) { return split(s, '|'); }

// Appends the outline to the current path without painting or clearing, so the caller must start
// with an empty path and then fill or stroke it. An unknown name throws before any path is added.
void shapePath(cairo_t* cr, const std::string& shape, double x, double y, double w, double h) {
    if (shape == "circle") {
        // Starting a new sub path keeps cairo from joining the arc to an earlier current point
        // with a straight line.
        cairo_new_sub_path(cr);
        cairo_save(cr);
        // A unit circle is stretched into an ellipse that fills the box. Path points are
        // transformed as they are added, so restoring the matrix here keeps the shape, yet a later
        // stroke gets an even line width. w and h must not be zero, as cairo rejects such a scale.
        cairo_translate(cr, x + w / 2, y + h / 2);
        cairo_scale(cr, w / 2, h / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    } else if (shape == "pill") {
        roundedRect(cr, x, y, w, h, std::min(w, h) / 2);
    } else if (shape == "square") {
        roundedRect(cr, x, y, w, h, std::min(w, h) * 0.08);
    } else if (shape == "round") {
        roundedRect(cr, x, y, w, h, std::min(w, h) * 0.24);
    } else if (shape == "cloud") {
        // Three circles over a rounded base. The middle one has radius 0.32 * 1.25 = 0.4 of h and
        // its centre at 0.4 of h, so it just touches the top of the box; the base ends at 0.9 of
        // h.
        double r = h * 0.32;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w * 0.28, y + h * 0.55, r, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w * 0.5, y + h * 0.4, r * 1.25, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w * 0.72, y + h * 0.55, r, 0, 2 * M_PI);
        roundedRect(cr, x + w * 0.1, y + h * 0.45, w * 0.8, h * 0.45, h * 0.2);
    } else {
        throw DescError("unknown shape '" + shape + "'");
    }
}

// The common button look: soft shadow, glossy fill, darker edge, icon and/or label.
void button(Ctx& c) {
    cairo_t* cr = c.cv.cr;
    const Fields& f = c.f;
    // Here margin= is a share of the shorter side, with a floor of 2 pixels. A 78x78 cell gets 78
    // * 0.07 = 5.46.
    double m = std::max(2.0, std::min(c.w, c.h) * f.num("margin", 0.07));
    std::string shape = f.get("shape", "circle");
    // The body sits 0.7 m from the top, which leaves 1.3 m below it for the shadow that is shifted
    // down.
    double x = c.x0 + m, y = c.y0 + m * 0.7, w = c.w - 2 * m, h = c.h - 2 * m;
    Colour fill = col(f, "fill", "sky");
    double lw = std::max(2.0, std::min(w, h) * 0.045);
    if (shape != "none") {
        // One path serves both calls below: softShadow has to leave it in place, because fillSoft
        // is given no outline of its own.
        shapePath(cr, shape, x, y, w, h);
        softShadow(cr, 0, m * 0.45, m * 0.6);
        fillSoft(cr, fill, lw, f.get("gloss", "yes") == "yes");
        if (f.has("ring")) {
            // The ring is inset by 1.6 line widths on each side, hence 3.2 off the width and
            // height, so it runs inside the edge.
            shapePath(cr, shape, x + lw * 1.6, y + lw * 1.6, w - lw * 3.2, h - lw * 3.2);
            setSource(cr, col(f, "ring", "white").alpha(0.55));
            cairo_set_line_width(cr, lw * 0.6);
            cairo_stroke(cr);
        }
    }
    std::string icon = f.get("icon");
    std::string label = f.get("label");
    // Used for the icon's edge and, unless labeledge= is given, for the label's outline. Without a
    // shape there is no body to match, so it falls back to ink instead of a shade of the fill.
    Colour edge = f.has("edge") ? col(f, "edge", "ink") : (shape == "none" ? colour("ink") : fill.shade(-0.45));
    Colour iconFill = col(f, "iconfill", "white");
    double cx = x + w / 2, cy = y + h / 2;
    double iconSize = std::min(w, h) * f.num("iconsize", label.empty() ? 0.62 : 0.5);
    double iconY = cy;
    // The icon leaves the middle of the body just when it has to share it with a label; icony= has
    // no effect otherwise.
    if (!label.empty() && !icon.empty()) iconY = y + h * f.num("icony", 0.4);
    // iconx= is a share of the body width here, whereas panel reads its iconx= in pixels.
    if (!icon.empty()) drawIcon(cr, icon, cx + f.num("iconx", 0) * w, iconY, iconSize, iconFill, edge, f.num("iconrot", 0));
    if (!label.empty()) {
        TextStyle st;
        st.font = f.get("font", "chinacat");
        // A label alone takes 0.42 of the body height, and one under an icon 0.17. The outline
        // width below is worked out from this requested size, before fitText runs.
        st.size = f.num("labelsize", icon.empty() ? h * 0.42 : h * 0.17);
        st.fill = col(f, "labelfill", "white");
        st.outline = f.has("labeledge") ? col(f, "labeledge", "ink") : edge;
        st.outlineWidth = std::max(1.5, st.size * 0.09);
        fitText(cr, label, st, w * 0.88);
        auto ls = lines(label);
        double ly = icon.empty() ? cy : y + h * f.num("labely", 0.8);
        drawLines(cr, ls, cx, ly, st, 1.05);
    }
}

void iconRecipe(Ctx& c) {
    cairo_t* cr = c.cv.cr;
    const Fields& f = c.f;
    double size = std::min(c.w, c.h) * f.num("scale", 0.9);
    // t stops short of 1, so the last frame does not repeat the first when the sheet loops. Four
    // frames give 0, 0.25, 0.5 and 0.75, and spin=360 then turns the icon by 0, 90, 180 and 270
    // degrees. A single picture has t = 0, so spin, bob and pulse do nothing.
    double t = c.frames > 1 ? static_cast<double>(c.frame) / c.frames : 0;
    double rot = f.num("rot", 0) + f.num("spin", 0) * t;
    // In pixels, one full wave per loop. y grows downwards, so bob=5 over four frames shifts the
    // icon by 0, 5 down, 0 and 5 up.
    double bob = f.num("bob", 0) * std::sin(2 * M_PI * t);
    double pulse = 1 + f.num("pulse", 0) * std::sin(2 * M_PI * t);
    double cx = c.x0 + c.w / 2, cy = c.y0 + c.h / 2 + bob;
    // Drawn before the icon so that it lies beneath. It is placed from the cell and not from cy,
    // so it stays on the ground while the icon bobs.
    if (f.get("shadow", "yes") == "yes") {
        cairo_save(cr);
        cairo_translate(cr, cx, c.y0 + c.h * 0.93);
        cairo_scale(cr, size * 0.34, size * 0.05);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 0.1, 0.08, 0.2, 0.15);
        cairo_fill(cr);
    }
    drawIcon(cr, f.get("icon", "star"), cx, cy, size * 0.92 * pulse, col(f, "fill", "sun"), col(f, "edge", "ink"), rot);
}

// A card: rounded body, optional title band, body text lines.
void panel(Ctx& c) {
    cairo_t* cr = c.cv.cr;
    const Fields& f = c.f;
    // Unlike in button, margin= is a length in pixels here; just the default is a share of the
    // cell.
    double m = f.num("margin", std::min(c.w, c.h) * 0.04);
    double x = c.x0 + m, y = c.y0 + m * 0.6, w = c.w - 2 * m, h = c.h - 2 * m;
    double r = f.num("radius", std::min(w, h) * 0.09);
    Colour fill = col(f, "fill", "cream");
    Colour border = col(f, "border", "deepsky");
    double bw = f.num("borderwidth", std::max(4.0, std::min(w, h) * 0.025));
    // The border is not stroked: the whole card is filled in the border colour and a smaller body
    // is laid over it. Taking bw off the radius keeps both corners concentric, with at least 2
    // left for thick borders.
    roundedRect(cr, x, y, w, h, r);
    softShadow(cr, 0, m * 0.4, m * 0.6);
    setSource(cr, border);
    cairo_fill(cr);
    roundedRect(cr, x + bw, y + bw, w - 2 * bw, h - 2 * bw, std::max(2.0, r - bw));
    fillSoft(cr, fill, 0, false);
    // Friendly dots along the inner border.
    if (f.get("dots", "yes") == "yes") {
        Colour dc = border.shade(0.55).alpha(0.6);
        // One step per 26 pixels between the rounded corners. The loop skips both ends, so 260
        // pixels give n = 10 and 9 dots. On a narrow card n is below 2, no dot is added and the
        // fill paints nothing.
        int n = static_cast<int>((w - 2 * r) / 26);
        for (int i = 1; i < n; ++i) {
            double px = x + r + (w - 2 * r) * i / n;
            cairo_new_sub_path(cr);
            cairo_arc(cr, px, y + h - bw * 2.2, bw * 0.45, 0, 2 * M_PI);
        }
        setSource(cr, dc);
        cairo_fill(cr);
    }
    // Lower limit of whatever stands above the body text. The title band moves it down, so that
    // the text is centred in the space that is left.
    double top = y + bw;
    std::string title = f.get("title");
    if (!title.empty()) {
        // The band sticks out above the card by 15% of its height. With h = 300 it is min(80, 60)
        // = 60 high and rises 9 pixels over the top edge.
        double bandH = f.num("band", std::min(80.0, h * 0.2));
        double bx = x + w * 0.14, bwid = w * 0.72;
        roundedRect(cr, bx, y - bandH * 0.15, bwid, bandH, bandH / 2);
        softShadow(cr, 0, 3, 4, 0.18);
        fillSoft(cr, col(f, "titlefill", "coral"), 3);
        TextStyle st;
        st.size = f.num("titlesize", bandH * 0.55);
        st.fill = colour("white");
        st.outline = col(f, "titlefill", "coral").shade(-0.45);
        st.outlineWidth = std::max(2.0, st.size * 0.08);
        fitText(cr, title, st, bwid * 0.9);
        drawText(cr, title, bx + bwid / 2, y - bandH * 0.15 + bandH / 2, st);
        top = y - bandH * 0.15 + bandH;
    }
    std::string text = f.get("text");
    if (!text.empty()) {
        TextStyle st;
        st.font = f.get("font", "andika");
        st.size = f.num("textsize", 28);
        st.fill = col(f, "textfill", "ink");
        auto ls = lines(text);
        // All lines share one size, so the widest decides. At w = 400 the limit is 344; a widest
        // line of 430 shrinks the text by 0.8, from 28 to 22.4.
        double widest = 0;
        for (auto& l : ls) widest = std::max(widest, measureText(cr, l, st).width);
        if (widest > w * 0.86) st.size *= w * 0.86 / widest;
        // texty= counts from the top of the cell, not of the card. Without it the block is centred
        // between top and the card's lower edge.
        double ty = f.has("texty") ? c.y0 + f.num("texty", 0) : (top + y + h) / 2;
        drawLines(cr, ls, x + w / 2, ty, st, f.num("linegap", 1.3));
    }
    if (f.has("icon")) {
        double is = f.num("iconsize", std::min(w, h) * 0.3);
        // Given positions are pixels from the corner of the cell, while the defaults are shares of
        // the card size.
        drawIcon(cr, f.get("icon"), c.x0 + f.num("iconx", w * 0.15), c.y0 + f.num("icony", h * 0.5), is,
                 col(f, "iconfill", "sun"), col(f, "iconedge", "ink"));
    }
}

// A word or title drawn big with an outline, optionally on a ribbon.
void title(Ctx& c) {
    cairo_t* cr = c.cv.cr;
    const Fields& f = c.f;
    // The value is the ribbon's colour as well as the switch: an empty one leaves the ribbon out.
    std::string ribbon = f.get("ribbon");
    if (!ribbon.empty()) {
        Colour rc = colour(ribbon);
        double rh = c.h * 0.72, ry = c.y0 + (c.h - rh) / 2;
        // Left tail first, then right. ex is the outer end and ix the inner one; the inner end
        // reaches 0.14 of the width, under the band that starts at 0.1, so the tails must be drawn
        // before the band to hide the joint.
        for (int s = -1; s <= 1; s += 2) {
            double ex = s < 0 ? c.x0 + 4 : c.x0 + c.w - 4;
            double ix = s < 0 ? c.x0 + c.w * 0.14 : c.x0 + c.w * 0.86;
            cairo_move_to(cr, ex, ry + rh * 0.25);
            cairo_line_to(cr, ix, ry + rh * 0.25);
            cairo_line_to(cr, ix, ry + rh * 1.05);
            cairo_line_to(cr, ex, ry + rh * 1.05);
            // The notch: a point 35% of the way inwards, at 0.65 rh, halfway between the tail's
            // edges at 0.25 and 1.05.
            cairo_line_to(cr, ex + (ix - ex) * 0.35, ry + rh * 0.65);
            cairo_close_path(cr);
            fillFlat(cr, rc.shade(-0.25), rc.shade(-0.5), 3);
        }
        roundedRect(cr, c.x0 + c.w * 0.1, ry, c.w * 0.8, rh, rh * 0.2);
        softShadow(cr, 0, 3, 5, 0.2);
        fillSoft(cr, rc, 3);
    }
    TextStyle st;
    st.font = f.get("font", "chinacat");
    st.size = f.num("size", c.h * 0.55);
    st.fill = col(f, "fill", "white");
    st.outline = col(f, "edge", "ink");
    st.outlineWidth = f.num("edgewidth", std::max(2.0, st.size * 0.08));
    st.shadow = f.get("shadow", "yes") == "yes";
    std::string text = f.get("text", "?");
    // The band is 0.8 of the width, so a title on a ribbon gets a tighter limit to stay inside it.
    fitText(cr, text, st, c.w * (ribbon.empty() ? 0.94 : 0.72));
    drawLines(cr, lines(text), c.x0 + c.w / 2, c.y0 + c.h / 2, st, 1.1);
}

// A page thumbnail of the story: a framed little scene with a motif and the page number.
void thumb(Ctx& c) {
    cairo_t* cr = c.cv.cr;
    const Fields& f = c.f;
    double m = 5, x = c.x0 + m, y = c.y0 + m, w = c.w - 2 * m, h = c.h - 2 * m;
    roundedRect(cr, x, y, w, h, 12);
    softShadow(cr, 0, 3, 4);
    fillFlat(cr, colour("paper"), colour("ink"), 3);
    roundedRect(cr, x + 7, y + 7, w - 14, h - 14, 8);
    cairo_save(cr);
    // Preserving the path lets the same rounded outline be filled with sky, while the clip cuts
    // off the ground's square corners. The restore comes before the icons, so they may reach over
    // the frame.
    cairo_clip_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    Colour a = col(f, "sky", "sky").shade(0.3), b = col(f, "sky", "sky");
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this drops just the one made here.
    cairo_pattern_destroy(g);
    Colour ground = col(f, "ground", "grass");
    cairo_move_to(cr, x, y + h * 0.72);
    cairo_curve_to(cr, x + w * 0.3, y + h * 0.62, x + w * 0.7, y + h * 0.8, x + w, y + h * 0.68);
    cairo_line_to(cr, x + w, y + h);
    cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
    setSource(cr, ground);
    cairo_fill(cr);
    cairo_restore(cr);
    drawIcon(cr, f.get("icon", "sun"), x + w * 0.56, y + h * 0.5, h * 0.62, col(f, "fill", "sun"), colour("ink"));
    if (f.has("icon2"))
        drawIcon(cr, f.get("icon2"), x + w * 0.84, y + h * 0.3, h * 0.3, col(f, "fill2", "white"), colour("ink"));
    std::string page = f.get("page", "1");
    cairo_new_sub_path(cr);
    // The badge has a fixed size and place in pixels; it does not scale with the thumbnail.
    cairo_arc(cr, x + 24, y + 24, 17, 0, 2 * M_PI);
    fillSoft(cr, colour("coral"), 2.5);
    TextStyle st;
    st.size = 22;
    st.fill = colour("white");
    st.outline = colour("coral").shade(-0.45);
    st.outlineWidth = 2;
    drawText(cr, page, x + 24, y + 24, st);
}

// The cover of another book: coloured book with a motif and a short title.
void cover(Ctx& c) {
    cairo_t* cr = c.cv.cr;
    const Fields& f = c.f;
    double m = std::min(c.w, c.h) * 0.06, x = c.x0 + m, y = c.y0 + m * 0.7, w = c.w - 2 * m, h = c.h - 2 * m;
    Colour fill = col(f, "fill", "plum");
    roundedRect(cr, x, y, w, h, std::min(w, h) * 0.14);
    softShadow(cr, 0, m * 0.4, m * 0.5);
    fillSoft(cr, fill, std::max(2.0, w * 0.03));
    // The spine strip covers 6% to 16% of the width. The icon and the text are centred at 0.55
    // instead of 0.5 to sit clear of it.
    roundedRect(cr, x + w * 0.06, y + h * 0.06, w * 0.1, h * 0.88, 3);
    setSource(cr, fill.shade(-0.25).alpha(0.6));
    cairo_fill(cr);
    drawIcon(cr, f.get("icon", "star"), x + w * 0.55, y + h * 0.42, std::min(w, h) * 0.5, col(f, "iconfill", "sun"),
             fill.shade(-0.5));
    std::string t = f.get("text");
    if (!t.empty()) {
        TextStyle st;
        st.size = h * 0.16;
        st.fill = colour("white");
        st.outline = fill.shade(-0.5);
        st.outlineWidth = std::max(1.5, st.size * 0.1);
        fitText(cr, t, st, w * 0.8);
        drawText(cr, t, x + w * 0.55, y + h * 0.82, st);
    }
}

// A long soft bar (the option row's backing, tabs).
void bar(Ctx& c) {
    cairo_t* cr = c.cv.cr;
    const Fields& f = c.f;
    double m = std::min(c.w, c.h) * 0.1;
    // The default radius is half the body height, which gives fully round ends.
    roundedRect(cr, c.x0 + m, c.y0 + m * 0.7, c.w - 2 * m, c.h - 2 * m, f.num("radius", (c.h - 2 * m) / 2));
    softShadow(cr, 0, m * 0.4, m * 0.6);
    Colour fill = col(f, "fill", "wood");
    fillSoft(cr, fill.alpha(f.num("alpha", 1)), std::max(2.0, c.h * 0.035));
    if (f.has("stripe")) {
        // The stripe starts 2.2 m from each end, hence 4.4 m off its length.
        roundedRect(cr, c.x0 + m * 2.2, c.y0 + c.h / 2 - c.h * 0.04, c.w - 4.4 * m, c.h * 0.08, c.h * 0.04);
        setSource(cr, col(f, "stripe", "white").alpha(0.35));
        cairo_fill(cr);
    }
}

void sceneRecipe(Ctx& c) { drawScene(c.cv.cr, c.f, c.x0, c.y0, c.w, c.h, c.frame, c.frames); }

void propRecipe(Ctx& c) { drawProp(c.cv.cr, c.f, c.x0, c.y0, c.w, c.h, c.frame, c.frames); }

// Built on the first call and shared afterwards. "sheet" is left out on purpose of the lookup:
// renderPicture branches on that name, so it cannot serve as the recipe of a sheet's own frames
// either.
const std::map<std::string, std::function<void(Ctx&)>>& recipes() {
    static const std::map<std::string, std::function<void(Ctx&)>> m = {
        {"button", button}, {"icon", iconRecipe}, {"panel", panel}, {"title", title},
        {"thumb", thumb},   {"cover", cover},     {"bar", bar},     {"scene", sceneRecipe},
        {"prop", propRecipe},
    };
    return m;
}

// "x,y x,y ..." -> points.
std::vector<std::pair<double, double>> points(const std::string& s) {
    std::vector<std::pair<double, double>> out;
    for (const auto& tok : splitWs(s)) {
        auto c = tok.find(',');
        if (c == std::string::npos) throw DescError("a point is written x,y: '" + tok + "'");
        // std::stod throws a standard exception on text that is no number; renderPicture turns
        // that into a DescError with the entry's position.
        out.push_back({std::stod(tok.substr(0, c)), std::stod(tok.substr(c + 1))});
    }
    return out;
}

// A closed path through the points; smooth: curves through the midpoints of the sides (a soft blob).
void polyPath(cairo_t* cr, const std::vector<std::pair<double, double>>& pts, bool smooth, bool closed) {
    if (pts.size() < 2) throw DescError("a poly or line needs at least two points");
    cairo_new_path(cr);
    // Two points have no corner to round, so smooth is ignored for them.
    if (!smooth || pts.size() < 3) {
        cairo_move_to(cr, pts[0].first, pts[0].second);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].first, pts[i].second);
        if (closed) cairo_close_path(cr);
        return;
    }
    size_t n = pts.size();
    // Midpoint of the side from point i to the next one. Indices wrap, so mid(n) equals mid(0).
    auto mid = [&](size_t i) {
        auto a = pts[i % n], b = pts[(i + 1) % n];
        return std::pair<double, double>{(a.first + b.first) / 2, (a.second + b.second) / 2};
    };
    if (closed) {
        // The curve starts in the middle of the first side and goes round every corner. The last
        // step, i = n, bends round pts[0] and ends at mid(0), where it began.
        auto m0 = mid(0);
        cairo_move_to(cr, m0.first, m0.second);
        for (size_t i = 1; i <= n; ++i) {
            auto c = pts[i % n], m = mid(i);
            // A quadratic curve through the corner, as a cubic.
            double x0, y0;
            cairo_get_current_point(cr, &x0, &y0);
            // Each control point lies two thirds of the way from an end point to the corner. From
            // (0,0) round (3,0) to (3,3) they are (2,0) and (3,1).
            cairo_curve_to(cr, x0 + 2.0 / 3 * (c.first - x0), y0 + 2.0 / 3 * (c.second - y0),
                           m.first + 2.0 / 3 * (c.first - m.first), m.second + 2.0 / 3 * (c.second - m.second),
                           m.first, m.second);
        }
        cairo_close_path(cr);
    } else {
        cairo_move_to(cr, pts[0].first, pts[0].second);
        // An open curve touches its first and last points, while the inner ones just pull on it.
        // With four points, the first step ends at the midpoint of points 1 and 2, and the second
        // at point 3 itself.
        for (size_t i = 1; i + 1 < n; ++i) {
            auto c = pts[i];
            auto m = i + 2 < n ? mid(i) : pts[n - 1];
            double x0, y0;
            cairo_get_current_point(cr, &x0, &y0);
            cairo_curve_to(cr, x0 + 2.0 / 3 * (c.first - x0), y0 + 2.0 / 3 * (c.second - y0),
                           m.first + 2.0 / 3 * (c.first - m.first), m.second + 2.0 / 3 * (c.second - m.second),
                           m.first, m.second);
        }
    }
}

// Overlays of the indented lines: icon=, text= or shape= with pixel positions. Shapes: the boxed ones
// (circle, pill, square, round, cloud: w= h= centred on x= y=, turned by rot= degrees about their centre),
// poly (pts="x,y ..." in picture pixels, closed; smooth=yes rounds it), line (pts=, stroked with edge=
// and edgewidth=, smooth=yes curves it) and arc (r=, from= to= degrees clockwise from 3 o'clock, stroked).
void overlay(Canvas& cv, const Fields& o) {
    cairo_t* cr = cv.cr;
    // Without x= or y= the overlay goes to the middle of the canvas, which for a sheet is the
    // whole sheet. One line may hold a shape, an icon and a text; they are drawn in that order and
    // share position, fill= and edge=.
    double x = o.num("x", cv.w / 2.0), y = o.num("y", cv.h / 2.0);
    if (o.has("shape")) {
        std::string shape = o.get("shape");
        Colour fill = col(o, "fill", "white");
        Colour edge = col(o, "edge", "grey");
        double ew = o.num("edgewidth", 3);
        bool smooth = o.get("smooth", "no") == "yes";
        cairo_save(cr);
        if (o.has("rot")) {
            // Turns the drawing about (x, y). Poly and line points are turned about that point
            // too, not about their own middle. The restore further down ends this, so the text
            // stays level.
            cairo_translate(cr, x, y);
            cairo_rotate(cr, o.num("rot", 0) * M_PI / 180);
            cairo_translate(cr, -x, -y);
        }
        if (shape == "line" || shape == "arc") {
            if (shape == "line")
                polyPath(cr, points(o.get("pts")), smooth, false);
            else {
                cairo_new_path(cr);
                // cairo adds full turns until the end angle is not below the start, so from=270
                // to=90 draws the right half, through 3 o'clock.
                cairo_arc(cr, x, y, o.num("r", 20), o.num("from", 0) * M_PI / 180, o.num("to", 180) * M_PI / 180);
            }
            setSource(cr, edge);
            cairo_set_line_width(cr, ew);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        } else {
            if (shape == "poly") {
                polyPath(cr, points(o.get("pts")), smooth, true);
            } else {
                double w = o.num("w", 100), h = o.num("h", 50);
                shapePath(cr, shape, x - w / 2, y - h / 2, w, h);
            }
            if (o.get("shadow", "no") == "yes") softShadow(cr, 0, 3, 4, 0.18);
            // fillSoft is not given edge, so edge= has no effect on a soft shape.
            if (o.get("soft", "no") == "yes")
                fillSoft(cr, fill, ew);
            else
                fillFlat(cr, fill, edge, ew);
        }
        cairo_restore(cr);
    }
    if (o.has("icon")) {
        drawIcon(cr, o.get("icon"), x, y, o.num("size", 60), col(o, "fill", "sun"), col(o, "edge", "ink"), o.num("rot", 0));
    }
    if (o.has("text")) {
        TextStyle st;
        st.font = o.get("font", "chinacat");
        st.size = o.num("size", 28);
        st.fill = col(o, "fill", "ink");
        if (o.has("edge")) {
            st.outline = col(o, "edge", "ink");
            st.outlineWidth = o.num("edgewidth", std::max(1.5, st.size * 0.08));
        }
        if (o.has("maxw")) fitText(cr, o.get("text"), st, o.num("maxw", 100));
        drawLines(cr, lines(o.get("text")), x, y, st, o.num("linegap", 1.25));
    }
}

void draw(Canvas& cv, const PictureJob& job) {
    const Fields& f = job.entry.head;
    auto it = recipes().find(job.recipe);
    if (it == recipes().end()) throw DescError(job.entry.where() + ": unknown recipe '" + job.recipe + "'");
    if (job.recipe == "sheet") return;
    // A plain picture is one cell over the whole canvas, frame 0 of 1, so recipes that animate by
    // frame show their starting pose.
    Ctx c{cv, f, 0, 1, 0, 0, static_cast<double>(cv.w), static_cast<double>(cv.h)};
    it->second(c);
    for (const auto& o : job.entry.extra) overlay(cv, o);
}

void drawSheet(Canvas& cv, const PictureJob& job) {
    const Fields& f = job.entry.head;
    // Used below without a test, as pictureJob has already refused a sheet whose frames= does not
    // parse. Jobs must therefore come from there.
    auto grid = parseSize(f.get("frames"));
    auto it = recipes().find(f.get("of", "icon"));
    if (it == recipes().end()) throw DescError(job.entry.where() + ": unknown frame recipe '" + f.get("of") + "'");
    int cols = grid->first, rows = grid->second;
    // count= may leave the last cells undrawn, and recipes then spread their loop over count
    // frames: a 3x2 sheet with count=5 moves in fifths and skips the sixth cell.
    int n = f.integer("count", cols * rows);
    double fw = static_cast<double>(cv.w) / cols, fh = static_cast<double>(cv.h) / rows;
    for (int i = 0; i < n; ++i) {
        // A new clip can only narrow the current one, so each frame must undo its own; otherwise
        // the second frame would have no area left to draw in.
        cairo_save(cv.cr);
        cairo_rectangle(cv.cr, (i % cols) * fw, (i / cols) * fh, fw, fh);
        cairo_clip(cv.cr);
        // Cells fill row by row. On a 300x200 sheet of 3x2, frame 4 is column 1, row 1, with its
        // origin at (100, 100).
        Ctx c{cv, f, i, n, (i % cols) * fw, (i / cols) * fh, fw, fh};
        it->second(c);
        cairo_restore(cv.cr);
    }
    // Overlays of a sheet are in the whole sheet's pixels (frame 2 of a 2x1 sheet starts at x = width / 2).
    for (const auto& o : job.entry.extra) overlay(cv, o);
}

// The pressed look, made from the finished picture: a little smaller, darker, with a warm glow.
void pressedFrom(const Canvas& normal, Canvas& out) {
    int w = normal.w, h = normal.h;
    // Pending drawing must reach the pixels before they are read directly below.
    cairo_surface_flush(normal.surface);
    // Darkened copy of the picture.
    Canvas dark(w, h);
    cairo_set_source_surface(dark.cr, normal.surface, 0, 0);
    cairo_paint(dark.cr);
    // ATOP tints just where the picture has coverage and keeps its alpha, so the transparent
    // surroundings stay transparent. With a strength of 0.3, a white pixel's red drops to 0.7 +
    // 0.3 * 0.12 = 0.736.
    cairo_set_operator(dark.cr, CAIRO_OPERATOR_ATOP);
    cairo_set_source_rgba(dark.cr, 0.12, 0.06, 0.2, 0.3);
    cairo_paint(dark.cr);
    cairo_surface_flush(dark.surface);

    // Glow: the blurred outline of the picture in gold.
    std::vector<float> a(static_cast<size_t>(w) * h);
    const unsigned char* src = cairo_image_surface_get_data(normal.surface);
    int stride = cairo_image_surface_get_stride(normal.surface);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) a[static_cast<size_t>(yy) * w + xx] = src[yy * stride + xx * 4 + 3] / 255.0f;
    // Blur radius, about 1/22 of the shorter side and at least 2. A 78x78 picture gets 3, so 7
    // pixels are averaged.
    int r = std::max(2, std::min(w, h) / 22);
    std::vector<float> tmp(a.size());
    // A box blur with running sums: rows go from a to tmp, columns back from tmp to a. The cost
    // per pixel does not depend on r, and the second pass softens the boxy falloff.
    for (int pass = 0; pass < 2; ++pass) {
        for (int yy = 0; yy < h; ++yy) {
            float acc = 0;
            // Starting at -r fills the window before the first pixel is stored. Samples outside
            // the picture count as zero while the divisor stays 2r + 1, so the glow fades towards
            // the borders.
            for (int xx = -r; xx < w + r; ++xx) {
                int addX = xx + r, subX = xx - r - 1;
                if (addX >= 0 && addX < w) acc += a[static_cast<size_t>(yy) * w + addX];
                if (subX >= 0 && subX < w) acc -= a[static_cast<size_t>(yy) * w + subX];
                if (xx >= 0 && xx < w) tmp[static_cast<size_t>(yy) * w + xx] = acc / (2 * r + 1);
            }
        }
        for (int xx = 0; xx < w; ++xx) {
            float acc = 0;
            for (int yy = -r; yy < h + r; ++yy) {
                int addY = yy + r, subY = yy - r - 1;
                if (addY >= 0 && addY < h) acc += tmp[static_cast<size_t>(addY) * w + xx];
                if (subY >= 0 && subY < h) acc -= tmp[static_cast<size_t>(subY) * w + xx];
                if (yy >= 0 && yy < h) a[static_cast<size_t>(yy) * w + xx] = acc / (2 * r + 1);
            }
        }
    }
    cairo_surface_t* glowS = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    unsigned char* g = cairo_image_surface_get_data(glowS);
    int gs = cairo_image_surface_get_stride(glowS);
    const Colour gold = colour("lemon");
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            // The gain makes up for coverage lost in the blur; the result is capped at 0.9.
            // Blurred coverage of 0.5 gives 0.8 * 0.9 = 0.72, and from 0.625 up the cap holds.
            float v = std::min(1.0f, a[static_cast<size_t>(yy) * w + xx] * 1.6f) * 0.9f;
            unsigned char* p = g + yy * gs + xx * 4;
            // ARGB32 wants colours premultiplied by alpha, hence the factor v in each channel. The
            // byte order blue, green, red, alpha holds on little-endian machines. Adding 0.5
            // rounds to the nearest value.
            p[3] = static_cast<unsigned char>(v * 255 + 0.5f);
            p[2] = static_cast<unsigned char>(gold.r * v * 255 + 0.5);
            p[1] = static_cast<unsigned char>(gold.g * v * 255 + 0.5);
            p[0] = static_cast<unsigned char>(gold.b * v * 255 + 0.5);
        }
    // cairo has to be told that the pixels were changed behind its back before the surface is used
    // as a source.
    cairo_surface_mark_dirty(glowS);
    cairo_set_source_surface(out.cr, glowS, 0, 0);
    cairo_paint(out.cr);
    cairo_surface_destroy(glowS);
    cairo_save(out.cr);
    // Shrinks about the centre and moves down by 1.5% of the height, at least one pixel. The glow
    // was painted first, so it shows round the smaller picture.
    cairo_translate(out.cr, w / 2.0, h / 2.0 + std::max(1.0, h * 0.015));
    cairo_scale(out.cr, 0.93, 0.93);
    cairo_translate(out.cr, -w / 2.0, -h / 2.0);
    cairo_set_source_surface(out.cr, dark.surface, 0, 0);
    cairo_paint(out.cr);
    cairo_restore(out.cr);
}

}  // namespace

PictureJob pictureJob(const Entry& e) {
    PictureJob j;
    j.entry = e;
    // Words may come in any order: whatever parses as a size is the size, with a later one
    // replacing an earlier, and the first other word is the recipe.
    for (const auto& w : e.head.words) {
        if (auto s = parseSize(w)) {
            j.w = s->first;
            j.h = s->second;
        } else if (j.recipe.empty()) {
            j.recipe = w;
        } else {
            throw DescError(e.where() + ": unexpected word '" + w + "'");
        }
    }
    if (j.w == 0) throw DescError(e.where() + ": picture " + e.path + " needs a size such as 78x78");
    if (j.recipe.empty()) throw DescError(e.where() + ": picture " + e.path + " needs a recipe");
    if (j.recipe != "sheet" && !recipes().count(j.recipe))
        throw DescError(e.where() + ": unknown recipe '" + j.recipe + "'");
    if (j.recipe == "sheet") {
        auto grid = parseSize(e.head.get("frames"));
        if (!grid) throw DescError(e.where() + ": a sheet needs frames=COLSxROWS");
        // frame= is an optional cross-check and does not set the size: frames=4x1 with frame=78x78
        // must belong to a 312x78 sheet.
        if (auto fs = parseSize(e.head.get("frame"))) {
            if (fs->first * grid->first != j.w || fs->second * grid->second != j.h)
                throw DescError(e.where() + ": frames " + e.head.get("frames") + " of " + e.head.get("frame") +
                                " do not make " + std::to_string(j.w) + "x" + std::to_string(j.h));
        }
        // Whole-pixel cells keep the clip edges in drawSheet on pixel borders, so neighbouring
        // frames do not blend.
        if (j.w % grid->first != 0 || j.h % grid->second != 0)
            throw DescError(e.where() + ": the sheet size is not a whole number of frames");
    }
    // The length test must come first, since the subtraction would wrap round for a shorter path.
    // The comparison is case-sensitive.
    if (e.path.size() < 4 || e.path.substr(e.path.size() - 4) != ".png")
        throw DescError(e.where() + ": pictures are written as .png: " + e.path);
    j.pressedPath = e.head.get("pressed");
    return j;
}

// The map yields its names in alphabetical order; "sheet" is added last because it has no entry
// there.
std::vector<std::string> recipeNames() {
    std::vector<std::string> out;
    for (const auto& [k, v] : recipes()) out.push_back(k);
    out.push_back("sheet");
    return out;
}

void renderPicture(const PictureJob& job, const std::filesystem::path& out, const std::filesystem::path& pressedOut) {
    Canvas cv(job.w, job.h);
    try {
        if (job.recipe == "sheet")
            drawSheet(cv, job);
        else
            draw(cv, job);
    } catch (const DescError&) {
        // Passed on unchanged, so that a message which already names its position does not get it
        // twice. Other exceptions get the position added below.
        throw;
    } catch (const std::exception& ex) {
        throw DescError(job.entry.where() + ": " + ex.what());
    }
    // An error in a cairo context sticks and turns later calls into no-ops, so one check after all
    // the drawing is enough. It stands before writePng so that a failed picture is not written.
    if (cairo_status(cv.cr) != CAIRO_STATUS_SUCCESS)
        throw DescError(job.entry.where() + ": drawing failed: " + cairo_status_to_string(cairo_status(cv.cr)));
    cv.writePng(out);
    if (!pressedOut.empty()) {
        Canvas pc(job.w, job.h);
        // Works from the finished canvas, so the overlays are part of the pressed look too.
        pressedFrom(cv, pc);
        pc.writePng(pressedOut);
    }
}

}  // namespace assetgen
