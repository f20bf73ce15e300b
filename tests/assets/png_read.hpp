// PNG loading for the picture tests (cairo image surfaces, freed by the holder).
#pragma once

#include <cairo.h>

#include <filesystem>
#include <memory>

namespace assettest {

// Loads a PNG into a cairo surface that it owns and reads its pixels. A failed load leaves s null,
// so ok() has to be checked before size or pixels are asked for.
struct Png {
    cairo_surface_t* s = nullptr;
    explicit Png(const std::filesystem::path& p) {
        s = cairo_image_surface_create_from_png(p.c_str());
        // On failure cairo hands back an error surface, not null, so only the status tells.
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            s = nullptr;
        }
    }
    ~Png() {
        if (s) cairo_surface_destroy(s);
    }
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;
    bool ok() const { return s != nullptr; }
    int w() const { return cairo_image_surface_get_width(s); }
    int h() const { return cairo_image_surface_get_height(s); }
    // Premultiplied ARGB of pixel (x, y) as 0..1 values.
    void px(int x, int y, double& a, double& r, double& g, double& b) const {
        const unsigned char* d = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4;
        a = d[3] / 255.0;
        r = d[2] / 255.0;
        g = d[1] / 255.0;
        b = d[0] / 255.0;
    }
    // Share of pixels more than half opaque, whatever their colour. The rectangle must not be
    // empty and must lie inside the picture, since px checks no bounds.
    double inkFraction(int x0, int y0, int w0, int h0) const {
        long ink = 0;
        for (int y = y0; y < y0 + h0; ++y)
            for (int x = x0; x < x0 + w0; ++x) {
                double a, r, g, b;
                px(x, y, a, r, g, b);
                if (a > 0.5) ++ink;
            }
        return static_cast<double>(ink) / (static_cast<double>(w0) * h0);
    }
};

}  // namespace assettest
