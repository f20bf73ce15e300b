// The script runner's verbs on a small stage: taps by point and by name, drags, holds, waits that land
// exactly on their time, keys, accelerometer readings, pictures, expectations that pass and that fail, and
// bad lines.
#include "render_support.hpp"

#include <fstream>

#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "platform/script.hpp"
#include "platform/timer.hpp"
#include "tests/support/platform_fixture.hpp"

namespace rtest {
namespace {

// The button sits at x 900 in a panel moved by 100, so on the stage its centre is (1000, 500) and
// it covers 940 to 1060 by 460 to 540. Tests that use plain coordinates rely on these numbers.
class ScriptTest : public RenderTest, public platform::testing::PrintCapture {
 protected:
  std::unique_ptr<ScriptRunner> run;
  std::shared_ptr<RectShape> button;
  std::vector<Event> buttonTouches;
  int taps = 0;
  // Read through the sceneName callback whenever the script asks, so a test could change it
  // between lines.
  std::string scene = "home";

  void SetUp() override {
    RenderTest::SetUp();
    startCapture();
    run = std::make_unique<ScriptRunner>(*rt, host.get());
    run->sceneName = [this] { return scene; };
    auto panel = display().newGroup(&display().overlay());
    panel->x = 100;
    button = display().newRect(900, 500, 120, 80, panel.get());
    button->name = "okButton";
    button->addEventListener("touch", [this](Event& e) {
      buttonTouches.push_back(e);
      // Focus is asked for this touch id only, so the rest of that press belongs to the button.
      if (e.phase == "began") display().setFocus(button, e.id);
      return true;
    });
    button->addEventListener("tap", [this](Event&) {
      ++taps;
      return true;
    });
  }
  void TearDown() override {
    stopCapture();
    // The runner was built on the runtime and the host, so it goes before the base class destroys
    // them.
    run.reset();
    RenderTest::TearDown();
  }
};

TEST_F(ScriptTest, TapByNameHitsTheObjectsCentre) {
  EXPECT_TRUE(run->runText("tap okButton\n"));
  EXPECT_EQ(taps, 1);
  ASSERT_EQ(buttonTouches.size(), 2u);
  // The point is the centre in stage coordinates, 900 + 100 from the panel, not the button's own
  // x.
  EXPECT_DOUBLE_EQ(buttonTouches[0].x, 1000);
  EXPECT_DOUBLE_EQ(buttonTouches[0].y, 500);
  EXPECT_EQ(run->failures(), 0);

  EXPECT_FALSE(run->runLine("tap nothingSoNamed"));
  EXPECT_EQ(run->failures(), 1);
  EXPECT_TRUE(printed("nothingSoNamed"));
}

// The frame between the two phases lets the app see the press before the release; without it both
// would fall in the same frame.
TEST_F(ScriptTest, TapIsBeganThenEndedOneFrameApart) {
  const uint64_t f0 = rt->frameCount();
  run->tap(1000, 500);
  ASSERT_EQ(buttonTouches.size(), 2u);
  EXPECT_EQ(buttonTouches[0].phase, "began");
  EXPECT_EQ(buttonTouches[1].phase, "ended");
  EXPECT_EQ(rt->frameCount() - f0, 1u);
  EXPECT_EQ(taps, 1);
  run->tap(100, 100);  // nothing there
  EXPECT_EQ(taps, 1);
}

TEST_F(ScriptTest, WaitAdvancesTheVirtualClockInWholeFrames) {
  struct Case {
    double ms;
    uint64_t frames;
  };
  // A frame is 1000 / 60, about 16.7 ms, and waits round up to whole frames: 16 ms fits in one, 17
  // ms needs two, and 0 runs none.
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{16, 1}, Case{17, 2}, Case{1000, 60}}) {
    const uint64_t f0 = rt->frameCount();
    const double t0 = rt->now();
    ASSERT_TRUE(run->runLine("wait " + std::to_string(int(c.ms))));
    EXPECT_EQ(rt->frameCount() - f0, c.frames) << c.ms;
    EXPECT_GE(rt->now() - t0, c.ms - 1e-6) << c.ms;
  }
}

// The times are compared with ==, not within a tolerance, so adding up 16.67 ms steps with their
// rounding error would not pass. A wait of 100 ms is 6 frames, so sixty of them after the first 60
// frames give 420 frames and 7000 ms.
TEST_F(ScriptTest, WaitsLandExactlyOnTheirTargetTime) {
  ASSERT_EQ(rt->now(), 0.0);
  double firedAt = -1;
  rt->timers().performWithDelay(1000, [&] { firedAt = rt->now(); });
  ASSERT_TRUE(run->runLine("wait 1000"));
  EXPECT_EQ(firedAt, 1000.0) << "a timer due at the end of a wait has fired when the wait ends";
  EXPECT_EQ(rt->now(), 1000.0);
  EXPECT_EQ(rt->frameCount(), 60u);

  std::string thirty;
  for (int i = 0; i < 30; ++i) thirty += "wait 100\n";
  ASSERT_TRUE(run->runText(thirty));
  EXPECT_EQ(rt->now(), 4000.0);
  // The direct call must behave just as the same wait read from text.
  for (int i = 0; i < 30; ++i) run->wait(100);
  EXPECT_EQ(rt->now(), 7000.0);
  EXPECT_EQ(rt->frameCount(), 60u + 60u * 6u);

  // Holds and drags end on their time too: the press ends exactly 300 ms (and the drag 100 ms) after it began.
  run->hold(1000, 500, 300);
  // Holding still sends no moved phase, only began and ended.
  ASSERT_EQ(buttonTouches.size(), 2u);
  EXPECT_EQ(buttonTouches[1].time, buttonTouches[0].time + 300);
  buttonTouches.clear();
  run->drag(960, 500, 1040, 520, 100);
  ASSERT_GE(buttonTouches.size(), 2u);
  EXPECT_EQ(buttonTouches.back().time, buttonTouches.front().time + 100);
}

// The drag ends at (1040, 520), still inside the button but about 82 points from where it began,
// so the distance and not the bounds keeps it from being a tap.
TEST_F(ScriptTest, DragMovesAcrossAndHoldKeepsThePress) {
  ASSERT_TRUE(run->runLine("drag 960 500 1040 520 100"));
  ASSERT_GE(buttonTouches.size(), 4u);
  EXPECT_EQ(buttonTouches.front().phase, "began");
  EXPECT_EQ(buttonTouches.back().phase, "ended");
  EXPECT_DOUBLE_EQ(buttonTouches.back().x, 1040);
  EXPECT_DOUBLE_EQ(buttonTouches.back().y, 520);
  double lastX = 960;
  int moved = 0;
  for (const Event& e : buttonTouches)
    if (e.phase == "moved") {
      EXPECT_GE(e.x, lastX);
      lastX = e.x;
      ++moved;
    }
  // 100 ms is six frames with about one move in each; the bound leaves room for the last step to
  // arrive as the release.
  EXPECT_GE(moved, 5);
  EXPECT_EQ(taps, 0) << "a drag that ends far away is not a tap";

  buttonTouches.clear();
  ASSERT_TRUE(run->runLine("hold 1000 500 300"));
  ASSERT_EQ(buttonTouches.size(), 2u);
  EXPECT_NEAR(buttonTouches[1].time - buttonTouches[0].time, 300, 17);
}

TEST_F(ScriptTest, ExpectationsPassAndFailWithClearLines) {
  rt->files().saveFile("coins.txt", "12");
  // A file that does not exist counts as empty for this check.
  EXPECT_TRUE(run->runText("expect scene home\nexpect file coins.txt 12\nexpect file missing.txt empty\n"));
  EXPECT_EQ(run->failures(), 0);

  EXPECT_FALSE(run->runText("wait 10\nexpect scene dashboard\n"));
  EXPECT_EQ(run->failures(), 1);
  EXPECT_TRUE(printed("Script: expected scene dashboard, found home (line 2)"));
  EXPECT_FALSE(run->runLine("expect file coins.txt 13"));
  EXPECT_EQ(run->failures(), 2);
  EXPECT_TRUE(printed("found \"12\""));

  run->runLine("print scene");
  EXPECT_TRUE(printed("scene home"));
}

TEST_F(ScriptTest, BadLinesAndUnknownVerbsFailButTheScriptGoesOn) {
  const std::string text =
      "# a comment\n"
      "\n"
      "jump 3\n"
      "wait soon\n"
      "tap 1000\n"
      "touch 1 2 sideways\n"
      "tap okButton\n";
  EXPECT_FALSE(run->runText(text));
  EXPECT_EQ(run->failures(), 4);
  EXPECT_TRUE(printed("unknown command \"jump\" (line 3)"));
  EXPECT_TRUE(printed("wait MS"));
  // "tap 1000" reads as a name; nothing is so named.
  EXPECT_TRUE(printed("no object named \"1000\""));
  EXPECT_EQ(taps, 1) << "the last line still ran";
}

// A day is 86,400,000 ms, so 86400001 is the first whole number refused, and -2147483649 is one
// below the 32-bit minimum.
TEST_F(ScriptTest, DurationsOverADayAndIdsBeyond32BitsAreRefusedWithTheirLine) {
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {"wait 1e12", "wait MS (at most a day)"},
      {"wait 86400001", "wait MS (at most a day)"},
      {"hold 10 10 1e12", "hold X Y MS (at most a day)"},
      {"drag 1 1 5 5 99999999999", "drag X1 Y1 X2 Y2 MS (at most a day)"},
      {"touch 10 10 began 9.2e18", "32-bit range"},
      {"touch 10 10 began -2147483649", "32-bit range"},
  };
  for (const auto& c : cases) {
    lines.clear();
    const double before = rt->now();
    EXPECT_FALSE(run->runText(std::string("wait 0\n") + c.line + "\n")) << c.line;
    EXPECT_TRUE(printed(c.says)) << c.line;
    EXPECT_TRUE(printed("(line 2)")) << c.line;
    EXPECT_EQ(rt->now(), before) << c.line << ": nothing ran";
  }
  // The largest accepted values still run.
  EXPECT_TRUE(run->runText("touch 10 10 began 2147483647\ntouch 10 10 ended 2147483647\n"));
}

TEST_F(ScriptTest, AScriptThatCannotBeReadFails) {
  const std::string dir = root.string();
  const std::string folder = dir + "/a-folder";
  fs::create_directories(folder);
  EXPECT_FALSE(run->runFile(folder));
  EXPECT_TRUE(printed("cannot read " + folder + ": not a file"));
  EXPECT_FALSE(run->runFile(dir + "/none.txt"));
  EXPECT_TRUE(printed("no such file"));
  // The temporary stream creates the file and closes it at the end of the statement.
  std::ofstream(dir + "/empty.txt");
  EXPECT_TRUE(run->runFile(dir + "/empty.txt"));  // an empty script is a script with no lines
}

TEST_F(ScriptTest, KeysReadingsAndPictures) {
  std::vector<std::string> keyPhases;
  rt->addEventListener("key", [&](Event& e) {
    keyPhases.push_back(e.keyName + ":" + e.phase);
    return true;
  });
  int readings = 0, shakes = 0;
  rt->addEventListener("accelerometer", [&](Event& e) {
    ++readings;
    if (e.extra.get<bool>("isShake")) ++shakes;
    return false;
  });
  // The pics folder is not created by the test, so taking the picture has to make it.
  const fs::path shot = root / "tmp" / "pics" / "shot.png";
  ASSERT_TRUE(run->runText("key back\ntilt 0 0.4 -0.9\nshake\nshot " + shot.string() + "\n"));
  EXPECT_EQ(keyPhases, (std::vector<std::string>{"back:down", "back:up"}));
  // A tilt and a shake make one reading each, and only the second carries the shake flag.
  EXPECT_EQ(readings, 2);
  EXPECT_EQ(shakes, 1);
  SurfacePtr s(IMG_Load(shot.string().c_str()));
  ASSERT_TRUE(s);
  EXPECT_TRUE(near(pixel(s.get(), 1000, 500), RGB{255, 255, 255}, 0));

  // A relative name is taken from the current folder.
  const fs::path here = fs::current_path();
  // The current folder belongs to the whole process, so it is put back before the last check to
  // keep later tests unaffected.
  fs::current_path(root / "tmp");
  EXPECT_TRUE(run->shot("relative.png"));
  fs::current_path(here);
  EXPECT_TRUE(fs::exists(root / "tmp" / "relative.png"));
}

// The two callbacks stand for the keyboard and return whether a field took the input; false turns
// the line into a failure. Backspace and return go to editKey, while back still reaches the app's
// key listeners.
TEST_F(ScriptTest, TypedTextAndEditingKeysGoToTheKeyboardAndFailWithoutAFocusedField) {
  std::vector<std::string> keyboard;
  bool focused = true;
  run->typeText = [&](const std::string& t) {
    keyboard.push_back("text:" + t);
    return focused;
  };
  run->editKey = [&](const std::string& k) {
    keyboard.push_back("key:" + k);
    return focused;
  };
  std::vector<std::string> appKeys;
  rt->addEventListener("key", [&](Event& e) {
    appKeys.push_back(e.keyName + ":" + e.phase);
    return true;
  });
  // One blank separates the verb from its text: the rest of the line is typed as it stands.
  ASSERT_TRUE(run->runText("type Mila 2\ntype  lead\nkey backspace\nkey return\nkey back\n"));
  EXPECT_EQ(keyboard, (std::vector<std::string>{"text:Mila 2", "text: lead", "key:backspace", "key:return"}));
  EXPECT_EQ(appKeys, (std::vector<std::string>{"back:down", "back:up"})) << "the editing keys are no app keys";

  focused = false;
  EXPECT_FALSE(run->runLine("type abc"));
  EXPECT_TRUE(printed("Script: cannot type \"abc\": no text field has the keyboard focus"));
  EXPECT_FALSE(run->runLine("key return"));
  EXPECT_TRUE(printed("Script: cannot press return: no text field has the keyboard focus"));
  EXPECT_FALSE(run->runLine("type"));
  EXPECT_FALSE(run->runLine("type "));
  // Two lines without focus and two with no text to type; a verb followed by a single blank is as
  // empty as the verb alone.
  EXPECT_EQ(run->failures(), 4);

  ScriptRunner bare(*rt, nullptr);  // nothing takes text input at all
  EXPECT_FALSE(bare.runLine("type abc"));
}

// start() only queues the script and each rt->step() moves it on. The callback receives the number
// of failures, here 1 from the scene check.
TEST_F(ScriptTest, StartedScriptsRunFrameByFrame) {
  int done = -1;
  ASSERT_TRUE(run->start("tap okButton\nwait 100\nexpect scene elsewhere\n", [&](int f) { done = f; }));
  EXPECT_TRUE(run->running());
  EXPECT_EQ(taps, 0) << "nothing runs before the first frame";
  // The tap and the 100 ms wait need well under 20 frames; the limit keeps a stuck script from
  // hanging the test.
  for (int i = 0; i < 20 && run->running(); ++i) rt->step();
  EXPECT_FALSE(run->running());
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(printed("Script: expected scene elsewhere, found home (line 3)"));
}

// Touches go through the runtime and need no host, but a picture needs the host's renderer.
TEST_F(ScriptTest, WithoutAHostTouchesStillWorkButPicturesFail) {
  ScriptRunner bare(*rt, nullptr);
  bare.tap(1000, 500);
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(bare.runLine("shot x.png"));
  EXPECT_EQ(bare.failures(), 1);
}

}  // namespace
}  // namespace rtest
