// The narration of page 1, measured from the rendered file: every word begins within 20 ms of
// the moment the page's timing table highlights it. Onsets are found blind (energy rising out
// of silence), so a missing, extra or misplaced word fails the count or the times.
#include <gtest/gtest.h>

#include <cmath>

#include "assets_paths.hpp"
#include "audio_read.hpp"
#include "speech.hpp"

namespace assettest {
namespace {

// Start times (s) of sound rising out of at least `quietMs` of quiet. Loudness is the RMS of a
// 5 ms window moved by 1 ms; "sound" is above -30 dB of the loudest window; the time given is
// the window's centre.
std::vector<double> onsets(const std::vector<float>& x, int rate, size_t quietMs = 35) {
    const size_t win = static_cast<size_t>(rate * 0.005), hop = static_cast<size_t>(rate * 0.001);
    std::vector<double> rms;
    for (size_t b = 0; b + win <= x.size(); b += hop) {
        double acc = 0;
        for (size_t i = b; i < b + win; ++i) acc += static_cast<double>(x[i]) * x[i];
        rms.push_back(std::sqrt(acc / static_cast<double>(win)));
    }
    double peak = 0;
    for (double r : rms) peak = std::max(peak, r);
    const double on = peak * 0.0316;
    std::vector<double> out;
    size_t quiet = quietMs;
    for (size_t i = 0; i < rms.size(); ++i) {
        if (rms[i] <= on) {
            ++quiet;
            continue;
        }
        if (quiet >= quietMs) out.push_back((static_cast<double>(i * hop) + win / 2.0) / rate);
        quiet = 0;
    }
    return out;
}

// Checks that every spoken word of a verse's narration begins within 20 ms of its highlight time;
// marks (lone quotation marks) are lit on their own times but heard as nothing.
void expectWordsOnTime(const std::string& file) {
    SCOPED_TRACE(file);
    auto verse = assetgen::parseVerseFile(srcDir() / "verses" / file);
    auto words = verse.words();
    Sound s = readSound(outDir() / verse.narration);
    ASSERT_TRUE(s.ok) << verse.narration;
    EXPECT_EQ(s.rate, 44100);
    EXPECT_EQ(s.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);
    EXPECT_EQ(s.format & SF_FORMAT_SUBMASK, SF_FORMAT_VORBIS);

    std::vector<size_t> spoken;
    for (size_t k = 0; k < words.size(); ++k)
        if (!assetgen::isMark(words[k])) spoken.push_back(k);
    auto found = onsets(s.mono, s.rate);
    ASSERT_EQ(found.size(), spoken.size()) << "words heard in the narration";
    double worst = 0;
    for (size_t i = 0; i < spoken.size(); ++i) {
        const size_t k = spoken[i];
        double expected = verse.onset(k);
        double err = found[i] - expected;
        worst = std::max(worst, std::fabs(err));
        EXPECT_LT(std::fabs(err), 0.020) << "word " << k + 1 << " '" << words[k] << "' at " << found[i] << " s, table "
                                         << expected << " s";
    }
    ::testing::Test::RecordProperty("worst_onset_error_ms_" + file, static_cast<int>(worst * 1000 + 0.5));
    // The narration ends soon after the last word: the page's end follows the table, not the file.
    double len = static_cast<double>(s.mono.size()) / s.rate;
    EXPECT_GT(len, verse.onset(spoken.back()));
    EXPECT_LT(len, verse.onset(words.size() - 1) + 3.0);
}

TEST(Narration, EveryWordOfPageOneStartsOnItsHighlightTime) {
    auto verse = assetgen::parseVerseFile(srcDir() / "verses" / "shot1.txt");
    auto words = verse.words();
    ASSERT_EQ(words.size(), 26u);
    ASSERT_EQ(verse.lines.size(), 3u);
    EXPECT_EQ(verse.lines[0].size(), 11u);
    EXPECT_EQ(verse.lines[1].size(), 9u);
    EXPECT_EQ(verse.lines[2].size(), 6u);
    EXPECT_EQ(assetgen::cleanWord(words[12]), "wake");
    expectWordsOnTime("shot1.txt");
}

// Page 8 has the book's longest table; page 9 has its shortest gaps (67 ms) and two silent marks.
TEST(Narration, EveryWordOfPagesEightAndNineStartsOnItsHighlightTime) {
    for (const char* file : {"shot8.txt", "shot9.txt"}) expectWordsOnTime(file);
}

TEST(Narration, EveryVerseWordHasItsRecording) {
    for (auto& e : fs::directory_iterator(srcDir() / "verses")) {
        if (e.path().filename() == "words.txt" || e.path().extension() != ".txt") continue;
        auto v = assetgen::parseVerseFile(e.path());
        for (auto& w : v.spokenWords()) {
            fs::path rec = outDir() / ("audio/story" + std::to_string(v.story) + "read/" + assetgen::cleanWord(w) + ".ogg");
            Sound s = readSound(rec);
            ASSERT_TRUE(s.ok) << rec;
            EXPECT_EQ(s.rate, 44100) << rec;
            double len = static_cast<double>(s.mono.size()) / s.rate;
            EXPECT_GT(len, 0.1) << rec;
            EXPECT_LT(len, 1.5) << rec;
        }
    }
    // The fixed word of the page-1 word hint.
    EXPECT_TRUE(readSound(outDir() / "audio/story3read/wake.ogg").ok);
}

TEST(Narration, WordCleaningFollowsTheWordTap) {
    struct Case {
        const char* shown;
        const char* cleaned;
    } cases[] = {{"hello,", "hello"}, {"Cat's!", "cats"}, {"Yes?", "yes"}, {"pace,", "pace"},
                 {"//bRed", "red"},   {"\"Go\";", "go"},  {"A&B.", "ab"},  {"word ", "word"},
                 {"\u201CBye,", "bye"}, {"pets!\u201D", "pets"}, {"Pip\u2019s", "pips"}, {"\u2018hi\u2019", "hi"}};
    for (auto& c : cases) EXPECT_EQ(assetgen::cleanWord(c.shown), c.cleaned) << c.shown;
    // A lone quotation mark is a mark: shown and lit, not spoken.
    for (const char* mark : {"\u201C", "\u201D.", "\"", "?!"}) EXPECT_TRUE(assetgen::isMark(mark)) << mark;
    for (const char* word : {"\u201CBye", "a.", "-"}) EXPECT_FALSE(assetgen::isMark(word)) << word;
    EXPECT_FALSE(assetgen::safeWordName(assetgen::cleanWord("hello:")));
    EXPECT_FALSE(assetgen::safeWordName(""));
}

TEST(Narration, BadVersesAreRefused) {
    const char* bad[] = {
        "narration audio/x.ogg\ntimes 1 1\ntext\none two three\n",        // too few times
        "times 1 1\ntext\none two\n",                                     // no narration file
        "narration audio/x.ogg\ntimes 1 1\ntext\nsay hello:\n",            // a word that is no file name
        "narration audio/x.ogg\ntimes 1 -1\ntext\none two\n",              // negative delay
        "narration audio/x.ogg\nspeed 3\ntimes 1\ntext\none\n",            // unknown line
        "narration audio/x.ogg\ntimes 1 1\ndashes 3\ntext\none two\n",      // a dash after no word
        "narration audio/x.ogg\ntimes 1 1\ndashes 1,\ntext\none two\n",     // a dash after no number
    };
    for (auto* b : bad) EXPECT_THROW(assetgen::parseVerse(b, "bad.txt"), assetgen::DescError) << b;
    auto ok = assetgen::parseVerse("narration audio/x.ogg\ntimes 0.5 0.25 9\nsay Mila=Meela\ntext\nHi Mila!\n", "ok");
    EXPECT_DOUBLE_EQ(ok.onset(1), 0.75);
    EXPECT_EQ(ok.spoken("Mila!"), "Meela");
}

}  // namespace
}  // namespace assettest
