// The control bar's frame: the option row and its 1200 ms lock, Home and what it leaves running, Destroy and
// the getters after it, the scene help and game sound buttons, the recorder's guards, and the rectangles that
// lie above every scene.
#include <gtest/gtest.h>

#include "core/database.hpp"
#include "platform/audio.hpp"
#include "tests/shell/hud_rig.hpp"

namespace dawnling::test {
namespace {

// The product is exactly 571.09375, so comparing it with EXPECT_DOUBLE_EQ loses nothing to
// rounding.
constexpr double kBottom = 680 * 0.83984375;

// Place of slot k in the open row. Slot 0 would be Main's own 44; slots 1, 2 and 3 lie at 127, 210
// and 293. In the closed row a button waits at -83 * k instead.
double slotX(int k) { return 44 + 83 * k; }

TEST(HudOptionRow, MainOpensAndClosesTheRowUnderTheLock) {
  ShellRig r;
  r.openPage1(1);
  Hud& bar = r.hud();
  ASSERT_NE(bar._mainBtn, nullptr);
  EXPECT_TRUE(bar._mainBtn->isVisible);
  EXPECT_DOUBLE_EQ(bar._mainBtn->x, 44);
  EXPECT_DOUBLE_EQ(bar._mainBtn->y, kBottom);
  EXPECT_DOUBLE_EQ(bar._homeBtn->x, 44);
  EXPECT_DOUBLE_EQ(bar._homeBtn->y, 55);
  // Read to Me: Screenshots, the read-mode pair, the auto-swipe pair; all waiting off-screen.
  EXPECT_EQ(bar.slotCount, 3);
  EXPECT_FALSE(bar.mainBg->isVisible);

  r.tap(bar._mainBtn);
  r.wait(100);
  EXPECT_TRUE(bar.showOptions);
  EXPECT_TRUE(bar.animLock);
  EXPECT_DOUBLE_EQ(bar._mainBtn->rotation, 180);
  EXPECT_TRUE(bar.mainBg->isVisible);
  // Together with the 100 ms above this makes 1000 ms: past the opening run, yet inside the 1200
  // ms lock that the next steps rely on.
  r.wait(900);  // the opening run takes 910 ms
  // The two buttons of a pair share a slot and move together, so five buttons fill three slots.
  const std::pair<UiButtonPtr, int> open[] = {{bar.feedbackBtn, 1},          {bar._readmyselfBtn, 2},
                                              {bar._readtomeBtn, 2},         {bar._autoSwipeDisableBtn, 3},
                                              {bar._autoSwipeEnableBtn, 3}};
  for (const auto& [b, k] : open) EXPECT_DOUBLE_EQ(b->x, slotX(k)) << b->name;
  const double W = bar.mainBg->defaultImage->width();
  // The background follows the number of slots: with three its centre lies at 127 less half its
  // width.
  EXPECT_DOUBLE_EQ(bar.mainBg->x, 44 + 83 * (3 - 2) - W / 2);

  // Within the lock a tap elsewhere, or on Main, leaves the row open.
  r.tapAt(640, 300);
  // The two short waits bring the time to about 1100 ms, so both taps still fall under the lock.
  r.wait(50);
  r.tap(bar._mainBtn);
  r.wait(50);
  EXPECT_TRUE(bar.showOptions);
  EXPECT_DOUBLE_EQ(bar.feedbackBtn->x, slotX(1));

  r.wait(1200);
  EXPECT_FALSE(bar.animLock);
  // After the lock a touch on Main closes the row, and Main's own release does not open it again.
  r.tap(bar._mainBtn);
  // Long enough for a second opening to show, should the release after the closing touch have
  // counted as a new tap.
  r.wait(1000);
  EXPECT_FALSE(bar.showOptions);
  EXPECT_DOUBLE_EQ(bar._mainBtn->rotation, 0);
  for (const auto& [b, k] : open) EXPECT_DOUBLE_EQ(b->x, -83 * k) << b->name;
  EXPECT_DOUBLE_EQ(bar.mainBg->x, -W);
}

TEST(HudOptionRow, ATapElsewhereAfterTheLockClosesTheRowAndStillActs) {
  ShellRig r;
  r.openPage1(1);
  Hud& bar = r.hud();
  int toyTaps = 0;
  // The toy's own listener counts the taps that arrive, which shows that closing the row does not
  // use up the tap.
  r.page(1)->toyA->addEventListener("tap", [&](platform::Event&) {
    ++toyTaps;
    return true;
  });
  r.tap(bar._mainBtn);
  r.wait(1300);
  ASSERT_TRUE(bar.showOptions);
  r.tap(r.page(1)->toyA);
  // showOptions is read 50 ms after the tap: the flag falls as the closing starts and does not
  // wait for the buttons to arrive.
  r.wait(50);
  EXPECT_FALSE(bar.showOptions);
  EXPECT_EQ(toyTaps, 1);
}

TEST(HudOptionRow, BackKeyClosesAnOpenRow) {
  ShellRig r;
  r.openPage1(1);
  Hud& bar = r.hud();
  r.tap(bar._mainBtn);
  r.wait(1300);
  ASSERT_TRUE(bar.showOptions);
  // No key event is sent; hidehud is called directly, through the utility object, and must act on
  // the same bar.
  r.app().utility->hud->hidehud();
  EXPECT_FALSE(bar.showOptions);
}

TEST(HudHome, ReturnsToTheHomeMenuWithNothingOfThePageLeftRunning) {
  ShellRig r;
  // The baseline is taken before a page opens, so the later comparison finds any timer that the
  // page or the bar left behind.
  const size_t timersAtHome = r.rt().timers().liveCount();
  r.openPage1(1);
  Hud& bar = r.hud();
  StandInPage* page = r.page(1);
  ASSERT_NE(page, nullptr);
  bar.InitTip({page->toyA, page->toyB});  // two hands pulsing
  r.tap(bar._mainBtn);                    // and the row open
  r.wait(1300);
  // Both checks make sure that something is there to stop; without them the checks after Home
  // could pass on an idle page.
  ASSERT_TRUE(r.app().loader->audioExists(kNarration));
  ASSERT_GT(r.rt().timers().liveCount(), timersAtHome);

  r.tap(bar._homeBtn);
  r.wait(1200);
  EXPECT_EQ(r.drv->scene(), "dashboard");
  EXPECT_EQ(r.log->count("clean1:1"), 1);
  EXPECT_FALSE(r.app().loader->audioExists(kNarration));
  EXPECT_FALSE(bar.showOptions);
  // The Hud object stays while its contents go, so the reference remains valid and its button
  // pointers read null.
  EXPECT_EQ(bar._homeBtn, nullptr);
  EXPECT_TRUE(bar._timerTransition.empty());
  EXPECT_EQ(bar.shotcuts->controlGroup, nullptr);
  EXPECT_FALSE(bar.shotcuts->getStatusOfScreenShot());
  EXPECT_EQ(r.app().stagehand->loaded<StandInPage>("story3shot1"), nullptr);
  // The menu's entry timer has fired by now; what runs is what ran at the first visit.
  EXPECT_EQ(r.rt().timers().liveCount(), timersAtHome);
  EXPECT_EQ(r.rt().tweens().liveCount(), 0u);
  // The jingle starts again on the way home.
  EXPECT_TRUE(r.app().mainSoundPlayed);
  EXPECT_TRUE(r.app().audio->isActive(r.app().utility->jingleChannel()));
}

TEST(HudHome, KeepsTheRegistrysSoundsOnPageEightOnly) {
  // Each page gets a rig of its own, so a sound kept from one round cannot decide the other.
  for (int n : {7, 8}) {
    ShellRig r;
    r.openPage1(1);
    r.app().stagehand->changeScene("story3shot" + std::to_string(n), "fade");
    r.wait(1000);
    ASSERT_EQ(r.drv->scene(), "story3shot" + std::to_string(n));
    // The sound is loaded after the page change, so only Home can account for its loss: page 7
    // drops it, page 8 keeps it.
    r.app().loader->loadAudio("audio/cheer.ogg");
    r.tap(r.hud()._homeBtn);
    r.wait(1000);
    EXPECT_EQ(r.drv->scene(), "dashboard");
    EXPECT_EQ(r.app().loader->audioExists("audio/cheer.ogg"), n == 8) << "page " << n;
  }
}

// A scene of a given feature that builds the bar with a few calls of its own.
void registerFeatureScene(App& app, const std::string& name, const std::string& feature,
                          std::function<void(App&)> calls = {}) {
  auto log = std::make_shared<SceneLog>();
  registerTestScene(app, name, log, [feature, calls](TestScene& s, platform::Group&) {
    App& a = s.appRef();
    // The feature has to be set before Init, which reads it to decide whether Main shows and which
    // buttons are built.
    a.currFeature = feature;
    // The callback given to Init runs when Home leaves the scene. The file it writes is the trace
    // a test looks for; loadFile gives "empty" while it is absent.
    a.hudObj->Init([&a] { a.files().saveFile("sceneTidied.txt", "yes"); });
    // The extra calls come after Init, because Init empties the bar and would drop a button added
    // earlier.
    if (calls) calls(a);
  });
}

TEST(HudHome, InTheRecorderWhileRecordingItDoesNothingButCloseTheFlag) {
  // Declared before the rig, so it outlives the callbacks that hold a reference to it.
  int pauses = 0;
  ShellRig r([&](App& app) {
    registerFeatureScene(app, "recorderStandIn", "Recording", [&](App& a) {
      a.hudObj->SetPauseCallBack([&] { ++pauses; });
    });
  });
  r.app().stagehand->changeScene("recorderStandIn", "fade");
  r.wait(1000);
  Hud& bar = r.hud();
  EXPECT_FALSE(bar._mainBtn->isVisible);
  bar.DisableForRecording(true);
  r.tap(bar._homeBtn);
  // A full second leaves room for a scene change, so the unchanged scene below means that Home was
  // refused and not merely slow.
  r.wait(1000);
  EXPECT_EQ(r.drv->scene(), "recorderStandIn");
  EXPECT_EQ(r.drv->loadFile("sceneTidied.txt"), "empty");
  EXPECT_EQ(pauses, 0);

  // The same tap with the flag cleared now works, which shows that the flag alone had held Home
  // back.
  bar.DisableForRecording(false);
  r.tap(bar._homeBtn);
  r.wait(1000);
  EXPECT_EQ(r.drv->scene(), "dashboard");
  EXPECT_EQ(pauses, 1) << "in the recorder Home pauses a playback first";
  EXPECT_EQ(r.drv->loadFile("sceneTidied.txt"), "yes");
}

TEST(HudHome, PausesTheSceneTimerItWasHanded) {
  platform::TimerPtr sceneTimer;
  ShellRig r([&](App& app) {
    registerFeatureScene(app, "timedStandIn", "Recording", [&](App& a) {
      // One minute is far beyond the length of the test, so the timer cannot have fired by itself
      // before Home pauses it.
      sceneTimer = a.runtime.timers().performWithDelay(60000, [] {});
      a.hudObj->SetTimer(sceneTimer);
    });
  });
  r.app().stagehand->changeScene("timedStandIn", "fade");
  r.wait(1000);
  r.tap(r.hud()._homeBtn);
  r.wait(1000);
  EXPECT_TRUE(sceneTimer->paused);
  EXPECT_EQ(r.hud()._Timer, sceneTimer) << "the timer outlives the bar";
}

TEST(HudHome, MainIsHiddenWhereTheSceneHasNoOptionRow) {
  struct Case {
    const char* feature;
    const char* insidegame;
    bool mainShown;
  };
  // The "Games" rows differ only in insidegame.txt, so the file decides there; the other features
  // hide or show Main although it holds "1".
  const Case cases[] = {{"Games", "0", false},      {"Games", "1", true},     {"MagicColors", "1", false},
                        {"MyGallery", "1", false}, {"Recording", "1", false}, {"Read_To_Me", "1", true}};
  ShellRig r;
  for (const auto& c : cases) {
    r.app().currFeature = c.feature;
    r.app().files().saveFile("insidegame.txt", c.insidegame);
    // One rig serves all rows, so each Init also has to clear what the row before had built.
    r.hud().Init({});
    // A hidden Main still exists; only its visibility changes with the scene.
    ASSERT_NE(r.hud()._mainBtn, nullptr);
    EXPECT_EQ(r.hud()._mainBtn->isVisible, c.mainShown) << c.feature << " insidegame " << c.insidegame;
    EXPECT_EQ(r.hud().feedbackBtn != nullptr, std::string(c.feature) == "Read_To_Me") << c.feature;
  }
}

TEST(HudLifeCycle, DestroyIsHarmlessRepeatedAndTheSoundGettersStaySafe) {
  ShellRig r;
  Hud& bar = r.hud();
  bar.Destroy();
  bar.Destroy();
  // With the bar emptied the getters return hidden buttons outside the tree instead of null, so a
  // caller may use the result without a check.
  ASSERT_NE(bar.getSoundOffBtn(), nullptr);
  EXPECT_FALSE(bar.getSoundOffBtn()->isVisible);
  EXPECT_FALSE(bar.getSoundOnBtn()->isVisible);
  EXPECT_FALSE(bar.getSoundOffBtn()->inTree());

  r.app().currFeature = "Games";
  r.app().files().saveFile("insidegame.txt", "1");
  bar.Init({});
  int muted = 0, unmuted = 0;
  // The button that shows while the sound is off is the one that turns it on again, hence the
  // counter unmuted. Neither may run until tapped.
  bar.showSoundOffBtnOfGame([&] { ++unmuted; });
  bar.showSoundOnBtnOfGame([&] { ++muted; });
  EXPECT_EQ(bar.getSoundOffBtn(), bar.muteBtn);
  EXPECT_EQ(bar.getSoundOnBtn(), bar.soundOnBtn);
  // A new game starts with the sound on, so of the two buttons only soundOnBtn can be seen.
  EXPECT_FALSE(bar.muteBtn->isVisible);
  EXPECT_TRUE(bar.soundOnBtn->isVisible);
  EXPECT_EQ(bar.muteBtn->user.get<int>("btnNo"), 1);
  EXPECT_EQ(bar.soundOnBtn->user.get<int>("btnNo"), 1) << "the pair shares one slot";
  EXPECT_DOUBLE_EQ(bar.muteBtn->x, -120);
  bar.showHelpButton([] {});
  // The sound pair takes one number for both buttons, so the help button gets 2 and not 3.
  EXPECT_EQ(bar.helpBtn->user.get<int>("btnNo"), 2);

  // Holding the old button keeps its memory in use, so the new one cannot get the same address and
  // the comparison below is sound.
  auto oldMute = bar.getSoundOffBtn();
  bar.Init({});
  EXPECT_NE(bar.getSoundOffBtn(), oldMute);
  EXPECT_FALSE(bar.getSoundOffBtn()->isVisible) << "after the next Init the game reads as not muted";
  EXPECT_EQ(bar.muteBtn, nullptr);
  // Nothing was tapped, so building and rebuilding the bar must not have called a handler.
  EXPECT_EQ(muted + unmuted, 0);
}

TEST(HudLifeCycle, APageLeftWithoutHomeLeavesNoPulseOrStripHintRunning) {
  ShellRig r;
  const size_t timersAtHome = r.rt().timers().liveCount();
  r.openPage1(1);
  Hud& bar = r.hud();
  bar.InitTip({r.page(1)->toyA, r.page(1)->toyB});
  ASSERT_EQ(bar._timerTransition.size(), 3u) << "the tips hand and two hands";
  r.wait(1300);
  r.app().animblock = false;  // as a real page leaves it once it has settled
  r.drv->key("back");
  r.wait(1500);
  ASSERT_EQ(r.drv->scene(), "dashboard");
  r.wait(1300);  // past one tick of every pulse and of the strip's hint
  EXPECT_TRUE(bar._timerTransition.empty());
  EXPECT_FALSE(bar.shotcuts->controlGroup) << "the strip went with its page";
  EXPECT_FALSE(bar.shotcuts->getStatusOfScreenShot());
  EXPECT_EQ(r.rt().timers().liveCount(), timersAtHome);

  // The next page builds its pulse and its strip as before, and they run.
  r.openPage1(1);
  r.wait(1300);
  // InitTip was not called this time, so only the pulse of the tips hand is there, against three
  // before.
  EXPECT_EQ(bar._timerTransition.size(), 1u);
  ASSERT_NE(bar.shotcuts->controlGroup, nullptr);
  EXPECT_GT(r.rt().timers().liveCount(), timersAtHome);
}

TEST(HudLifeCycle, InitBeforeAnySceneBuildsOnlyTheTwoGroups) {
  AppDriverOptions o;
  // Starting by hand lets the test stop between two start stages, at a moment when the bar exists
  // and no scene does.
  o.start = false;
  AppDriver drv(o);
  drv.start();
  drv.wait(1100);  // stage 2 has made the bar; no scene has been shown
  ASSERT_NE(drv.app().hudObj, nullptr);
  Hud& bar = *drv.app().hudObj;
  bar.Init({});
  EXPECT_NE(bar._group, nullptr);
  EXPECT_NE(bar._group1, nullptr);
  // With no scene Init stops after the groups, so code that runs this early has to expect null
  // buttons.
  EXPECT_EQ(bar._homeBtn, nullptr);
  EXPECT_EQ(bar._mainBtn, nullptr);
  EXPECT_EQ(bar.mainBg, nullptr);
}

TEST(HudLifeCycle, InitResumesAPausedSoundOfTheRegistry) {
  ShellRig r;
  auto& loader = *r.app().loader;
  loader.loadAudio("audio/cheer.ogg");
  // The endless loop keeps the sound from finishing by itself, so its state depends only on the
  // pause and on Init.
  loader.playAudio("audio/cheer.ogg", {.loops = -1});
  const int ch = loader.channelOf("audio/cheer.ogg");
  loader.pauseAllAudio();
  ASSERT_TRUE(r.app().audio->isPaused(ch));
  r.hud().Init({});
  EXPECT_FALSE(r.app().audio->isPaused(ch));
  // A stopped channel would also read as not paused; this check tells a resumed sound from a lost
  // one.
  EXPECT_TRUE(r.app().audio->isActive(ch));
}

TEST(HudLifeCycle, TheTwoRectanglesLieAboveEverySceneAndBlockstoreTakesNoInputOfItsOwn) {
  ShellRig r;
  Hud& bar = r.hud();
  auto& stage = r.app().display().stage();
  const int catcher = stage.indexOf(bar.tapCatcher.get());
  const int block = stage.indexOf(bar.blockstoreRect.get());
  // The scenes live deeper in the tree, so the position of their common parent on the stage is
  // what can be compared with the rectangles.
  const int scenes = stage.indexOf(r.app().stagehand->stagehandView->parentRaw());
  // Checked first, since the order tests below mean something only if the lowest rectangle is
  // really on the stage.
  ASSERT_GE(catcher, 0);
  EXPECT_GT(block, catcher);
  EXPECT_GT(catcher, scenes);
  EXPECT_DOUBLE_EQ(bar.tapCatcher->alpha, 0.01);
  EXPECT_FALSE(bar.blockstoreRect->hasListener("tap"));
  EXPECT_FALSE(bar.blockstoreRect->hasListener("touch"));
  // The home menu still answers through both.
  r.tap(r.named("dashboardReadToMe"));
  r.wait(1000);
  EXPECT_EQ(r.drv->scene(), "story3shot1");
}

TEST(HudSceneHelp, TheRecordersHelpWaitsBehindAShortSwallow) {
  int helps = 0;
  ShellRig r([&](App& app) {
    registerFeatureScene(app, "recorderStandIn", "Recording",
                         [&](App& a) { a.hudObj->showHelpButton([&] { ++helps; }); });
  });
  r.app().stagehand->changeScene("recorderStandIn", "fade");
  r.wait(1000);
  Hud& bar = r.hud();
  ASSERT_NE(bar.helpBtn, nullptr);
  // This button does not wait off-screen: the recorder hides Main, so no row could ever bring it
  // in.
  EXPECT_DOUBLE_EQ(bar.helpBtn->x, 50) << "beside the hidden Main";
  EXPECT_DOUBLE_EQ(bar.helpBtn->y, kBottom);
  r.tap(bar.helpBtn);
  r.wait(50);
  EXPECT_EQ(helps, 0);
  EXPECT_TRUE(bar.blockstoreRect->hasListener("tap"));
  int through = 0;
  // This listener sees the taps that nothing below it has used up; it returns false so that it
  // changes nothing itself.
  r.app().runtime.addEventListener("tap", [&](platform::Event&) {
    ++through;
    return false;
  });
  r.tapAt(640, 200);
  // About 80 ms after the tap on help, still inside the 150 ms during which taps are swallowed.
  r.wait(30);
  EXPECT_EQ(through, 0) << "swallowed";
  r.wait(150);
  EXPECT_EQ(helps, 1);
  EXPECT_FALSE(bar.blockstoreRect->hasListener("tap"));
}

TEST(HudSceneHelp, EmptyingTheBarDuringTheRecordersSwallowEndsTheSwallowToo) {
  int helps = 0;
  ShellRig r([&](App& app) {
    registerFeatureScene(app, "recorderStandIn", "Recording",
                         [&](App& a) { a.hudObj->showHelpButton([&] { ++helps; }); });
  });
  r.app().stagehand->changeScene("recorderStandIn", "fade");
  r.wait(1000);
  Hud& bar = r.hud();
  r.tap(bar.helpBtn);
  r.wait(50);
  ASSERT_TRUE(bar.blockstoreRect->hasListener("tap"));
  bar.Destroy();  // a rebuild of the bar within the 150 ms
  EXPECT_FALSE(bar.blockstoreRect->hasListener("tap"));
  EXPECT_FALSE(bar.blockstoreRect->hasListener("touch"));
  int through = 0;
  r.app().runtime.addEventListener("tap", [&](platform::Event&) {
    ++through;
    return false;
  });
  r.tapAt(640, 200);
  // Longer than the 150 ms delay, so a help call still pending after Destroy would have run by
  // now.
  r.wait(300);
  EXPECT_EQ(through, 1) << "taps reach the app again";
  EXPECT_EQ(helps, 0) << "the help of an emptied bar does not open";
}

TEST(HudSceneHelp, ElsewhereTheHelpRunsAtOnceFromItsSlot) {
  int helps = 0;
  ShellRig r([&](App& app) {
    // Written before the scene is entered, because Init reads it there; with "1" a game shows
    // Main, which the test needs to open the row.
    app.files().saveFile("insidegame.txt", "1");
    registerFeatureScene(app, "gameStandIn", "Games", [&](App& a) {
      a.hudObj->showSoundOffBtnOfGame([] {});
      a.hudObj->showSoundOnBtnOfGame([] {});
      a.hudObj->showHelpButton([&] { ++helps; });
    });
  });
  r.app().stagehand->changeScene("gameStandIn", "fade");
  r.wait(1000);
  Hud& bar = r.hud();
  EXPECT_LT(bar.helpBtn->x, 0) << "it waits for the row";
  r.tap(bar._mainBtn);
  r.wait(1000);
  EXPECT_DOUBLE_EQ(bar.soundOnBtn->x, slotX(1));
  EXPECT_DOUBLE_EQ(bar.helpBtn->x, slotX(2));
  // With the 1000 ms above this passes the 1200 ms lock, so the tap on help is not caught by it.
  r.wait(300);
  r.tap(bar.helpBtn);
  // 20 ms is well under the recorder's 150 ms, so a delayed help would still read 0 here.
  r.wait(20);
  EXPECT_EQ(helps, 1);
}

TEST(HudLayers, BringToFrontPutsMainOnTop) {
  ShellRig r;
  r.openPage1(1);
  Hud& bar = r.hud();
  auto parent = bar._mainBtn->parent();
  ASSERT_NE(parent, nullptr);
  // Added last to the same parent, the rectangle lies over the bar's buttons until BringToFront
  // lifts them.
  auto late = r.app().display().newRect(640, 360, 100, 100, parent.get());
  bar.BringToFront();
  const int main = parent->indexOf(bar._mainBtn.get());
  // The last child is drawn on top; the checks give the order rectangle, Home, tips, Main from
  // bottom to top.
  EXPECT_EQ(main, static_cast<int>(parent->numChildren()) - 1);
  EXPECT_GT(parent->indexOf(bar._homeBtn.get()), parent->indexOf(late.get()));
  EXPECT_GT(parent->indexOf(bar._tipsBtn.get()), parent->indexOf(bar._homeBtn.get()));
}

TEST(HudOnRelease, TheBarPictureOnlyRestartsTheRewardChain) {
  ShellRig r;
  r.openPage1(1);
  Hud& bar = r.hud();
  r.app().lcoloredPageNo = 4;
  // The old file is removed so that the "shot1" read below can only have been written by this
  // release.
  std::remove((r.drv->documentsDir() + "/currentshot.txt").c_str());
  platform::Event e;
  // The handler is called directly, with the bar picture as target, so no touch or row state plays
  // a part.
  e.target = bar.mainBg;
  EXPECT_TRUE(bar.HudOnRelease(e));
  EXPECT_EQ(r.app().lcoloredPageNo, 0);
  EXPECT_EQ(r.drv->loadFile("currentshot.txt"), "shot1");
  // The chain is reset without leaving the page or opening the row.
  EXPECT_EQ(r.drv->scene(), "story3shot1");
  EXPECT_FALSE(bar.showOptions);
}

}  // namespace
}  // namespace dawnling::test
