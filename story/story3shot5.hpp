// Page 5, "story3shot5": the children's room with the chest of drawers. Mila brushes her hair, Pip plays with
// the cat, the window blind rolls down and up, the drawers open and close, the toy car drives to and fro and the
// ball bounces about a room of seven walls. The narration brushes and plays with the cat on its words, silently.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "story/pageEngine.hpp"

namespace dawnling {

class Story3shot5 : public StoryPage {
 public:
  explicit Story3shot5(App& app);
  ~Story3shot5() override;

  static PageRecord pageRecord();

  // The scenery, by the names of the page's table.
  std::array<std::shared_ptr<platform::Sprite>, 4> drawers;
  std::array<bool, 4> drawerOpen{};
  std::shared_ptr<platform::Sprite> blind, pipHead, pipHand, cat, milaFace, milaHandAndComb;
  std::shared_ptr<platform::RectShape> windowZone, pipZone, catZone, milaBodyZone;
  std::shared_ptr<platform::Circle> milaHeadZone;
  std::shared_ptr<platform::Image> catBody, car, carGlow;
  // The car's layer is the engine's extra scenery layer.
  GroupPtr carLayer() const { return extraGroup; }
  bool carMoving() const { return carMoving_; }
  bool carAway() const { return carAway_; }

  // The blind's steps back (page timers).
  platform::TimerPtr windowFunTimer1, windowFunTimer2, windowFunTimer3, windowFunTimer4;
  // The zoom-out tween is the engine's `trans` (trans5 of the page's table).
  platform::TweenPtr& trans5() { return trans; }

  static constexpr double kBallX = 580, kBallY = 570;  // design units
  static constexpr const char* kWindowUp = "audio/shot1/Sfx_WindowUp";
  static constexpr const char* kWindowDown = "audio/shot1/Sfx_WindowDown";
  static constexpr const char* kToyCar = "audio/shot5/Sfx_ToyCar";
  static constexpr const char* kCat = "audio/shot5/Sfx_Cat";
  static constexpr const char* kDrawClose = "audio/shot5/Sfx_DrawClose";
  static constexpr const char* kDrawOpen = "audio/shot5/Sfx_DrawOpen";
  static constexpr const char* kBrushing = "audio/shot5/Sfx_Brushing";
  static constexpr const char* kBall = "audio/shot1/Sfx_Ball";
  static constexpr const char* kSleepySmile = "audio/shot5/Sfx_PipSleepySmile";

  // The activities, as a tap or a word runs them.
  bool hairBrushing();
  bool pipAndCat();
  bool catTap();
  bool carRun();
  bool blindTap();
  bool drawerTap(size_t i);

 protected:
  void buildScenery() override;
  void resetScene() override;
  void wordHook(int k) override;
  std::vector<platform::ObjectPtr> tipTargets() override;
  void pageCleanUp() override;

 private:
  bool carMoving_ = false, carAway_ = false;  // carAway_: the layer stands (or drives to) 300 to the right
  platform::TweenPtr carTween_;
  std::vector<std::pair<std::shared_ptr<platform::Sprite>, platform::ListenerId>> spriteListeners_;
  void addActivities();
  void listenForEnd(const std::shared_ptr<platform::Sprite>& s, std::function<void()> fn);
  void blindStep(platform::TimerPtr& timer, double at, const char* sequence);
};

}  // namespace dawnling
