// The pop-up object in the whole app: each kind's picture, buttons and their places, what each button leads to,
// the scene behind kept untouchable, PAUSE_ALL on opening, a second pop-up replacing the first, the generic
// yes/no row with its sound played to the end, and the share-result panel. Saves a picture of "popup4".
#include <gtest/gtest.h>

#include <set>

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/parentGateController.hpp"
#include "core/stagehand.hpp"
#include "core/ui.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "shell/alert.hpp"
#include "shell/hud.hpp"
#include "tests/shell/app_rig.hpp"

namespace dawnling::test {
namespace {

// Opens the app's pop-up object over a test scene and taps its buttons, checking the layout, the
// callbacks and the scene each tap leads to. AlertRig boots the app, registers test scenes for the
// destinations other than the home menu, and keeps the scene log and the tap count. Tables drive
// the larger tests: a loop opens each row's kind, taps and compares. One Alert serves a whole
// test, so its `_group`, `_bg` and `_yesBtn` belong to the pop-up opened last, and earlier parts
// are followed through weak pointers.
const char* const kDestinations[] = {"matchThemUpLevel", "basketGameLevel", "avatarVideo", "recording",
                                     "mygallery",        "magiccolors",     "story3shot1", "story3shot10"};

// The app on a test scene "host" (with pauseRelease and playRelease) whose background counts taps; the
// scenes the buttons lead to are test scenes too.
class AlertRig {
 public:
  AlertRig() {
    d = bootToHomeMenu([this](App& app) {
      registerCountingHost(app, log, hostTaps, true);
      for (const char* n : kDestinations) registerTestScene(app, n, log);
      app.settings.storeUrl = "https://example.org/bookshelf";
      // The hook swallows the address; the tests read what was opened from `openedUrls`.
      app.native->openUrlHook = [](const std::string&) {};
    });
    go("host");
  }
  App& app() { return d->app(); }
  Alert& alert() { return *app().AlertObj; }
  void go(const std::string& scene) { goTo(*d, scene, 100); }
  // The button of the open pop-up named `name` (null when there is none).
  std::shared_ptr<UiButton> button(const std::string& name) {
    // `_group` is null once a pop-up has closed, so a lookup after the closing tap gives null
    // instead of a stale button.
    if (!alert()._group) return nullptr;
    return std::dynamic_pointer_cast<UiButton>(alert()._group->findByName(name));
  }
  // With a null object tapCentre records a failure and returns without tapping, but the calling
  // test goes on.
  void tapObject(const platform::ObjectPtr& o) { tapCentre(*d, o); }
  // The test:: prefix is needed: the plain name would find this member, which takes no arguments.
  void passGate() { test::passGate(*d, 300); }
  // Channels are numbered from 1, so the loop includes kChannels itself.
  int activeChannels() {
    int n = 0;
    for (int c = 1; c <= platform::Audio::kChannels; ++c) n += app().audio->isActive(c);
    return n;
  }

  std::shared_ptr<SceneLog> log = std::make_shared<SceneLog>();
  int hostTaps = 0;
  // Keep this the last member. Members are destroyed in reverse order, so the app goes first,
  // while `hostTaps`, to which the host's tap listener holds a reference, still exists.
  std::unique_ptr<AppDriver> d;
};

// A negative x is a marker and not a coordinate, so a button placed left of the group's origin
// cannot be described here.
struct Spot {
  const char* name;
  double x, y;  // in the pop-up's group; x < 0: the first of a pair (x -1) or the second (x -2)
  bool visible;
};
// The share button is kept out of `buttons` because the pop-up does not count it in its minI to
// maxI range.
struct KindCase {
  const char* kind;
  std::vector<Spot> buttons;
  bool share;
};

// Pair rule: the first at x 85 (wide 105), the second 180 (wide 200) plus the first's width further right.
const KindCase kKinds[] = {
    {"popup", {{"game1", -1, 190, true}, {"game2", -2, 190, true}, {"coins", 280, 30, false}, {"close", 410, -165, true}},
     true},
    {"popup1", {{"avatar", -1, 220, true}, {"recording", -2, 220, true}, {"close1", 510, -160, true}}, false},
    {"popup2", {{"mygallery", -1, 190, true}, {"magicColor", -2, 190, true}, {"close2", 365, -190, true}}, false},
    {"popup3", {{"readToMe", -1, 190, true}, {"readMyself", -2, 190, true}, {"close3", 510, -165, true}}, false},
    {"popup4",
     {{"qv", 180, 60, true}, {"lv", 80, 60, true}, {"wr", 285, 60, true}, {"gj", 390, 60, true},
      {"close4", 435, -170, true}},
     false},
};

TEST(AlertKinds, EachKindShowsItsPictureAndItsButtonsInPlace) {
  AlertRig rig;
  auto& d = rig.app().display();
  const double W = d.contentWidth(), H = d.contentHeight();
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.kind);
    // The kinds are opened one after another without closing, so each round also relies on Init
    // clearing away the last pop-up.
    rig.alert().Init(k.kind);
    Alert& a = rig.alert();
    ASSERT_TRUE(a._group);
    auto picture = std::dynamic_pointer_cast<platform::Image>(a._bg);
    ASSERT_TRUE(picture);
    // Compares only the end of the path, so the folder does not matter: for "popup4" that is the
    // last 6 + 4 = 10 characters, "popup4.png".
    EXPECT_EQ(picture->path.substr(picture->path.size() - std::string(k.kind).size() - 4), std::string(k.kind) + ".png");
    EXPECT_TRUE(picture->pixels) << "the kind's picture exists";
    EXPECT_DOUBLE_EQ(picture->x, W / 2);
    EXPECT_DOUBLE_EQ(picture->y, H / 2);
    // The group is centred by its width: on a stage 1000 wide, a group 400 wide would stand at x
    // 300. Vertically its origin sits on the middle line.
    EXPECT_DOUBLE_EQ(a._group->x, W / 2 - a._group->width() / 2);
    EXPECT_DOUBLE_EQ(a._group->y, H / 2);
    // Stacking: dimmer, picture, buttons, on top of the stage.
    auto& stage = d.stage();
    EXPECT_EQ(stage.children().back(), a._group);
    EXPECT_LT(stage.indexOf(a._bg1.get()), stage.indexOf(a._bg.get()));
    EXPECT_DOUBLE_EQ(a._bg1->alpha, 0.47);

    double firstX = 0, firstW = 0;
    const bool wide = std::string(k.kind) == "popup1";
    for (const Spot& s : k.buttons) {
      SCOPED_TRACE(s.name);
      auto b = rig.button(s.name);
      ASSERT_TRUE(b);
      EXPECT_EQ(b->user.get<std::string>("myName"), s.name);
      EXPECT_TRUE(b->defaultImage && b->defaultImage->pixels) << "its picture exists";
      EXPECT_TRUE(b->overImage && b->overImage->pixels) << "its pressed picture exists";
      // The first of a pair fills `firstX` and `firstW` for the second, so in the table the -1 row
      // must come before its -2 row.
      if (s.x == -1) {
        EXPECT_DOUBLE_EQ(b->x, wide ? 105 : 85);
        firstX = b->x;
        firstW = b->width();
      } else if (s.x == -2) {
        // With a first button 150 wide the second stands at 85 + 180 + 150 = 415, or at 105 + 200
        // + 150 = 455 in "popup1".
        EXPECT_DOUBLE_EQ(b->x, firstX + (wide ? 200 : 180) + firstW);
      } else {
        EXPECT_DOUBLE_EQ(b->x, s.x);
      }
      EXPECT_DOUBLE_EQ(b->y, s.y);
      EXPECT_EQ(b->isVisible, s.visible);
    }
    // The kind's buttons (and the share button of "popup") are all the group holds.
    EXPECT_EQ(a._group->numChildren(), k.buttons.size() + (k.share ? 1 : 0));
    EXPECT_EQ(a.shareBtn != nullptr, k.share);
    EXPECT_EQ(a.maxI - a.minI + 1, static_cast<int>(k.buttons.size()));
    if (k.share) {
      EXPECT_DOUBLE_EQ(a.shareBtn->x, 260);
      EXPECT_DOUBLE_EQ(a.shareBtn->y, 200);
    }
  }
}

TEST(AlertKinds, OpeningStopsSoundWritesTheHelpFlagAndPausesTheScene) {
  AlertRig rig;
  // Starts the flag at "1", so that the "0" read below can only come from opening the pop-up.
  rig.app().files().saveFile("readmyselfHelp.txt", "1");
  ASSERT_TRUE(rig.app().loader->loadAudio("audio/cheer.ogg"));
  rig.app().loader->playAudio("audio/cheer.ogg");
  EXPECT_GT(rig.activeChannels(), 0) << "a sound plays before";
  rig.alert().Init("popup4");
  EXPECT_EQ(rig.activeChannels(), 0);
  EXPECT_EQ(rig.d->loadFile("readmyselfHelp.txt"), "0");
  EXPECT_EQ(rig.log->count("pause:host"), 1);
}

TEST(AlertKinds, NothingBehindThePopUpCanBeTouchedAndTheHiddenCoinsButtonNeverActs) {
  AlertRig rig;
  // A control tap: it proves that this spot reaches the host, without which an unchanged count
  // later would mean nothing.
  rig.d->tap(60, 60);
  ASSERT_EQ(rig.hostTaps, 1) << "the host counts taps before";
  rig.alert().Init("popup");
  for (auto [x, y] : {std::pair{60.0, 60.0}, {640.0, 360.0}, {1200.0, 650.0}}) rig.d->tap(x, y);
  auto coins = rig.button("coins");
  ASSERT_TRUE(coins);
  // The button is hidden but still in the group with its bounds, so its centre can be tapped like
  // that of a visible one.
  rig.tapObject(coins);
  // Far longer than the 33 ms a button takes to act, so a delayed action would show up in the
  // checks below.
  rig.d->wait(500);
  EXPECT_EQ(rig.hostTaps, 1);
  EXPECT_EQ(rig.d->scene(), "host");
  EXPECT_TRUE(rig.alert()._group && rig.alert()._group->inTree());
}

// Fields with nothing to check hold "" and not null, because the test reads their first character.
struct ActionCase {
  const char* kind;
  const char* button;
  const char* scene;      // where it leads
  const char* file;       // a state file it writes ("" none)
  const char* value;
};
const ActionCase kActions[] = {
    {"popup", "game1", "matchThemUpLevel", "", ""},
    {"popup", "game2", "basketGameLevel", "", ""},
    {"popup", "close", "dashboard", "", ""},
    {"popup1", "avatar", "avatarVideo", "", ""},
    {"popup1", "recording", "recording", "", ""},
    {"popup1", "close1", "dashboard", "", ""},
    {"popup2", "mygallery", "mygallery", "", ""},
    {"popup2", "magicColor", "magiccolors", "", ""},
    {"popup2", "close2", "dashboard", "", ""},
    {"popup3", "readToMe", "story3shot1", "read_readmyself.txt", "1"},
    {"popup3", "readMyself", "story3shot1", "read_readmyself.txt", "2"},
    {"popup3", "close3", "dashboard", "", ""},
    {"popup4", "close4", "dashboard", "", ""},
};

TEST(AlertKinds, EachButtonCallsTheCallbackAtOnceAndLeaves33msLaterWithThePopUp) {
  AlertRig rig;
  for (const ActionCase& c : kActions) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.button);
    // The row before ended in its destination scene, so the host is brought back before the next
    // pop-up opens.
    if (rig.d->scene() != "host") rig.go("host");
    // Sets story number 3, the story whose first page the "popup3" rows expect.
    rig.app().files().saveFile("appInfoScreen.txt", "3");
    // Cleared for each row, so that a true value after "avatar" comes from that tap.
    rig.app().shouldPlayVideo = false;
    int called = 0;
    rig.alert().Init(c.kind, [&] { ++called; });
    // A weak pointer, so the test does not itself keep the group alive; either a destroyed group
    // or one taken off the stage passes below.
    std::weak_ptr<platform::Group> group = rig.alert()._group;
    rig.tapObject(rig.button(c.button));
    EXPECT_EQ(called, 1);
    EXPECT_EQ(rig.app().stagehand->getSceneLoading(), "host") << "nothing changes before 33 ms";
    EXPECT_TRUE(rig.d->waitForScene(c.scene, 2000));
    if (*c.file) {
      EXPECT_EQ(rig.d->loadFile(c.file), c.value);
    }
    if (std::string(c.button) == "avatar") {
      EXPECT_TRUE(rig.app().shouldPlayVideo);
    }
    auto g = group.lock();
    EXPECT_TRUE(!g || !g->inTree()) << "the pop-up went with the scene it covered";
  }
}

TEST(AlertKinds, OtherStoriesOpenTheStorePageThroughTheGateAndTheOthersDoNothing) {
  AlertRig rig;
  rig.alert().Init("popup4");
  // These three are tried before "lv", while the gate has not been opened yet; the wait leaves
  // time for a late gate to appear.
  for (const char* name : {"qv", "wr", "gj"}) {
    rig.tapObject(rig.button(name));
    rig.d->wait(200);
    EXPECT_FALSE(rig.app().parentGateController->isShown()) << name;
  }
  rig.tapObject(rig.button("lv"));
  rig.d->wait(100);
  EXPECT_TRUE(rig.app().native->openedUrls.empty()) << "nothing opens before the gate is passed";
  rig.passGate();
  ASSERT_EQ(rig.app().native->openedUrls.size(), 1u);
  EXPECT_EQ(rig.app().native->openedUrls[0], "https://example.org/bookshelf");
  EXPECT_EQ(rig.d->scene(), "host");
  EXPECT_TRUE(rig.alert()._group && rig.alert()._group->inTree()) << "the pop-up stays open";
}

TEST(AlertKinds, ASecondPopUpReplacesTheFirst) {
  AlertRig rig;
  rig.alert().Init("popup4");
  // Held as the common base type, so that one loop can check the group, the picture and the dimmer
  // alike.
  std::weak_ptr<platform::DisplayObject> firstGroup = rig.alert()._group, firstPicture = rig.alert()._bg,
                                          firstDimmer = rig.alert()._bg1;
  rig.alert().Init("popup2");
  for (auto& w : {firstGroup, firstPicture, firstDimmer}) {
    auto o = w.lock();
    EXPECT_TRUE(!o || !o->inTree());
  }
  // Counts dimmers by name over the whole stage, since one left behind by the first pop-up would
  // no longer be reachable through the Alert.
  int dimmers = 0;
  for (const auto& c : rig.app().display().stage().children()) dimmers += c->name == "alertDimmer";
  EXPECT_EQ(dimmers, 1);
  ASSERT_TRUE(rig.button("mygallery"));
  EXPECT_FALSE(rig.button("lv"));
}

TEST(AlertKinds, GenericYesCallsTheFirstCallbackAndItsSoundPlaysToTheEnd) {
  AlertRig rig;
  auto& loader = *rig.app().loader;
  const std::string sound = "audio/Button_YesNoRetrySubmitCancel.ogg";
  ASSERT_TRUE(loader.loadAudio(sound));
  // The length has to be read before the tap, because closing the row unloads the sound from the
  // loader.
  const double length = loader.getAudioDuration(sound);
  ASSERT_GT(length, 50);
  int yes = 0, no = 0;
  rig.alert().Init("alert_recording", [&] { ++yes; }, [&] { ++no; });
  auto& d = rig.app().display();
  auto y = rig.button("Yes"), n = rig.button("No");
  ASSERT_TRUE(y && n);
  EXPECT_EQ(rig.alert()._group->numChildren(), 2u) << "only Yes and No stand in the row";
  // Checks the left and right edges of both buttons against the screen, as the row's spacing
  // depends on the width of the Yes picture.
  for (auto& b : {y, n}) {
    auto bounds = b->contentBounds();
    EXPECT_GE(bounds.xMin, 0);
    EXPECT_LE(bounds.xMax, d.contentWidth());
  }
  EXPECT_DOUBLE_EQ(y->x, 135);
  // The gap is counted from the right edge of Yes: with a button 200 wide, No stands at 135 + 350
  // + 200 = 685.
  EXPECT_DOUBLE_EQ(n->x, 135 + 350 + y->width());
  rig.tapObject(y);
  EXPECT_EQ(yes, 0) << "the generic row acts 33 ms after the release";
  rig.d->wait(50);
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
  EXPECT_FALSE(loader.audioExists(sound)) << "every loader sound is unloaded";
  EXPECT_FALSE(rig.alert()._group);
  // The channel is remembered here because yesNoChannel() goes back to 0 when the sound ends, and
  // the channel's silence is checked after that.
  const int channel = rig.alert().yesNoChannel();
  ASSERT_GT(channel, 0) << "the button sound plays on";
  EXPECT_TRUE(rig.app().audio->isActive(channel));
  // Together with the 50 ms already waited this lands about 20 ms before the end of the sound, and
  // the next wait about 80 ms after it. For a sound of 500 ms the checks fall near 480 and 580.
  rig.d->wait(length - 70);
  EXPECT_TRUE(rig.app().audio->isActive(channel));
  rig.d->wait(100);
  EXPECT_FALSE(rig.app().audio->isActive(channel));
  EXPECT_EQ(rig.alert().yesNoChannel(), 0);
}

TEST(AlertKinds, GenericNoCallsTheSecondCallbackAndResumesTheScene) {
  AlertRig rig;
  int yes = 0, no = 0;
  // "popup9" has no buttons of its own and gets the generic row, but with Yes at 55 where
  // "alert_recording" has it at 135.
  rig.alert().Init("popup9", [&] { ++yes; }, [&] { ++no; });
  ASSERT_TRUE(rig.button("No"));
  EXPECT_DOUBLE_EQ(rig.button("Yes")->x, 55);
  rig.tapObject(rig.button("No"));
  rig.d->wait(50);
  EXPECT_EQ(no, 1);
  EXPECT_EQ(yes, 0);
  // Opening had paused the scene, so No has to resume it exactly once or the host would stay
  // paused.
  EXPECT_EQ(rig.log->count("resume:host"), 1);
  EXPECT_FALSE(rig.alert()._group);
}

TEST(AlertKinds, RetryRowActsAtOnceWithoutPictureOrPause) {
  AlertRig rig;
  int yes = 0, no = 0;
  rig.alert().InitRetry({}, [&] { ++yes; }, [&] { ++no; });
  EXPECT_FALSE(rig.alert()._bg);
  EXPECT_DOUBLE_EQ(rig.alert()._bg1->alpha, 0.5);
  EXPECT_EQ(rig.log->count("pause:host"), 0);
  rig.tapObject(rig.button("Yes"));
  // No wait stands between tap and check: this row runs its callback within the tap, unlike the
  // generic row with its 33 ms.
  EXPECT_EQ(yes, 1);
  EXPECT_FALSE(rig.alert()._group);
  // The first answer closed the row, so it is opened again for No; `yes` must then stay at 1.
  rig.alert().InitRetry({}, [&] { ++yes; }, [&] { ++no; });
  rig.tapObject(rig.button("No"));
  EXPECT_EQ(no, 1);
  EXPECT_EQ(yes, 1);
}

// As in the action table, "" marks a missing frame or sound and null is not allowed.
struct PanelCase {
  const char* picture;
  int kind;
  const char* frame;  // "" none
  const char* sound;  // "" none
};
const PanelCase kPanels[] = {
    {"alert_thankyoufbreadtome", 1, "art/UI/popupsbg.png", "audio/cheer.ogg"},
    {"alert_thankyoufbgames", 1, "art/UI/popupsbg.png", "audio/cheer.ogg"},
    {"alert_connectionfailure", 2, "art/UI/popupsbg2.png", "audio/connectionfailure.ogg"},
    {"alert_thankyoufbmygallery", 3, "", ""},
};

TEST(AlertKinds, ShareResultPanelShowsItsFrameAndSoundAndOkTakesItAllDown) {
  AlertRig rig;
  for (const PanelCase& c : kPanels) {
    SCOPED_TRACE(c.picture);
    rig.alert().InitFB(c.picture, c.kind);
    Alert& a = rig.alert();
    auto picture = std::dynamic_pointer_cast<platform::Image>(a._bg);
    ASSERT_TRUE(picture && picture->pixels);
    // The picture stands 30 above the middle of the screen.
    EXPECT_DOUBLE_EQ(picture->y, rig.app().display().contentHeight() / 2.0 - 30);
    auto frame = std::dynamic_pointer_cast<platform::Image>(a.frame());
    if (*c.frame) {
      ASSERT_TRUE(frame);
      EXPECT_EQ(frame->path.substr(frame->path.size() - std::string(c.frame).size()), c.frame);
    } else {
      EXPECT_FALSE(frame);
    }
    // Exactly one channel also shows that the previous panel's sound is not still playing when the
    // next one opens.
    EXPECT_EQ(rig.activeChannels(), *c.sound ? 1 : 0);
    if (*c.sound) {
      EXPECT_TRUE(rig.app().loader1->audioExists(c.sound));
    }
    ASSERT_TRUE(a._yesBtn);
    EXPECT_DOUBLE_EQ(a._yesBtn->y, 520);
    // Without a frame the last entry is an empty weak pointer, which counts as gone in the loop
    // below.
    std::vector<std::weak_ptr<platform::DisplayObject>> parts{a._bg, a._bg1, a._yesBtn, a.frame()};
    rig.tapObject(a._yesBtn);
    for (auto& w : parts) {
      auto o = w.lock();
      EXPECT_TRUE(!o || !o->inTree());
    }
    if (*c.sound) {
      EXPECT_FALSE(rig.app().loader1->audioExists(c.sound));
    }
    EXPECT_TRUE(a.kindShown().empty());
  }
}

TEST(AlertKinds, OkOnTheLastPageReopensThePlayNextPopUp) {
  AlertRig rig;
  // The scene underneath decides what OK does: over "host" nothing stays open afterwards, while
  // over this page the "popup" kind follows.
  rig.go("story3shot10");
  rig.alert().InitFB("alert_thankyoufbreadtome", 1);
  rig.tapObject(rig.alert()._yesBtn);
  EXPECT_EQ(rig.alert().kindShown(), "popup");
  EXPECT_TRUE(rig.button("game1"));
}

TEST(AlertKinds, OkInAReadingModeShowsTheControlBarAgain) {
  AlertRig rig;
  auto& hud = *rig.app().hudObj;
  hud.Init();
  ASSERT_TRUE(hud._homeBtn);
  for (const char* feature : {"Read_To_Me", "Wanna_Read", "Games"}) {
    SCOPED_TRACE(feature);
    rig.app().currFeature = feature;
    // Hides the bar first, so that a visible home button after OK can only be the work of the
    // panel. In "Games" it has to stay hidden.
    hud.mainBtnInvisible();
    rig.alert().InitFB("alert_thankyoufbreadtome", 1);
    rig.tapObject(rig.alert()._yesBtn);
    EXPECT_EQ(hud._homeBtn->isVisible, std::string(feature) != "Games");
  }
}

TEST(AlertKinds, ThePopUpOfOtherStoriesAsAParentSeesIt) {
  AlertRig rig;
  rig.go("dashboard");
  rig.alert().Init("popup4");
  rig.d->wait(50);
  ASSERT_TRUE(rig.d->shot("popup4.png"));
}

}  // namespace
}  // namespace dawnling::test
