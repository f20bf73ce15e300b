// Cairo drawing kit of the generator: the palette, fonts by name, text, soft-outlined shapes
// and the icon set that every picture recipe is built from.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace assetgen {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
    Colour shade(double f) const;   // f < 0 darker (towards black), f > 0 lighter (towards white)
    Colour alpha(double a2) const { return {r, g, b, a2}; }
    Colour mix(const Colour& o, double t) const;
};

// Named colours of the house palette, or "#rrggbb" / "#rrggbbaa". Throws on an unknown name.
Colour colour(const std::string& name);
std::vector<std::string> paletteNames();
void setSource(cairo_t* cr, const Colour& c);

// Fonts: names of the font map ("chinacat", "andika", ...) to font files.
class Fonts {
public:
    static void registerFont(const std::string& name, const std::filesystem::path& file);
    static std::filesystem::path fileOf(const std::string& name);
    // A cairo font face for the name; faces are made per thread.
    static cairo_font_face_t* face(const std::string& name);
};

struct TextStyle {
    std::string font = "chinacat";
    double size = 24;
    Colour fill{1, 1, 1, 1};
    Colour outline{0, 0, 0, 0};  // alpha 0: no outline
    double outlineWidth = 0;
    bool shadow = false;
};

struct TextExtent {
    double width = 0, height = 0, ascent = 0;
};

TextExtent measureText(cairo_t* cr, const std::string& text, const TextStyle& st);
// Draws text centred on (cx, cy) (the centre of its ink-independent box).
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& st);
// Shrinks the style's size until the text fits the width; returns the size used.
double fitText(cairo_t* cr, const std::string& text, TextStyle& st, double maxWidth);
// Several lines centred on (cx, cy), each line centred.
void drawLines(cairo_t* cr, const std::vector<std::string>& lines, double cx, double cy, const TextStyle& st,
               double lineGap = 1.25);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// An ellipse (or its arc from `from` to `to`, radians clockwise from 3 o'clock) as a new sub-path.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double from = 0, double to = 6.283185307179586);
// Fills the current path with a vertical gradient from `top` at y0 to `bottom` at y1.
void linearFill(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom);
// Fills the current path with a soft vertical gradient of c and strokes it with a darker edge.
void fillSoft(cairo_t* cr, const Colour& c, double lineWidth, bool gloss = true);
void fillFlat(cairo_t* cr, const Colour& c, const Colour& edge, double lineWidth);
// A blurred-looking shadow of the current path (several widening, fading strokes).
void softShadow(cairo_t* cr, double dx, double dy, double spread, double strength = 0.22);
void glow(cairo_t* cr, const Colour& c, double spread);

// Icons are drawn in a box of 100 units centred on the origin.
using IconFn = std::function<void(cairo_t*, const Colour& fg, const Colour& edge)>;
const std::map<std::string, IconFn>& icons();
// Draws a named icon centred at (cx, cy) with the given box size.
void drawIcon(cairo_t* cr, const std::string& name, double cx, double cy, double size, const Colour& fg,
              const Colour& edge, double rotation = 0);

// A fresh ARGB canvas of the given size; the context owns the surface.
struct Canvas {
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    int w, h;
    cairo_surface_t* surface;
    cairo_t* cr;
    void writePng(const std::filesystem::path& p) const;
};

}  // namespace assetgen
