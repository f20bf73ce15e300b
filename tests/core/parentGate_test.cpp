// The parental gate: the action runs only after the three numbers are tapped in order; wrong taps, the close
// button and a second showPG never run it; random tapping almost never passes.
#include <gtest/gtest.h>

#include <random>

#include "core/parentGateController.hpp"
#include "platform/display.hpp"
#include "tests/core/core_fixture.hpp"

namespace dawnling::test {
namespace {

// Drives the gate as a finger would: it looks up the gate's objects by name, taps their centres
// and advances the clock past fades and pauses. A counter raised by the guarded action is the
// measure throughout, since it shows both a wrongful run and a repeated one. The expected numbers
// are read from the gate itself and must be read again after a wrong tap, which replaces them.
class ParentGateTest : public ::testing::Test {
 public:
  // Public, because the case lambdas below reach these members through a ParentGateTest reference,
  // which C++ refuses for protected ones.
  CoreRig rig{false};
  std::shared_ptr<ParentGateController> gate = std::make_shared<ParentGateController>(*rig.app);
  int ran = 0;

  void open() {
    gate->showPG([this] { ++ran; });
    rig.advance(250);  // faded in
  }
  // The centre of a named object of the gate.
  platform::Point centre(const std::string& name) {
    auto o = gate->controlGroup->findByName(name);
    EXPECT_NE(o, nullptr) << name;
    // The check above does not end the function, so a missing object must return here before it is
    // dereferenced.
    if (!o) return {};
    auto b = o->contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  void tapDigit(int n) {
    auto p = centre("parentGateDigit" + std::to_string(n));
    rig.tap(p.x, p.y);
  }
};

TEST_F(ParentGateTest, RightOrderPassesAndRunsTheActionOnce) {
  open();
  EXPECT_TRUE(gate->isShown());
  EXPECT_TRUE(rig.app->animblock) << "the back key is ignored while the gate is up";
  auto n = gate->numbers();
  EXPECT_NE(n[0], n[1]);
  EXPECT_NE(n[1], n[2]);
  EXPECT_NE(n[0], n[2]);
  auto words = gate->controlGroup->findByName("parentGateWords");
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(std::static_pointer_cast<platform::Text>(words)->text(), gate->words());
  EXPECT_EQ(gate->words(), std::string(ParentGateController::numberWord(n[0])) + ", " +
                               ParentGateController::numberWord(n[1]) + ", " + ParentGateController::numberWord(n[2]));
  tapDigit(n[0]);
  tapDigit(n[1]);
  EXPECT_EQ(ran, 0);
  tapDigit(n[2]);
  EXPECT_EQ(ran, 0) << "not yet: a short pause first";
  rig.advance(250);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(gate->isShown());
  EXPECT_FALSE(rig.app->animblock);
  // Another second passes to show that no second run is waiting on a timer.
  rig.advance(1000);
  EXPECT_EQ(ran, 1);
}

TEST_F(ParentGateTest, ShownGateSwallowsTouchesMeantForTheScene) {
  int scene = 0;
  auto bg = rig.display().newRect(640, 360, 1280, 720);
  bg->addEventListener("touch", [&](platform::Event& e) {
    // Counts only the beginning of a touch, so one tap adds 1 however many phases it sends.
    scene += e.phase == Phase::began;
    return true;
  });
  open();
  rig.tap(100, 100);
  EXPECT_EQ(scene, 0);
  gate->disposeControlGroup();
  // The same tap now arrives, which proves that the earlier silence came from the gate and not
  // from a misplaced rectangle.
  rig.tap(100, 100);
  EXPECT_EQ(scene, 1);
}

TEST_F(ParentGateTest, WaysOutThatDoNotRunTheAction) {
  struct Case {
    const char* what;
    std::function<void(ParentGateTest&)> act;
  };
  const Case cases[] = {
      {"close button",
       [](ParentGateTest& t) {
         auto p = t.centre("parentGateClose");
         t.rig.tap(p.x, p.y);
       }},
      {"three wrong attempts",
       [](ParentGateTest& t) {
         for (int i = 0; i < ParentGateController::kAttempts; ++i) {
           // Read afresh on each pass, because every wrong tap draws new numbers. The digit chosen
           // is 1, or 2 when 1 is the right one.
           auto n = t.gate->numbers();
           int wrong = 1;
           while (wrong == n[0]) ++wrong;
           t.tapDigit(wrong);
         }
       }},
      {"shown again", [](ParentGateTest& t) { t.gate->showPG({}); }},
      {"disposed", [](ParentGateTest& t) { t.gate->disposeControlGroup(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ran = 0;
    open();
    c.act(*this);
    rig.advance(2000);
    EXPECT_EQ(ran, 0);
    // Showing the gate again is the one case not required to leave it closed.
    if (std::string(c.what) != "shown again") {
      EXPECT_FALSE(gate->isShown());
    }
    // Gives the next case a fresh gate; after most cases it is closed already, so disposing twice
    // has to work.
    gate->disposeControlGroup();
  }
  EXPECT_TRUE(rig.printed("controlGroup.numChildren "));
}

TEST_F(ParentGateTest, AWrongTapStartsOverWithNewNumbers) {
  open();
  auto n = gate->numbers();
  tapDigit(n[0]);
  int wrong = 1;
  while (wrong == n[1]) ++wrong;
  tapDigit(wrong);
  EXPECT_TRUE(gate->isShown());
  auto fresh = gate->numbers();
  tapDigit(fresh[0]);
  tapDigit(fresh[1]);
  tapDigit(fresh[2]);
  rig.advance(250);
  EXPECT_EQ(ran, 1);
}

TEST_F(ParentGateTest, RandomTappingAlmostNeverPasses) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> digit(1, 9);
  int passes = 0;
  const int gates = 200;
  for (int g = 0; g < gates; ++g) {
    ran = 0;
    open();
    // Stops as soon as the gate closes, since tapDigit needs its buttons to exist.
    for (int taps = 0; taps < 40 && gate->isShown(); ++taps) tapDigit(digit(random));
    rig.advance(250);
    passes += ran;
    gate->disposeControlGroup();
  }
  // One attempt succeeds with chance 1/9 x 1/9 x 1/9 = 1/729, three attempts with about 1/243.
  // Over 200 gates that is 0.8 passes on average, so a limit of 3 leaves room for luck.
  EXPECT_LE(passes, 3) << "a child tapping at random passes about one gate in 250";
}

}  // namespace
}  // namespace dawnling::test
