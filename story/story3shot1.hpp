// Page 1, "story3shot1": the children's bedroom at the end of the night. In Read to Me the dark room turns to
// day while the verse is read (the moon sets, the sun rises, the day sky fades in, the room brightens) and a bird
// flies in and circles; the page's ten touch activities wake when the narration is over (at once in Read
// Myself). It is also where first-time readers get the word-help hand and the tips tour.
#pragma once

#include <memory>
#include <vector>

#include "story/pageEngine.hpp"

namespace dawnling {

class Story3shot1 : public StoryPage {
 public:
  explicit Story3shot1(App& app);
  ~Story3shot1() override;

  static PageRecord pageRecord();

  void TipRelease() override;
  // The first-visit tips: at most once between two starts of a reading mode (the app-wide shot1Tip).
  void myTipRelease() override;
  // After a word's recording in Read Myself, the tips follow on a first visit.
  void wordPlayed() override;

  // The page's named tweens: the moon's and the sun's (the zoom-out is `trans`).
  platform::TweenPtr transition1, transition2;
  platform::TimerPtr birdFunTimer;

  // The scenery, by the names of the page's table.
  std::shared_ptr<platform::Image> nightSky, daySky, moon, sun, windowCover;
  std::shared_ptr<platform::Image> pipLower, pipUpper, milaLower, milaUpper;
  std::shared_ptr<platform::RectShape> upperBedArea, lowerBedArea;
  std::shared_ptr<platform::Image> chair, pendulum, clockClosed, clockOpen;
  std::shared_ptr<platform::Circle> clockCircle, lampCircle;
  std::shared_ptr<platform::Image> stoolShadow, stool, lampGlow, lampSwitch, lamp, skateboard;
  std::shared_ptr<platform::RectShape> skateArea, birdArea, carpetAreaA, carpetAreaB, darkness;
  std::shared_ptr<platform::Sprite> window, bird, carpet;

  // Page state beyond the engine's.
  bool stoolBusy = false;
  bool birdFlying = false;
  double birdAngle = 180;
  int birdSteps = 0;
  RockingChair rocker;

 protected:
  void buildScenery() override;
  void resetScene() override;
  void startTimeline() override;
  void readMyselfSetup() override;
  void startAmbient() override;
  void wordHook(int k) override;
  void beforeEndButtons(bool autoSwipeOff) override;
  std::vector<platform::ObjectPtr> tipTargets() override;
  void pageCleanUp() override;
  void pageClean() override;

 private:
  Activity* skateActivity_ = nullptr;
  void addActivities();
  // The moon sets, then the sun rises (the timeline's step at 2500 ms).
  void moonFun();
  bool sketBoardFun(platform::Event& e);
  bool kidsFun(platform::Event& e);
  bool lampFun();
  bool watchFun();
  bool stoolFun();
  bool birdFun();
  void birdFliesIn();
  bool carpetFun(platform::Event& e);
  bool windowFun();
};

}  // namespace dawnling
