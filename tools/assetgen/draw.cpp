// The drawing kit: palette, fonts through FreeType, text and soft shapes.
#include "draw.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "util.hpp"

namespace assetgen {

// Negative f scales the channels towards 0, positive f closes that share of the gap to 1, so an f
// within -1..1 keeps channels within 0..1. A channel of 0.5 becomes 0.61 at f 0.22 and 0.46 at f
// -0.08. Alpha is left alone.
Colour Colour::shade(double f) const {
    if (f < 0) return {r * (1 + f), g * (1 + f), b * (1 + f), a};
    return {r + (1 - r) * f, g + (1 - g) * f, b + (1 - b) * f, a};
}

Colour Colour::mix(const Colour& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

namespace {

Colour hex(unsigned v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, 1}; }

const std::map<std::string, Colour>& palette() {
    static const std::map<std::string, Colour> p = {
        {"sky", hex(0x7EC8F0)},    {"deepsky", hex(0x3E8ED8)}, {"night", hex(0x2B3A6B)},
        {"sun", hex(0xFFCB3D)},    {"orange", hex(0xFF9A3C)},  {"coral", hex(0xFF6F61)},
        {"berry", hex(0xE8508A)},  {"plum", hex(0x9B6BD6)},    {"grape", hex(0x6F55C8)},
        {"grass", hex(0x7BCB6A)},  {"leaf", hex(0x3FAE5A)},    {"teal", hex(0x2EC4B6)},
        {"mint", hex(0xA8E6CF)},   {"cream", hex(0xFFF4DC)},   {"paper", hex(0xFFFDF6)},
        {"ink", hex(0x3A3258)},    {"wood", hex(0xC98E55)},    {"brown", hex(0x8A5A36)},
        {"pink", hex(0xFFB6CB)},   {"peach", hex(0xFFD3B0)},   {"red", hex(0xE84545)},
        {"white", hex(0xFFFFFF)},  {"black", hex(0x000000)},   {"grey", hex(0xB8B4C8)},
        {"skin", hex(0xF6C9A0)},   {"gold", hex(0xF5B82E)},    {"lilac", hex(0xCDB8F0)},
        {"lemon", hex(0xFFF09A)},  {"navy", hex(0x24407A)},    {"dusk", hex(0x6A5A9E)},
    };
    return p;
}

}  // namespace

Colour colour(const std::string& name) {
    if (!name.empty() && name[0] == '#') {
        std::string h = name.substr(1);
        if (h.size() != 6 && h.size() != 8) throw std::runtime_error("bad colour " + name);
        unsigned long v = std::stoul(h, nullptr, 16);
        if (h.size() == 6) return hex(static_cast<unsigned>(v));
        // Eight digits carry alpha in the lowest byte: "#FF000080" is shifted right by 8 to
        // 0xFF0000 for the colour, and the remaining 0x80 gives alpha 128/255, about 0.5.
        Colour c = hex(static_cast<unsigned>(v >> 8));
        c.a = (v & 255) / 255.0;
        return c;
    }
    auto it = palette().find(name);
    if (it == palette().end()) throw std::runtime_error("unknown colour '" + name + "'");
    return it->second;
}

std::vector<std::string> paletteNames() {
    std::vector<std::string> out;
    for (const auto& [k, v] : palette()) out.push_back(k);
    return out;
}

void setSource(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// ---- fonts ----

namespace {
std::mutex fontMutex;
std::map<std::string, std::filesystem::path>& fontFiles() {
    static std::map<std::string, std::filesystem::path> m;
    return m;
}

// Faces live for the whole run: cairo keeps its own references to them in caches, so they are
// parked in a process-wide list (never freed) rather than torn down at thread exit.
struct ThreadFaces {
    FT_Library lib = nullptr;
    std::map<std::string, cairo_font_face_t*> faces;
};
std::vector<ThreadFaces*>& allFaces() {
    static auto* all = new std::vector<ThreadFaces*>();
    return *all;
}
// Each thread gets its own FreeType library and face cache, because FreeType objects must not be
// used from several threads at once without locking. The mutex guards only the shared list; the
// returned object belongs to the calling thread.
ThreadFaces& threadFaces() {
    thread_local ThreadFaces* mine = nullptr;
    if (!mine) {
        mine = new ThreadFaces();
        std::lock_guard<std::mutex> lock(fontMutex);
        allFaces().push_back(mine);
    }
    return *mine;
}
const cairo_user_data_key_t faceKey{};

void doneFace(void* p) { FT_Done_Face(static_cast<FT_Face>(p)); }
}  // namespace

// Names are lower-cased here and in fileOf, so lookups ignore case, and registering a name again
// replaces its path. A face that a thread has already cached keeps using the earlier file, so
// fonts should be registered before drawing starts.
void Fonts::registerFont(const std::string& name, const std::filesystem::path& file) {
    std::lock_guard<std::mutex> lock(fontMutex);
    fontFiles()[lower(name)] = file;
}

std::filesystem::path Fonts::fileOf(const std::string& name) {
    std::lock_guard<std::mutex> lock(fontMutex);
    auto it = fontFiles().find(lower(name));
    if (it == fontFiles().end()) throw std::runtime_error("no font named '" + name + "' in the font map");
    return it->second;
}

// Looks in this thread's cache first and opens the font file only on a miss. The cache keeps the
// reference that cairo hands out, so callers borrow the face and must not destroy it. A failed
// open throws before anything is cached, so the next call tries again.
cairo_font_face_t* Fonts::face(const std::string& name) {
    std::string key = lower(name);
    auto& tf = threadFaces();
    auto it = tf.faces.find(key);
    if (it != tf.faces.end()) return it->second;
    if (!tf.lib && FT_Init_FreeType(&tf.lib) != 0) throw std::runtime_error("FreeType failed to start");
    // fileOf takes fontMutex itself; the mutex is not recursive, so face must not hold it here.
    auto file = fileOf(key);
    FT_Face ft = nullptr;
    if (FT_New_Face(tf.lib, file.c_str(), 0, &ft) != 0) throw std::runtime_error("cannot open font " + file.string());
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ft, 0);
    cairo_font_face_set_user_data(cf, &faceKey, ft, doneFace);
    tf.faces[key] = cf;
    return cf;
}


// ---- text ----

namespace {
void applyFont(cairo_t* cr, const TextStyle& st) {
    cairo_set_font_face(cr, Fonts::face(st.font));
    cairo_set_font_size(cr, st.size);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
}
}  // namespace

TextExtent measureText(cairo_t* cr, const std::string& text, const TextStyle& st) {
    cairo_save(cr);
    applyFont(cr, st);
    cairo_text_extents_t te;
    cairo_text_extents(cr, text.c_str(), &te);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_restore(cr);
    return {te.x_advance, fe.ascent + fe.descent, fe.ascent};
}

void drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& st) {
    if (text.empty()) return;
    cairo_save(cr);
    applyFont(cr, st);
    cairo_text_extents_t te;
    cairo_text_extents(cr, text.c_str(), &te);
    // Centre on the ink box vertically (looks right for labels) and on the advance horizontally.
    double x = cx - te.x_advance / 2;
    // y_bearing is negative for ink above the baseline: with bearing -20 and height 20 the ink
    // centre lies 10 above the baseline, so the baseline goes to cy + 10.
    double y = cy - (te.y_bearing + te.height / 2);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    if (st.shadow) {
        cairo_save(cr);
        cairo_translate(cr, 0, st.size * 0.06);
        // cairo fixes path points in device space when they are added, so the translation would
        // not move the existing path; the text is laid out again under it.
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, text.c_str());
        cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
        cairo_set_line_width(cr, std::max(2.0, st.outlineWidth * 1.6));
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        cairo_restore(cr);
        // The shadow's fill consumed the path, and cairo_restore does not bring a path back, so
        // the text path is built once more for the outline and fill.
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, text.c_str());
    }
    if (st.outline.a > 0 && st.outlineWidth > 0) {
        setSource(cr, st.outline);
        // A stroke straddles the path and the fill then covers its inner half, so doubling the
        // width leaves outlineWidth visible outside the letters: 5 gives a 10-wide stroke with 5
        // showing.
        cairo_set_line_width(cr, st.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setSource(cr, st.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Changes st.size in place, 5% per pass, and counts the outline on both sides. It stops once the
// size is below 8 even if the text is still too wide: a size of 100 would stop at about 7.7 after
// 50 passes.
double fitText(cairo_t* cr, const std::string& text, TextStyle& st, double maxWidth) {
    for (int i = 0; i < 60; ++i) {
        if (measureText(cr, text, st).width + st.outlineWidth * 2 <= maxWidth || st.size < 8) break;
        st.size *= 0.95;
    }
    return st.size;
}

void drawLines(cairo_t* cr, const std::vector<std::string>& lines, double cx, double cy, const TextStyle& st,
               double lineGap) {
    double step = st.size * lineGap;
    // The count is converted to double before the subtraction, so an empty list does not wrap
    // around. Three lines at size 24 and gap 1.25 have step 30 and sit at cy - 30, cy and cy + 30.
    double top = cy - step * (static_cast<double>(lines.size()) - 1) / 2;
    for (size_t i = 0; i < lines.size(); ++i) drawText(cr, lines[i], cx, top + step * static_cast<double>(i), st);
}

// ---- shapes ----

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double from, double to) {
    // A unit circle is scaled to the radii, so rx and ry must be non-zero or cairo reports an
    // invalid matrix. Restoring before any stroke keeps the path but gives the pen an even width.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, from, to);
    cairo_restore(cr);
}

void linearFill(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side, so the corner arcs cannot overlap; a box 30 wide
    // with r 15 becomes a capsule.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void fillSoft(cairo_t* cr, const Colour& c, double lineWidth, bool gloss) {
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y1, 0, y2);
    Colour top = c.shade(0.22), bottom = c.shade(-0.08);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, c.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, c.a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    if (gloss) {
        // A soft highlight over the upper part of the shape.
        cairo_save(cr);
        cairo_clip_preserve(cr);
        cairo_pattern_t* hl = cairo_pattern_create_linear(0, y1, 0, y1 + (y2 - y1) * 0.55);
        cairo_pattern_add_color_stop_rgba(hl, 0, 1, 1, 1, 0.35);
        cairo_pattern_add_color_stop_rgba(hl, 1, 1, 1, 1, 0.0);
        cairo_set_source(cr, hl);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(hl);
        cairo_restore(cr);
    }
    if (lineWidth > 0) {
        setSource(cr, c.shade(-0.38).alpha(c.a));
        cairo_set_line_width(cr, lineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

// Paints the fill first, then the edge centred on the path, so half of lineWidth lies outside the
// shape. A zero width or a fully transparent edge gives no stroke. The path is gone afterwards in
// either case.
void fillFlat(cairo_t* cr, const Colour& c, const Colour& edge, double lineWidth) {
    setSource(cr, c);
    cairo_fill_preserve(cr);
    if (lineWidth > 0 && edge.a > 0) {
        setSource(cr, edge);
        cairo_set_line_width(cr, lineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

void softShadow(cairo_t* cr, double dx, double dy, double spread, double strength) {
    // The copy is in user space, so appending it under the translation gives the shifted shape,
    // and appending it after the restore gives the original, ready for the caller to fill.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    const int steps = 6;
    for (int i = steps; i >= 1; --i) {
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        cairo_set_source_rgba(cr, 0.1, 0.08, 0.2, strength / steps);
        cairo_set_line_width(cr, spread * 2 * i / steps);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
}

void glow(cairo_t* cr, const Colour& c, double spread) {
    cairo_path_t* path = cairo_copy_path(cr);
    const int steps = 8;
    // Eight strokes overlap at the path and fewer lie further out, which makes the fade. With c.a
    // at 1 each has alpha 0.0625, and all eight together reach about 0.4.
    for (int i = steps; i >= 1; --i) {
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        setSource(cr, c.alpha(c.a * 0.5 / steps));
        cairo_set_line_width(cr, spread * 2 * i / steps);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
}

void drawIcon(cairo_t* cr, const std::string& name, double cx, double cy, double size, const Colour& fg,
              const Colour& edge, double rotation) {
    auto it = icons().find(name);
    if (it == icons().end()) throw std::runtime_error("unknown icon '" + name + "'");
    // Icon code runs inside this save and restore, so it may change the transform, line style or
    // fill rule without undoing it. Translation comes first, so rotation (in degrees) and scale
    // act around the icon's centre. At size 50 one icon unit is 0.5, so a 5-unit outline is 2.5
    // wide.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rotation * M_PI / 180);
    cairo_scale(cr, size / 100.0, size / 100.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    it->second(cr, fg, edge);
    cairo_restore(cr);
}

Canvas::Canvas(int w_, int h_) : w(w_), h(h_) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void Canvas::writePng(const std::filesystem::path& p) const {
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png(surface, p.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + p.string());
}

}  // namespace assetgen
