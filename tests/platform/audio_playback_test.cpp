// Playback on the runtime clock: completion at the decoded length (with the clock at the exact end), pauses
// shifting it, stops delivering it once, a second sound on a channel replacing the first, loops, chains that do
// not drift, channel allocation, volumes reaching the mixer, dispose, and the fall-back to the dummy driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/audio.hpp"
#include "tests/platform/audio_support.hpp"

namespace platform {
namespace {

// Plays short generated tones on the virtual clock and checks which completions arrive, in what
// order and at what time. Most tests pass options from record(), whose callback appends the
// channel, the completed flag and the clock's time to the list named done; the test then steps or
// advances the runtime and compares that list with end times worked out from the start time and
// the sound's length. Callbacks run while the runtime is stepped, so nothing appears in the list
// straight after play() or stop().
PlayOptions on(int channel) {
  PlayOptions o;
  o.channel = channel;
  return o;
}

struct Done {
  int channel;
  bool completed;
  double at;
};

struct AudioPlaybackTest : testing::VirtualRuntime {
  Audio audio{rt};
  std::vector<Done> done;

  // The length is rounded to whole frames, so it can differ slightly from ms: 16 ms is 705.6
  // frames, becomes 706 and lasts about 16.009 ms. Tests with such lengths therefore take the end
  // from durationMs() and not from the number they asked for.
  SoundPtr tone(double ms) {
    std::vector<int16_t> pcm(size_t(std::lround(ms * 44.1)) * 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(8000 * std::sin(i * 0.03));
    return audio.fromSamples(pcm.data(), pcm.size() / 2, 2, 44100, "tone");
  }
  // Channel 0 asks for a free channel; the number actually used is what play() returns.
  PlayOptions record(int channel = 0, int loops = 0) {
    PlayOptions o;
    o.channel = channel;
    o.loops = loops;
    o.onComplete = [this](int ch, bool completed) { done.push_back({ch, completed, rt.now()}); };
    return o;
  }
};

TEST_F(AudioPlaybackTest, CompletesAtTheDecodedLengthWithTheClockAtTheEnd) {
  // At 60 frames a second, 500, 250 and 1000 / 3 ms end on a frame edge (after 30, 15 and 20
  // steps), while 16 ms ends inside the first frame. The loop below stops one step short of the
  // end, and its 1e-6 keeps rounding from adding a step in the edge cases.
  for (double ms : {500.0, 250.0, 16.0, 1000.0 / 3}) {
    SCOPED_TRACE(ms);
    done.clear();
    const double start = rt.now();
    SoundPtr s = tone(ms);
    const int ch = audio.play(s, record());
    ASSERT_GE(ch, 1);
    EXPECT_TRUE(audio.isActive(ch));
    while (rt.now() + 1000.0 / 60 + 1e-6 < start + audio.durationMs(s)) rt.step();
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(audio.isActive(ch));
    rt.step();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].channel, ch);
    EXPECT_TRUE(done[0].completed);
    // Inside the callback the clock reads the sound's own end, even when the step runs on past it:
    // about 16.009 ms for the shortest tone, not 16.667.
    EXPECT_NEAR(done[0].at, start + audio.durationMs(s), 1e-6);
    EXPECT_FALSE(audio.isActive(ch));
    EXPECT_EQ(audio.elapsedMs(ch), 0);
  }
}

TEST_F(AudioPlaybackTest, APauseShiftsTheEnd) {
  struct Case {
    double pauseAt, pauseFor;
  };
  // A pause in the middle, one before anything was heard, and one 10 ms before the end that lasts
  // longer than the whole sound.
  for (Case k : {Case{100, 300}, Case{0, 50}, Case{490, 1000}}) {
    SCOPED_TRACE(k.pauseAt);
    done.clear();
    const double start = rt.now();
    const int ch = audio.play(tone(500), record());
    rt.advance(k.pauseAt);
    audio.pause(ch);
    EXPECT_TRUE(audio.isPaused(ch));
    const double heard = audio.elapsedMs(ch);
    rt.advance(k.pauseFor);
    EXPECT_TRUE(done.empty());
    EXPECT_DOUBLE_EQ(audio.elapsedMs(ch), heard);
    audio.resume(ch);
    EXPECT_FALSE(audio.isPaused(ch));
    // Measured from the clock's present time: with a pause at 100 for 300 ms it stands at 400, so
    // this advances 420 and passes the end at 800 by 20 ms, a little more than one frame.
    rt.advance(start + 500 + k.pauseFor - rt.now() + 20);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].completed);
    EXPECT_NEAR(done[0].at, start + 500 + k.pauseFor, 1e-6);
  }
}

TEST_F(AudioPlaybackTest, PauseAndResumeAllLeaveIdleChannelsAlone) {
  const int a = audio.play(tone(300), record());
  const int b = audio.play(tone(300), record());
  // Channel 0 addresses the playing channels together. The next channel up was idle and must not
  // be reported as paused afterwards.
  audio.pause(0);
  EXPECT_TRUE(audio.isPaused(a));
  EXPECT_TRUE(audio.isPaused(b));
  EXPECT_FALSE(audio.isPaused(b + 1));
  EXPECT_FALSE(audio.isActive(b + 1));
  rt.advance(1000);
  EXPECT_TRUE(done.empty());
  audio.resume(0);
  rt.advance(320);
  EXPECT_EQ(done.size(), 2u);
}

TEST_F(AudioPlaybackTest, StopDeliversItsCompletionOnceAtTheNextStep) {
  const int ch = audio.play(tone(500), record());
  rt.advance(100);
  audio.stop(ch);
  EXPECT_FALSE(audio.isActive(ch));
  EXPECT_TRUE(done.empty());  // delivered on the event thread's Timers step, not inside stop()
  rt.step();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_FALSE(done[0].completed);
  EXPECT_EQ(done[0].channel, ch);
  audio.stop(ch);  // idle now
  rt.advance(1000);
  EXPECT_EQ(done.size(), 1u);

  done.clear();
  const int x = audio.play(tone(500), record());
  const int y = audio.play(tone(500), record());
  audio.stopAll();
  rt.step();
  ASSERT_EQ(done.size(), 2u);
  // Comparing the sum of the channel numbers leaves the order of the two completions open.
  EXPECT_EQ(done[0].channel + done[1].channel, x + y);
  EXPECT_FALSE(done[0].completed || done[1].completed);
}

TEST_F(AudioPlaybackTest, ASecondSoundOnAChannelReplacesTheFirst) {
  const double start = rt.now();
  EXPECT_EQ(audio.play(tone(500), record(7)), 7);
  rt.advance(200);
  EXPECT_EQ(audio.play(tone(400), record(7)), 7);
  rt.step();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_FALSE(done[0].completed);  // the first one was stopped
  // The second sound began at 200 and lasts 400 ms, so it ends at 600. This goes to 595, past the
  // first one's former end at 500, where a leftover timer would add a completion.
  rt.advance(start + 600 - rt.now() - 5);
  EXPECT_TRUE(audio.isActive(7));  // the first one's end passed without a word
  EXPECT_EQ(done.size(), 1u);
  rt.advance(20);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_TRUE(done[1].completed);
  EXPECT_NEAR(done[1].at, start + 600, 1e-6);
}

TEST_F(AudioPlaybackTest, Loops) {
  struct Case {
    int loops;
    double endsAt;
  };
  // The loop count is the number of repeats after the first play, so 4 means five plays of 100 ms.
  // A count of -1, used below, repeats until stopped.
  for (Case k : {Case{0, 100}, Case{1, 200}, Case{4, 500}}) {
    SCOPED_TRACE(k.loops);
    done.clear();
    const double start = rt.now();
    audio.play(tone(100), record(0, k.loops));
    rt.advance(k.endsAt + 20);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].completed);
    EXPECT_NEAR(done[0].at - start, k.endsAt, 1e-6);
  }
  done.clear();
  const int ch = audio.play(tone(100), record(0, -1));
  rt.advance(5000);
  EXPECT_TRUE(done.empty());
  EXPECT_TRUE(audio.isActive(ch));
  // Elapsed time runs on across the repeats and does not start again at each one.
  EXPECT_NEAR(audio.elapsedMs(ch), 5000, 1e-6);
  audio.stop(ch);
  rt.step();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_FALSE(done[0].completed);
}

TEST_F(AudioPlaybackTest, ASoundStartedFromACompletionFollowsWithoutDrift) {
  SoundPtr s = tone(100);
  const double start = rt.now();
  int plays = 0;
  // A named std::function, so that the lambda can pass itself to the next play. It is captured by
  // reference and has to stay alive while the clock advances.
  std::function<void(int, bool)> next = [&](int, bool completed) {
    done.push_back({0, completed, rt.now()});
    if (++plays < 10) audio.play(s, {.onComplete = next});
  };
  audio.play(s, {.onComplete = next});
  rt.advance(1100);
  ASSERT_EQ(done.size(), 10u);
  // Each play starts inside the previous completion, when the clock stands at that exact end, so
  // play i ends at 100 * (i + 1) and the tenth at 1000.
  for (size_t i = 0; i < done.size(); ++i) EXPECT_NEAR(done[i].at - start, 100.0 * (i + 1), 1e-6) << i;
}

TEST_F(AudioPlaybackTest, EndsWithinOneFrameComeInTheOrderOfTheirEndTimes) {
  // Channel numbers do not follow the end times. A sound started from a completion begins at that end, on a
  // channel below the ones still to end, and is told within the same frame if it ends in it; one that ends
  // past the frame waits for its own. Equal ends go lowest channel first; a paused sound does not end.
  struct Play {
    int channel;
    double ms;
    int next;  // the index of the play started from this one's completion; -1: none
  };
  // Ends in ms, with chained plays added to their starter: channel 5 at 3, channel 3 at 3 + 4 = 7,
  // channel 9 at 9, channels 7 and 12 at 11, channel 2 at 13, channel 4 at 13 + 10 = 23, channel 1
  // at 40.
  const Play plays[] = {{9, 9, -1}, {7, 11, -1}, {12, 11, -1}, {1, 40, -1},
                        {5, 3, 6},  {2, 13, 7},  {3, 4, -1},   {4, 10, -1}};
  const size_t firstPlays = 6;  // the others start from completions
  rt.step();
  const double start = rt.now();
  std::vector<SoundPtr> sounds;
  std::vector<Done> want;
  for (const Play& p : plays) sounds.push_back(tone(p.ms));
  std::vector<double> ends(std::size(plays), start);
  for (size_t i = 0; i < std::size(plays); ++i) {
    ends[i] += audio.durationMs(sounds[i]);
    // A chained play begins where its starter ends. This works in one pass because a follower's
    // index is higher than its starter's, so its own length is added later in the loop.
    if (plays[i].next >= 0) ends[size_t(plays[i].next)] = ends[i];
  }
  for (size_t i = 0; i < std::size(plays); ++i) want.push_back({plays[i].channel, true, ends[i]});
  std::function<void(size_t)> play = [&](size_t i) {
    PlayOptions o = record(plays[i].channel);
    if (plays[i].next >= 0)
      o.onComplete = [this, &play, i, &plays](int ch, bool completed) {
        done.push_back({ch, completed, rt.now()});
        play(size_t(plays[i].next));
      };
    EXPECT_EQ(audio.play(sounds[i], std::move(o)), plays[i].channel);
  };
  for (size_t i = 0; i < firstPlays; ++i) play(i);
  // Its 5 ms would end within the first frame, so a completion here would show up as one too many.
  const int paused = audio.play(tone(5), record(30));
  audio.pause(paused);
  // The sort must be stable: channels 7 and 12 end together and keep the table's order, which
  // lists the lower channel first.
  std::stable_sort(want.begin(), want.end(), [](const Done& a, const Done& b) { return a.at < b.at; });
  ASSERT_LT(want[5].at, start + 1000.0 / 60);  // six end within the first frame
  ASSERT_GT(want[6].at, start + 1000.0 / 60);

  // Three frames make 50 ms, enough for the last end at 40.
  for (int frame = 0; frame < 3; ++frame) rt.step();
  ASSERT_EQ(done.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(done[i].channel, want[i].channel);
    EXPECT_TRUE(done[i].completed);
    EXPECT_NEAR(done[i].at, want[i].at, 1e-6);
  }
  EXPECT_TRUE(audio.isPaused(paused));
}

TEST_F(AudioPlaybackTest, ChannelsAreTakenInOrderUntilNoneIsFree) {
  SoundPtr s = tone(1000);
  for (int i = 1; i <= Audio::kChannels; ++i) EXPECT_EQ(audio.play(s), i);
  EXPECT_EQ(audio.findFreeChannel(), 0);
  EXPECT_EQ(audio.play(s), 0);
  // A named channel need not be free, since a new sound replaces the old one, so the 0 here comes
  // from the number being out of range and not from the channels being full.
  EXPECT_EQ(audio.play(s, on(33)), 0);
  EXPECT_EQ(audio.play(s, on(-1)), 0);
  audio.stop(5);
  EXPECT_EQ(audio.findFreeChannel(), 5);
  EXPECT_EQ(audio.play(s), 5);
  EXPECT_FALSE(audio.isActive(0));
  EXPECT_FALSE(audio.isActive(33));
}

TEST_F(AudioPlaybackTest, VolumesAreKeptClampedAndReachTheMixer) {
  audio.setVolume(3, 0.25);
  audio.setVolume(4, 7);
  audio.setVolume(5, -1);
  audio.setVolume(0, 0.5);
  EXPECT_DOUBLE_EQ(audio.volume(3), 0.25);
  EXPECT_DOUBLE_EQ(audio.volume(4), 1);
  EXPECT_DOUBLE_EQ(audio.volume(5), 0);
  EXPECT_DOUBLE_EQ(audio.volume(0), 0.5);
  EXPECT_DOUBLE_EQ(audio.volume(6), 1);  // untouched channels play at full volume
  // A channel keeps its volume from one sound to the next.
  audio.play(tone(100), on(3));
  rt.advance(200);
  audio.play(tone(100), on(3));
  EXPECT_DOUBLE_EQ(audio.volume(3), 0.25);
  ASSERT_TRUE(audio.deviceOpen());
  // SDL_mixer counts channels from 0 and volumes up to 128, and -1 asks without changing: 0.25
  // gives 32, and the overall 0.5 gives 64.
  EXPECT_EQ(Mix_Volume(3 - 1, -1), 32);
  EXPECT_EQ(Mix_Volume(5 - 1, -1), 0);
  EXPECT_EQ(Mix_MasterVolume(-1), 64);
  // The master volume is shared by the whole mixer, so it goes back to full.
  audio.setVolume(0, 1);
}

TEST_F(AudioPlaybackTest, DisposeStopsEveryChannelPlayingTheSound) {
  SoundPtr s = tone(500), t = tone(500);
  const int a = audio.play(s, record());
  const int b = audio.play(s, record());
  const int c = audio.play(t, record());
  // Takes the caller's pointer and leaves it null. The two stopped plays still deliver their
  // completions at the next step, after the sound is gone.
  audio.dispose(s);
  EXPECT_FALSE(s);
  EXPECT_FALSE(audio.isActive(a));
  EXPECT_FALSE(audio.isActive(b));
  EXPECT_TRUE(audio.isActive(c));
  rt.step();
  ASSERT_EQ(done.size(), 2u);
  EXPECT_FALSE(done[0].completed || done[1].completed);
  SoundPtr none;
  audio.dispose(none);  // harmless
}

TEST_F(AudioPlaybackTest, AThrowingCompletionIsReportedAndTheOthersStillArrive) {
  // Both tones end together and the lower channel goes first, so the throw happens before the
  // recorded completion is due.
  audio.play(tone(100), {.onComplete = [](int, bool) { throw std::runtime_error("boom"); }});
  audio.play(tone(100), record());
  rt.advance(120);
  EXPECT_EQ(done.size(), 1u);
  EXPECT_EQ(linesWith("Handling the unhandled error"), 1);
}

TEST_F(AudioPlaybackTest, WithoutADeviceTheClockStillDecides) {
  // The mixer belongs to the fixture's service, so a second one runs without a device.
  Audio silent(rt);
  EXPECT_FALSE(silent.deviceOpen());
  // The temporary vector is destroyed at the end of this statement, before the sound is played.
  SoundPtr s = silent.fromSamples(std::vector<int16_t>(4410 * 2).data(), 4410, 2, 44100, "quiet");
  bool finished = false;
  double at = 0;
  const double start = rt.now();
  const int ch = silent.play(s, {.onComplete = [&](int, bool c) {
                                   finished = c;
                                   at = rt.now();
                                 }});
  EXPECT_EQ(ch, 1);
  silent.setVolume(ch, 0.5);
  EXPECT_DOUBLE_EQ(silent.volume(ch), 0.5);
  rt.advance(150);
  EXPECT_TRUE(finished);
  EXPECT_NEAR(at - start, 100, 1e-6);
}

TEST(AudioDevice, FallsBackToTheDummyDriverAndSaysSoOnce) {
  std::vector<std::string> lines;
  PrintSink old = setPrintSink([&](const std::string& l) { lines.push_back(l); });
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied at once, because a later setenv may invalidate the pointer getenv returned.
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "no-such-sound-card", 1);
  {
    Runtime rt{RuntimeConfig{}};
    {
      Audio first(rt);
      EXPECT_TRUE(first.deviceOpen());
      EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    }
    // Set again so the second service meets the same bad name, whatever the variable holds after
    // the first. The first is already destroyed, which leaves the mixer free to be opened anew.
    setenv("SDL_AUDIODRIVER", "no-such-sound-card", 1);
    Audio second(rt);
    EXPECT_TRUE(second.deviceOpen());
  }
  int told = 0;
  for (const auto& l : lines) told += l.find("dummy audio driver") != std::string::npos;
  EXPECT_EQ(told, 1);
  setenv("SDL_AUDIODRIVER", saved.empty() ? "dummy" : saved.c_str(), 1);
  // The sink writes into a local vector, so it must be replaced before the test returns. The
  // checks above are EXPECTs, which do not return early and so let this line be reached.
  setPrintSink(old);
}

}  // namespace
}  // namespace platform
