// The start-up module: stage 1 at once (logo, services, scene manager, physics, database), stage 2 1000 ms
// later (the singletons, the seeded state files, the jingle), stage 3 1000 ms after that (the first change of
// scene, to "dashboard" with "fade"). Nothing of the start-up is torn down before the app ends.
#pragma once

#include <memory>

#include "platform/display.hpp"
#include "platform/timer.hpp"

namespace dawnling {

class App;

class Main : public std::enable_shared_from_this<Main> {
 public:
  explicit Main(App& app) : app_(app) {}
  ~Main();

  // Runs stage 1 and schedules the other two on the runtime clock.
  void start();
  void stage1();
  void stage2();
  void stage3();
  int stage() const { return stage_; }

  platform::GroupPtr group;                            // the start-up group; holds the scene manager's view
  std::shared_ptr<platform::Image> logo;               // "art/storyLogo.png" until stage 3
  std::shared_ptr<platform::RectShape> frontRect;      // the invisible rounded rectangle of stage 2

 private:
  App& app_;
  int stage_ = 0;
  platform::TimerPtr next_;
  void seedStateFiles();
};

}  // namespace dawnling
