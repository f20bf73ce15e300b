// The timer registry `timers` and the tween registry `tm`.
#include <gtest/gtest.h>

#include "core/timerManager.hpp"
#include "core/transitionManager.hpp"
#include "platform/timer.hpp"
#include "tests/core/core_fixture.hpp"

namespace dawnling::test {
namespace {

// Both registries take the rig's app in their initializers, so rig has to stay declared first.
// That order also destroys them before the app they refer to.
class RegistriesTest : public ::testing::Test {
 protected:
  CoreRig rig{false};
  std::shared_ptr<TimerManager> timers = std::make_shared<TimerManager>(*rig.app);
  std::shared_ptr<TransitionManager> tm = TransitionManager::create(*rig.app);
  platform::ObjectPtr box() { return rig.display().newRect(0, 0, 10, 10); }
};

TEST_F(RegistriesTest, TimersCancelAllCancelsWhateverWasAddedAndEmptiesTheList) {
  int fired = 0;
  timers->add(100, [&] { ++fired; });
  timers->add(500, [&] { ++fired; });
  // Three rounds at 50, 100 and 150 ms add 30, and the timer of 100 ms adds 1. The one of 500 ms
  // is still waiting when everything is cancelled.
  timers->add(50, [&](platform::Timer&) { fired += 10; }, 3);
  rig.advance(200);
  EXPECT_EQ(fired, 1 + 30);
  EXPECT_EQ(timers->db.size(), 3u) << "fired timers stay listed";
  timers->cancelAll();
  EXPECT_TRUE(timers->db.empty());
  EXPECT_TRUE(timers->result.empty());
  // Runs well past 500 ms, so the cancelled timer would have shown itself.
  rig.advance(1000);
  EXPECT_EQ(fired, 31);
}

TEST_F(RegistriesTest, TimersPauseAndResumeKeepTheTimeLeft) {
  int fired = 0;
  timers->add(1000, [&] { ++fired; });
  rig.advance(400);
  rig.lines.clear();
  timers->pauseAll();
  EXPECT_TRUE(rig.printed("amount of timers 1"));
  EXPECT_TRUE(rig.printed("result 1 none"));
  // Pausing stores each timer's time left in result: 1000 - 400 = 600. A resumed timer waits for
  // that remainder, not for the full second again.
  ASSERT_TRUE(timers->result[0].has_value());
  EXPECT_NEAR(*timers->result[0], 600, 1);
  rig.advance(2000);
  EXPECT_EQ(fired, 0);
  timers->resumeAll();
  EXPECT_TRUE(rig.printed("resume result "));
  // 590 ms is just short of the remaining 600; the next 20 go past it.
  rig.advance(590);
  EXPECT_EQ(fired, 0);
  rig.advance(20);
  EXPECT_EQ(fired, 1);
}

TEST_F(RegistriesTest, TweenRecordsLiveUntilCompletion) {
  int done = 0;
  auto o = box();
  auto r1 = tm->add(o, TweenTo(300).x(100).onComplete([&](platform::DisplayObject&) { ++done; }));
  auto r2 = tm->add(o, TweenTo(200).y(50));  // no onComplete: still removes its record
  EXPECT_EQ(tm->goingOn, 2);
  // The id is the key the next record will get, so after keys 1 and 2 it is 3.
  EXPECT_EQ(tm->transitionId, 3);
  EXPECT_EQ(tm->db.count(1), 1u);
  EXPECT_EQ(r1->object.lock(), o);
  rig.advance(250);
  EXPECT_EQ(tm->goingOn, 1);
  EXPECT_EQ(tm->db.count(2), 0u);
  rig.advance(100);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tm->goingOn, 0);
  EXPECT_TRUE(tm->db.empty());
  EXPECT_EQ(o->x, 100);
  EXPECT_EQ(o->y, 50);
}

TEST_F(RegistriesTest, TweenCancelAll) {
  EXPECT_FALSE(tm->cancelAll()) << "nothing going on";
  int done = 0;
  auto o = box();
  tm->add(o, TweenTo(300).x(100).onComplete([&](platform::DisplayObject&) { ++done; }));
  tm->add(box(), TweenTo(300).x(100));
  rig.advance(100);
  EXPECT_TRUE(tm->cancelAll());
  EXPECT_EQ(tm->goingOn, 0);
  EXPECT_EQ(tm->transitionId, 1) << "keys restart";
  EXPECT_TRUE(tm->db.empty());
  // Cancelling leaves the object where the tween had brought it and does not call onComplete, so
  // the position must stay unchanged.
  const double stoppedAt = o->x;
  rig.advance(500);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(o->x, stoppedAt);
  EXPECT_EQ(tm->add(o, TweenTo(10).x(1))->timeStarted, rig.rt->now());
  EXPECT_EQ(tm->db.begin()->first, 1);
}

// Keys restart at 1 after a cancelAll, so an old record's removal must not take a newer record that got its key.
TEST_F(RegistriesTest, AnOldRecordsRemovalLeavesTheNewRecordOfItsKeyAlone) {
  auto a = box(), b = box(), c = box();
  int bDone = 0;
  // A's completion is a scene's tidy-up that starts over: everything cancelled, then a new tween (key 1 again).
  tm->add(a, TweenTo(100).x(10).onComplete([&](platform::DisplayObject&) {
    // Runs while a's own record is still being finished. b then gets key 1, the key a had, so the
    // removal that follows a's completion must compare records and not keys.
    tm->cancelAll();
    tm->add(b, TweenTo(200).x(200).onComplete([&](platform::DisplayObject&) { ++bDone; }));
  }));
  rig.advance(150);
  ASSERT_EQ(tm->db.size(), 1u);
  EXPECT_EQ(tm->goingOn, 1);
  // b starts at about 100 ms and needs 200, so 350 ms in total covers it.
  rig.advance(200);
  EXPECT_EQ(bDone, 1) << "the new tween ran to its end";
  EXPECT_EQ(b->x, 200);
  EXPECT_EQ(tm->goingOn, 0);

  // The same through a kept record: its remove() and cancel() act only while it is still in the registry.
  auto old = tm->add(a, TweenTo(500).x(50));
  tm->cancelAll();
  auto fresh = tm->add(c, TweenTo(300).x(300));
  ASSERT_EQ(fresh, tm->db.at(1));
  // Both records have had key 1, but old left the registry at cancelAll. Its calls must neither
  // drop fresh nor lower the count.
  old->remove();
  old->cancel();
  EXPECT_EQ(tm->db.size(), 1u);
  EXPECT_EQ(tm->goingOn, 1);
  rig.advance(350);
  EXPECT_EQ(c->x, 300);
  EXPECT_EQ(tm->goingOn, 0);
  fresh->remove();
  EXPECT_EQ(tm->goingOn, 0) << "a record removed twice counts once";
}

TEST_F(RegistriesTest, TweenPauseAndResume) {
  EXPECT_FALSE(tm->resumeAll()) << "not paused";
  int done = 0;
  auto o = box();
  tm->add(o, TweenTo(1000).x(1000).onComplete([&](platform::DisplayObject&) { ++done; }));
  rig.advance(400);
  const double at = o->x;
  EXPECT_NEAR(at, 400, 20);
  EXPECT_TRUE(tm->pauseAll());
  EXPECT_FALSE(tm->pauseAll()) << "already paused";
  EXPECT_TRUE(tm->paused);
  EXPECT_EQ(tm->goingOn, 1) << "the records stay";
  rig.advance(3000);
  EXPECT_EQ(o->x, at);
  EXPECT_TRUE(tm->resumeAll());
  EXPECT_FALSE(tm->paused);
  EXPECT_EQ(tm->pausedSince, 0);
  // On resuming, the record's time is cut to what was left, 1000 - 400 = 600, and the tween runs
  // on from where the object stands.
  EXPECT_NEAR(tm->db.begin()->second->params.time, 600, 20) << "the time that was left";
  rig.advance(300);
  // Half of the remaining 600 ms covers half of the remaining way: from 400 to about 700.
  EXPECT_NEAR(o->x, at + (1000 - at) / 2, 25);
  EXPECT_EQ(done, 0);
  rig.advance(320);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(o->x, 1000);
  EXPECT_EQ(tm->goingOn, 0);
}

TEST_F(RegistriesTest, TweenCancelAllWhilePausedDropsThePause) {
  auto o = box();
  tm->add(o, TweenTo(1000).x(1000));
  rig.advance(100);
  tm->pauseAll();
  EXPECT_TRUE(tm->cancelAll());
  EXPECT_FALSE(tm->paused);
  EXPECT_TRUE(tm->db.empty());
  // cancelAll has cleared the pause along with the records, so there is nothing left to resume.
  EXPECT_FALSE(tm->resumeAll());
}

}  // namespace
}  // namespace dawnling::test
