// Page 7, "story3shot7": the beds. Mila smooths the sheet of her bed (a tap on the smooth sheet rumples it
// again) while Pip, up in his loft bed, only tugs at his sheet and thuds; the teddy wobbles, the window's blind
// rolls down and up, and the ball bounces between the loft's walls and its round pillow. The narration makes
// Mila smooth and Pip thud, silently.
#pragma once

#include <memory>

#include "story/pageEngine.hpp"

namespace dawnling {

class Story3shot7 : public StoryPage {
 public:
  explicit Story3shot7(App& app);
  ~Story3shot7() override;

  static PageRecord pageRecord();

  // The scenery, by the names of the page's table.
  std::shared_ptr<platform::Sprite> bedsheet, girlHand1, girlHand2, girlHead, blind, boyHead, boyHand;
  std::shared_ptr<platform::Image> teddy, girlDress;
  std::shared_ptr<platform::RectShape> girlZone, boyZone;

  // Page state: the teddy is wobbling.
  bool teddyBusy = false;
  // The zoom-out tween is the engine's `trans` (trans7).
  platform::TweenPtr& trans7() { return trans; }

  static constexpr const char* kTeddyBear = "audio/shot7/Sfx_TeddyBear";
  static constexpr const char* kMilaThudding = "audio/shot7/Sfx_MilaThudding";
  static constexpr const char* kMilaUnthud = "audio/shot7/Sfx_MilaUnthud";
  static constexpr const char* kPipThudding = "audio/shot7/Sfx_PipThudding";
  static constexpr const char* kBall = "audio/shot1/Sfx_Ball";
  static constexpr const char* kWindowUp = "audio/shot1/Sfx_WindowUp";
  static constexpr const char* kWindowDown = "audio/shot1/Sfx_WindowDown";

 protected:
  void buildScenery() override;
  void resetScene() override;
  void wordHook(int k) override;
  std::vector<platform::ObjectPtr> tipTargets() override;

 private:
  void addActivities();
  bool bedSmoothing();
  bool thudding();
  bool bedsheetTap();
  bool teddyWobble();
};

}  // namespace dawnling
