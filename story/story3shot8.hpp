// Page 8, "story3shot8": breakfast. Mila munches her cornflakes and pours her milk; Pip gulps his breakfast
// and feels about for his boot among his shoes; the fruits fly out of the bowl as bodies and come back; the
// stool jumps, the blind comes down and rolls up, the ball bounces. The control bar's Tips button puts the
// shuffled shoes back home (`initAgain`), and Play after the narration first stops every sound.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "story/pageEngine.hpp"

namespace dawnling {

class Story3shot8 : public StoryPage {
 public:
  explicit Story3shot8(App& app);

  static PageRecord pageRecord();

  void playRelease() override;
  // Puts the five shoes at their home places at once (the control bar calls it after each Tips press).
  void initAgain() override;

  // The scenery, by the names of the page's table.
  std::shared_ptr<platform::Image> stool, stoolShadow, fruitBowl;
  // Red, black, blue, green and light green: the shuffle's list, in that order.
  std::array<std::shared_ptr<platform::Image>, 5> shoes;
  std::array<std::shared_ptr<platform::Image>, 5> fruits;
  std::shared_ptr<platform::RectShape> upperRamp, lowerRamp, rampStop;
  std::shared_ptr<platform::Sprite> pipHead, pipLeg, pipLeftHand, pipRightHand;
  std::shared_ptr<platform::Sprite> milaHead, milaLeftHand, glass, milaRightHand, window;
  std::shared_ptr<platform::RectShape> headRect, legRect, glassRect, milaRect, windowTipsRect;

  // The page's named timers: the fruits' return and the three steps of the leg's search.
  platform::TimerPtr fruitFunTimer, legFunTimer1, legFunTimer2, legFunTimer3;
  // The zoom-out tween is the engine's `trans` (trans8 of the page's table).
  platform::TweenPtr& trans8() { return trans; }

  // Page state besides the engine's.
  bool eatingLocked() const { return eatingLock_; }
  bool glassLocked() const { return glassLock_; }
  bool stoolInFlight() const { return stoolInFlight_; }
  int rememberedShoe() const { return shoeIndex_; }
  int fruitsLaunched() const { return fruitCount_; }
  // The home place of shoe i (0-based, in the list's order) and of fruit i.
  platform::Point shoeHome(size_t i) const;
  platform::Point fruitHome(size_t i) const;
  platform::BodyPtr fruitBody(size_t i) const { return fruitBodies_[i]; }

  static constexpr const char* kBall = "audio/shot1/Sfx_Ball";
  static constexpr const char* kCrunch = "audio/shot8/Sfx_Crunch";
  static constexpr const char* kFruits = "audio/shot8/Sfx_Fruits";
  static constexpr const char* kGulp = "audio/shot8/Sfx_Gulp";
  static constexpr const char* kMilkPour = "audio/shot8/Sfx_MilkPour";
  static constexpr const char* kShoeColor = "audio/shot8/Sfx_ShoeColor";
  static constexpr const char* kPipLeg = "audio/shot8/Sfx_PipLeg";
  static constexpr const char* kStool = "audio/shot1/Sfx_Stool";
  static constexpr const char* kWindowUp = "audio/shot1/Sfx_WindowUp";
  static constexpr const char* kWindowDown = "audio/shot1/Sfx_WindowDown";

  // The activities, as the taps and the word hooks run them (true: the tap goes no further).
  bool pipGulps();
  bool legSwing();
  void legSearch();
  bool milaEats();
  bool milk();
  bool stoolJump();
  bool shoeShuffle(size_t tapped);
  bool fruitsFly();
  bool windowTap();

 protected:
  void buildScenery() override;
  void resetScene() override;
  void wordHook(int k) override;
  std::vector<platform::ObjectPtr> tipTargets() override;

 private:
  bool eatingLock_ = false;
  bool glassLock_ = false;
  bool stoolInFlight_ = false;
  int shoeIndex_ = 1;
  int fruitCount_ = 0;
  std::array<platform::BodyPtr, 5> fruitBodies_;
  void addActivities();
  void makeFruitsAndRamps();
  void makeWalls();
  void fruitsHome(int count);
  void shoesHome();
};

}  // namespace dawnling
