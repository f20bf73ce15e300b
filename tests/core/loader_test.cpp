// The sound registries: loading, playing by name, and which channel a name may stop, pause or unload.
#include <gtest/gtest.h>

#include "core/loader.hpp"
#include "core/loader1.hpp"
#include "platform/audio.hpp"
#include "tests/core/core_fixture.hpp"

namespace dawnling::test {
namespace {

// Checks a pair of sound registries that share one audio device, on a clock that moves only when
// the test advances it. Each test starts with two short sounds in the main registry and one in the
// second, then plays, stops or unloads by name and reads the result from the device's channels.
// The interesting cases come after a sound has ended: its channel is free, another name may take
// it, and the registry still remembers the old number. Console lines gathered by the rig serve as
// a second witness.
class LoaderTest : public ::testing::Test {
 protected:
  CoreRig rig{false};
  std::shared_ptr<Loader> loader, loader1;
  platform::Audio& audio() { return *rig.app->audio; }

  void SetUp() override {
    rig.writeWav("audio/a.wav", 400);
    rig.writeWav("audio/b.wav", 1000);
    rig.writeWav("audio/x.wav", 1000);
    loader = std::make_shared<Loader>(*rig.app, Loader::Kind::Main);
    loader1 = makeLoader1(*rig.app);
    // A fatal failure here keeps gtest from running the test body, so the tests can rely on these
    // names being loaded.
    for (const char* n : {"audio/a.wav", "audio/b.wav"}) ASSERT_TRUE(loader->loadAudio(n));
    ASSERT_TRUE(loader1->loadAudio("audio/x.wav"));
  }
  // Plays `name` on `reg`, lets it end, and returns the channel it used.
  int playToEnd(Loader& reg, const std::string& name) {
    // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions that
    // return void.
    EXPECT_TRUE(reg.playAudio(name));
    // Taken while the sound still plays, so the check after its end asks about the very channel it
    // used.
    int ch = reg.channelOf(name);
    // The extra 50 ms carry the clock past the end: 450 ms in all for the 400 ms sound.
    rig.advance(reg.getAudioDuration(name) + 50);
    EXPECT_FALSE(audio().isActive(ch));
    return ch;
  }
};

TEST_F(LoaderTest, LoadingByName) {
  EXPECT_TRUE(loader->audioExists("audio/a.wav"));
  EXPECT_NEAR(loader->getAudioDuration("audio/a.wav"), 400, 2);
  EXPECT_TRUE(loader->loadAudio("audio/a.wav")) << "a second load keeps the first sound";
  EXPECT_FALSE(loader->loadAudio("audio/missing.wav"));
  EXPECT_FALSE(loader->audioExists("audio/missing.wav"));
  EXPECT_FALSE(loader->loadAudio("../res/audio/a.wav")) << "a name may not leave its folder";
  EXPECT_EQ(loader->getAudioDuration("audio/missing.wav"), 0);

  rig.writeWav("mine.wav", 200, rig.root + "/other");
  EXPECT_TRUE(loader->loadAudio("mine.wav", rig.root + "/other")) << "loader takes the folder it is given";
  // Only mine.wav was written to the other folder, so this load can succeed only from the resource
  // folder, and the next one must fail.
  EXPECT_TRUE(loader1->loadAudio("audio/a.wav", rig.root + "/other")) << "loader1 always reads the resource folder";
  EXPECT_FALSE(loader1->loadAudio("mine.wav", rig.root + "/other"));
}

TEST_F(LoaderTest, PlayingAndStopping) {
  // Playing an unknown name still returns true; the sign that nothing was played is channel 0, so
  // callers cannot use the return value to detect a missing sound.
  EXPECT_TRUE(loader->playAudio("audio/notloaded.wav"));
  EXPECT_EQ(loader->channelOf("audio/notloaded.wav"), 0);

  // Leaves a low level on channel 1 first. If the play below is given that channel, the expected
  // volume of 1 shows that playing resets what an earlier user left.
  audio().setVolume(1, 0.3);
  ASSERT_TRUE(loader->playAudio("audio/b.wav"));
  const int ch = loader->channelOf("audio/b.wav");
  ASSERT_GT(ch, 0);
  EXPECT_EQ(loader->ownerOf(ch), "audio/b.wav");
  EXPECT_TRUE(audio().isActive(ch));
  EXPECT_DOUBLE_EQ(audio().volume(ch), 1);
  loader->setVolume(0.4, "audio/b.wav");
  EXPECT_DOUBLE_EQ(audio().volume(ch), 0.4);

  loader->pauseAudio("audio/b.wav");
  EXPECT_TRUE(audio().isPaused(ch));
  loader->resumeAudio("audio/b.wav");
  EXPECT_FALSE(audio().isPaused(ch));

  // Forgets the lines printed so far, so the checks below see only what the two stops print.
  rig.lines.clear();
  loader->stopAudio("audio/a.wav");  // never played: nothing
  EXPECT_TRUE(audio().isActive(ch));
  EXPECT_TRUE(rig.printed("stopAudio _ outsidee" + std::string(24, '-')));
  loader->stopAudio("audio/b.wav");
  rig.advance(20);
  EXPECT_FALSE(audio().isActive(ch));
  EXPECT_TRUE(rig.printed("tabaudio with " + std::to_string(ch)));
}

TEST_F(LoaderTest, StopLeavesAChannelThatAnotherNameTookButUnloadStopsIt) {
  const int ch = playToEnd(*loader, "audio/a.wav");
  ASSERT_TRUE(loader->playAudio("audio/b.wav"));
  ASSERT_EQ(loader->channelOf("audio/b.wav"), ch) << "the freed channel is reused";
  loader->stopAudio("audio/a.wav");
  rig.advance(20);
  EXPECT_TRUE(audio().isActive(ch));
  EXPECT_TRUE(loader->unloadAudio("audio/a.wav"));
  rig.advance(20);
  EXPECT_FALSE(audio().isActive(ch));
  EXPECT_FALSE(loader->audioExists("audio/a.wav"));
  EXPECT_TRUE(loader->unloadAudio("audio/a.wav")) << "a name that is not loaded is ignored";
}

// The same reuse across registries: the channel passes from loader to loader1, and a stop through
// loader must notice that the new owner is not its own sound.
TEST_F(LoaderTest, StopLeavesAChannelThatTheOtherRegistryTook) {
  const int ch = playToEnd(*loader, "audio/a.wav");
  ASSERT_TRUE(loader1->playAudio("audio/x.wav"));
  ASSERT_EQ(loader1->channelOf("audio/x.wav"), ch);
  loader->stopAudio("audio/a.wav");
  rig.advance(20);
  EXPECT_TRUE(audio().isActive(ch));
}

// Unlike stopAudio, the pause of everything does not spare a channel that has changed hands.
// Nothing of loader's is playing here, yet its pause and resume reach x.wav, which loader1 started
// on a.wav's old channel.
TEST_F(LoaderTest, PauseAllStillAddressesAnEndedNamesOldChannel) {
  const int ch = playToEnd(*loader, "audio/a.wav");
  ASSERT_TRUE(loader1->playAudio("audio/x.wav"));
  ASSERT_EQ(loader1->channelOf("audio/x.wav"), ch);
  loader->pauseAllAudio();
  EXPECT_TRUE(audio().isPaused(ch));
  loader->resumeAllAudio();
  EXPECT_FALSE(audio().isPaused(ch));
}

TEST_F(LoaderTest, TheTwoRegistriesUnloadOnlyTheirOwn) {
  // Loads x.wav into both registries, so that emptying one can be seen to leave the other's entry
  // of the same name.
  ASSERT_TRUE(loader->loadAudio("audio/x.wav"));
  rig.lines.clear();
  loader->unloadAllAudio();
  EXPECT_FALSE(loader->audioExists("audio/a.wav"));
  EXPECT_FALSE(loader->audioExists("audio/x.wav"));
  EXPECT_TRUE(loader1->audioExists("audio/x.wav"));
  int dashes = 0;
  // The comparison adds 1 for a match and 0 otherwise. Three sounds are loaded, a, b and x, so
  // three dashed lines are expected.
  for (const auto& l : rig.lines) dashes += l == "unloadAllAudio" + std::string(41, '-');
  EXPECT_EQ(dashes, 3);

  ASSERT_TRUE(loader->loadAudio("audio/a.wav"));
  rig.lines.clear();
  loader1->unloadAllAudio();
  EXPECT_FALSE(loader1->audioExists("audio/x.wav"));
  EXPECT_TRUE(loader->audioExists("audio/a.wav"));
  EXPECT_TRUE(rig.lines.empty()) << "loader1 prints nothing";
}

TEST_F(LoaderTest, StopAndPlayRestartsAfter33ms) {
  ASSERT_TRUE(loader->playAudio("audio/b.wav"));
  const int ch = loader->channelOf("audio/b.wav");
  rig.advance(300);
  loader->stopAndPlay("audio/b.wav");
  rig.advance(20);
  EXPECT_FALSE(audio().isActive(ch));
  rig.advance(30);
  // Asked again and not taken from ch, since the restart may be given a different channel.
  EXPECT_GT(loader->channelOf("audio/b.wav"), 0);
  EXPECT_TRUE(audio().isActive(loader->channelOf("audio/b.wav")));
  // 50 ms after the call the restarted sound has run for about 50 - 33 = 17 ms; without a restart
  // it would be near 350.
  EXPECT_LT(audio().elapsedMs(loader->channelOf("audio/b.wav")), 30);

  // The unload falls inside the 33 ms wait, so the delayed play has to look the name up again when
  // it comes due.
  loader->stopAndPlay("audio/a.wav");
  loader->unloadAudio("audio/a.wav");
  rig.advance(50);  // the play 33 ms later finds nothing loaded and plays nothing
  EXPECT_EQ(loader->channelOf("audio/a.wav"), 0);
}

TEST_F(LoaderTest, DebugLinesOnlyWhileDebugIsOn) {
  rig.lines.clear();
  loader->loadAudio("audio/a.wav");
  EXPECT_FALSE(rig.printed("Loader DEBUG"));
  loader->debug = true;
  // Loading a name already present prints two lines, the attempt and then the notice that it is
  // loaded, which is why both are expected below.
  loader->loadAudio("audio/a.wav");
  loader->playAudio("audio/none.wav");
  EXPECT_TRUE(rig.printed("Loader DEBUG: loadAudio - Loading Audio 'audio/a.wav'."));
  EXPECT_TRUE(rig.printed("Loader DEBUG: loadAudio - Audio 'audio/a.wav' is already loaded."));
  EXPECT_TRUE(rig.printed(
      "Loader DEBUG: playAudio - Audio 'audio/none.wav' was not loaded by loader.loadAudio() or not loaded at all."));
  loader->garbageCollect();
  EXPECT_TRUE(rig.printed("Loader DEBUG: garbageCollect - Cleaning memory: "));
  loader->setGarbageDelay(450);
  EXPECT_EQ(loader->getGarbageDelay(), 450);
}

}  // namespace
}  // namespace dawnling::test
