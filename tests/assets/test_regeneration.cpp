// The generator's promises about builds: the same inputs give the same bytes, a second run
// makes nothing, and a changed description remakes only its own outputs.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "assets_paths.hpp"

namespace assettest {
namespace {

using assetgen::readFile;
using assetgen::TempDir;

// Runs the generator and returns its standard output; fails the test on a non-zero exit.
std::string runGenerator(const std::vector<std::string>& args) {
    std::string cmd = "'" + generator() + "'";
    for (auto& a : args) cmd += " '" + a + "'";
    // Error output is merged in, so failure messages show up in the returned text as well.
    cmd += " 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) {
        // ASSERT macros return void and cannot be used in a function with a result, hence the
        // recorded failure and the early return.
        ADD_FAILURE() << "cannot run " << cmd;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Output is read to its end before closing, so the child is not cut off while still writing.
    // The status is 0 only for a normal exit with code 0.
    int rc = ::pclose(p);
    EXPECT_EQ(rc, 0) << out;
    return out;
}

// Used twice: as the --only filters of a run and, afterwards, as patterns that must each match at
// least one output. An entry that matches nothing fails the test.
const std::vector<std::string> kSubset = {
    "art/UI/hud_home_button*", "art/UI/story1free.png", "art/dashboard/dashboard_bg.png", "audio/cowbell.ogg",
    "audio/backgroundmusic.ogg", "audio/story3read/wake.ogg", "audio/shot1/voice_01.ogg", "data3/*",
    "fonts/*", "3avatar.mp4"};

std::vector<std::string> subsetArgs(const fs::path& src, const fs::path& out, const fs::path& cache) {
    std::vector<std::string> a = {"--src", src.string(), "--out", out.string(), "--cache", cache.string()};
    for (auto& g : kSubset) a.insert(a.end(), {"--only", g});
    return a;
}

// Paths are relative to the folder so that two output folders can be compared, and sorted because
// directory iteration has no fixed order.
std::vector<std::string> filesUnder(const fs::path& d) {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(d))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), d).string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Regeneration, SameInputsGiveTheSameBytes) {
    // Each run gets its own cache as well as its own output folder; with a shared cache the second
    // run could reuse the first one's results and prove nothing.
    TempDir a("rega"), b("regb");
    runGenerator(subsetArgs(srcDir(), a.file("out"), a.file("cache")));
    runGenerator(subsetArgs(srcDir(), b.file("out"), b.file("cache")));
    auto fa = filesUnder(a.file("out")), fb = filesUnder(b.file("out"));
    // The lists must agree before the bytes are compared, since the last loop opens every file of
    // the first run in the second folder too.
    ASSERT_EQ(fa, fb);
    // Every pattern of the subset produced something.
    for (auto& g : kSubset) {
        bool hit = false;
        for (auto& f : fa) hit = hit || assetgen::globMatch(g, f);
        EXPECT_TRUE(hit) << g;
    }
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole binary files.
    for (auto& f : fa) EXPECT_TRUE(readFile(a.file("out") / f) == readFile(b.file("out") / f)) << f << " differs";
}

TEST(Regeneration, SecondRunMakesNothingAndAChangeRemakesOnlyItsOutput) {
    TempDir t("incr");
    // A private copy of the sources that the test may edit.
    fs::copy(srcDir(), t.file("src"), fs::copy_options::recursive);
    std::vector<std::string> args = {"--src", t.file("src").string(), "--out", t.file("out").string(), "--cache",
                                     t.file("cache").string(), "--only", "art/UI/*", "--only", "audio/jumps.ogg"};
    std::string first = runGenerator(args);
    // The leading space matters in these searches: "10 failed" does not contain " 0 failed", nor
    // "11 jobs made" the later " 1 jobs made".
    EXPECT_NE(first.find(" 0 failed"), std::string::npos) << first;
    // This file is the witness for untouched outputs; its write time must survive the colour
    // change below.
    auto when = fs::last_write_time(t.file("out") / "art/UI/hud_help.png");
    std::string second = runGenerator(args);
    EXPECT_NE(second.find(" 0 jobs made"), std::string::npos) << second;

    // Change the Home button's colour only.
    fs::path pics = t.file("src") / "pictures" / "controlbar.pics";
    std::string text = readFile(pics);
    auto at = text.find("fill=coral icon=house");
    ASSERT_NE(at, std::string::npos);
    // Both strings are ten characters long, the new one padded with a space, so the icon setting
    // after it stays intact.
    text.replace(at, 10, "fill=leaf ");
    assetgen::writeFileAtomic(pics, text);
    // Read before the third run, which overwrites the file.
    std::string before = readFile(t.file("out") / "art/UI/hud_home_button.png");
    std::string third = runGenerator(args);
    EXPECT_NE(third.find(" 1 jobs made"), std::string::npos) << third;
    EXPECT_NE(before, readFile(t.file("out") / "art/UI/hud_home_button.png"));
    EXPECT_EQ(when, fs::last_write_time(t.file("out") / "art/UI/hud_help.png"));

    // A picture taken out of the descriptions is removed from the folder.
    ASSERT_TRUE(fs::exists(t.file("out") / "art/UI/left_button1.png"));
    text = readFile(pics);
    at = text.find("art/UI/left_button1.png");
    ASSERT_NE(at, std::string::npos);
    // Erases from the path up to and including the line break, so no half line is left behind.
    text.erase(at, text.find('\n', at) - at + 1);
    assetgen::writeFileAtomic(pics, text);
    std::string fourth = runGenerator(args);
    // Removing an output is not counted as a job, so the run reports none made although a file
    // disappears.
    EXPECT_NE(fourth.find(" 0 jobs made"), std::string::npos) << fourth;
    EXPECT_FALSE(fs::exists(t.file("out") / "art/UI/left_button1.png"));
    EXPECT_TRUE(fs::exists(t.file("out") / "art/UI/right_button1.png"));
}

TEST(Regeneration, MistakesInDescriptionsAreReportedWithTheirPlace) {
    TempDir t("bad");
    fs::copy(srcDir(), t.file("src"), fs::copy_options::recursive);
    // The temporary stream is destroyed at the end of this statement, which writes the file out
    // before the generator starts.
    std::ofstream(t.file("src") / "pictures" / "zz-bad.pics") << "art/UI/oops.png 78x78 button fill=nosuchcolour\n";
    // runGenerator would fail the test on a non-zero exit, which is what is wanted here, so the
    // command is run by hand.
    std::string cmd = "'" + generator() + "' --src '" + t.file("src").string() + "' --out '" + t.file("out").string() +
                      "' --cache '" + t.file("cache").string() + "' --only art/UI/oops.png --quiet 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[1024];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int rc = ::pclose(p);
    EXPECT_NE(rc, 0);
    // The place is given as file and line; the bad description is the first line of its file.
    EXPECT_NE(out.find("zz-bad.pics:1"), std::string::npos) << out;
    EXPECT_NE(out.find("nosuchcolour"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(t.file("out") / "art/UI/oops.png"));
}

}  // namespace
}  // namespace assettest
