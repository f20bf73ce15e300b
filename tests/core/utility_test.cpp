// The toolbox: scale factors, split, sprite sheets, the text-panel slide, the jingle, the video, the stopwatch,
// scene-name memories and the network test.
#include <functional>

#include "platform/net.hpp"
#include "platform/tween.hpp"
#include "tests/core/core_fixture.hpp"

namespace dawnling::testing {
namespace {

using UtilityTest = CoreTest;

TEST_F(UtilityTest, ScaleFactorsComeFromTheContentSize) {
  boot();
  // 1.25 is 5/4 and 0.83984375 is 215/256, so both are exact in binary. The panel slide tests
  // multiply by the same vertical factor, so a new content size changes their expected button
  // positions too.
  EXPECT_DOUBLE_EQ(app->utility->lRatioX, 1.25);
  EXPECT_DOUBLE_EQ(app->utility->lRatioY, 0.83984375);
}

TEST(UtilitySplit, PiecesBetweenSeparators) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  };
  // A separator at the end adds no empty piece, while one at the start or in the middle does: ",,"
  // gives two empty pieces, not three. Empty text gives no piece at all, and spaces around a piece
  // are kept.
  const Case cases[] = {
      {"a,,b", {"a", "", "b"}}, {"a,", {"a"}},           {"", {}},           {"a", {"a"}},
      {",a", {"", "a"}},        {"a,b,c", {"a", "b", "c"}}, {",,", {"", ""}}, {"sun, bed", {"sun", " bed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Utility::split(c.text, ","), c.pieces);
  }
}

TEST(UtilityDistance, Euclidean) {
  EXPECT_DOUBLE_EQ(Utility::distance(0, 0, 3, 4), 5);
  EXPECT_DOUBLE_EQ(Utility::distance(1, 1, 1, 1), 0);
  // The differences are 4 and 3, so the negative coordinate must be subtracted with its sign to
  // reach 5.
  EXPECT_DOUBLE_EQ(Utility::distance(-2, 0, 2, 3), 5);
}

TEST_F(UtilityTest, SpriteSheetCutsAUniformGrid) {
  writePng(res / "art/strip.png", 500, 100);
  writePng(res / "art/grid.png", 300, 200);
  boot();
  struct Case {
    const char* path;
    int cols, rows, frames;
    int w, h;
  };
  // The same 300x200 picture is cut two ways: 3x2 gives cells of 100x100, 2x4 gives 150x50. The
  // third case uses only four of its six cells, so the cell size must follow from the columns and
  // rows and not from the frame count.
  const Case cases[] = {{"art/strip.png", 5, 1, 5, 100, 100}, {"art/grid.png", 3, 2, 6, 100, 100},
                        {"art/grid.png", 3, 2, 4, 100, 100}, {"art/grid.png", 2, 4, 8, 150, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.cols) + "x" + std::to_string(c.rows));
    // The count is taken anew for each sheet, because measuring puts a picture on the stage for a
    // moment and it must not stay there.
    size_t before = app->display().stage().numChildren();
    auto sheet = app->utility->SPRITESHEET(c.path, c.cols, c.rows, c.frames);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->frameWidth, c.w);
    EXPECT_EQ(sheet->frameHeight, c.h);
    EXPECT_EQ(sheet->numFrames, c.frames);
    // Frames run row by row from the top left.
    auto last = sheet->frameRect(c.frames);
    // frameRect counts frames from 1, so one is taken off before the column and row are worked
    // out. Frame 4 of the 3x2 grid has index 3: column 3 % 3 = 0 and row 3 / 3 = 1, which gives
    // the corner 0, 100.
    EXPECT_EQ(last[0], ((c.frames - 1) % c.cols) * c.w);
    EXPECT_EQ(last[1], ((c.frames - 1) / c.cols) * c.h);
    // The measuring picture is gone.
    EXPECT_EQ(app->display().stage().numChildren(), before);
  }
  // A picture that cannot be found gives a null sheet, so callers have to test the result before
  // they use it.
  EXPECT_EQ(app->utility->SPRITESHEET("art/missing.png", 5, 1, 5), nullptr);
}

TEST_F(UtilityTest, ImageStandsOnTheStageAtItsOwnSize) {
  writePng(res / "art/pic.png", 64, 32);
  boot();
  auto pic = app->utility->IMAGE("art/pic.png");
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->width(), 64);
  EXPECT_EQ(pic->height(), 32);
  EXPECT_EQ(pic->x, 0);
  EXPECT_EQ(pic->y, 0);
  EXPECT_EQ(pic->parentRaw(), &app->display().stage());
  // IMAGERect takes the size from its arguments: the 64x32 file comes out as 10x20, stretched
  // without regard to its proportions.
  auto rect = app->utility->IMAGERect("art/pic.png", 10, 20);
  EXPECT_EQ(rect->width(), 10);
  EXPECT_EQ(rect->height(), 20);
}

TEST_F(UtilityTest, DisplayTextStandsRightOfTheObject) {
  boot();
  auto box = app->display().newRect(100, 50, 40, 10);
  auto dash = app->utility->displayText(*box);
  EXPECT_EQ(dash->text(), "-");
  // 20 is half of the box's width of 40 and 7 is the gap, so the dash is placed from the box's x
  // of 100 and not from its left edge.
  EXPECT_DOUBLE_EQ(dash->x, 100 + 20 + 7);
  EXPECT_DOUBLE_EQ(dash->y, 50);
  EXPECT_EQ(dash->fontSize(), 35);
}

// Gives the slide everything it moves: a panel, an arrow and the three control bar buttons. The
// arrow starts at 90 degrees, an angle that no slide sets, so a test can tell a turned arrow from
// an untouched one.
class MoveTextGroupTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    boot();
    group = app->display().newGroup();
    arrow = app->display().newRect(0, 0, 10, 10);
    arrow->rotation = 90;
    hud->pause = app->display().newRect(0, 500, 10, 10);
    hud->play = app->display().newRect(0, 500, 10, 10);
    hud->retry = app->display().newRect(0, 500, 10, 10);
  }
  platform::GroupPtr group;
  platform::ObjectPtr arrow;
};

TEST_F(MoveTextGroupTest, SlidesThePanelAndTheButtons) {
  // The resting y of the buttons, 290 scaled by the vertical factor: 243.5546875.
  const double home = 290 * 0.83984375;
  struct Case {
    int state;
    double upY;
    double groupY, buttonY, rotation;
  };
  // State 1 slides the panel up to upY and state 2 brings it back to 0. With upY at -197 the
  // buttons ride along and end at -197 + 243.55 = 46.55; with -160 they go to their resting place
  // instead.
  const Case cases[] = {
      {1, -197, -197, -197 + home, 0},
      {1, -160, -160, home, 0},
      {2, -197, 0, home, -180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("state " + std::to_string(c.state) + " upY " + std::to_string(c.upY));
    // Panel and buttons go back to places that are no target of any case, so a slide that does
    // nothing cannot pass on the result of the one before.
    group->y = 33;
    for (auto& b : {hud->pause, hud->play, hud->retry}) b->y = 500;
    app->utility->move_textGroup(group, c.upY, 0, c.state, arrow);
    EXPECT_EQ(arrow->rotation, c.rotation);
    rt->advance(250);
    // After 250 ms the panel is about midway between start and target: in the first case (33 -
    // 197) / 2 = -82. The exact target is only demanded after another 300 ms, when the slide is
    // over.
    EXPECT_NEAR(group->y, (33 + c.groupY) / 2, 2);
    rt->advance(300);
    EXPECT_DOUBLE_EQ(group->y, c.groupY);
    for (auto& b : {hud->pause, hud->play, hud->retry}) EXPECT_DOUBLE_EQ(b->y, c.buttonY);
  }
}

TEST_F(MoveTextGroupTest, OtherStatesAndTheWordHintMoveNothing) {
  group->y = 33;
  // Both calls leave everything in place but answer differently: an unknown state gives false,
  // while a known state during the word hint gives true. A caller cannot take true to mean that
  // the panel moves.
  EXPECT_FALSE(app->utility->move_textGroup(group, -197, 0, 3, arrow));
  app->utility->showHelpForReadMySelf = true;
  EXPECT_TRUE(app->utility->move_textGroup(group, -197, 0, 1, arrow));
  rt->advance(600);
  EXPECT_EQ(group->y, 33);
  EXPECT_EQ(arrow->rotation, 90);
  EXPECT_EQ(hud->pause->y, 500);
}

TEST_F(MoveTextGroupTest, ANewSlideCancelsThePreviousOne) {
  group->y = 0;
  app->utility->move_textGroup(group, -197, 0, 1, arrow);
  rt->advance(200);
  // This call comes while the first slide is still running. If that one went on, two slides would
  // pull the same y towards -197 and 0, and the panel could end in the wrong place.
  app->utility->move_textGroup(group, -197, 0, 2, arrow);
  rt->advance(600);
  EXPECT_DOUBLE_EQ(group->y, 0);
  // Without a control bar only the panel moves.
  app->utility->hud.reset();
  // The arrow may be null as well; the panel still reaches its target.
  app->utility->move_textGroup(group, -120, 0, 1, nullptr);
  rt->advance(600);
  EXPECT_DOUBLE_EQ(group->y, -120);
}

// A channel keeps the volume its last sound was given: a game's music lowered under its effects, a bouncing ball's
// fading knock. The home music and the button and pop-up sounds that come next on that channel are at full volume.
TEST_F(UtilityTest, TheJingleAndButtonSoundsAreAtFullVolumeOnAChannelLeftLowered) {
  boot();
  auto& u = *app->utility;
  auto& audio = *app->audio;
  const struct Case {
    const char* what;
    std::function<void()> play;
  } cases[] = {{"jingle", [&] { u.playJingle(); }},
               {"button sound", [&] { u.playBtnSound(); }},
               {"pop-up sound", [&] { u.playPopupSound(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    audio.stopAll();
    rt->step();
    // The channel is looked up after the stop and a step, when the stopped sounds have let go of
    // theirs. Its volume is lowered before the sound starts, so the sound has to set the volume
    // itself to pass.
    const int ch = audio.findFreeChannel();
    ASSERT_GT(ch, 0);
    audio.setVolume(ch, 0.3);
    c.play();
    ASSERT_TRUE(audio.isActive(ch)) << "it plays on the first free channel";
    EXPECT_DOUBLE_EQ(audio.volume(ch), 1);
  }
}

TEST_F(UtilityTest, JingleAndItsRestart) {
  boot();
  auto& u = *app->utility;
  auto& audio = *app->audio;
  u.playJingle();
  int ch = u.jingleChannel();
  ASSERT_GT(ch, 0);
  rt->advance(5000);  // it loops without end
  EXPECT_TRUE(audio.isActive(ch));
  u.playPopupSound();
  // mainSoundPlayed true: every sound goes on.
  app->mainSoundPlayed = true;
  u.playJingleIfStopped();
  EXPECT_TRUE(audio.isActive(ch));
  EXPECT_EQ(u.jingleChannel(), ch);
  // resumeJingle on a playing jingle changes nothing.
  u.resumeJingle();
  EXPECT_TRUE(audio.isActive(ch));
  EXPECT_FALSE(audio.isPaused(ch));
  u.pauseJingle();
  EXPECT_TRUE(audio.isPaused(ch));
  u.resumeJingle();
  EXPECT_FALSE(audio.isPaused(ch));
  // Playing it again replaces it: one jingle at a time.
  const auto active = [&] {
    int n = 0;
    // Channels are numbered from 1 up to and including kChannels.
    for (int c = 1; c <= platform::Audio::kChannels; ++c) n += audio.isActive(c) ? 1 : 0;
    return n;
  };
  // The pop-up sound may still be among the active ones, so the test compares counts and does not
  // expect exactly one. A jingle that did not stop its predecessor would raise the count by one.
  int before = active();
  u.playJingle();
  EXPECT_TRUE(audio.isActive(u.jingleChannel()));
  EXPECT_EQ(active(), before);
  // A scene stopped all sound: the jingle starts again.
  audio.stopAll();
  app->mainSoundPlayed = false;
  // With mainSoundPlayed false the call starts a new jingle and sets the flag, so a second call
  // would leave that jingle alone.
  u.playJingleIfStopped();
  EXPECT_TRUE(app->mainSoundPlayed);
  EXPECT_TRUE(audio.isActive(u.jingleChannel()));
}

// The end of a stopped jingle is delivered a frame later; the toolbox that started it may be gone by then.
TEST_F(UtilityTest, AToolboxGoneBeforeItsJinglesEndIsLeftAlone) {
  boot();
  app->utility->playJingle();
  const int ch = app->utility->jingleChannel();
  ASSERT_GT(ch, 0);
  app->utility.reset();
  EXPECT_FALSE(app->audio->isActive(ch)) << "the toolbox took its jingle with it";
  // The late end of the jingle arrives in this time, while no toolbox exists. A callback that
  // still used the old toolbox would reach freed memory here.
  rt->advance(100);
  app->utility = std::make_shared<Utility>(*app);
  // The new toolbox's jingle must also outlive whatever the old one left behind, hence the second
  // wait before the check.
  app->utility->playJingle();
  rt->advance(100);
  EXPECT_TRUE(app->audio->isActive(app->utility->jingleChannel()));
}

TEST_F(UtilityTest, VideoSetsTheFeatureAndRestartsTheJingleAtItsEnd) {
  boot();
  std::function<void()> finish;
  std::string played;
  app->utility->videoPlayer = [&](const std::string& path, std::function<void()> onEnd) {
    played = path;
    finish = std::move(onEnd);
  };
  int done = 0;
  // The flag starts as false, so finding it true after the end shows that the jingle was started
  // again.
  app->mainSoundPlayed = false;
  app->utility->playthevideo([&] { ++done; });
  EXPECT_EQ(app->currFeature, "Avatar_Video");
  EXPECT_TRUE(app->utility->IsAvatarPlaying());
  EXPECT_EQ(fs::path(played).filename(), "3avatar.mp4");
  EXPECT_EQ(done, 0);
  ASSERT_TRUE(finish);
  finish();
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(app->utility->IsAvatarPlaying());
  EXPECT_TRUE(app->mainSoundPlayed);
  EXPECT_TRUE(app->audio->isActive(app->utility->jingleChannel()));
}

TEST_F(UtilityTest, MissingVideoEndsWithItsCompletion) {
  boot();
  int done = 0;
  // No player is set here. The completion must still run, exactly once, or a scene waiting for the
  // video would never go on.
  app->utility->playthevideo([&] { ++done; });
  rt->advance(100);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(printedLine("could not be played"));
}

TEST_F(UtilityTest, StopwatchNeverGivesLessThanOne) {
  boot();
  int64_t now = 1000;
  // The clock reads a local variable, so time passes only where the test adds to now.
  app->utility->wallClock = [&] { return now; };
  app->utility->StartTimeCapture();
  // Start and stop read the same time; the difference of 0 is raised to 1.
  EXPECT_EQ(app->utility->StopTimeCapture(), 1);
  app->utility->StartTimeCapture();
  now += 42;
  EXPECT_EQ(app->utility->StopTimeCapture(), 42);
  // Without a start: the whole clock.
  EXPECT_EQ(app->utility->StopTimeCapture(), now);
  app->utility->StartTotalTimeCapture();
  now += 5;
  app->utility->PauseTotalTimeCapture();
  app->utility->StartTotalTimeCapture();
  now += 3;
  // The pause keeps the first 5, the second start adds to it rather than clearing it, and the 3
  // that follow make 8.
  EXPECT_EQ(app->utility->StopTotalTimeCapture(), 8);
}

TEST_F(UtilityTest, SceneNameMemories) {
  boot();
  auto& u = *app->utility;
  EXPECT_EQ(u.GetPrevScene(), "");
  u.SetPrevScene("dashboard");
  EXPECT_EQ(u.GetPrevScene(), "dashboard");
  EXPECT_EQ(u.getSelectedMC(), std::nullopt);
  EXPECT_EQ(u.setSelectedMC(1), std::nullopt);
  EXPECT_EQ(u.getSelectedMC(), 1);
  // The return value differs between the first choice and a later one: no value while nothing was
  // held, true now that 1 is replaced by 4.
  EXPECT_EQ(u.setSelectedMC(4), true);
  EXPECT_EQ(u.getSelectedMC(), 4);
  // The file already holds a word after the boot, so the check at the end proves that it is
  // overwritten.
  ASSERT_EQ(doc("cancelTxt.txt"), "empty");
  EXPECT_TRUE(u.setIapCancelTxt("outline"));
  EXPECT_EQ(doc("cancelTxt.txt"), "outline");
}

TEST_F(UtilityTest, TrackingHooksPrintOnly) {
  boot();
  app->utility->featureCount("Word spell_tap_total");
  EXPECT_TRUE(printedLine("feature count====Word spell_tap_total"));
  app->utility->startTimeForFeature("Read Myself_Shot10_start time");
  EXPECT_TRUE(printedLine("feature start time is====Read Myself_Shot10_start time "));
  app->utility->LogShotEvent(nullptr, app->currFeature, 3, 12);
  EXPECT_TRUE(app->utility->HasInternetConnection());
  EXPECT_EQ(app->utility->GetCompletedOutlines(), std::nullopt);
}

TEST_F(UtilityTest, NetworkTestAsksTheConfiguredHostOnPort80) {
  boot();
  std::vector<std::pair<std::string, int>> asked;
  bool reachable = true;
  app->net->fakeConnection = [&](const std::string& host, int port) {
    asked.emplace_back(host, port);
    return reachable;
  };
  app->settings.connectionTestHost = "example.org";
  EXPECT_TRUE(app->utility->testNetworkConnection());
  reachable = false;
  EXPECT_FALSE(app->utility->testNetworkConnection());
  // Two tests lead to two questions, so an earlier answer is not reused.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], (std::pair<std::string, int>{"example.org", 80}));
  // No host set and no fake: offline, and it says why.
  app->net->fakeConnection = nullptr;
  app->settings.connectionTestHost.clear();
  EXPECT_FALSE(app->utility->testNetworkConnection());
  EXPECT_TRUE(printedLine("no host is set"));
}

TEST_F(UtilityTest, FlagFunTogglesUpAndDown) {
  boot();
  auto flag = app->display().newRect(0, 100, 10, 10);
  platform::TweenPtr up, down;
  EXPECT_TRUE(app->utility->flag_fun(flag, 50, "audio/cowbell.ogg", "audio/cowbell.ogg", up, down));
  rt->advance(150);
  EXPECT_DOUBLE_EQ(flag->y, 50);
  EXPECT_TRUE(flag->user.get<bool>("isUp"));
  // The second call finds isUp set on the flag itself and takes the other branch. It ends at 30
  // and not at the starting 100, and the flag is cleared.
  app->utility->flag_fun(flag, 50, "audio/cowbell.ogg", "audio/cowbell.ogg", up, down);
  rt->advance(550);
  EXPECT_DOUBLE_EQ(flag->y, 30);
  EXPECT_FALSE(flag->user.get<bool>("isUp"));
}

TEST_F(UtilityTest, SmallHelpers) {
  boot();
  auto& u = *app->utility;
  EXPECT_EQ(u.IMAGE_Path("art/x.png"), "art/x.png");
  EXPECT_TRUE(printedLine("display image with utility"));
  app->files().saveFile("appInfoScreen.txt", "3");
  // The stored story number 3 becomes the folder "story3/". With true as second argument the name
  // is left as it is.
  EXPECT_EQ(u.UAUDIO("voice.ogg"), "story3/voice.ogg");
  EXPECT_EQ(u.UAUDIO("voice.ogg", true), "voice.ogg");
  EXPECT_EQ(u.JsonRead("data/mygallerywords.txt"), "sun,bed,bus\n");
  EXPECT_EQ(u.JsonRead("data/nothing.txt"), std::nullopt);
  EXPECT_TRUE(u.callReturn());
  // Without an argument the name is "story1", even though the state file holds 3 at this point.
  u.setStoryName();
  EXPECT_EQ(u.storyName(), "story1");
  u.setStoryName("story");
  EXPECT_EQ(u.storyName(), "story");
}

}  // namespace
}  // namespace dawnling::testing
