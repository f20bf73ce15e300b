// Page 3, "story3shot3": the bathroom and Pip's bed. Mila brushes her teeth at the sink; the faucet runs water
// that stops by itself with a save-water card popping up; Pip snores under his sheet with sleepy z's rising
// from his head; the ball bounces on his side of the room. The narration brushes, covers Pip and sends up z's
// on its words.
#pragma once

#include <memory>
#include <vector>

#include "story/pageEngine.hpp"

namespace dawnling {

class Story3shot3 : public StoryPage {
 public:
  explicit Story3shot3(App& app);
  ~Story3shot3() override;

  static PageRecord pageRecord();

  // The scenery, by the names of the page's table.
  std::shared_ptr<platform::Image> pipHeadDown, pipHeadUp, sinkBack, towel, faucet, sink, saveWaterPopup, middleLine;
  std::shared_ptr<platform::Sprite> bedSheet, brushingHand, water;
  std::shared_ptr<platform::RectShape> sheetArea1, sheetArea2, sheetArea3, sheetArea4, sinkArea;
  std::shared_ptr<platform::Circle> headArea, coverArea, brushArea;
  // The group that page 3 makes for props that move together, and leaves empty.
  GroupPtr propsGroup;

  // The faucet's water and its save-water card, with the three pending steps (waterTimer, waterTimer1,
  // waterTimer3).
  WaterTap tap;
  // The z pictures on the stage, while they rise.
  std::vector<std::weak_ptr<platform::Image>> zPictures;
  // The zoom-out tween is the engine's `trans` (trans3 of the page's table).
  platform::TweenPtr& trans3() { return trans; }

  static constexpr double kPopupStartScale = kCardStartScale;
  static constexpr const char* kBall = "audio/shot1/Sfx_Ball";
  static constexpr const char* kBlanket = "audio/shot2/Sfx_Blanket";
  static constexpr const char* kBrush = "audio/shot3/Sfx_Brush";
  static constexpr const char* kTapOn = "audio/shot3/Sfx_TapOn";
  static constexpr const char* kTapOff = "audio/shot3/Sfx_TapOff";
  static constexpr const char* kSnore = "audio/shot3/Sfx_PipSnore";
  static constexpr const char* kSaveWaterPop = "audio/shot3/Sfx_SaveWaterPop";
  static constexpr const char* kSleepySmile = "audio/shot3/Sfx_PipSleepySmile";

  // Whether the brushing hand has a listener waiting for the end of its sequence.
  bool brushListening() const { return brushListener_ != 0; }

 protected:
  void buildScenery() override;
  void resetScene() override;
  void wordHook(int k) override;
  std::vector<platform::ObjectPtr> tipTargets() override;
  void pageCleanUp() override;

 private:
  platform::ListenerId brushListener_ = 0;
  void addActivities();
  void zPicturesStart();
  bool bedSheetTap();
  bool snore();
  bool brushing();
  void stopBrushListener();
};

}  // namespace dawnling
