// Alerts driven by injected touches and keys: buttons answer with their index, the dim layer keeps touches
// from the scene, the back key cancels the top alert only, alerts stack, and scripts answer them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/display.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "tests/support/platform_fixture.hpp"

namespace platform {
namespace {

// The tests drive a Native built on a real Runtime and check both what Native reports and which
// objects lie in the display's overlay. Touches and keys enter through the runtime, so an alert is
// answered along the path that user input takes, and callbacks made by record append the chosen
// index to answers. Parts of an alert are found by names such as "alert.button1". Since native is
// constructed from rt, rt must stay declared before it.
struct AlertTest : testing::CapturingTest {
  Runtime rt{testing::virtualConfig()};
  Native native{rt};
  std::vector<int> answers;

  // The callback holds this, so it must not outlive the fixture. Indices pile up over several
  // alerts until a test clears answers.
  std::function<void(int)> record() {
    return [this](int i) { answers.push_back(i); };
  }
  void touch(double x, double y, Phase phase) { testing::sendTouch(rt, x, y, phase); }
  // A frame runs between press and release, as with a real finger, but tapAt itself steps no frame
  // after the release.
  void tapAt(Point p) {
    touch(p.x, p.y, Phase::began);
    rt.step();
    touch(p.x, p.y, Phase::ended);
  }
  Point centreOf(const std::string& name) { return testing::centreOf(rt, name); }
  // Passes on the result of dispatchEvent, which the back key test reads as "the key was
  // consumed".
  bool key(const std::string& name, Phase phase = Phase::down) {
    Event e;
    e.name = "key";
    e.keyName = name;
    e.phase = phase;
    return rt.dispatchEvent(e);
  }
};

TEST_F(AlertTest, TouchOnAButtonAnswersWithItsIndex) {
  for (int pressed = 1; pressed <= 3; ++pressed) {
    SCOPED_TRACE(pressed);
    answers.clear();
    // Buttons count from 1, which leaves 0 free to mean "cancelled". With pressed at 2 the tap
    // goes to "alert.button2" and answers must be {2}.
    native.showAlert("Alert", "Fill Valid Form", {"One", "Two", "Three"}, record());
    EXPECT_TRUE(native.alertShown());
    tapAt(centreOf("alert.button" + std::to_string(pressed)));
    EXPECT_EQ(answers, std::vector<int>{pressed});
    EXPECT_FALSE(native.alertShown());
    // The overlay is searched as well, so that an alert reported as closed but still drawn would
    // be noticed.
    EXPECT_EQ(rt.display().overlay().findByName("alert"), nullptr);
  }
}

TEST_F(AlertTest, ShowsItsTexts) {
  native.showAlert("Error Loading", "No Internet Connection", {"OK"});
  EXPECT_EQ(native.topAlertTitle(), "Error Loading");
  EXPECT_EQ(native.topAlertMessage(), "No Internet Connection");
  EXPECT_EQ(native.topAlertButtons(), std::vector<std::string>{"OK"});
  auto title = std::dynamic_pointer_cast<Text>(rt.display().overlay().findByName("alert.title"));
  auto label = std::dynamic_pointer_cast<Text>(rt.display().overlay().findByName("alert.label1"));
  ASSERT_TRUE(title && label);
  EXPECT_EQ(title->text(), "Error Loading");
  EXPECT_EQ(label->text(), "OK");
  // Everything lies on the panel, and the panel on the screen.
  Bounds panel = rt.display().overlay().findByName("alert.panel")->contentBounds();
  // Only the vertical extents are compared: each part with the panel here, then the panel with the
  // range 0 to 720.
  for (auto name : {"alert.title", "alert.message", "alert.button1"}) {
    Bounds b = rt.display().overlay().findByName(name)->contentBounds();
    EXPECT_GE(b.yMin, panel.yMin) << name;
    EXPECT_LE(b.yMax, panel.yMax) << name;
  }
  EXPECT_GE(panel.yMin, 0);
  EXPECT_LE(panel.yMax, 720);
}

TEST_F(AlertTest, SceneBehindGetsNoTouches) {
  int sceneTouches = 0, appTouches = 0;
  // The rectangle covers the whole 1280 by 720 area, so both taps below would reach it if the
  // alert let them through. The runtime listener returns false and so only counts.
  auto behind = rt.display().newRect(640, 360, 1280, 720);
  behind->addEventListener("touch", [&](Event&) { ++sceneTouches; return true; });
  rt.addEventListener("touch", [&](Event&) { ++appTouches; return false; });
  native.showAlert("Alert", "Your form is submitted", {"OK"}, record());

  tapAt({30, 30});                  // on the dim layer
  tapAt(centreOf("alert.panel"));   // on the panel, beside the button
  EXPECT_EQ(sceneTouches, 0);
  EXPECT_EQ(appTouches, 0);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(native.alertShown());
}

TEST_F(AlertTest, ReleaseOutsideTheButtonDoesNotPress) {
  native.showAlert("Alert", "m", {"OK"}, record());
  Point b = centreOf("alert.button1");
  touch(b.x, b.y, Phase::began);
  // The press starts on the button, but the finger is 400 right and 200 down of its centre when it
  // lifts, so no answer may be sent and the alert stays open.
  touch(b.x + 400, b.y + 200, Phase::moved);
  touch(b.x + 400, b.y + 200, Phase::ended);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(native.alertShown());
}

TEST_F(AlertTest, BackKeyCancelsTheTopAlertOnly) {
  EXPECT_FALSE(key("back"));  // no alert: left to the app
  std::vector<int> first, second;
  native.showAlert("First", "", {"OK"}, [&](int i) { first.push_back(i); });
  native.showAlert("Second", "", {"Yes", "No"}, [&](int i) { second.push_back(i); });
  EXPECT_EQ(native.alertCount(), 2u);
  EXPECT_EQ(native.topAlertTitle(), "Second");

  EXPECT_FALSE(key("back", Phase::up));  // only "down" is consumed
  EXPECT_TRUE(key("volumeUp") == false);
  EXPECT_EQ(native.alertCount(), 2u);

  EXPECT_TRUE(key("back"));
  // Cancelling is told to the callback as 0, and only to the alert on top. "First" then becomes
  // the top alert, and the name "alert.button1" used below leads to its button.
  EXPECT_EQ(second, std::vector<int>{0});
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(native.topAlertTitle(), "First");
  tapAt(centreOf("alert.button1"));
  EXPECT_EQ(first, std::vector<int>{1});
  EXPECT_FALSE(native.alertShown());
}

TEST_F(AlertTest, ButtonCountIsOneToThree) {
  // Five labels are cut to the first three and a message about the limit is printed; the surplus
  // does not make the call fail.
  native.showAlert("Many", "", {"1", "2", "3", "4", "5"}, record());
  EXPECT_EQ(native.topAlertButtons().size(), 3u);
  EXPECT_EQ(rt.display().overlay().findByName("alert.button4"), nullptr);
  bool told = false;
  for (auto& l : lines) told |= l.find("at most 3") != std::string::npos;
  EXPECT_TRUE(told);
  native.cancelAlert(native.topAlert());
  EXPECT_EQ(answers, std::vector<int>{0});

  // An empty list gets a single "OK", so that the alert still has a button to answer it with.
  native.showAlert("None", "", {}, record());
  EXPECT_EQ(native.topAlertButtons(), std::vector<std::string>{"OK"});
}

TEST_F(AlertTest, PressApiAndCancel) {
  auto a = native.showAlert("A", "", {"Yes", "No"}, record());
  // A bad index is refused without closing the alert: 3 is past the two buttons, -1 is below the
  // range, and the valid 2 still works afterwards.
  EXPECT_FALSE(native.pressAlertButton(3));
  EXPECT_FALSE(native.pressAlertButton(-1));
  EXPECT_TRUE(native.pressAlertButton(2));
  // The handle stays readable after the alert has closed and keeps its answer.
  EXPECT_EQ(a->answer, 2);
  EXPECT_FALSE(a->open);
  EXPECT_FALSE(native.pressAlertButton(1));  // nothing shown
  native.cancelAlert(a);                      // already answered: nothing more
  EXPECT_EQ(answers, std::vector<int>{2});
}

TEST_F(AlertTest, AutoAnswerAtTheNextFrame) {
  // An automatic answer that names no button turns into a cancel: 3 with two buttons gives 0, and
  // so does -1 with three, while 2 with two buttons gives 2.
  struct Case {
    int autoAnswer;
    size_t buttons;
    int expected;
  } cases[] = {{1, 2, 1}, {2, 2, 2}, {3, 2, 0}, {-1, 3, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.autoAnswer);
    answers.clear();
    native.autoAnswer = c.autoAnswer;
    native.showAlert("Auto", "", std::vector<std::string>(c.buttons, "B"), record());
    EXPECT_TRUE(answers.empty());  // not inside showAlert
    rt.step();
    EXPECT_EQ(answers, std::vector<int>{c.expected});
    EXPECT_FALSE(native.alertShown());
  }
}

TEST_F(AlertTest, CallbackMayOpenAnotherAlertOrFail) {
  // The new alert is opened from inside the callback of the one being answered, so closing the
  // first must not take the second with it. Only the inner alert records, hence a single 1 after
  // two taps.
  native.showAlert("Network Error", "Check your Internet connection", {"OK"}, [&](int) {
    native.showAlert("Alert", "Fill Valid Form", {"OK"}, record());
  });
  tapAt(centreOf("alert.button1"));
  EXPECT_EQ(native.topAlertMessage(), "Fill Valid Form");
  tapAt(centreOf("alert.button1"));
  EXPECT_EQ(answers, std::vector<int>{1});

  // The exception must be caught and printed on the way, since one that escaped from the tap would
  // end this test. The alert closes all the same.
  native.showAlert("Broken", "", {"OK"}, [](int) { throw std::runtime_error("handler fault"); });
  tapAt(centreOf("alert.button1"));
  EXPECT_FALSE(native.alertShown());
  bool reported = false;
  for (auto& l : lines) reported |= l.find("handler fault") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(AlertTest, AlertsStayAboveTextFields) {
  native.showAlert("Alert", "", {"OK"}, record());
  // The field is created after the alert, so plain insertion order would put it on top. The higher
  // overlay index must still be the alert's.
  auto field = native.newTextField(640, 360, 300, 50);
  auto& overlay = rt.display().overlay();
  EXPECT_GT(overlay.indexOf(native.topAlert()->group.get()), overlay.indexOf(field.get()));
  tapAt({640, 360});  // the alert's panel is over the field
  EXPECT_EQ(native.keyboardFocus(), nullptr);
}

}  // namespace
}  // namespace platform
