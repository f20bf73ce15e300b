// The JSON reader: a web reply read field by field, texts that are not JSON, and texts too big or too deep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json.hpp"
#include "platform/runtime.hpp"
#include "tests/support/platform_fixture.hpp"

namespace platform {
namespace {

using JsonTest = testing::CapturingTest;

TEST_F(JsonTest, ReadsAWebReply) {
  auto v = json::decode(R"({
    "time": "1700000000",
    "stories": [
      {"id": 12, "status": "1", "appstore_link": "https://example.org/a", "icon_path": "https://example.org/12.png"},
      {"id": "13", "status": 0, "appstore_link": "https://example.org/b", "icon_path": null}
    ],
    "ratio": 2.5, "ok": true, "name": "Fable\u00e9"
  })");
  // The rest of the test dereferences v, so a failed decode has to stop it here.
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->isObject());
  EXPECT_EQ(v->number(), std::nullopt);
  EXPECT_EQ((*v)["time"].number(), 1700000000.0);  // text that reads as a number
  EXPECT_EQ((*v)["time"].integer(), 1700000000);
  EXPECT_EQ((*v)["time"].string(), "1700000000");

  json::Value stories = (*v)["stories"];
  ASSERT_EQ(stories.size(), 2u);
  EXPECT_EQ(stories[0]["id"].integer(), 12);
  // One id is sent bare and the other in quotes. Both answer to integer() and to text(), so a
  // caller need not know which form a reply uses.
  EXPECT_EQ(stories[0]["id"].text(), "12");  // as sent
  EXPECT_EQ(stories[1]["id"].text(), "13");
  EXPECT_EQ(stories[1]["id"].integer(), 13);
  EXPECT_EQ(stories[0]["status"].text(), "1");
  EXPECT_EQ(stories[1]["status"].text(), "0");
  EXPECT_EQ(stories[0]["appstore_link"].string(), "https://example.org/a");
  EXPECT_TRUE(stories[1]["icon_path"].isNull());
  // A null member gives no string at all, not the word "null".
  EXPECT_EQ(stories[1]["icon_path"].string(), std::nullopt);
  EXPECT_EQ(stories.items().size(), 2u);

  EXPECT_EQ((*v)["ratio"].number(), 2.5);
  // A fraction is refused, not cut down to 2; number() and text() still give the value.
  EXPECT_EQ((*v)["ratio"].integer(), std::nullopt);
  EXPECT_EQ((*v)["ratio"].text(), "2.5");
  EXPECT_EQ((*v)["ok"].boolean(), true);
  EXPECT_EQ((*v)["ok"].text(), "true");
  EXPECT_EQ((*v)["name"].string(), "Fable\xc3\xa9");
  EXPECT_TRUE(v->has("stories"));
  // Keys come sorted by name, not in the order of the text, where "time" stands first.
  EXPECT_EQ(v->keys(), (std::vector<std::string>{"name", "ok", "ratio", "stories", "time"}));
  EXPECT_TRUE(lines.empty());
}

TEST_F(JsonTest, MissingAndMistypedMembersGiveNothing) {
  auto v = json::decode(R"({"a": [1, "x", {"b": null}], "n": "12abc", "m": " 7 ", "i": "inf", "e": ""})");
  ASSERT_TRUE(v);
  EXPECT_TRUE((*v)["nope"].isNull());
  // A lookup that finds nothing gives a null value that can itself be looked into, so a chain of
  // any length needs no checks between its steps.
  EXPECT_TRUE((*v)["nope"]["deeper"][3].isNull());
  EXPECT_TRUE((*v)["a"][9].isNull());
  EXPECT_TRUE((*v)["a"]["key"].isNull());
  EXPECT_TRUE((*v)["a"][1]["key"].isNull());
  EXPECT_EQ((*v)["a"][1].number(), std::nullopt);
  // An array has no text form, so the fallback passed in comes back.
  EXPECT_EQ((*v)["a"].text("none"), "none");
  EXPECT_EQ((*v)["a"][2].size(), 1u);
  // The whole text has to be a finite number: blanks around it are accepted, as in " 7 ", but
  // trailing letters and "inf" are not.
  EXPECT_EQ((*v)["n"].number(), std::nullopt);
  EXPECT_EQ((*v)["m"].number(), 7.0);
  EXPECT_EQ((*v)["i"].number(), std::nullopt);
  EXPECT_EQ((*v)["e"].number(), std::nullopt);
  EXPECT_EQ((*v)["a"].dump(), R"([1,"x",{"b":null}])");
  json::Value nothing;
  EXPECT_TRUE(nothing.isNull());
  EXPECT_EQ(nothing.size(), 0u);
  EXPECT_EQ(nothing.dump(), "null");
}

TEST_F(JsonTest, TextThatIsNotJsonGivesNothingAndALine) {
  // Besides cut-off and malformed texts, the list has a number beyond the range of a double
  // (1e400), half of a surrogate pair, and bytes that can never occur in UTF-8.
  const char* cases[] = {
      "",
      "   ",
      "{",
      "[1, 2",
      "{\"a\": }",
      "nul",
      "{} trailing",
      "{'single': 1}",
      "[1e400]",
      "\"\\ud800\"",
      "\"\xff\xfe\"",
      "<html>502 Bad Gateway</html>",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    lines.clear();
    EXPECT_FALSE(json::decode(text));
    ASSERT_EQ(lines.size(), 1u);
    // Finding the prefix with rfind at position 0 means that the line starts with it.
    EXPECT_EQ(lines[0].rfind("json: cannot read the text: ", 0), 0u);
    std::string why;
    EXPECT_FALSE(json::decode(text, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(lines.size(), 1u);  // the quiet form prints nothing
  }
}

TEST_F(JsonTest, HugeAndDeepTexts) {
  // A big reply reads whole.
  std::string big = "[";
  // The comma goes before each element but the first, giving [{"id":0},{"id":1} and so on, about
  // 1.29 million bytes in all.
  for (int i = 0; i < 100000; ++i) big += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + "}";
  big += "]";
  auto v = json::decode(big);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->size(), 100000u);
  EXPECT_EQ((*v)[99999]["id"].integer(), 99999);

  // Past the size limit, the text is refused unread.
  lines.clear();
  EXPECT_FALSE(json::decode(big, json::DecodeOptions{.maxBytes = 1000}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("too long"), std::string::npos);

  // Deep nesting is refused before it can exhaust the stack; brackets inside strings do not count.
  std::string deep(1000000, '[');
  lines.clear();
  EXPECT_FALSE(json::decode(deep));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("deeper than 256"), std::string::npos);
  // Exactly 256 levels are still accepted, so the limit is inclusive.
  std::string atLimit = std::string(256, '[') + std::string(256, ']');
  EXPECT_TRUE(json::decode(atLimit));
  // The real depth here is 1. The escaped quote does not end the string, so the bracket after it
  // must not be counted either.
  EXPECT_TRUE(json::decode("[\"" + std::string(5000, '[') + "\\\"[\"]"));

  // A long broken text gives a short line.
  lines.clear();
  // The string never closes. The message must not quote all 100000 characters of it.
  EXPECT_FALSE(json::decode("\"" + std::string(100000, 'x')));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LT(lines[0].size(), 400u);
}

}  // namespace
}  // namespace platform
