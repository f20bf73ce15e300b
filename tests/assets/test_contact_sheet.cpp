// Contact sheets for people to look over: every picture of each description file laid out
// with its name (build/screens/assets-<file>.png), and the home menu and the other-stories
// pop-up put together at the places the app gives them.
#include <gtest/gtest.h>

#include <cmath>

#include "assets_paths.hpp"
#include "draw.hpp"
#include "pictures.hpp"
#include "png_read.hpp"

namespace assettest {
namespace {

// Paints generated pictures onto large canvases and writes these as PNGs to the screens folder.
// The first test makes one labelled sheet for each description file and checks that each picture
// loads and is not nearly empty. The second rebuilds the home menu, then uses that finished canvas
// as the backdrop of the pop-up. Both place pictures with placeCentred; useFonts has to run before
// text is drawn in the "label" font.
void useFonts() {
    assetgen::Fonts::registerFont("label", outDir() / "fonts" / "DejaVuSans.ttf");
}

// The offset of half the picture is scaled along with it, so its centre stays on (cx, cy): 200
// pixels at 0.64 reach 64 to each side. A failed load leaves only this helper; the calling test
// goes on.
void placeCentred(cairo_t* cr, const fs::path& file, double cx, double cy, double scale = 1) {
    Png p(file);
    ASSERT_TRUE(p.ok()) << file;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, p.s, -p.w() / 2.0, -p.h() / 2.0);
    cairo_paint(cr);
    cairo_restore(cr);
}

TEST(ContactSheet, EveryPictureWithItsName) {
    useFonts();
    fs::create_directories(screensDir());
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(srcDir() / "pictures"))
        if (e.path().extension() == ".pics") files.push_back(e.path());
    // Directory order is unspecified; sorting keeps the order of the sheets the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
        std::vector<std::pair<std::string, std::string>> pics;  // path, label
        for (auto& e : assetgen::parseDescriptionFile(file)) {
            auto j = assetgen::pictureJob(e);
            pics.push_back({e.path, e.path});
            if (!j.pressedPath.empty()) pics.push_back({j.pressedPath, j.pressedPath + " (pressed)"});
        }
        const int cols = 6, cw = 300, ch = 230;
        // Rounds up, so 13 pictures take 3 rows; the extra 60 in height is the heading.
        int rows = static_cast<int>((pics.size() + cols - 1) / cols);
        assetgen::Canvas cv(cols * cw, rows * ch + 60);
        cairo_set_source_rgb(cv.cr, 0.93, 0.93, 0.95);
        cairo_paint(cv.cr);
        assetgen::TextStyle head;
        head.font = "label";
        head.size = 28;
        head.fill = assetgen::colour("ink");
        assetgen::drawText(cv.cr, file.filename().string(), cv.w / 2.0, 30, head);
        for (size_t i = 0; i < pics.size(); ++i) {
            // Picture 8 falls in column 2, row 1, so its cell starts at x 600, y 290. The integer
            // division in i / cols is what gives the row.
            double x0 = static_cast<double>(i % cols) * cw, y0 = 60 + static_cast<double>(i / cols) * ch;
            // A checker board shows where pictures are transparent.
            for (int yy = 0; yy < 180; yy += 15)
                for (int xx = 0; xx < cw - 20; xx += 15) {
                    bool dark = ((xx + yy) / 15) % 2;
                    cairo_rectangle(cv.cr, x0 + 10 + xx, y0 + 5 + yy, 15, 15);
                    cairo_set_source_rgb(cv.cr, dark ? 0.82 : 0.9, dark ? 0.82 : 0.9, dark ? 0.86 : 0.94);
                    cairo_fill(cv.cr);
                }
            Png p(outDir() / pics[i].first);
            ASSERT_TRUE(p.ok()) << pics[i].first;
            EXPECT_GT(p.inkFraction(0, 0, p.w(), p.h()), 0.05) << pics[i].first;
            // Shrinks to fit 270 by 170 but never enlarges: a 540 by 170 picture gets 0.5, a small
            // icon stays at 1.
            double sc = std::min({1.0, (cw - 30.0) / p.w(), 170.0 / p.h()});
            placeCentred(cv.cr, outDir() / pics[i].first, x0 + cw / 2.0, y0 + 95, sc);
            assetgen::TextStyle st;
            st.font = "label";
            st.size = 14;
            st.fill = assetgen::colour("ink");
            std::string label = pics[i].second + "  " + std::to_string(p.w()) + "x" + std::to_string(p.h());
            assetgen::fitText(cv.cr, label, st, cw - 10);
            assetgen::drawText(cv.cr, label, x0 + cw / 2.0, y0 + 205, st);
        }
        fs::path out = screensDir() / ("assets-" + file.stem().string() + ".png");
        cv.writePng(out);
        EXPECT_TRUE(fs::exists(out));
    }
}

TEST(ContactSheet, HomeMenuAndOtherStoriesPopUpAsTheAppLaysThemOut) {
    useFonts();
    fs::create_directories(screensDir());
    // Button places are given on a 1024 by 768 page and stretched here: rx is 1.25 and ry about
    // 0.84. So recording_btn at (815, 430) lands near (1019, 353) once the 8 is taken off.
    const double W = 1280, H = 720, rx = W / 1024, ry = (H - 75) / 768;
    assetgen::Canvas cv(1280, 720);
    auto a = [&](const std::string& p) { return outDir() / p; };
    placeCentred(cv.cr, a("art/dashboard/dashboard_bg.png"), W / 2, H / 2);
    struct B {
        const char* name;
        double x, y;
    } buttons[] = {{"recording_btn", 815, 430},      {"mygallery_btn", 600, 450},     {"magiccolor_btn", 430, 440},
                   {"games_btn", 70, 390},           {"games_btn1", 215, 425},        {"dashboardReadMySelf", 710, 210},
                   {"dashboardReadToMe", 340, 208},  {"avatar_btn", 945, 340}};
    for (auto& b : buttons) placeCentred(cv.cr, a(std::string("art/dashboard/") + b.name + ".png"), b.x * rx, b.y * ry - 8);
    double row = 555 * ry - 10;
    placeCentred(cv.cr, a("art/UI/like1.png"), 265 * ry, row, 0.64);
    placeCentred(cv.cr, a("art/UI/rateus1.png"), 110 * rx, row, 0.64);
    placeCentred(cv.cr, a("art/UI/new_hud_about_us.png"), 40 * rx, row);
    double x = W / 4 - 20;
    for (int i = 1; i <= 4; ++i) {
        Png p(a("art/web/web" + std::to_string(i) + ".png"));
        ASSERT_TRUE(p.ok());
        // Each step is the picture's width plus 100. With pictures 150 wide the centres are 300,
        // 550, 800 and 1050.
        double xi = x + (i - 1) * (100 + p.w());
        placeCentred(cv.cr, a("art/web/web" + std::to_string(i) + ".png"), xi, H / 2 + H / 3 - 35);
    }
    cv.writePng(screensDir() / "assets-layout-home.png");

    // The other-stories pop-up ("popup4"): dim, picture at the centre, buttons in a group
    // placed at x = W/2 - group width / 2, y = H/2.
    assetgen::Canvas pv(1280, 720);
    cairo_set_source_surface(pv.cr, cv.surface, 0, 0);
    cairo_paint(pv.cr);
    cairo_rectangle(pv.cr, 0, 0, W, H);
    cairo_set_source_rgba(pv.cr, 0, 0, 0, 0.47);
    cairo_fill(pv.cr);
    placeCentred(pv.cr, a("art/UI/alert/popup4.png"), W / 2, H / 2);
    struct P {
        const char* file;
        double x, y;
    } rowP[] = {{"art/UI/alert/Q_V.png", 180, 60}, {"art/UI/alert/L_U_Vane.png", 80, 60},
                {"art/UI/alert/W&R.png", 285, 60}, {"art/UI/alert/Gojo.png", 390, 60},
                {"art/UI/alert/hud_home_button.png", 435, -170}};
    // Finds the outer left and right edges of the row from centres and widths; the start values
    // lie far outside, so the first picture replaces both.
    double minX = 1e9, maxX = -1e9;
    for (auto& p : rowP) {
        Png img(a(p.file));
        ASSERT_TRUE(img.ok());
        minX = std::min(minX, p.x - img.w() / 2.0);
        maxX = std::max(maxX, p.x + img.w() / 2.0);
    }
    // Half the group's width left of the middle. If the pictures were all 100 wide, the edges
    // would be 30 and 485, gx 412.5, and the first centre 592.5.
    double gx = W / 2 - (maxX - minX) / 2;
    // Positions name the buttons' centres relative to the group; the group's own origin is at gx.
    for (auto& p : rowP) placeCentred(pv.cr, a(p.file), gx + p.x, H / 2 + p.y);
    pv.writePng(screensDir() / "assets-layout-popup4.png");
    // The home button of the pop-up lies on its picture.
    Png pop(a("art/UI/alert/popup4.png"));
    // Compares the button's centre with the middle of the screen, where the picture is centred;
    // the vertical check needs a picture more than 340 high.
    EXPECT_LT(std::fabs(gx + 435 - W / 2), pop.w() / 2.0);
    EXPECT_LT(std::fabs(-170.0), pop.h() / 2.0);
}

}  // namespace
}  // namespace assettest
