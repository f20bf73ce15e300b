// Text: measuring (longer is wider, two lines are taller, wrapping), UTF-8 (accented letters, invalid
// bytes), and font names through the font map (any case, "default", DejaVu Sans behind it).
#include <fstream>

#include "tests/platform/core_fixture.hpp"

namespace coretest {
namespace {

const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

using TextTest = CoreTest;

TEST_F(TextTest, MeasuresWidthAndLines) {
  auto& d = display();
  const auto one = d.measureText("Hello", "default", 24, 0);
  const auto longer = d.measureText("Hello there", "default", 24, 0);
  const auto bigger = d.measureText("Hello", "default", 48, 0);
  const auto two = d.measureText("Hello\nthere", "default", 24, 0);
  EXPECT_GT(one.x, 20);
  EXPECT_GT(longer.x, one.x);
  EXPECT_GT(bigger.x, one.x * 1.5);
  EXPECT_GT(bigger.y, one.y * 1.5);
  EXPECT_NEAR(two.y, 2 * one.y, 1);
  EXPECT_EQ(d.measureText("", "default", 24, 0).x, 0);

  // Wrapping keeps words whole and the width is the wrap width.
  const auto lines = d.wrapLines("the cat sat on the mat and looked at the moon", "default", 24, 150);
  EXPECT_GT(lines.size(), 2u);
  for (const auto& l : lines) {
    EXPECT_LE(d.measureText(l, "default", 24, 0).x, 150) << l;
    EXPECT_NE(l.front(), ' ');
  }
  std::string joined;
  for (const auto& l : lines) joined += (joined.empty() ? "" : " ") + l;
  EXPECT_EQ(joined, "the cat sat on the mat and looked at the moon");
  const auto wrapped = d.measureText("the cat sat on the mat and looked at the moon", "default", 24, 150);
  EXPECT_EQ(wrapped.x, 150);
  EXPECT_NEAR(wrapped.y, lines.size() * one.y, 1);
  // A word wider than the line is cut between letters.
  const auto cut = d.wrapLines("Supercalifragilistic", "default", 24, 60);
  EXPECT_GT(cut.size(), 2u);
}

TEST_F(TextTest, TextObjectsFollowTheirText) {
  auto t = display().newText({.text = "Read to Me", .x = 640, .y = 360, .fontSize = 30});
  const double w = t->width();
  EXPECT_GT(w, 0);
  EXPECT_EQ(t->lines().size(), 1u);
  const uint64_t v = t->contentVersion();
  t->setText("Read to Me, please");
  EXPECT_GT(t->width(), w);
  EXPECT_GT(t->contentVersion(), v);
  t->setText("two\nlines");
  EXPECT_EQ(t->lines(), (std::vector<std::string>{"two", "lines"}));
  EXPECT_NEAR(t->height(), 2 * t->lineHeight(), 0.5);
  t->setWrapWidth(300);
  EXPECT_EQ(t->width(), 300);
  // Centred on its position by default.
  EXPECT_NEAR(t->contentBounds().xMin, 640 - 150, 1e-9);
}

TEST_F(TextTest, Utf8) {
  auto& d = display();
  const auto plain = d.measureText("e", "default", 24, 0);
  const auto accented = d.measureText("\xC3\xA9\xC3\xA9\xC3\xA9", "default", 24, 0);  // "ééé"
  EXPECT_GT(accented.x, 2 * plain.x);  // three letters, not six bytes of nonsense or nothing
  auto t = d.newText({.text = std::string("ok\xFF\xC3(\xED\xA0\x80!"), .fontSize = 20});
  EXPECT_EQ(t->text(), "ok\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD!");
  EXPECT_GT(t->width(), 0);
  // Wrapping never splits a character.
  for (const auto& l : d.wrapLines("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "default", 24, 20))
    EXPECT_EQ(l.size() % 2, 0u) << l;
}

TEST_F(TextTest, FallsBackToDejaVuWithoutAFontMap) {
  EXPECT_EQ(display().fontFile("Chinacat"), kSans);
  EXPECT_NE(display().font("Chinacat", 20), nullptr);
}

class FontMapTest : public CoreTest {
 protected:
  void configure(platform::RuntimeConfig&) override {
    fs::create_directories(root / "res" / "fonts");
    fs::copy_file(kBold, root / "res" / "fonts" / "Round.ttf");
    fs::copy_file(kSans, root / "res" / "fonts" / "Plain.ttf");
    std::ofstream(root / "res" / "fonts" / "fontmap.txt") << "# fonts\nchinacat=Round.ttf\n"
                                                          << "  Helvetica = Plain.ttf \nbroken=Missing.ttf\n"
                                                          << "default=Plain.ttf\n"
                                                          << "secret=/etc/passwd\nclimb=../../../../../../etc/passwd\n"
                                                          << "system=" << kSans << "\n";
  }
};

TEST_F(FontMapTest, FontsComeOnlyFromTheResourceAndSystemFontFolders) {
  const std::string fonts = (root / "res" / "fonts").string();
  EXPECT_EQ(display().fontFile("secret"), fonts + "/Plain.ttf");  // refused: the default stands in
  EXPECT_EQ(display().fontFile("climb"), fonts + "/Plain.ttf");
  EXPECT_EQ(display().fontFile("system"), kSans);  // a system font is fine
  EXPECT_EQ(printedContaining("which is outside the resource and system font folders"), 2);
  EXPECT_EQ(display().fontFile("/etc/passwd"), fonts + "/Plain.ttf");
}

TEST_F(FontMapTest, NamesInAnyCaseAndTheDefault) {
  const std::string fonts = (root / "res" / "fonts").string();
  EXPECT_EQ(display().fontFile("Chinacat"), fonts + "/Round.ttf");
  EXPECT_EQ(display().fontFile("CHINACAT"), fonts + "/Round.ttf");
  EXPECT_EQ(display().fontFile("helvetica"), fonts + "/Plain.ttf");
  EXPECT_EQ(display().fontFile("MinyaNouvelle-Regular"), fonts + "/Plain.ttf");
  EXPECT_EQ(display().fontFile("broken"), fonts + "/Plain.ttf");  // its file is missing
  // The bold face measures wider than the plain one.
  EXPECT_GT(display().measureText("Wide words", "chinacat", 30, 0).x,
            display().measureText("Wide words", "helvetica", 30, 0).x);
  // Fonts are opened once per file and size.
  EXPECT_EQ(display().font("Chinacat", 30), display().font("chinacat", 30.2));
  EXPECT_NE(display().font("Chinacat", 30), display().font("Chinacat", 31));
}

TEST_F(FontMapTest, DamagedFontFileFallsBack) {
  std::ofstream(root / "res" / "fonts" / "Round.ttf", std::ios::trunc) << "not a font";
  EXPECT_NE(display().font("chinacat", 20), nullptr);
  EXPECT_EQ(printedContaining("Display: cannot open font"), 1);
  EXPECT_NE(display().font("chinacat", 22), nullptr);
  EXPECT_EQ(printedContaining("Display: cannot open font"), 1);  // reported once
}

}  // namespace
}  // namespace coretest
