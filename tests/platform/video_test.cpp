// Video playback on the virtual clock, with clips made by the ffmpeg command: pictures change and complete at
// the clip's length; the picture on screen keeps within 50 ms of the sound, also when the sound starts late;
// pause, system suspend and the tap controls; damaged or missing files end with an error completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/display.hpp"
#include "platform/video.hpp"
#include "tests/platform/audio_support.hpp"

namespace platform {
namespace {

struct Clips {
  testing::TempDir dir;
  bool ok = false;
  std::string plain, sync, late, longer;

  static bool ffmpeg(const std::string& args) {
    const std::string cmd = "ffmpeg -hide_banner -loglevel error -y " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }
  Clips() {
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) return;
    const std::string enc = " -c:v libx264 -pix_fmt yuv420p -c:a aac ";
    // Black until 0.5 s, then white; silent until 0.5 s, then a tone.
    const std::string flash =
        "-f lavfi -i \"color=c=black:s=160x120:r=25:d=1,"
        "drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='gte(t,0.5)'\" ";
    plain = dir.file("plain.mp4");
    sync = dir.file("sync.mp4");
    late = dir.file("late.mp4");
    longer = dir.file("longer.mp4");
    ok = ffmpeg("-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=frequency=440 -t 1" + enc + plain) &&
         ffmpeg(flash + "-f lavfi -i \"aevalsrc=exprs='if(gte(t,0.5),0.5*sin(2*PI*440*t),0)':s=44100:d=1\"" +
                enc + sync) &&
         // The sound track starts 0.3 s into the clip; its tone still begins at 0.5 s of the clip.
         ffmpeg(flash + "-itsoffset 0.3 -f lavfi -i \"aevalsrc=exprs='if(gte(t,0.2),0.5*sin(2*PI*440*t),0)'"
                        ":s=44100:d=0.7\"" + enc + late) &&
         ffmpeg("-f lavfi -i testsrc=size=64x48:rate=10 -f lavfi -i sine=frequency=300 -t 6" + enc + longer);
  }
};

Clips& clips() {
  static Clips c;
  return c;
}

double meanLevel(const PixelsPtr& px) {
  if (!px || px->argb.empty()) return -1;
  double sum = 0;
  for (uint32_t p : px->argb) sum += ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
  return sum / (3.0 * px->argb.size());
}

struct VideoTest : testing::VirtualRuntime {
  Audio audio{rt};
  std::unique_ptr<VideoPlayer> player = std::make_unique<VideoPlayer>(rt, audio);
  int completions = 0;
  bool completed = false;
  std::string error;
  double endedAt = -1;

  void SetUp() override {
    VirtualRuntime::SetUp();
    if (!clips().ok) GTEST_SKIP() << "the ffmpeg command is not available";
  }
  VideoOptions options() {
    VideoOptions o;
    o.onComplete = [this](bool c, const std::string& e) {
      ++completions;
      completed = c;
      error = e;
      endedAt = rt.now();
    };
    return o;
  }
  // Runs frames until the completion (or the limit), calling each after every frame.
  void runUntilDone(double limitMs, const std::function<void()>& each = {}) {
    const double until = rt.now() + limitMs;
    while (completions == 0 && rt.now() < until) {
      rt.step();
      if (each && completions == 0) each();
    }
  }
  void tap(double x, double y) {
    for (Phase phase : {Phase::began, Phase::ended}) testing::sendTouch(rt, x, y, phase);
  }
};

TEST_F(VideoTest, ShowsChangingPicturesAndCompletesAtTheClipsLength) {
  const double start = rt.now();
  ASSERT_TRUE(player->play(clips().plain, options()));
  EXPECT_TRUE(player->isPlaying());
  std::vector<double> levels;
  uint64_t lastId = 0;
  int changes = 0;
  runUntilDone(3000, [&] {
    auto pic = player->picture();
    if (!pic || !pic->pixels) return;
    if (pic->pixels->id != lastId) {
      ++changes;
      lastId = pic->pixels->id;
      levels.push_back(meanLevel(pic->pixels));
    }
    ASSERT_TRUE(player->view());
    EXPECT_EQ(player->view()->parent().get(), &rt.display().overlay());
    // 160x120 fitted to 1280x720 keeps its shape.
    EXPECT_NEAR(pic->width(), 960, 1e-9);
    EXPECT_NEAR(pic->height(), 720, 1e-9);
  });
  ASSERT_EQ(completions, 1);
  EXPECT_TRUE(completed);
  EXPECT_EQ(error, "");
  EXPECT_NEAR(endedAt - start, 1000, 60);
  EXPECT_NEAR(player->durationMs(), 1000, 60);
  EXPECT_GE(changes, 24);
  EXPECT_EQ(player->framesShown(), changes);
  // The test picture moves: consecutive pictures differ.
  int differing = 0;
  for (size_t i = 1; i < levels.size(); ++i) differing += levels[i] != levels[i - 1];
  EXPECT_GE(differing, 20);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->view());
  EXPECT_EQ(rt.display().overlay().numChildren(), 0u);
  EXPECT_EQ(audio.findFreeChannel(), 1);
}

// A channel keeps the volume its last sound was given (a game's music, a fading knock): the film's sound that comes
// next on it is at full volume.
TEST_F(VideoTest, TheSoundIsAtFullVolumeOnAChannelLeftLowered) {
  audio.setVolume(1, 0.2);
  ASSERT_TRUE(player->play(clips().plain, options()));
  for (int i = 0; i < 120 && !audio.isActive(1); ++i) rt.step();
  ASSERT_TRUE(audio.isActive(1)) << "the sound plays on the first free channel";
  EXPECT_DOUBLE_EQ(audio.volume(1), 1);
}

TEST_F(VideoTest, ThePictureOnScreenKeepsWithinFiftyMillisecondsOfTheSound) {
  for (const std::string& clip : {clips().sync, clips().late}) {
    SCOPED_TRACE(clip);
    completions = 0;
    ASSERT_TRUE(player->play(clip, options()));
    double whiteAt = -1;
    int checked = 0;
    runUntilDone(3000, [&] {
      if (!player->started() || player->shownFrameMs() < 0) return;
      const int ch = player->soundChannel();
      if (ch == 0) return;
      const double heard = audio.elapsedMs(ch);
      EXPECT_LE(player->shownFrameMs(), heard + 1e-6);
      // The sound track runs a little past the last picture (1 s), which then stays on screen.
      if (heard > 1000) return;
      EXPECT_NEAR(player->shownFrameMs(), heard, 50);
      ++checked;
      if (whiteAt < 0 && meanLevel(player->picture()->pixels) > 200) whiteAt = heard;
    });
    ASSERT_EQ(completions, 1);
    EXPECT_TRUE(completed) << error;
    EXPECT_GE(checked, 40);
    // Where the tone begins in the decoded sound, against when the white picture was shown.
    auto pcm = Audio::samples(player->sound());
    ASSERT_FALSE(pcm.empty());
    size_t onset = 0;
    while (onset < pcm.size() && std::abs(pcm[onset]) < 3000) ++onset;
    const double onsetMs = (onset / 2) * 1000.0 / Audio::kSampleRate;
    EXPECT_NEAR(onsetMs, 500, 30);
    ASSERT_GE(whiteAt, 0);
    EXPECT_NEAR(whiteAt, onsetMs, 50);
  }
}

TEST_F(VideoTest, PauseHoldsPictureAndSoundAndShiftsTheEnd) {
  const double start = rt.now();
  ASSERT_TRUE(player->play(clips().plain, options()));
  rt.advance(300);
  player->pause();
  EXPECT_TRUE(player->isPaused());
  const double shown = player->shownFrameMs();
  const double pos = player->positionMs();
  const int ch = player->soundChannel();
  ASSERT_NE(ch, 0);
  EXPECT_TRUE(audio.isPaused(ch));
  rt.advance(1000);
  EXPECT_EQ(player->shownFrameMs(), shown);
  EXPECT_EQ(player->positionMs(), pos);
  EXPECT_EQ(completions, 0);
  player->resume();
  EXPECT_FALSE(audio.isPaused(ch));
  runUntilDone(3000);
  ASSERT_EQ(completions, 1);
  EXPECT_TRUE(completed);
  EXPECT_NEAR(endedAt - start, 2000, 60);
}

TEST_F(VideoTest, ASystemSuspendPausesUntilTheResume) {
  auto system = [&](const char* type) {
    Event e;
    e.name = "system";
    e.type = type;
    rt.dispatchEvent(e);
  };
  ASSERT_TRUE(player->play(clips().plain, options()));
  rt.advance(200);
  system("applicationSuspend");
  EXPECT_TRUE(player->isPaused());
  const double pos = player->positionMs();
  rt.advance(500);
  EXPECT_EQ(player->positionMs(), pos);
  system("applicationResume");
  EXPECT_FALSE(player->isPaused());
  // A pause by the user outlasts a suspend and its resume.
  player->pause();
  system("applicationSuspend");
  system("applicationResume");
  EXPECT_TRUE(player->isPaused());
  player->resume();
  runUntilDone(3000);
  EXPECT_TRUE(completed);
}

TEST_F(VideoTest, ATapShowsTheControlsForAFewSecondsAndCloseEndsPlayback) {
  const double W = rt.display().contentWidth(), H = rt.display().contentHeight();
  ASSERT_TRUE(player->play(clips().longer, options()));
  rt.step();
  ASSERT_TRUE(player->started());
  EXPECT_FALSE(player->controlsVisible());
  tap(W / 2, H / 2);
  EXPECT_TRUE(player->controlsVisible());
  rt.advance(VideoPlayer::kControlsMs + 50);
  EXPECT_FALSE(player->controlsVisible());

  auto centre = [&](const char* name) {
    auto o = player->view()->findByName(name);
    EXPECT_TRUE(o) << name;
    Bounds b = o ? o->contentBounds() : Bounds{};
    return Point{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  };
  const Point playPause = centre("videoPlayPause"), close = centre("videoClose");
  tap(playPause.x, playPause.y);  // hidden buttons take no taps: this shows them
  EXPECT_TRUE(player->controlsVisible());
  EXPECT_FALSE(player->isPaused());
  tap(playPause.x, playPause.y);
  EXPECT_TRUE(player->isPaused());
  rt.advance(VideoPlayer::kControlsMs * 2);
  EXPECT_TRUE(player->controlsVisible());  // they stay while paused
  tap(playPause.x, playPause.y);
  EXPECT_FALSE(player->isPaused());
  const int ch = player->soundChannel();
  EXPECT_NE(ch, 0);
  tap(close.x, close.y);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(completed);
  EXPECT_EQ(error, "");
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(rt.display().overlay().numChildren(), 0u);
  EXPECT_FALSE(audio.isActive(ch));
  rt.advance(7000);
  EXPECT_EQ(completions, 1);
}

TEST_F(VideoTest, TheAppCanBeToldItIsSuspendedWhileTheVideoHasTheScreen) {
  std::vector<std::string> order;
  rt.addEventListener("system", [&](Event& e) {
    order.push_back(e.type);
    return false;
  });
  VideoOptions o = options();
  o.suspendApp = true;
  auto inner = o.onComplete;
  o.onComplete = [&](bool c, const std::string& e) {
    order.push_back("complete");
    inner(c, e);
  };
  ASSERT_TRUE(player->play(clips().plain, o));
  runUntilDone(3000);
  EXPECT_EQ(order, (std::vector<std::string>{"applicationSuspend", "applicationResume", "complete"}));
  EXPECT_TRUE(completed);  // its own suspend event did not pause it
}

TEST_F(VideoTest, DamagedOrMissingFilesEndWithAnError) {
  std::string head;
  {
    std::ifstream in(clips().plain, std::ios::binary);
    head.assign(2048, '\0');
    in.read(head.data(), long(head.size()));
  }
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
    return dir.file(name);
  };
  const std::string cases[] = {
      dir.file("missing.mp4"),
      write("garbage.mp4", std::string(20000, '\x5a')),
      write("empty.mp4", ""),
      write("truncated.mp4", head),
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    completions = 0;
    lines.clear();
    player->play(path, options());
    for (int i = 0; i < 5 && completions == 0; ++i) rt.step();
    ASSERT_EQ(completions, 1);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(linesWith(path), 1);
    const auto& missing = rt.display().missingFiles();
    EXPECT_NE(std::find(missing.begin(), missing.end(), path), missing.end());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(rt.display().overlay().numChildren(), 0u);
  }
}

TEST_F(VideoTest, OnePlaybackAtATimeAndThePlayerMayGoAtAnyMoment) {
  ASSERT_TRUE(player->play(clips().plain, options()));
  EXPECT_FALSE(player->play(clips().sync, options()));
  rt.advance(300);
  player.reset();  // while playing: no completion, nothing left behind
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(rt.display().overlay().numChildren(), 0u);
  EXPECT_EQ(audio.findFreeChannel(), 1);
  rt.advance(2000);
  EXPECT_EQ(completions, 0);

  // A completion that destroys the player.
  player = std::make_unique<VideoPlayer>(rt, audio);
  VideoOptions o;
  o.onComplete = [&](bool, const std::string&) {
    ++completions;
    player.reset();
  };
  ASSERT_TRUE(player->play(clips().plain, o));
  rt.advance(2000);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(player);
}

}  // namespace
}  // namespace platform
