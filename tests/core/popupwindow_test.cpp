// The dictionary pop-up: the layout of the marks, the lookup, the pop-in, closing, and damaged dictionary files;
// the word-position helpers of util.
#include "core/util.hpp"
#include "tests/core/core_fixture.hpp"

namespace dawnling::testing {
namespace {

// Each channel is checked to within a hundredth, not for equality. Black fails on red, and white
// fails on green and blue, so the check tells a marked word from a plain one.
bool isRed(const std::shared_ptr<platform::Text>& t) {
  auto c = t->fillColor();
  return c.r > 0.99 && c.g < 0.01 && c.b < 0.01;
}

// The app must be booted before a window can be created, so SetUp does both in that order. gtest
// builds a new fixture for each test, so windows in one test are given the same shared value while
// separate tests are not.
class PopupTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    boot();
  }
  // Setting the text lays out the words and, unless the pop-in is turned off, leaves the group at
  // half size with its tween about to run. The caller keeps the returned pointer and calls Destroy
  // when it needs the window gone.
  std::shared_ptr<Popupwindow> show(const std::string& text) {
    auto p = Popupwindow::Create(*app, shared);
    p->SetText(text);
    return p;
  }
  // Words come back with the blank that follows them, so "one two" gives "one " and "two".
  // Expected lists must include that blank.
  static std::vector<std::string> shown(const Popupwindow& p) {
    std::vector<std::string> out;
    for (const auto& t : p.texts()) out.push_back(t->text());
    return out;
  }
  static std::vector<bool> reds(const Popupwindow& p) {
    std::vector<bool> out;
    for (const auto& t : p.texts()) out.push_back(isRed(t));
    return out;
  }
  Popupwindow::Shared shared;
};

// The rows show that //b switches red on and off, that //n starts a line, and that %bx reddens the
// one word it stands before. In the fifth row a //b opened in the last word and never closed
// leaves that word black.
TEST_F(PopupTest, MarksShapeTheLayout) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
    std::vector<bool> red;
    std::vector<int> line;  // 1-based line of each word
  };
  const Case cases[] = {
      {"one two three four", {"one ", "two ", "three ", "four"}, {0, 0, 0, 0}, {1, 1, 1, 1}},
      {"one //btwo three//b four", {"one ", "two ", "three ", "four"}, {0, 1, 1, 0}, {1, 1, 1, 1}},
      {"one two //nthree four", {"one ", "two ", "three ", "four"}, {0, 0, 0, 0}, {1, 1, 2, 2}},
      {"a %bxred word", {"a ", "red ", "word"}, {0, 1, 0}, {1, 1, 1}},
      {"//ba b//b c //bd", {"a ", "b ", "c ", "d"}, {1, 1, 0, 0}, {1, 1, 1, 1}},
      {"x y //nz //nw", {"x ", "y ", "z ", "w"}, {0, 0, 0, 0}, {1, 1, 2, 3}},
      {"p //bq r s t//b", {"p ", "q ", "r ", "s ", "t"}, {0, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
      {"p q //nlast", {"p ", "q ", "last"}, {0, 0, 0}, {1, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto p = show(c.text);
    EXPECT_EQ(shown(*p), c.words);
    EXPECT_EQ(reds(*p), c.red);
    const auto& t = p->texts();
    // An assertion, not an expectation, because the loop below indexes c.line with the same i and
    // would read past its end if the counts differed.
    ASSERT_EQ(t.size(), c.line.size());
    for (size_t i = 0; i < t.size(); ++i) {
      // The first word of a line is checked against the left edge and the line above, the others
      // against the word before them. For lines {1, 1, 2, 3} the first branch takes words 1, 3 and
      // 4.
      if (i == 0 || c.line[i] != c.line[i - 1]) {
        // A line starts at x 0.
        EXPECT_NEAR(t[i]->x - t[i]->width() / 2, 0, 1e-9) << "word " << i + 1;
        if (i > 0) {
          EXPECT_NEAR(t[i]->y, t[i - 1]->y + t[i - 1]->height() / 0.8, 1e-9) << "word " << i + 1;
        }
      } else {
        // x is a word's centre, so half of each width is added to the gap of 6. With widths 40 and
        // 20 and the first centre at 20, the next is 20 + 20 + 10 + 6 = 56, and its left edge is
        // at 46.
        EXPECT_NEAR(t[i]->x, t[i - 1]->x + t[i - 1]->width() / 2 + t[i]->width() / 2 + 6, 1e-9) << "word " << i + 1;
        EXPECT_DOUBLE_EQ(t[i]->y, t[i - 1]->y) << "word " << i + 1;
      }
    }
    // y is a centre too, so this puts the top of the first line at 0.
    EXPECT_DOUBLE_EQ(t[0]->y, t[0]->height() / 2);
    p->Destroy();
  }
}

TEST_F(PopupTest, TextsLookAsTheDictionaryShouldAndAreNamedInOrder) {
  auto p = show("big //bred//b dog");
  const auto& t = p->texts();
  ASSERT_EQ(t.size(), 3u);
  for (size_t i = 0; i < t.size(); ++i) {
    // Names are the words' numbers counted from 1, while the vector counts from 0.
    EXPECT_EQ(t[i]->name, std::to_string(i + 1));
    EXPECT_EQ(t[i]->font(), "Chinacat");
    EXPECT_EQ(t[i]->fontSize(), 24);
  }
  auto c = t[0]->fillColor();
  EXPECT_EQ(c.r + c.g + c.b, 0);
  // Two marks in one word colour that word alone.
  EXPECT_EQ(reds(*p), (std::vector<bool>{false, true, false}));
  // The panel frames the text.
  auto panel = p->_displayObject;
  ASSERT_NE(panel, nullptr);
  EXPECT_DOUBLE_EQ(panel->alpha, 0.8);
  EXPECT_EQ(panel->strokeWidth, 3);
  // Child 0 is drawn first, so the panel lies behind the words. Inserting it later would cover
  // them.
  EXPECT_EQ(p->GetGroup()->child(0), panel);
  // localBounds is relative to an object's own origin, so each side adds the object's x and y
  // before the edges are compared.
  auto box = panel->localBounds();
  for (const auto& w : t) {
    auto b = w->localBounds();
    EXPECT_LE(panel->x + box.xMin, w->x + b.xMin);
    EXPECT_GE(panel->x + box.xMax, w->x + b.xMax);
    EXPECT_LE(panel->y + box.yMin, w->y + b.yMin);
    EXPECT_GE(panel->y + box.yMax, w->y + b.yMax);
  }
}

// A refused mark is taken out of the text and the rest of its word is kept: "//xmark" shows
// "mark". The message goes to the printed lines, where it is looked for.
TEST_F(PopupTest, MisplacedAndUnknownMarksAreReportedAndNotShown) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
    const char* report;
  };
  const Case cases[] = {
      {"//nfirst word", {"first ", "word"}, "a line break \"//n\" in the first word"},
      {"odd //xmark here", {"odd ", "mark ", "here"}, "unknown mark \"//x\""},
      {"odd %qmark", {"odd ", "mark"}, "unknown mark \"%q\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Without this, a report printed by an earlier case could satisfy the check of a later one.
    printed.clear();
    auto p = show(c.text);
    EXPECT_EQ(shown(*p), c.words);
    EXPECT_TRUE(printedLine(c.report));
    p->Destroy();
  }
  // Ordinary percent signs and slashes are text.
  printed.clear();
  auto p = show("50% off and/or more");
  // A percent sign followed by a blank and a single slash inside a word are not marks, so nothing
  // is removed here.
  EXPECT_EQ(shown(*p), (std::vector<std::string>{"50% ", "off ", "and/or ", "more"}));
  EXPECT_FALSE(printedLine("unknown mark"));
}

// An even run from 0.5 to 1.1 in 700 ms gives 0.5 + 0.6 * 350 / 700 = 0.8 at the first check, with
// 0.02 allowed for the frame steps. The further 400 ms go past the end, where the scale must be
// exact.
TEST_F(PopupTest, PopsInFromHalfSizeToOnePointOne) {
  auto p = show("a short explanation");
  auto g = p->GetGroup();
  EXPECT_DOUBLE_EQ(g->xScale, 0.5);
  EXPECT_DOUBLE_EQ(g->y, 360);
  rt->advance(350);
  EXPECT_NEAR(g->xScale, 0.8, 0.02);
  rt->advance(400);
  EXPECT_DOUBLE_EQ(g->xScale, 1.1);
  EXPECT_DOUBLE_EQ(g->yScale, 1.1);
  // Without the pop-in, later windows show at once.
  p->SetNeedTransition(false);
  auto q = show("another");
  auto h = q->GetGroup();
  EXPECT_DOUBLE_EQ(h->xScale, 1);
  EXPECT_DOUBLE_EQ(h->y, 360);
  // x is the centre, so the window's right edge lies 10 units left of the middle of the screen: a
  // width of 200 gives x 530 and a right edge at 630.
  EXPECT_NEAR(h->x, 640 - h->width() / 2 - 10, 1e-6);
}

TEST_F(PopupTest, DestroyEmptiesAndForgets) {
  auto p = show("gone soon");
  // The group is fetched before Destroy because GetGroup returns null afterwards. Holding it here
  // also keeps it alive, so its emptiness and lost parent can still be checked.
  auto g = p->GetGroup();
  p->Destroy();
  EXPECT_EQ(g->numChildren(), 0u);
  EXPECT_EQ(g->parentRaw(), nullptr);
  EXPECT_EQ(p->GetGroup(), nullptr);
  EXPECT_EQ(p->_displayObject, nullptr);
  EXPECT_FALSE(p->_text.has_value());
}

// Adds a loaded dictionary to the booted app. One file lists the words and the other has their
// explanations, one line for each word in the same order.
class DictionaryTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    app->utility->setPopUpDictionary("data3/popupDictionaryKeyValue.txt", "data3/popupDictionaryDescription.txt");
  }
  // Joining works because each word keeps its following blank. The result is also empty when no
  // window is open, so a test that must tell the two apart asks isPopupShown as well.
  std::string openText() {
    std::string s;
    if (auto p = app->utility->popup())
      for (const auto& t : p->texts()) s += t->text();
    return s;
  }
};

// Case, a final full stop and a blank at the end do not matter to the lookup: "Hello." finds what
// "hello" finds. An unlisted word and an empty one open nothing.
TEST_F(DictionaryTest, LookupCleansTheWordAndTheLastMatchWins) {
  struct Case {
    const char* word;
    const char* shows;  // "" when nothing opens
  };
  const Case cases[] = {{"hello", "the last hello"}, {"Hello.", "the last hello"}, {"CATS ", "small animals that purr"},
                        {"pace", "to walk"},         {"dog", ""},                  {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    app->utility->PopUpDictionary(c.word);
    EXPECT_EQ(app->utility->isPopupShown(), *c.shows != '\0');
    EXPECT_EQ(openText(), c.shows);
    // Also called for the cases where nothing opened, so closing without a window must do no harm.
    // Where one did open, this keeps it from being taken for the next word's.
    app->utility->removePopUp(nullptr, {});
    EXPECT_FALSE(app->utility->isPopupShown());
  }
}

// The page's alpha changes only if a window was really closed, and it then becomes 1 rather than
// any earlier value. The same call is therefore made twice, once before and once after a window
// opens.
TEST_F(DictionaryTest, RemovePopUpRestoresTheGivenObjects) {
  auto page = app->display().newGroup();
  page->alpha = 0.4;
  app->utility->removePopUp(nullptr, {page});
  EXPECT_DOUBLE_EQ(page->alpha, 0.4);  // nothing open: nothing changes
  app->utility->PopUpDictionary("cats");
  ASSERT_TRUE(app->utility->isPopupShown());
  auto g = app->utility->popup()->GetGroup();
  app->utility->removePopUp(nullptr, {page});
  EXPECT_DOUBLE_EQ(page->alpha, 1);
  EXPECT_EQ(g->parentRaw(), nullptr);
  EXPECT_EQ(app->utility->popup(), nullptr);
}

TEST_F(DictionaryTest, AMissingDescriptionLineOpensNothingAndSaysSo) {
  writeFile(res / "data3/popupDictionaryKeyValue.txt", "sun,moon,star\n");
  writeFile(res / "data3/popupDictionaryDescription.txt", "it shines by day\n\n");
  // SetUp has already loaded a dictionary, so the printed lines are cleared to leave the messages
  // of this second load alone.
  printed.clear();
  app->utility->setPopUpDictionary("data3/popupDictionaryKeyValue.txt", "data3/popupDictionaryDescription.txt");
  EXPECT_TRUE(printedLine("lines for 3 words"));
  app->utility->PopUpDictionary("star");
  EXPECT_FALSE(app->utility->isPopupShown());
  EXPECT_TRUE(printedLine("no explanation for \"star\" (line 3"));
  app->utility->PopUpDictionary("moon");
  EXPECT_FALSE(app->utility->isPopupShown());
  app->utility->PopUpDictionary("sun");
  EXPECT_TRUE(app->utility->isPopupShown());
  EXPECT_EQ(openText(), "it shines by day");
}

TEST_F(DictionaryTest, AMissingKeyFileFindsNoWord) {
  printed.clear();
  app->utility->setPopUpDictionary("data9/popupDictionaryKeyValue.txt", "data9/popupDictionaryDescription.txt");
  EXPECT_TRUE(printedLine("\"data9/popupDictionaryKeyValue.txt\" is missing or empty"));
  // SetUp's load had words in it, "hello" among them, so an empty list shows that a failed load
  // drops the former dictionary instead of keeping it.
  EXPECT_TRUE(app->utility->dictionaryWords().empty());
  app->utility->PopUpDictionary("hello");
  EXPECT_FALSE(app->utility->isPopupShown());
}

TEST_F(DictionaryTest, WindowsLineEndsAndBlanksAroundCommasAreTolerated) {
  writeFile(res / "data3/popupDictionaryKeyValue.txt", "bed , bus\r\n");
  writeFile(res / "data3/popupDictionaryDescription.txt", "where you sleep\r\nit takes you to school\r\n");
  app->utility->setPopUpDictionary("data3/popupDictionaryKeyValue.txt", "data3/popupDictionaryDescription.txt");
  EXPECT_EQ(app->utility->dictionaryWords(), (std::vector<std::string>{"bed", "bus"}));
  app->utility->PopUpDictionary("bus");
  // The exact comparison would fail if the carriage return stayed at the end of the explanation.
  EXPECT_EQ(openText(), "it takes you to school");
}

// Positions count from 1. After the starting 1 come the places of the separators, and ExtractWords
// cuts behind each: in "ab cd ef" the blanks are at 3 and 6. In the third row, with a last word of
// one letter, the text's length 4 is listed too and gives an empty last word.
TEST(UtilPositions, WordIndexAndWords) {
  struct Case {
    const char* text;
    std::vector<size_t> positions;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"ab cd ef", {1, 3, 6}, {"ab ", "cd ", "ef"}},
      {"ab", {1}, {"ab"}},
      {"ab c", {1, 3, 4}, {"ab ", "c", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // ExtractWordIndex appends to the list it is given and does not add the start itself, so the 1
    // has to be there first. The marks list below starts empty and gets the marks' places alone.
    std::vector<size_t> pos{1};
    util::ExtractWordIndex(1, c.text, " ", pos);
    EXPECT_EQ(pos, c.positions);
    std::vector<std::string> words;
    util::ExtractWords(c.text, pos, words);
    EXPECT_EQ(words, c.words);
  }
  std::vector<size_t> marks;
  util::ExtractWordIndex(1, "a //nb c//nd efg", "//n", marks);
  EXPECT_EQ(marks, (std::vector<size_t>{3, 9}));
}

TEST(UtilText, WrapExplodeParseCollect) {
  EXPECT_EQ(util::wrap("one two three four", 9), "one two\nthree\nfour");
  // The prefix counts towards the width: "> one two" is exactly 9 characters and still fits. Later
  // lines get the other indent.
  EXPECT_EQ(util::wrap("one two three", 9, "  ", std::string("> ")), "> one two\n  three");
  // Neighbouring and final separators give empty parts, so three commas always make four parts. An
  // empty separator has no answer and gives nullopt.
  EXPECT_EQ(util::explode(",", "a,,b,"), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(util::explode("", "abc"), std::nullopt);
  auto args = util::parseargs(R"(src="a.png" width='20' alt="x y")");
  EXPECT_EQ(args["src"], "a.png");
  EXPECT_EQ(args["width"], "20");
  EXPECT_EQ(args["alt"], "x y");

  // The root is a node without a label that holds the top-level nodes. On failure there is no
  // tree, and error says why.
  auto tree = util::collect(R"(<p class="a">hi <b>there</b><br/></p>)");
  ASSERT_TRUE(tree.tree) << tree.error;
  ASSERT_EQ(tree.tree->children.size(), 1u);
  const auto& p = std::get<util::TagNode>(tree.tree->children[0]);
  EXPECT_EQ(p.label, "p");
  EXPECT_EQ(p.xarg.at("class"), "a");
  ASSERT_EQ(p.children.size(), 3u);
  EXPECT_EQ(std::get<std::string>(p.children[0]), "hi ");
  EXPECT_EQ(std::get<util::TagNode>(p.children[1]).label, "b");
  EXPECT_TRUE(std::get<util::TagNode>(p.children[2]).empty);
  EXPECT_EQ(util::collect("<a></b>").error, "trying to close a with b");
  EXPECT_EQ(util::collect("</b>").error, "nothing to close with b");
  EXPECT_EQ(util::collect("<a><b></b>").error, "unclosed a");
}

// Attributes: a name of word characters and "-", "=", a quote and the shortest value up to the same quote within
// one line; anything else is skipped.
TEST(UtilText, AttributesAreReadAsWrittenAndSkippedWhenMalformed) {
  // The odd rows turn on one rule each. A line feed or carriage return inside the quotes ends the
  // attempt, a blank after "=" spoils it, and the bytes of a non-ASCII letter cannot form a name.
  // Reading goes on afterwards, so a good attribute later in the text is still found.
  const std::pair<const char*, std::map<std::string, std::string>> cases[] = {
      {"xsrc=\"a\" b='c'", {{"xsrc", "a"}, {"b", "c"}}},
      {"a=\"x\ny\" b=\"z\"", {{"b", "z"}}},
      {"a-b_c=\"1\"=\"2\"", {{"a-b_c", "1"}}},
      {"=\"no\" k=\"\"", {{"k", ""}}},
      {"k='it\"s' j=\"it's\"", {{"k", "it\"s"}, {"j", "it's"}}},
      {"k=\"unterminated", {}},
      {"k= \"gap\"", {}},
      {"k=\"\r\" m='ok'", {{"m", "ok"}}},
      {"\xc3\xa9=\"v\" w=\"v\"", {{"w", "v"}}},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(util::parseargs(text), want) << text;
}

// Tags: "<", an optional "/", a label of word characters and ":", then anything up to the first ">".
TEST(UtilText, TagsEndAtTheirFirstClosingBracket) {
  // Writes a tree as one string so that a row can state its whole shape. Braces hold a node, a
  // slash after the label marks an empty tag and square brackets hold text. The root has no label,
  // hence the leading "{:".
  const auto shape = [](const util::CollectResult& r) {
    // A std::function, because a lambda that calls itself needs a name to capture. The capture is
    // by reference, which holds as the calls end before node goes out of scope.
    std::function<std::string(const util::TagNode&)> node = [&](const util::TagNode& n) {
      std::string s = "{" + n.label + (n.empty ? "/" : "");
      for (const auto& [k, v] : n.xarg) s += " " + k + "=" + v;
      s += ":";
      for (const auto& c : n.children) {
        if (const auto* t = std::get_if<std::string>(&c)) s += "[" + *t + "]";
        else s += node(std::get<util::TagNode>(c));
      }
      return s + "}";
    };
    return r.tree ? node(*r.tree) : "error: " + r.error;
  };
  // Quotes do not protect a closing bracket: in the "q>r" row the tag ends after q, the href is
  // lost and the rest becomes text. A slash closes a tag only directly before the bracket, so "a/
  // " stays open, and text of white space alone is dropped.
  const std::pair<const char*, const char*> cases[] = {
      {"<a<b>", "error: unclosed a"},
      {"< a>x</a>", "error: nothing to close with a"},
      {"<>", "{:[<>]}"},
      {"<a x='1'/>", "{:{a/ x=1:}}"},
      {"</b/>", "{:{b/:}}"},
      {"<a:b c=\"d\">t</a:b>", "{:{a:b c=d:[t]}}"},
      {"<a>\n</a>", "{:{a:}}"},
      {"text < 3 and 4 > 2", "{:[text < 3 and 4 > 2]}"},
      {"<a href=\"q>r\">s</a>", "{:{a:[r\">s]}}"},
      {"<a/ >", "error: unclosed a"},
      {"<a>b</a>tail", "{:{a:[b]}[tail]}"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(shape(util::collect(text)), want) << text;
}

// A very long attribute or tag is read like a short one, without exhausting the stack.
TEST(UtilText, LongAttributesAndTagsAreReadWhole) {
  const std::string value(1000000, 'x');
  EXPECT_EQ(util::parseargs("k=\"" + value + "\"").at("k"), value);
  // The same length without its final quote, so the scan reaches the end of the text and must give
  // up cleanly.
  EXPECT_TRUE(util::parseargs("k=\"" + value).empty());
  auto r = util::collect("<a href=\"" + value + "\">hi</a>");
  ASSERT_TRUE(r.tree) << r.error;
  const auto& a = std::get<util::TagNode>(r.tree->children.at(0));
  EXPECT_EQ(a.xarg.at("href"), value);
  EXPECT_EQ(util::collect("<" + value).error, "");
  EXPECT_EQ(util::collect(std::string(200000, '<') + "a>").error, "unclosed a");
}

TEST_F(PopupTest, WrappedTextAndPaintPoly) {
  auto g = util::wrappedText(*app, "one two three four", 9);
  ASSERT_EQ(g->numChildren(), 3u);
  EXPECT_EQ(std::static_pointer_cast<platform::Text>(g->child(2))->text(), "four");
  // Lines are 1.3 times 12 apart, rounded down: the second line is at 15, not 15.6.
  EXPECT_DOUBLE_EQ(g->child(1)->y, std::floor(12 * 1.3));
  auto poly = util::paintPoly(*app, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 5, 5, platform::rgb(1, 0, 0));
  EXPECT_EQ(poly->numChildren(), 10u);
}

TEST_F(PopupTest, LayoutByWidthBreaksLinesAndPlacesPictures) {
  writePng(res / "art/sun.png", 8, 8);
  std::vector<std::shared_ptr<platform::Text>> texts;
  auto group = app->display().newGroup();
  for (const char* w : {"aaaa", "bbbb", "//ncccc", "image", "//bdd", "ee//b"}) {
    platform::TextOptions o;
    o.text = w;
    o.parent = group.get();
    texts.push_back(app->display().newText(o));
    texts.back()->setFillColor(0, 0, 0);
  }
  // Measured instead of written as a number, so the line limit below holds two words whatever the
  // font's widths are.
  double wordW = texts[0]->width();
  std::vector<size_t> lineEnds;
  util::ExtractWordIndexByWidth(*app, texts, wordW * 2 + 20, lineEnds, {"<art/sun.png>", "<30>", "<20>"},
                                group.get());
  EXPECT_EQ(texts[2]->text(), "cccc");
  // The //n before the third word ends the first line after word 2. The mark itself is removed
  // from that word's text.
  EXPECT_EQ(lineEnds.front(), 2u);
  EXPECT_EQ(lineEnds.back(), texts.size());
  // The word "image" only holds a place: it is hidden and the picture takes its room.
  EXPECT_FALSE(texts[3]->isVisible);
  auto c = texts[4]->fillColor();
  // Three channels of at most 1 add up to 3 only for white. In this layout //b therefore turns
  // words white, not red as in the pop-up.
  EXPECT_EQ(c.r + c.g + c.b, 3);
}

}  // namespace
}  // namespace dawnling::testing

namespace dawnling::testing {
namespace {

TEST_F(PopupTest, LinkButtonsPressShowAndHandDragsToTheirList) {
  writePng(res / "art/row.png", 200, 40);
  writePng(res / "art/rowOver.png", 200, 40);
  auto list = app->display().newGroup();
  std::vector<std::string> listPhases;
  // The link lies in this group and passes its touches on, so the phases collected here show that
  // the list can still scroll when a finger lands on a link.
  list->addEventListener("touch", [&](platform::Event& e) {
    listPhases.push_back(platform::phaseName(e.phase));
    return true;
  });
  int released = 0;
  util::LinkParams p;
  p.defaultImage = "art/row.png";
  p.overImage = "art/rowOver.png";
  p.x = 300;
  p.y = 200;
  p.parent = list.get();
  p.onRelease = [&](platform::Event&) {
    ++released;
    return true;
  };
  auto link = util::newLink(*app, p);
  auto over = link->child(1);
  const auto touch = [&](double x, double y, Phase phase) {
    platform::Event e;
    e.phase = phase;
    e.x = x;
    e.y = y;
    e.id = 1;
    app->display().dispatchTouch(e);
  };
  touch(300, 200, Phase::began);
  EXPECT_FALSE(over->isVisible);
  // The pressed picture waits a moment after the finger goes down, so that a drag starting on the
  // link does not flash it.
  rt->advance(120);
  EXPECT_TRUE(over->isVisible);
  // A move of 2 and 5 units stays under the limit of 10, so this is still a press and onRelease
  // runs.
  touch(302, 205, Phase::moved);
  touch(302, 205, Phase::ended);
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(over->isVisible);
  EXPECT_EQ(listPhases, (std::vector<std::string>{"began", "moved", "ended"}));
  // A drag of more than 10 units is the list's, not a press.
  touch(300, 200, Phase::began);
  touch(300, 215, Phase::moved);
  // Longer than the 120 ms after which the first press was shown, so a highlight the drag had
  // failed to call off would be visible by now.
  rt->advance(150);
  EXPECT_FALSE(over->isVisible);
  // The finger ends where it began, but a touch that has become a drag does not turn back into a
  // press.
  touch(300, 200, Phase::ended);
  EXPECT_EQ(released, 1);
}

TEST_F(PopupTest, ALinkOpensTheAddressItCarries) {
  std::vector<std::string> opened;
  // Collects the addresses handed over, so the test can check that the link without an address
  // opened nothing and the second call opened its own address once.
  app->native->openUrlHook = [&](const std::string& url) { opened.push_back(url); };
  auto obj = app->display().newRect(10, 10, 5, 5);
  platform::Event e;
  e.target = obj;
  util::aLink(*app, e);
  EXPECT_TRUE(printedLine("no link found"));
  obj->user.set<std::string>("link", "https://example.org/page");
  util::aLink(*app, e);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/page"}));
}

}  // namespace
}  // namespace dawnling::testing
