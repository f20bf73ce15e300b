// Pictures: each described picture exists at its size and is not blank; pressed looks are
// darker than the normal ones; sprite sheets are exactly their grid of equal frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "assets_paths.hpp"
#include "draw.hpp"
#include "pictures.hpp"
#include "png_read.hpp"

namespace assettest {
namespace {

TEST(Pictures, EveryPictureExistsAtItsSizeAndShowsSomething) {
    auto all = entries("pictures", ".pics");
    // Without this floor an empty list of descriptions would pass, since the loop below would
    // check nothing.
    ASSERT_GT(all.size(), 100u);
    for (auto& e : all) {
        auto job = assetgen::pictureJob(e);
        std::vector<std::string> files = {e.path};
        // A picture with a pressed look is two files from one job, and both must have that job's
        // size.
        if (!job.pressedPath.empty()) files.push_back(job.pressedPath);
        for (auto& f : files) {
            Png p(outDir() / f);
            ASSERT_TRUE(p.ok()) << f << " (" << e.where() << ")";
            EXPECT_EQ(p.w(), job.w) << f;
            EXPECT_EQ(p.h(), job.h) << f;
            // The fraction is taken over the whole picture, so more than a twentieth of its area
            // must show something.
            EXPECT_GT(p.inkFraction(0, 0, p.w(), p.h()), 0.05) << f << " is nearly empty";
        }
    }
}

// Mean lightness, 0 to 1, of the pixels of p that are nearly opaque in both pictures. Leaving out
// what only one of them covers keeps a changed outline from passing as a change of shade. The mask
// is read at p's coordinates, so it must be at least as large as p.
double meanLight(const Png& p, const Png& mask) {
    double sum = 0;
    long n = 0;
    for (int y = 0; y < p.h(); ++y)
        for (int x = 0; x < p.w(); ++x) {
            double a, r, g, b, ma, mr, mg, mb;
            p.px(x, y, a, r, g, b);
            mask.px(x, y, ma, mr, mg, mb);
            // The weights add up to 1, and dividing by alpha undoes premultiplied colour: a grey
            // of 0.48 at alpha 0.96 counts as 0.5. The comma keeps the count under the same
            // condition as the sum.
            if (a > 0.95 && ma > 0.95) sum += (0.3 * r + 0.59 * g + 0.11 * b) / a, ++n;
        }
    // With no shared opaque pixel the mean is 0 rather than a division by zero.
    return n ? sum / static_cast<double>(n) : 0;
}

TEST(Pictures, PressedLooksAreDarker) {
    int checked = 0;
    for (auto& e : entries("pictures", ".pics")) {
        auto job = assetgen::pictureJob(e);
        if (job.pressedPath.empty()) continue;
        Png normal(outDir() / e.path), pressed(outDir() / job.pressedPath);
        ASSERT_TRUE(normal.ok() && pressed.ok()) << e.path;
        // Swapping the arguments measures both pictures over the same set of pixels. If they
        // shared none, both means would be 0 and the check below would fail, as 0 is not less than
        // -0.05.
        double a = meanLight(normal, pressed), b = meanLight(pressed, normal);
        EXPECT_LT(b, a - 0.05) << job.pressedPath << " is not visibly darker than " << e.path;
        ++checked;
    }
    // Guards against passing because hardly any description had a pressed look.
    EXPECT_GT(checked, 30);
}

// Builds the job of a one-line description. Reading and job building both happen here, so a
// DescError from either stage reaches the caller.
assetgen::PictureJob jobFrom(const std::string& line) {
    auto es = assetgen::parseDescription(line + "\n", "test.pics");
    return assetgen::pictureJob(es.at(0));
}

TEST(Pictures, SheetsAreExactlyTheirGridOfFrames) {
    assetgen::TempDir t("sheet");
    auto job = jobFrom("test/bird_sheet.png 300x200 sheet frames=3x2 frame=100x100 of=icon icon=bird fill=sky spin=120");
    assetgen::renderPicture(job, t.file("s.png"), {});
    Png p(t.file("s.png"));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.w(), 300);
    EXPECT_EQ(p.h(), 200);
    // Every frame is drawn inside its own cell, and the frames differ (the bird turns).
    std::vector<std::string> cells;
    for (int i = 0; i < 6; ++i) {
        // Frames run left to right, then down: frame 4 is column 1, row 1, so its cell starts at
        // 100,100.
        int x0 = (i % 3) * 100, y0 = (i / 3) * 100;
        EXPECT_GT(p.inkFraction(x0, y0, 100, 100), 0.1) << "frame " << i;
        // The signature samples every fourth pixel, 25 by 25 per cell, and keeps only whether it
        // is covered. Two frames therefore differ by outline, not by colour.
        std::string sig;
        for (int y = y0; y < y0 + 100; y += 4)
            for (int x = x0; x < x0 + 100; x += 4) {
                double a, r, g, b;
                p.px(x, y, a, r, g, b);
                sig += a > 0.5 ? '#' : '.';
            }
        cells.push_back(sig);
    }
    for (int i = 1; i < 6; ++i) EXPECT_NE(cells[0], cells[i]) << "frame " << i;

    // Sizes that are not a whole grid are refused when the description is read.
    EXPECT_THROW(jobFrom("t.png 301x100 sheet frames=3x1 of=icon"), assetgen::DescError);
    // Three frames of 90 make 270 pixels, not the 300 of the sheet; the next case names no grid at
    // all.
    EXPECT_THROW(jobFrom("t.png 300x100 sheet frames=3x1 frame=90x100 of=icon"), assetgen::DescError);
    EXPECT_THROW(jobFrom("t.png 300x100 sheet of=icon"), assetgen::DescError);

    // Sheets of the real descriptions match their grids too.
    for (auto& e : entries("pictures", ".pics")) {
        auto j = assetgen::pictureJob(e);
        if (j.recipe != "sheet") continue;
        // A sheet without a frames grid has already been refused by pictureJob, so the grid can be
        // dereferenced below.
        auto grid = assetgen::parseSize(e.head.get("frames"));
        Png s(outDir() / e.path);
        ASSERT_TRUE(s.ok()) << e.path;
        EXPECT_EQ(s.w() % grid->first, 0) << e.path;
        EXPECT_EQ(s.h() % grid->second, 0) << e.path;
    }
}

TEST(Pictures, DescriptionMistakesAreRefused) {
    const char* bad[] = {
        "a.png button fill=sky",           // no size
        "a.png 78x78 fill=sky",            // no recipe
        "a.png 78x78 sparkle",             // unknown recipe
        "a.jpg 78x78 button",              // not a PNG
        "../a.png 78x78 button",           // outside the resource folder
        "a.png 0x78 button",               // zero size
    };
    for (auto* b : bad) EXPECT_THROW(jobFrom(b), assetgen::DescError) << b;
    assetgen::TempDir t("badpic");
    // Reading, job building and drawing all sit inside this check, so it holds whichever stage
    // notices the unknown icon.
    EXPECT_THROW(assetgen::renderPicture(jobFrom("a.png 78x78 button icon=nosuchicon"), t.file("a.png"), {}),
                 assetgen::DescError);
    EXPECT_THROW(assetgen::parseDescription("a.png 78x78 button label=\"open\n", "q.pics"), assetgen::DescError);
}

// A panel's message stays readable: no picture drawn over the card covers a line of its text.
TEST(Pictures, PanelPicturesLeaveTheirTextUncovered) {
    // Text is measured below with this font unless a panel names another, so it has to be
    // registered first.
    assetgen::Fonts::registerFont("andika", outDir() / "fonts" / "Andika-Regular.ttf");
    // Nothing is drawn on this tiny surface; measuring text just needs a cairo context.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(s);
    int panels = 0;
    for (auto& e : entries("pictures", ".pics")) {
        const auto& f = e.head;
        // Panels that leave out texty are skipped, because the place of their text cannot be
        // worked out from the description alone.
        if (std::find(f.words.begin(), f.words.end(), "panel") == f.words.end() || !f.has("text") || !f.has("texty"))
            continue;
        auto job = assetgen::pictureJob(e);
        assetgen::TextStyle st;
        st.font = f.get("font", "andika");
        st.size = f.num("textsize", 28);
        std::vector<std::string> lines;
        std::stringstream text(f.get("text"));
        // A bar in the text starts a new line, and the widest line sets the width of the whole
        // block.
        for (std::string l; std::getline(text, l, '|');) lines.push_back(l);
        double widest = 0;
        for (auto& l : lines) widest = std::max(widest, assetgen::measureText(cr, l, st).width);
        // Each line is taken as 1.2 times the text size high, half of it on either side of the
        // centre: two lines at size 28 reach 33.6 pixels above and below texty.
        const double halfW = widest / 2, halfH = st.size * 0.6 * static_cast<double>(lines.size());
        const double cx = job.w / 2.0, cy = f.num("texty", 0);
        ++panels;
        auto check = [&](const std::string& icon, double ox, double oy, double size) {
            const double half = size / 2;
            // Two boxes overlap only if they do so on both axes. The comparisons are strict, so
            // touching edges pass: with text from x 100 to 300, a picture 50 wide centred at 75
            // ends at 100 and does not cover it.
            const bool covers = ox + half > cx - halfW && ox - half < cx + halfW && oy + half > cy - halfH &&
                                oy - half < cy + halfH;
            EXPECT_FALSE(covers) << e.path << " (" << e.where() << "): the " << icon << " at " << ox << "," << oy
                                 << " lies on the text \"" << f.get("text") << "\"";
        };
        // The card's own icon (its defaults as the panel recipe takes them), then the pictures laid over it.
        if (f.has("icon"))
            check(f.get("icon"), f.num("iconx", job.w * 0.15), f.num("icony", job.h * 0.5),
                  f.num("iconsize", std::min(job.w, job.h) * 0.3));
        // Only pictures with an explicit place are tested; a missing size counts as 50.
        for (auto& o : e.extra)
            if (o.has("icon") && o.has("x") && o.has("y"))
                check(o.get("icon"), o.num("x", 0), o.num("y", 0), o.num("size", 50));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    // Guards against a filter that matches too few panels and so checks next to nothing.
    EXPECT_GT(panels, 5) << "the panels with a message were found";
}

}  // namespace
}  // namespace assettest
