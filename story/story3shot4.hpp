// Page 4, "story3shot4": the wash basin and Pip's bed. Mila washes her face at the basin under the water tap
// (which stops by itself with the save-water card popping up), soap bubbles fly up from the soap, and the dog
// comes in and wakes Pip with licks. The narration runs the water on a timeline of its own, washes on its
// words and brings the dog in at word 13.
#pragma once

#include <memory>
#include <vector>

#include "story/pageEngine.hpp"

namespace dawnling {

class Story3shot4 : public StoryPage {
 public:
  explicit Story3shot4(App& app);
  ~Story3shot4() override;

  static PageRecord pageRecord();

  // The scenery, by the names of the page's table.
  std::shared_ptr<platform::Sprite> milaFace, milaRightHand, pipHead, dogTongue, waterSplash, waterStream;
  std::shared_ptr<platform::Sprite> milaLeftHand, dogEar;
  std::shared_ptr<platform::Image> soap, blanket, bedSideRod, tap, saveWaterCard, dog;
  std::shared_ptr<platform::RectShape> faceZone, dogZone, soapZone;
  // The dog's layer is the engine's extra scenery layer.
  GroupPtr dogLayer() const { return extraGroup; }
  // The bubbles in flight or bursting (on the stage, above the page).
  std::vector<std::weak_ptr<platform::Sprite>> bubbles;

  // The water tap with its three pending steps (waterTimer, waterTimer1, waterTimer3).
  WaterTap water;
  // The zoom-out tween is the engine's `trans` (trans4 of the page's table).
  platform::TweenPtr& trans4() { return trans; }

  static constexpr double kDogOutX = -180;  // raw
  static constexpr double kDogInX = 260;    // raw
  static constexpr const char* kBubble = "audio/shot4/Sfx_Bubble";
  static constexpr const char* kTapOn = "audio/shot3/Sfx_TapOn";
  static constexpr const char* kTapOff = "audio/shot3/Sfx_TapOff";
  static constexpr const char* kSplash = "audio/shot4/Sfx_Splash";
  static constexpr const char* kDogLick = "audio/shot4/Sfx_DogLick";
  static constexpr const char* kSleepySmile = "audio/shot4/Sfx_PipSleepySmile";
  static constexpr const char* kSaveWaterPop = "audio/shot3/Sfx_SaveWaterPop";

  // The activities, as a tap or a word runs them.
  bool faceWash();
  void dogComesIn();
  bool sleepySmile();
  bool dogLicks();
  bool soapBubbles();

 protected:
  void buildScenery() override;
  void resetScene() override;
  void readMyselfSetup() override;
  void wordHook(int k) override;
  void narrationEndAction() override;
  std::vector<platform::ObjectPtr> tipTargets() override;
  void pageCleanUp() override;

 private:
  platform::ListenerId splashListener_ = 0, headListener_ = 0, tongueListener_ = 0;
  void addActivities();
  void streamStep(double at, bool shown, const char* sequence);
  void sendBubble(double x, double y, double scale);
};

}  // namespace dawnling
