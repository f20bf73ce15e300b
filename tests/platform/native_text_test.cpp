// Text fields and boxes driven by touches, text input and editing keys: focus and its events, typing,
// backspace over multi-byte characters, return (submit or new line), placeholders, long text, and fields
// that go away while they are being edited.
#include <gtest/gtest.h>

#include "platform/display.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "tests/support/platform_fixture.hpp"

namespace platform {
namespace {

// The tests give a field the focus by tap or by setKeyboardFocus, then send text and editing keys
// to Native, which hands them to the focused field. The field changes its text and tells onInput,
// and field() makes that callback append to events, so the tests can compare both the text and the
// order of phases. All fields made this way share the one list, so a test clears it or looks at
// target to tell them apart.
struct TextTest : ::testing::Test {
  Runtime rt{testing::virtualConfig()};
  Native native{rt};
  std::vector<TextFieldEvent> events;

  // Each phase gets its own frame, so the press has been through a frame before the release
  // arrives.
  void tapAt(double x, double y) {
    for (Phase phase : {Phase::began, Phase::ended}) {
      testing::sendTouch(rt, x, y, phase);
      rt.step();
    }
  }
  // Stored events keep a target that does not own the field, so it may be followed only while the
  // test still holds the returned pointer.
  TextFieldPtr field(double x, double y, bool box = false) {
    auto f = box ? native.newTextBox(x, y, 450, 120) : native.newTextField(x, y, 330, 55);
    f->onInput = [this](const TextFieldEvent& e) { events.push_back(e); };
    return f;
  }
  std::vector<std::string> phases() const {
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(e.phase);
    return out;
  }
};

TEST_F(TextTest, TapFocusesAndTypingEdits) {
  auto name = field(335, 128);
  name->name = "Name";
  tapAt(335, 128);
  EXPECT_EQ(native.keyboardFocus(), name);
  EXPECT_TRUE(name->focused());

  native.onTextInput("Ann");
  native.onTextInput("a");
  EXPECT_TRUE(native.onKey("backspace"));
  EXPECT_TRUE(native.onKey("return"));

  // One call of onTextInput makes one "editing" event however many characters it brings: "Ann" is
  // one, "a" another, and the backspace the third.
  ASSERT_EQ(phases(), (std::vector<std::string>{"began", "editing", "editing", "editing", "submitted"}));
  EXPECT_EQ(events[1].newCharacters, "Ann");
  EXPECT_EQ(events[1].text, "Ann");
  EXPECT_EQ(events[1].oldText, "");
  EXPECT_EQ(events[2].text, "Anna");
  EXPECT_EQ(events[3].newCharacters, "");
  // A deletion is told as no new characters and a count of one, with text already holding the
  // result.
  EXPECT_EQ(events[3].numDeleted, 1);
  EXPECT_EQ(events[3].text, "Ann");
  EXPECT_EQ(events[4].text, "Ann");
  EXPECT_EQ(events[4].target, name.get());
  EXPECT_EQ(events[4].target->name, "Name");
  EXPECT_EQ(name->text(), "Ann");
}

TEST_F(TextTest, FocusMovesBetweenFields) {
  auto a = field(335, 128);
  auto b = field(335, 224);
  tapAt(335, 128);
  tapAt(335, 224);
  // The field that loses the focus hears "ended" before the next one hears "began".
  ASSERT_EQ(phases(), (std::vector<std::string>{"began", "ended", "began"}));
  EXPECT_EQ(events[1].target, a.get());
  EXPECT_EQ(events[2].target, b.get());
  native.onTextInput("x");
  EXPECT_EQ(a->text(), "");
  EXPECT_EQ(b->text(), "x");

  native.setKeyboardFocus(nullptr);
  EXPECT_EQ(phases().back(), "ended");
  native.onTextInput("lost");
  EXPECT_EQ(b->text(), "x");
  // With no field focused the key is not consumed, so the result is false.
  EXPECT_FALSE(native.onKey("backspace"));
}

TEST_F(TextTest, BoxTakesNewLinesAndFieldSubmits) {
  auto box = field(765, 160, true);
  native.setKeyboardFocus(box);
  native.onTextInput("one");
  native.onKey("return");
  native.onTextInput("two");
  EXPECT_EQ(box->text(), "one\ntwo");
  // Index 2 is the return key: "began" and the edit for "one" come before it. In a box, return is
  // an ordinary edit.
  EXPECT_EQ(events[2].newCharacters, "\n");
  for (auto& e : events) EXPECT_NE(e.phase, "submitted");

  events.clear();
  auto line = field(335, 128);
  native.setKeyboardFocus(line);
  // Cleared a second time to drop the events of the focus change, so that only those of typeText
  // are compared.
  events.clear();
  // The text is worked through in pieces: "ab" is an edit, the line feed submits without being
  // stored, and "cd" is a further edit.
  line->typeText("ab\ncd");  // a line feed in a one-line field is its return key
  EXPECT_EQ(line->text(), "abcd");
  EXPECT_EQ(phases(), (std::vector<std::string>{"editing", "submitted", "editing"}));
}

TEST_F(TextTest, BackspaceRemovesWholeCharacters) {
  auto f = field(335, 128);
  native.setKeyboardFocus(f);
  // The three characters take 1, 2 and 3 bytes. The first backspace must therefore remove three
  // bytes and the second two, or half a character would be left behind.
  native.onTextInput("n\xC3\xA9\xE2\x82\xAC");  // n, e acute, euro sign
  native.onKey("backspace");
  EXPECT_EQ(f->text(), "n\xC3\xA9");
  native.onKey("backspace");
  EXPECT_EQ(f->text(), "n");
  native.onKey("backspace");
  native.onKey("backspace");  // empty: nothing happens, no event
  EXPECT_EQ(f->text(), "");
  EXPECT_EQ(events.back().phase, "editing");
  EXPECT_EQ(events.back().text, "");
  // One insertion and three deletions make four edits; the backspace on the empty field adds none.
  size_t edits = 0;
  for (auto& e : events) edits += e.phase == "editing";
  EXPECT_EQ(edits, 4u);
}

TEST_F(TextTest, OddInputIsCleaned) {
  auto f = field(335, 128);
  native.setKeyboardFocus(f);
  // The literal is split because "\x01b" would be read as one longer hex escape. The control byte
  // is dropped, and the lone 0xFF becomes the three-byte replacement character.
  native.onTextInput(std::string("a\x01" "b\xFF", 4));
  EXPECT_EQ(f->text(), "ab\xEF\xBF\xBD");
  // Setting the text cuts it at the first line feed, unlike typing, which skips the feed and keeps
  // what follows.
  f->setText("x\ny");  // one line only
  EXPECT_EQ(f->text(), "x");
  // What the field holds is what its text shows: overlong forms and surrogates are not characters either.
  const std::string bad = "\xEF\xBF\xBD";
  // Each byte of an invalid sequence gets a replacement character of its own, so two, three and
  // four bytes give as many. A tab becomes a blank, while 0x7F is kept.
  struct Case {
    std::string typed, held;
  } cases[] = {
      {"\xC0\xAF", bad + bad},
      {"\xED\xA0\x80", bad + bad + bad},
      {"\xF4\x90\x80\x80", bad + bad + bad + bad},
      {"\t\x7F\xE2\x82\xAC", " \x7F\xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    f->setText("");
    native.onTextInput(c.typed);
    EXPECT_EQ(f->text(), c.held) << c.typed;
    // Cleaning text that is already held must change nothing, or the shown text could differ from
    // the stored one.
    EXPECT_EQ(cleanUtf8(f->text()), f->text());
  }
}

TEST_F(TextTest, PlaceholderAndProgramChanges) {
  auto box = field(765, 160, true);
  box->setPlaceholder("Give your comments here.....");
  // Looks only at visible texts, so a placeholder that is hidden but still among the children does
  // not count.
  auto hasVisibleText = [&](const std::string& t) {
    for (auto& c : box->children()) {
      auto text = std::dynamic_pointer_cast<Text>(c);
      if (text && text->isVisible && text->text() == t) return true;
    }
    return false;
  };
  EXPECT_TRUE(hasVisibleText("Give your comments here....."));
  box->setText("Hello");
  EXPECT_TRUE(events.empty());  // a program change sends nothing
  EXPECT_TRUE(hasVisibleText("Hello"));
  EXPECT_FALSE(hasVisibleText("Give your comments here....."));
}

TEST_F(TextTest, LongTextShowsItsEnd) {
  auto f = field(335, 128);
  std::string longText;
  for (int i = 0; i < 60; ++i) longText += static_cast<char>('a' + i % 26);
  // Makes 63 characters, too wide for the field. They are all single bytes, so the sizes below
  // count characters and the substr compares the tail exactly.
  longText += "END";
  f->setText(longText);
  std::string shown = f->shownText();
  EXPECT_LT(shown.size(), longText.size());
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(longText.substr(longText.size() - shown.size()), shown);
  Point size = rt.display().measureText(shown, f->font, f->fontSize(), 0);
  EXPECT_LE(size.x, f->fieldWidth());
}

TEST_F(TextTest, FieldRemovedWhileFocusedTakesNoMoreInput) {
  auto f = field(335, 128);
  native.setKeyboardFocus(f);
  f->removeSelf();
  // Drops what focusing and removal have sent, so the list must stay empty after the typing that
  // follows.
  events.clear();
  native.onTextInput("x");
  EXPECT_FALSE(native.typeIntoFocus("x")) << "a removed field takes no text";
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(f->text(), "");

  // A handler that removes its own field in the middle of an edit.
  auto g = field(335, 224);
  // Captures g by reference: a copied pointer stored in the field's own callback would keep the
  // field alive for good. This handler takes the place of the recording one.
  g->onInput = [&](const TextFieldEvent& e) {
    if (e.phase == "editing") {
      g->removeSelf();
      native.setKeyboardFocus(nullptr);
    }
  };
  native.setKeyboardFocus(g);
  native.onTextInput("y");
  native.onTextInput("z");
  // The edit under way when the field was removed is kept; the next input finds no focus.
  EXPECT_EQ(g->text(), "y");
}

TEST_F(TextTest, AlertBlocksTyping) {
  auto f = field(335, 128);
  native.setKeyboardFocus(f);
  EXPECT_TRUE(native.typeIntoFocus("a"));
  native.showAlert("Alert", "m", {"OK"});
  native.onTextInput("x");
  EXPECT_FALSE(native.typeIntoFocus("y"));
  EXPECT_FALSE(native.onKey("backspace"));
  EXPECT_EQ(f->text(), "a");
  // The focus is cleared before the alert closes, so the last check fails for want of a focus and
  // not because of the alert.
  native.setKeyboardFocus(nullptr);
  native.pressAlertButton(1);
  EXPECT_FALSE(native.typeIntoFocus("z")) << "no field has the focus";
}

TEST_F(TextTest, CaretBlinksWhileFocused) {
  auto f = field(335, 128);
  std::shared_ptr<DisplayObject> caret;
  // Takes the last rectangle among the children as the caret, so a rectangle added behind it would
  // break this lookup.
  for (auto& c : f->children())
    if (c->kind() == Kind::Rect) caret = c;
  ASSERT_TRUE(caret);
  // The second round comes after a spell without focus (and a focused field that went away).
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    native.setKeyboardFocus(f);
    int shownFrames = 0, frames = 0;
    for (int i = 0; i < 120; ++i) {
      rt.step();
      ++frames;
      shownFrames += caret->isVisible;
    }
    // Out of 120 frames a steady caret would give 120 and a hidden one 0. The wide bounds prove
    // blinking without fixing its exact rhythm.
    EXPECT_GT(shownFrames, 30);
    EXPECT_LT(shownFrames, 90);
    native.setKeyboardFocus(nullptr);
    rt.step();
    EXPECT_FALSE(caret->isVisible);
    {
      // This field is removed while it has the focus, and its last pointer here goes at the end of
      // the block. The frames after it, and the second round, must get along without it.
      auto gone = field(335, 300);
      native.setKeyboardFocus(gone);
      rt.step();
      gone->removeSelf();
    }
    for (int i = 0; i < 30; ++i) rt.step();
  }
}

}  // namespace
}  // namespace platform
