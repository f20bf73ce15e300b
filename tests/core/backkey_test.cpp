// The hardware back key, scene by scene, the touch block it arms, and the system events.
#include "platform/native.hpp"
#include "tests/core/core_fixture.hpp"

namespace dawnling::testing {
namespace {

class BackKeyTest : public CoreTest {
 public:
  void SetUp() override {
    // The base set-up and boot come first, because everything below uses the app, the runtime and
    // the control bar they provide.
    CoreTest::SetUp();
    boot();
    // The touch block covers the whole 1280x720 stage, centred at 640,360. The tests tell whether
    // it is armed by its listeners.
    hud->block = app->display().newRect(640, 360, 1280, 720);
    hud->block->alpha = 0.01;
    registerScene<FakeHome>("dashboard");
    for (const char* s : {"basketGameLevel", "matchThemUpLevel", "aboutus", "weeklyAward"})
      registerScene<FakeHomeward>(s);
    registerScene<FakeScene>("feedbackForm");
    registerScene<FakeTidyFirst>("varivozad");
    for (int n = 1; n <= 10; ++n) registerScene<FakePage>("story3shot" + std::to_string(n));
    registerScene<FakeBasketball>("basketballgame");
    registerScene<FakeMatch>("matchThemUp");
    registerScene<FakeOutline>("outline");
    registerScene<FakePicker>("magiccolors");
    registerScene<FakePicker>("mygallery");
    registerScene<FakeEditor>("mygalleryview");
    registerScene<FakeRecording>("recording");
    registerScene<FakeAvatar>("avatarVideo");
    // Gives the unloading tests a file that loadAudio can load, so that they can check it is gone
    // after leaving.
    writeWav(res / "audio/effect.ogg", 100);
  }

  // Returns whether the press was consumed. The defaults are the one combination that the app acts
  // on.
  bool key(const std::string& name = "back", const std::string& phase = "down") {
    platform::Event e;
    e.name = "key";
    e.keyName = name;
    e.phase = phase;
    return rt->dispatchEvent(e);
  }
  // A back press and its action; the change it starts is let end.
  void back() {
    EXPECT_TRUE(key());
    // One second covers the 150 ms before the action, the art editor's further 50 ms and the scene
    // change itself.
    rt->advance(1000);
  }
  void system(const std::string& type) {
    platform::Event e;
    e.name = "system";
    e.type = type;
    rt->dispatchEvent(e);
  }
  std::string current() { return app->stagehand->getCurrScene(); }
  // Both listeners have to be there, since a touch and a tap are separate events and blocking one
  // would let the other through.
  bool blockSwallows() { return hud->block->hasListener("touch") && hud->block->hasListener("tap"); }
};

TEST_F(BackKeyTest, HomeMenuAsksBeforeExiting) {
  goTo("dashboard");
  EXPECT_TRUE(key());
  EXPECT_TRUE(blockSwallows());
  // These two steps pin the delay between press and action: nothing at 149 ms, the question at
  // 150.
  rt->advance(149);
  EXPECT_FALSE(app->native->alertShown());
  rt->advance(1);
  ASSERT_TRUE(app->native->alertShown());
  EXPECT_EQ(app->native->topAlertTitle(), "Exit");
  EXPECT_EQ(app->native->topAlertMessage(), "Are you sure you want to exit?");
  EXPECT_EQ(app->native->topAlertButtons(), (std::vector<std::string>{"Yes", "No"}));
  EXPECT_TRUE(app->animblock);
  rt->advance(100);
  EXPECT_FALSE(app->animblock);
  // Touches stay blocked while the question is open...
  rt->advance(2000);
  EXPECT_TRUE(blockSwallows());
  // ...and for the rest of the 310 ms after the answer.
  ASSERT_TRUE(app->native->pressAlertButton(2));
  // The question came 150 ms after the press, which leaves 160 of the 310 ms. The block therefore
  // still holds 150 ms after the answer and is gone at 170. The two seconds with the question open
  // did not count.
  rt->advance(150);
  EXPECT_TRUE(blockSwallows());
  rt->advance(20);
  EXPECT_FALSE(blockSwallows());
  EXPECT_FALSE(app->native->exitRequested());
  EXPECT_EQ(current(), "dashboard");
}

TEST_F(BackKeyTest, YesEndsTheApp) {
  goTo("dashboard");
  back();
  ASSERT_TRUE(app->native->alertShown());
  // Buttons are numbered from 1 in the order of their titles, so 1 is Yes and 2 is No.
  app->native->pressAlertButton(1);
  EXPECT_TRUE(app->native->exitRequested());
}

TEST_F(BackKeyTest, TwoQuickPressesOnTheHomeMenuAskOnce) {
  goTo("dashboard");
  key();
  // The second press falls inside the 150 ms wait of the first, before any question is up.
  rt->advance(50);
  key();
  rt->advance(1000);
  ASSERT_TRUE(app->native->alertShown());
  app->native->pressAlertButton(2);
  // If the second press had asked as well, another question would still be showing after this
  // answer.
  EXPECT_FALSE(app->native->alertShown());
}

TEST_F(BackKeyTest, BackWhileTheQuestionIsOpenDismissesIt) {
  goTo("dashboard");
  back();
  ASSERT_TRUE(app->native->alertShown());
  // With the question up, the same key counts as a No: it closes the question without asking again
  // or exiting.
  back();
  EXPECT_FALSE(app->native->alertShown());
  EXPECT_FALSE(app->native->exitRequested());
  // Longer than the 310 ms block, so the last press starts from a clean state and must ask afresh.
  rt->advance(400);
  EXPECT_FALSE(blockSwallows());
  back();
  EXPECT_TRUE(app->native->alertShown());
}

TEST_F(BackKeyTest, IgnoredWhileAButtonIsHeldOrTheRewardIsUp) {
  goTo("story3shot3");
  // Each pass tests one reason to ignore the key: a held button, the reward screen, then the logo
  // after a fresh boot.
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    // Both flags are set on every pass, so the reason of the previous pass is cleared and only one
    // is active.
    app->animblock = which == 0;
    app->utility->isRewardScreen = which == 1;
    if (which == 2) {
      // During the logo: "main", animblock still true.
      boot();
      // The block has to be set again after the second boot, just as in SetUp.
      hud->block = app->display().newRect(640, 360, 1280, 720);
      app->animblock = true;
    }
    // An ignored press is still consumed and still arms the block, which lapses by itself; only
    // the action is dropped.
    EXPECT_TRUE(key());
    EXPECT_TRUE(blockSwallows());
    rt->advance(1000);
    EXPECT_FALSE(blockSwallows());
    EXPECT_FALSE(app->native->alertShown());
    EXPECT_FALSE(called("story3shot3.clean1"));
  }
}

TEST_F(BackKeyTest, OnlyTheBackKeysDownPhaseIsConsumed) {
  goTo("dashboard");
  EXPECT_FALSE(key("back", "up"));
  EXPECT_FALSE(key("volumeUp", "down"));
  EXPECT_EQ(hud->hidden, 0);
  // Even keys that are not consumed arm the block, but they leave the hidden count alone and raise
  // no question.
  EXPECT_TRUE(blockSwallows());
  // Lets the block run out before the press that should count.
  rt->advance(1000);
  EXPECT_FALSE(app->native->alertShown());
  EXPECT_TRUE(key("back", "down"));
  EXPECT_EQ(hud->hidden, 1);
}

TEST_F(BackKeyTest, BasketballGameStepsBackOneLayerAtATime) {
  goTo("basketballgame");
  auto* game = scene<FakeBasketball>("basketballgame");
  // Both layers are up at once, so the first press must pick the hint and leave the help for the
  // second.
  game->inGameHelp = true;
  game->showingHelp = true;
  back();
  EXPECT_EQ(game->hintsRemoved, 1);
  EXPECT_EQ(game->helpsHidden, 0);
  EXPECT_EQ(current(), "basketballgame");
  back();
  EXPECT_EQ(game->helpsHidden, 1);
  EXPECT_EQ(current(), "basketballgame");
  back();
  EXPECT_TRUE(called("basketballgame.clean1"));
  EXPECT_EQ(current(), "basketGameLevel");
}

TEST_F(BackKeyTest, ScenesWithAHelpCloseItFirst) {
  // One scene with a help of its own: how to open it, how to tell that it was closed, and where
  // the next press leads.
  struct Case {
    const char* scene;
    std::function<void(BackKeyTest&)> openHelp;
    std::function<bool(BackKeyTest&)> helpClosed;
    const char* then;
    const char* cleanCall;  // called before leaving, "" when none
  };
  // The recorder appears twice because it has two layers: its general help is closed, while the
  // recording help is cancelled.
  const Case cases[] = {
      {"matchThemUp", [](BackKeyTest& t) { t.scene<FakeMatch>("matchThemUp")->showingInGameHelp = true; },
       [](BackKeyTest& t) { return t.scene<FakeMatch>("matchThemUp")->helpsHidden == 1; }, "matchThemUpLevel",
       "matchThemUp.clean1"},
      {"outline", [](BackKeyTest& t) { t.scene<FakeOutline>("outline")->displayingHelp = true; },
       [](BackKeyTest& t) { return t.scene<FakeOutline>("outline")->helpsClosed == 1; }, "magiccolors",
       "outline.clean1"},
      {"magiccolors", [](BackKeyTest& t) { t.app->showHelp = true; },
       [](BackKeyTest& t) { return t.scene<FakePicker>("magiccolors")->helpsClosed == 1; }, "dashboard", ""},
      {"mygallery", [](BackKeyTest& t) { t.app->showHelp = true; },
       [](BackKeyTest& t) { return t.scene<FakePicker>("mygallery")->helpsClosed == 1; }, "dashboard", ""},
      {"recording", [](BackKeyTest& t) { t.app->showHelp = true; },
       [](BackKeyTest& t) { return t.scene<FakeRecording>("recording")->helpsClosed == 1; }, "dashboard",
       "recording.clean2"},
      {"recording", [](BackKeyTest& t) { t.app->recordingHelp = true; },
       [](BackKeyTest& t) { return t.scene<FakeRecording>("recording")->cancelled == 1; }, "dashboard",
       "recording.clean2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    goTo(c.scene);
    // Cleared after entering, so that an empty list later proves the first press closed the help
    // without tidying up or leaving the scene.
    sceneCalls().clear();
    c.openHelp(*this);
    back();
    EXPECT_TRUE(c.helpClosed(*this));
    EXPECT_EQ(current(), c.scene);
    EXPECT_TRUE(sceneCalls().empty());
    back();
    EXPECT_EQ(current(), c.then);
    // Scenes with an empty name here leave without a clean-up call, which the check after this one
    // confirms for clean1.
    if (*c.cleanCall) {
      EXPECT_TRUE(called(c.cleanCall));
    }
    EXPECT_FALSE(called(std::string(c.scene) + ".clean1") && !*c.cleanCall);
  }
}

TEST_F(BackKeyTest, LeavingTheRecorder) {
  goTo("recording");
  // Switched on beforehand so that the check below shows leaving turns it off.
  hud->showOptions = true;
  back();
  // Comparing the whole list also checks the count: the control bar was told exactly once, with
  // false.
  EXPECT_EQ(hud->disabledForRecording, (std::vector<bool>{false}));
  EXPECT_FALSE(hud->showOptions);
  // The recorder is tidied up through clean2, where the games and story pages use clean1.
  EXPECT_TRUE(called("recording.clean2"));
  EXPECT_FALSE(called("recording.clean1"));
  EXPECT_EQ(current(), "dashboard");
}

TEST_F(BackKeyTest, LeavingToTheHomeMenuUnloadsAndStopsTheJingle) {
  for (const char* s : {"avatarVideo", "matchThemUpLevel", "basketGameLevel", "aboutus", "weeklyAward", "magiccolors",
                        "mygallery"}) {
    SCOPED_TRACE(s);
    // Calls from the previous scene of the loop would otherwise blur the check at its end.
    sceneCalls().clear();
    goTo(s);
    // An open help would use up the press in the two picker scenes, and they would not leave.
    app->showHelp = false;
    // Loaded only once the scene is up, so it can only be the way out that unloads it.
    ASSERT_TRUE(app->loader->loadAudio("audio/effect.ogg"));
    app->mainSoundPlayed = true;
    hud->showOptions = true;
    back();
    EXPECT_EQ(current(), "dashboard");
    EXPECT_FALSE(app->loader->audioExists("audio/effect.ogg"));
    EXPECT_FALSE(app->mainSoundPlayed);
    EXPECT_FALSE(hud->showOptions);
    EXPECT_FALSE(called(std::string(s) + ".clean1"));
  }
}

TEST_F(BackKeyTest, ArtEditorClosesItsPanelsThenSavesBeforeTheChange) {
  goTo("mygalleryview");
  auto* editor = scene<FakeEditor>("mygalleryview");
  // With help and stamps both open, each press closes one panel, help first.
  editor->showingHelpMG = true;
  editor->showingAssets = true;
  editor->page = 4;
  back();
  EXPECT_EQ(editor->helpsClosed, 1);
  EXPECT_EQ(editor->stampsClosed, 0);
  back();
  EXPECT_EQ(editor->stampsClosed, 1);
  EXPECT_EQ(current(), "mygalleryview");
  EXPECT_TRUE(key());
  // The editor leaves in two steps: 150 ms for the key, then another 50. One millisecond before
  // that, neither the clean-up nor the change has begun.
  rt->advance(150 + 49);
  EXPECT_FALSE(app->stagehand->isChanging());
  EXPECT_FALSE(called("mygalleryview.clean1"));
  rt->advance(1);
  // The editor saves and tidies up first, so the picker that the change builds keeps its timers and sounds.
  EXPECT_TRUE(called("mygalleryview.clean1"));
  EXPECT_TRUE(app->stagehand->isChanging());
  rt->advance(1000);
  EXPECT_EQ(current(), "mygallery");
  // The gallery count step: fewer than two gallery awards, page 4 not yet counted.
  EXPECT_EQ(app->lcoloredPageNo, 1);
  // The counter and the mark for the page move together: page 4 is now recorded as counted.
  EXPECT_TRUE(app->database->checkMyGalleryPageColored(4));
}

TEST_F(BackKeyTest, ArtEditorCountsNothingOnceAwardsAreCapped) {
  // Whatever its name suggests, after this call the editor behaves as with the awards used up:
  // leaving page 4 raises no counter and leaves no mark.
  app->database->resetNoOfTimesAwardGiven();
  goTo("mygalleryview");
  scene<FakeEditor>("mygalleryview")->page = 4;
  back();
  EXPECT_EQ(current(), "mygallery");
  EXPECT_EQ(app->lcoloredPageNo, 0);
  EXPECT_FALSE(app->database->checkMyGalleryPageColored(4));
}

TEST_F(BackKeyTest, StoryPageClosesTheStripThenThePopupThenLeaves) {
  // Held here as well as in the utility, so that the test can open and close the strip itself.
  auto strip = std::make_shared<FakeShotcuts>();
  app->utility->shotcuts = strip;
  app->utility->setPopUpDictionary("data3/popupDictionaryKeyValue.txt", "data3/popupDictionaryDescription.txt");
  app->currFeature = "Wanna_Read";
  goTo("story3shot3");
  strip->open = true;
  app->utility->PopUpDictionary("cats");
  ASSERT_TRUE(app->utility->isPopupShown());
  back();
  // The press asks the control bar to toggle the strip and stops there, so the popup under it
  // stays.
  EXPECT_EQ(hud->stripToggled, 1);
  EXPECT_TRUE(app->utility->isPopupShown());
  // The fake strip does not close by itself when toggled, so the test does it; otherwise the next
  // press would go to the strip again.
  strip->open = false;
  back();
  EXPECT_FALSE(app->utility->isPopupShown());
  EXPECT_EQ(current(), "story3shot3");
  EXPECT_TRUE(sceneCalls().empty());
  ASSERT_TRUE(app->loader->loadAudio("audio/effect.ogg"));
  back();
  EXPECT_EQ(current(), "dashboard");
  ASSERT_GE(sceneCalls().size(), 2u);
  // Order matters: the page's own clean1 runs first, then the clean that comes with the scene
  // change.
  EXPECT_EQ(sceneCalls()[0], "story3shot3.clean1");
  EXPECT_EQ(sceneCalls()[1], "story3shot3.clean");
  EXPECT_EQ(hud->helpClosed, 1);
  EXPECT_FALSE(app->loader->audioExists("audio/effect.ogg"));
  EXPECT_FALSE(hud->showOptions);
}

TEST_F(BackKeyTest, AfterATapClosedThePopupTheNextBackLeaves) {
  app->utility->setPopUpDictionary("data3/popupDictionaryKeyValue.txt", "data3/popupDictionaryDescription.txt");
  goTo("story3shot2");
  app->utility->PopUpDictionary("hello");
  // Closes the popup without the back key. The next press must not be spent on a popup that is
  // already gone.
  app->utility->removePopUp(nullptr, {});
  back();
  EXPECT_EQ(current(), "dashboard");
  EXPECT_TRUE(called("story3shot2.clean1"));
}

TEST_F(BackKeyTest, APopupGoneWithItsSceneCountsAsClosed) {
  app->utility->setPopUpDictionary("data3/popupDictionaryKeyValue.txt", "data3/popupDictionaryDescription.txt");
  goTo("story3shot3");
  app->utility->PopUpDictionary("cats");
  ASSERT_TRUE(app->utility->isPopupShown());
  // The page changes with the popup still open. If it went on counting as shown, the first press
  // on the new page would only close it and the scene would stay.
  goTo("story3shot4");
  EXPECT_FALSE(app->utility->isPopupShown());
  back();
  EXPECT_EQ(current(), "dashboard");
  EXPECT_TRUE(called("story3shot4.clean1"));
}

TEST_F(BackKeyTest, OtherScenesLeaveWithoutACleanUp) {
  goTo("feedbackForm");
  back();
  EXPECT_EQ(current(), "dashboard");
  // The scene change may record its own clean; what must not appear is clean1, which this kind of
  // scene is left without.
  EXPECT_TRUE(sceneCalls().empty() || sceneCalls()[0] == "feedbackForm.clean");
  EXPECT_FALSE(called("feedbackForm.clean1"));
}

TEST_F(BackKeyTest, TheFirstBasketballSceneIsTidiedUpBeforeItLeavesForHome) {
  goTo("varivozad");
  back();
  EXPECT_EQ(current(), "dashboard");
  ASSERT_FALSE(sceneCalls().empty());
  // Unlike the other scenes without a branch of their own, this one needs clean1, and it has to
  // come before anything else is recorded.
  EXPECT_EQ(sceneCalls()[0], "varivozad.clean1") << "its clock, hoop and contacts stop before the change";
}

TEST_F(BackKeyTest, NothingHappensWhileASceneChangeRuns) {
  goTo("dashboard");
  // The fade is still running when the key goes down.
  app->stagehand->changeScene("story3shot1", "fade");
  ASSERT_TRUE(app->stagehand->isChanging());
  EXPECT_TRUE(key());
  // Twice the 150 ms wait, so a question would be up by now if the press had been accepted.
  rt->advance(300);
  EXPECT_FALSE(app->native->alertShown());
  rt->advance(1000);
  EXPECT_EQ(current(), "story3shot1");
  // The press was dropped, not kept for later: the new page is still there and has not been tidied
  // up.
  EXPECT_FALSE(called("story3shot1.clean1"));
  // Once the change has ended the back key works again.
  back();
  EXPECT_EQ(current(), "dashboard");
  EXPECT_TRUE(called("story3shot1.clean1"));
}

TEST_F(BackKeyTest, WithoutAControlBarTheBackKeyStillWorks) {
  // Takes the control bar away, so the key handling has neither a touch block to arm nor a bar to
  // notify, and must still change the scene.
  app->utility->hud.reset();
  goTo("matchThemUp");
  back();
  EXPECT_EQ(current(), "matchThemUpLevel");
}

TEST_F(BackKeyTest, SuspendAndResumeHoldTheAvatarTimer) {
  goTo("avatarVideo");
  int fired = 0;
  auto* avatar = scene<FakeAvatar>("avatarVideo");
  // The timer gets 2000 ms. It runs for 500, then is held through 5000 ms of suspension, which
  // leaves 1500 after the resume: not fired at 1490, fired once by 1510.
  avatar->avatartimer = rt->timers().performWithDelay(2000, [&] { ++fired; });
  rt->advance(500);
  system("applicationSuspend");
  rt->advance(5000);
  EXPECT_EQ(fired, 0);
  system("applicationResume");
  rt->advance(1490);
  EXPECT_EQ(fired, 0);
  rt->advance(20);
  EXPECT_EQ(fired, 1);
  // Elsewhere, with no avatar screen loaded, the events change nothing.
  goTo("dashboard");
  system("applicationSuspend");
  system("applicationResume");
  system("applicationStart");
  EXPECT_EQ(app->currOutlineCompleted, 0);
}

TEST_F(BackKeyTest, ExitClosesTheDatabase) {
  ASSERT_NE(app->db, nullptr);
  system("applicationExit");
  EXPECT_EQ(app->db, nullptr);
  // A repeated exit event finds the database already closed and must leave the pointer null.
  system("applicationExit");
  EXPECT_EQ(app->db, nullptr);
}

}  // namespace
}  // namespace dawnling::testing
