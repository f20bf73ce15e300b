// Data files of the resource folder: the resource lists, the dictionary (read back with the
// pop-up's own rules), the font map, the video and the copied settings.
#include <gtest/gtest.h>

#include <set>

#include "assets_paths.hpp"
#include "data.hpp"
#include "speech.hpp"

namespace assettest {
namespace {

using assetgen::readFile;
using assetgen::split;
using assetgen::trim;

// Reads the generated data files back and compares them with their sources or with fixed
// expectations. firstLineList splits a file's first line at the commas, or the whole text when it
// has no line break. The dictionary is checked from both ends: showLikeThePopUp expands an encoded
// line for comparison with a Shown built from the source, and small cases go through the encoder
// itself.
std::vector<std::string> firstLineList(const fs::path& p) {
    std::string text = readFile(p);
    return split(trim(text.substr(0, text.find('\n'))), ',');
}

TEST(Data, ResourceListsArePairedCommaLists) {
    const char* names[] = {"mygallerythumbs", "mygallerytemplates", "mygallerywords", "mygallerystamps",
                           "magiccolorimage", "magiccolorhoverimage", "magiccolorcolorbg", "magiccolornormalbg"};
    std::map<std::string, size_t> counts;
    for (auto* n : names) {
        auto list = firstLineList(outDir() / "data" / (std::string(n) + ".txt"));
        counts[n] = list.size();
        for (auto& e : list) {
            EXPECT_FALSE(e.empty()) << n;
            EXPECT_EQ(e.find('\''), std::string::npos) << n << ": " << e;
            EXPECT_EQ(e.find(' '), std::string::npos) << n << ": " << e;
        }
    }
    EXPECT_EQ(counts["mygallerythumbs"], 11u);
    EXPECT_EQ(counts["mygallerythumbs"], counts["mygallerytemplates"]);
    EXPECT_EQ(counts["magiccolorimage"], 10u);
    for (auto* n : {"magiccolorhoverimage", "magiccolorcolorbg", "magiccolornormalbg"}) EXPECT_EQ(counts[n], 10u) << n;
}

// How the pop-up shows one description line: the shown words, which are red, where lines start.
struct Shown {
    std::vector<std::string> words;
    // Word numbers count from 1, so number 3 is words[2].
    std::set<size_t> red, lineStarts;
};

Shown showLikeThePopUp(const std::string& text) {
    std::vector<size_t> pos = {1};  // 1-based: start, then each blank
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ') pos.push_back(i + 1);
    std::vector<std::string> pieces;
    for (size_t k = 0; k < pos.size(); ++k) {
        size_t from = k == 0 ? 1 : pos[k] + 1;
        // A piece includes the blank that ends it: "ab cd" has pos 1 and 3 and gives "ab " and
        // "cd". The blank is trimmed off later.
        size_t to = k + 1 < pos.size() ? pos[k + 1] : text.size();
        pieces.push_back(text.substr(from - 1, to - from + 1));
    }
    auto marks = [&](const std::string& m) {
        std::vector<size_t> at;
        for (size_t p = text.find(m); p != std::string::npos; p = text.find(m, p + 1)) at.push_back(p + 1);
        return at;
    };
    Shown s;
    auto walk = [&](const std::vector<size_t>& at, long offset) {
        std::vector<size_t> got;
        size_t next = 0;
        // A mark takes the first boundary at or after it, and a boundary serves one mark at most.
        // Two marks inside one word would therefore spread to the next word, and a mark in the
        // last word finds no boundary and is lost.
        for (size_t k = 1; k <= pos.size() && next < at.size(); ++k)
            if (at[next] <= pos[k - 1]) got.push_back(static_cast<size_t>(static_cast<long>(k) + offset)), ++next;
        return got;
    };
    // In "one //ntwo three" the boundaries are 1, 4 and 11 and the mark is at 5, so k is 3. Less 2
    // that is word 1, the end of its line, and word 2 starts the next.
    for (size_t endOfLine : walk(marks("//n"), -2)) s.lineStarts.insert(endOfLine + 1);  // 1-based piece numbers
    auto reds = walk(marks("//b"), -1);
    // Marks pair up as first and last red word, both included: "To //bwake up//b is nice" gives 2
    // and 3.
    for (size_t i = 0; i + 1 < reds.size(); i += 2)
        for (size_t k = reds[i]; k <= reds[i + 1]; ++k) s.red.insert(k);
    for (size_t k = 0; k < pieces.size(); ++k) {
        std::string p = pieces[k];
        for (const char* m : {"//b", "//n"})
            for (size_t q; (q = p.find(m)) != std::string::npos;) p.erase(q, 3);
        // This runs after the slash marks are erased, so that in "//n%b_two" the three characters
        // cut from the front are "%b_".
        if (p.find("%b") != std::string::npos) {
            s.red.insert(k + 1);
            p = p.substr(std::min<size_t>(3, p.size()));
        }
        s.words.push_back(trim(p));
    }
    return s;
}

TEST(Data, DictionaryShowsWhatItsSourceSays) {
    auto entries = assetgen::parseDictionary(readFile(srcDir() / "dictionary" / "story3.txt"), "story3.txt");
    auto keys = firstLineList(outDir() / "data3" / "popupDictionaryKeyValue.txt");
    auto lines = split(readFile(outDir() / "data3" / "popupDictionaryDescription.txt"), '\n');
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    ASSERT_EQ(keys.size(), entries.size());
    ASSERT_EQ(lines.size(), keys.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(keys[i], entries[i].key);
        // A doubled or trailing blank would add an empty word to what is shown.
        EXPECT_EQ(lines[i].find("  "), std::string::npos) << keys[i];
        EXPECT_NE(lines[i].back(), ' ') << keys[i];
        // The source's brackets and bars, word by word.
        Shown want;
        bool red = false, br = false;
        for (auto tok : assetgen::splitWs(entries[i].explanation)) {
            if (tok == "|") {
                br = true;
                continue;
            }
            // red goes on before the word is counted and off after it, so both bracketed ends
            // count. "one | [two three] four" gives red words 2 and 3 and a line start at 2.
            if (tok.front() == '[') red = true, tok.erase(0, 1);
            bool closes = tok.find(']') != std::string::npos;
            if (closes) tok.erase(tok.find(']'), 1);
            want.words.push_back(tok);
            if (red) want.red.insert(want.words.size());
            if (br) want.lineStarts.insert(want.words.size());
            br = false;
            if (closes) red = false;
        }
        Shown got = showLikeThePopUp(lines[i]);
        EXPECT_EQ(got.words, want.words) << keys[i] << ": " << lines[i];
        EXPECT_EQ(got.red, want.red) << keys[i] << ": " << lines[i];
        EXPECT_EQ(got.lineStarts, want.lineStarts) << keys[i] << ": " << lines[i];
    }
}

TEST(Data, EveryVerseWordIsInTheDictionary) {
    std::set<std::string> keys;
    for (auto& k : firstLineList(outDir() / "data3" / "popupDictionaryKeyValue.txt")) keys.insert(k);
    for (auto& e : fs::directory_iterator(srcDir() / "verses")) {
        if (e.path().filename() == "words.txt") continue;
        auto v = assetgen::parseVerseFile(e.path());
        for (auto& w : v.spokenWords())
            EXPECT_TRUE(keys.count(assetgen::cleanWord(w))) << e.path().filename() << ": " << w;
    }
}

TEST(Data, ExplanationMarksFollowThePopUpsRules) {
    struct Case {
        const char* source;
        const char* encoded;
    } cases[] = {
        {"A [red] word here", "A %b_red word here"},
        {"To [wake up] is nice", "To //bwake up//b is nice"},
        {"[Two words] first", "%b_Two %b_words first"},
        {"ends in [two words]", "ends in %b_two %b_words"},
        {"one | two three", "one //ntwo three"},
        {"one | [two three] four", "one //n//btwo three//b four"},
        {"keep [this], please", "keep %b_this, please"},
    };
    // A red run inside the line gets a pair of //b marks. A single word, or a run touching the
    // first or last word, gets %b_ on each word, because showLikeThePopUp cannot place paired
    // marks there.
    for (auto& c : cases) EXPECT_EQ(assetgen::encodeExplanation(c.source, "t"), c.encoded) << c.source;
    // A break before the first or the last word has no usable boundary in showLikeThePopUp, so the
    // encoder has to refuse it.
    const char* bad[] = {"| starts with a break", "breaks before | last", "open [bracket", "hand //b mark", ""};
    for (auto* b : bad) EXPECT_THROW(assetgen::encodeExplanation(b, "t"), assetgen::DescError) << b;
    EXPECT_THROW(assetgen::parseDictionary("cat = a cat\ncat = again\n", "d"), assetgen::DescError);
    EXPECT_THROW(assetgen::parseDictionary("Cat's = a cat\n", "d"), assetgen::DescError);
}

TEST(Data, FontMapNamesEveryFontTheAppAsksFor) {
    std::map<std::string, std::string> map;
    for (auto& l : split(readFile(outDir() / "fonts" / "fontmap.txt"), '\n')) {
        if (l.empty()) continue;
        auto eq = l.find('=');
        ASSERT_NE(eq, std::string::npos) << l;
        map[l.substr(0, eq)] = l.substr(eq + 1);
    }
    for (auto* n : {"chinacat", "minyanouvelle-regular", "helvetica", "native.systemfont", "native.systemfontbold",
                    "default"}) {
        // Has to stop the test here, as map[n] below would insert an empty file name for a missing
        // key.
        ASSERT_TRUE(map.count(n)) << n;
        EXPECT_TRUE(fs::exists(outDir() / "fonts" / map[n])) << map[n];
        EXPECT_GT(fs::file_size(outDir() / "fonts" / map[n]), 10000u) << map[n];
    }
    for (auto& [k, v] : map) EXPECT_EQ(k, assetgen::lower(k));
}

TEST(Data, AvatarVideoIsAnMp4WithPictureAndSound) {
    std::string v = readFile(outDir() / "3avatar.mp4");
    ASSERT_GT(v.size(), 20000u);
    // An MP4 file opens with a four-byte box length followed by the type; the size check above
    // keeps substr in range.
    EXPECT_EQ(v.substr(4, 4), "ftyp");
    EXPECT_NE(v.find("avc1"), std::string::npos);
    EXPECT_NE(v.find("mp4a"), std::string::npos);
}

TEST(Data, HandWrittenFilesAreCopiedAsTheyAre) {
    for (auto& e : fs::recursive_directory_iterator(srcDir() / "data")) {
        if (!e.is_regular_file()) continue;
        // Taken relative to the source root, so the path keeps its data/ prefix and fits under the
        // output folder too.
        auto rel = fs::relative(e.path(), srcDir());
        EXPECT_EQ(readFile(e.path()), readFile(outDir() / rel)) << rel;
    }
    if (fs::exists(srcDir() / "settings.ini")) {
        EXPECT_EQ(readFile(srcDir() / "settings.ini"), readFile(outDir() / "settings.ini"));
    }
}

}  // namespace
}  // namespace assettest
