// A story page entered straight through the scene manager with its activities on, for tests of what each
// touch does: in Read Myself once the fade is over, or in Read to Me once the controls are up after the
// narration (auto-swipe off). The verse's panel is slid up out of the way; each tap marks the moment from which
// `at` counts.
#pragma once

#include "tests/story/pages_rig.hpp"

namespace dawnling::test {

template <class Page>
struct PageRoom {
  StoryRun run;
  Page* p = nullptr;
  // mode 2: Read Myself; mode 1: Read to Me, `controlsAt` ms after the entry.
  PageRoom(int n, int mode, double controlsAt) {
    p = run.enter<Page>(n, mode, 1);
    if (!p) return;
    run.at(mode == 1 ? controlsAt + 100 : 1500);
    EXPECT_TRUE(p->activitiesOn());
    // After the narration the panel is up already.
    if (p->textArrow->rotation != 0) {
      run.tapOn(p->textArrow);
      run.driver().wait(600);
    }
  }
  void tap(const platform::ObjectPtr& o) {
    run.tapOn(o);
    run.mark(run.rt().now());
  }
  void tapAt(double x, double y) {
    run.tapAt(x, y);
    run.mark(run.rt().now());
  }
  void at(double ms) { run.at(ms); }
};

}  // namespace dawnling::test
