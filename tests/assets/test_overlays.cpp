// Overlay shapes of the picture descriptions: turned boxes, polygons, lines and arcs land where they
// are described, and the overlays of a sprite sheet are drawn in the whole sheet's pixels.
#include <gtest/gtest.h>

#include "assets_paths.hpp"
#include "pictures.hpp"
#include "png_read.hpp"

namespace assettest {
namespace {

// A pixel counts as inked when its alpha is above one half, so the faint rim of a smoothed edge
// does not count as part of the shape. Colour is read but plays no part.
bool inked(const Png& p, int x, int y) {
    double a, r, g, b;
    p.px(x, y, a, r, g, b);
    return a > 0.5;
}

// Draws the first entry of a description and opens the result. The folder is declared before the
// picture, so it exists before anything is written into it and outlives the open picture on
// destruction.
struct Drawn {
    assetgen::TempDir dir{"overlay"};
    std::unique_ptr<Png> png;
    explicit Drawn(const std::string& description) {
        auto es = assetgen::parseDescription(description, "test.pics");
        auto job = assetgen::pictureJob(es.at(0));
        assetgen::renderPicture(job, dir.file("p.png"), {});
        png = std::make_unique<Png>(dir.file("p.png"));
    }
};

// Points are in picture pixels with y growing downwards, and they sit clear of the edges so that
// smoothing cannot flip an answer.
struct Probe {
    const char* what;
    const char* description;
    std::vector<std::pair<int, int>> inside, outside;
};

TEST(Overlays, ShapesLandWhereDescribed) {
    // Each outside point would be inked by a likely mistake. The 80x10 pill at 50,50, once turned,
    // covers y 10 to 90 and x 45 to 55, so 50,15 is in and 15,50 is out; without the turn the two
    // would swap. The triangle's long side is x + y = 100, so 40,15 (sum 55) is in and 60,60 (sum
    // 120) is out.
    const Probe probes[] = {
        {"a pill turned 90 degrees stands upright",
         "t.png 100x100 button shape=none\n    shape=pill x=50 y=50 w=80 h=10 rot=90 fill=ink edgewidth=0\n",
         {{50, 15}, {50, 85}}, {{15, 50}, {85, 50}}},
        {"a polygon fills its inside",
         "t.png 100x100 button shape=none\n    shape=poly pts=\"10,10 90,10 10,90\" fill=ink edgewidth=0\n",
         {{20, 20}, {40, 15}}, {{80, 80}, {60, 60}}},
        {"a smooth polygon stays within its corners",
         "t.png 100x100 button shape=none\n    shape=poly pts=\"10,10 90,10 90,90 10,90\" smooth=yes fill=ink edgewidth=0\n",
         {{50, 50}, {50, 15}}, {{11, 11}, {89, 89}}},
        {"a line is stroked along its points",
         "t.png 100x100 button shape=none\n    shape=line pts=\"10,50 90,50\" edge=ink edgewidth=8\n",
         {{20, 50}, {80, 50}}, {{50, 40}, {50, 60}}},
        {"an arc is stroked from its start to its end angle",
         "t.png 100x100 button shape=none\n    shape=arc x=50 y=50 r=30 from=0 to=180 edge=ink edgewidth=6\n",
         {{80, 50}, {50, 80}}, {{50, 20}, {50, 50}}},
        {"sheet overlays are in sheet pixels",
         "t.png 200x100 sheet frames=2x1 of=button shape=none\n    shape=circle x=150 y=50 w=60 h=60 fill=ink edgewidth=0\n",
         {{150, 50}}, {{50, 50}}},
    };
    for (const auto& p : probes) {
        Drawn d(p.description);
        ASSERT_TRUE(d.png->ok()) << p.what;
        for (auto [x, y] : p.inside) EXPECT_TRUE(inked(*d.png, x, y)) << p.what << " at " << x << "," << y;
        for (auto [x, y] : p.outside) EXPECT_FALSE(inked(*d.png, x, y)) << p.what << " at " << x << "," << y;
    }
}

// The first description lacks the comma between x and y, the second has one point where a line
// needs two. Both are read and turned into a job outside the check, so it must be the drawing that
// refuses them.
TEST(Overlays, BadPointsAreRefused) {
    for (const char* bad : {"t.png 50x50 button shape=none\n    shape=poly pts=\"10 20\"\n",
                            "t.png 50x50 button shape=none\n    shape=line pts=\"10,20\"\n"}) {
        assetgen::TempDir dir("overlay");
        auto es = assetgen::parseDescription(bad, "test.pics");
        auto job = assetgen::pictureJob(es.at(0));
        EXPECT_THROW(assetgen::renderPicture(job, dir.file("p.png"), {}), assetgen::DescError) << bad;
    }
}

}  // namespace
}  // namespace assettest
