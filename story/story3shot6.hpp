// Page 6, "story3shot6": the dressing room. Mila picks a dress from her wardrobe (four colour strips on the
// hanging rail, or a tap on the dress) beside her small drawers; Pip rushes from door to door of his wardrobe;
// the window has a blind and a curtain; the stool jumps; the ball on top of Pip's wardrobe drops to the floor
// and the dog runs off, and comes back when the ball is fetched. The narration dresses Mila and sends Pip
// through his doors.
#pragma once

#include <array>
#include <memory>

#include "story/pageEngine.hpp"

namespace dawnling {

class Story3shot6 : public StoryPage {
 public:
  explicit Story3shot6(App& app);
  ~Story3shot6() override;

  static PageRecord pageRecord();

  // The scenery, by the names of the page's table.
  std::shared_ptr<platform::Sprite> blind, curtain, wardrobe, dress, boy, dogHead;
  std::shared_ptr<platform::Sprite> leftUpDoor, leftDownDoor, rightDownDoor, rightUpDoor;
  std::array<std::shared_ptr<platform::Sprite>, 4> smallDrawers;
  std::shared_ptr<platform::Image> stool, middleLine, dogBodyZone;
  std::shared_ptr<platform::RectShape> closedWardrobeZone, openWardrobeZone, dressZone, windowZone, curtainZone,
      curtainBand, bodyZone;
  std::shared_ptr<platform::RectShape> yellowStrip, blueStrip, pinkStrip, greenStrip;
  std::array<std::shared_ptr<platform::RectShape>, 4> doorBlockers;
  std::shared_ptr<platform::Circle> headZone;
  // The dog's layer (the engine's extra scenery layer).
  GroupPtr dogGroup() const { return extraGroup; }

  // Page state.
  bool wardrobeIsOpen = false;
  std::array<bool, 4> drawerIsOpen{};
  bool stoolBusy = false;
  bool routineBusy = false;
  bool dogAway = false;
  // The four step timers of Pip's routine.
  platform::TimerPtr pipFunTimer1, pipFunTimer2, pipFunTimer3, pipFunTimer4;
  // The zoom-out tween is the engine's `trans` (trans6).
  platform::TweenPtr& trans6() { return trans; }

  static constexpr const char* kWindowUp = "audio/shot1/Sfx_WindowUp";
  static constexpr const char* kWindowDown = "audio/shot1/Sfx_WindowDown";
  static constexpr const char* kDogBark = "audio/shot6/Sfx_DogBark";
  static constexpr const char* kStool = "audio/shot1/Sfx_Stool";
  static constexpr const char* kDrawClose = "audio/shot5/Sfx_DrawClose";
  static constexpr const char* kDrawOpen = "audio/shot5/Sfx_DrawOpen";
  static constexpr const char* kDressChange = "audio/shot6/Sfx_MilaDressChange";
  static constexpr const char* kBall = "audio/shot1/Sfx_Ball";
  static constexpr const char* kCurtainOpen = "audio/shot6/Sfx_CurtainOpen";
  static constexpr const char* kCurtainClose = "audio/shot6/Sfx_CurtainClose";
  static constexpr const char* kBigDrawOpen = "audio/shot6/Sfx_BigDrawOpen";
  static constexpr const char* kBigDrawClose = "audio/shot6/Sfx_BigDrawClose";

 protected:
  void buildScenery() override;
  void resetScene() override;
  void wordHook(int k) override;
  std::vector<platform::ObjectPtr> tipTargets() override;

 private:
  // The dog's "anim" was started by a bark (it shows "normal" again at its end), not by the ball.
  bool barkRun_ = false;
  void addActivities();
  bool stoolJump();
  bool curtainTap();
  void closeWardrobe();
  bool wardrobeTap();
  bool dressTap(const char* colour);
  bool smallDrawerTap(size_t i);
  bool routine();
  bool doorTap(const std::shared_ptr<platform::Sprite>& door);
  bool ballAndDog();
  bool dogBark();
  // The dog's head and body zone facing the way it ran (-1 mirrored).
  void faceDog(double xScale);
};

}  // namespace dawnling
