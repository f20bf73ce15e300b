// Sounds: every described sound is OGG Vorbis (or, named so, CAF) at 44,100 Hz, audible and short; the jingle
// loops.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "assets_paths.hpp"
#include "audio_read.hpp"

namespace assettest {
namespace {

double rms(const std::vector<float>& x, size_t b, size_t e) {
    double acc = 0;
    for (size_t i = b; i < e; ++i) acc += static_cast<double>(x[i]) * x[i];
    return std::sqrt(acc / static_cast<double>(e - b));
}

TEST(Sounds, EverySoundIsVorbisAt44100AndAudible) {
    auto all = entries("sounds", ".sounds");
    // The sounds the start-up, the buttons and the pop-ups play by name.
    std::set<std::string> named;
    for (auto& e : all) named.insert(e.path);
    for (auto* n : {"audio/Button_HomeHelp.ogg", "audio/cowbell.ogg", "audio/backgroundmusic.ogg", "audio/jumps.ogg",
                    "audio/Button_YesNoRetrySubmitCancel.ogg", "audio/Sfx_HenPop.ogg", "audio/cheer.ogg",
                    "audio/connectionfailure.ogg", "reward/Sfx_GameComplete.ogg"})
        EXPECT_TRUE(named.count(n)) << n;
    for (auto& e : all) {
        Sound s = readSound(outDir() / e.path);
        ASSERT_TRUE(s.ok) << e.path;
        EXPECT_EQ(s.rate, 44100) << e.path;
        // A name ending in ".caf" is a Core Audio file of 16-bit samples; every other sound is Vorbis.
        const bool caf = e.path.size() > 4 && e.path.compare(e.path.size() - 4, 4, ".caf") == 0;
        EXPECT_EQ(s.format & SF_FORMAT_TYPEMASK, caf ? SF_FORMAT_CAF : SF_FORMAT_OGG) << e.path;
        EXPECT_EQ(s.format & SF_FORMAT_SUBMASK, caf ? SF_FORMAT_PCM_16 : SF_FORMAT_VORBIS) << e.path;
        float peak = 0;
        for (float v : s.mono) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.2f) << e.path << " is too quiet";
        double len = static_cast<double>(s.mono.size()) / s.rate;
        EXPECT_GT(len, 0.05) << e.path;
        EXPECT_LT(len, 12.0) << e.path;
    }
}

TEST(Sounds, TheJingleLoopsWithoutASeam) {
    Sound s = readSound(outDir() / "audio/backgroundmusic.ogg");
    ASSERT_TRUE(s.ok);
    double len = static_cast<double>(s.mono.size()) / s.rate;
    EXPECT_NEAR(len, 9.6, 0.05);
    // The music starts at once (no silent lead-in) and its end flows into the start.
    size_t w = static_cast<size_t>(0.05 * s.rate);
    EXPECT_GT(rms(s.mono, 0, w), 0.02);
    // No jump at the seam larger than the music's ordinary sample-to-sample steps.
    double step = 0;
    for (size_t i = 1; i < s.mono.size(); ++i) step = std::max(step, static_cast<double>(std::fabs(s.mono[i] - s.mono[i - 1])));
    EXPECT_LE(std::fabs(s.mono.front() - s.mono.back()), step);
}

}  // namespace
}  // namespace assettest
