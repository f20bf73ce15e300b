// Page 10, "story3shot10": the last page. The school bus with Pip and Mila waving from its windows can drive
// off into the distance and come back; the cat, the dog and the cloud answer taps. There is no intro zoom and
// no auto-swipe: the right arrow and the forward swipe open the page's end pop-up instead of turning.
#pragma once

#include <memory>
#include <vector>

#include "story/exitPop.hpp"
#include "story/pageEngine.hpp"

namespace dawnling {

class Story3shot10 : public StoryPage {
 public:
  explicit Story3shot10(App& app);
  ~Story3shot10() override;

  static PageRecord pageRecord();

  void playRelease() override;

  // The right arrow's action: 500 ms later the chime, then the end pop-up. It neither tidies nor turns.
  void nextfun();

  // The end pop-up and its share (see ExitPop).
  void exitPop(int kind);
  void removeExitPopObjects();
  void share_to_facebook();
  void game1Release();
  void game2Release();
  void homeBtnRelease();
  void googlerateupcall();
  void openPlay();
  ExitPop& endPopup() { return *popup_; }

  // The scenery, by the names of the page's table.
  GroupPtr busGroup;
  std::shared_ptr<platform::Image> cloud, catBody, dogBody, bus, glow1, glow2, busGlass;
  std::shared_ptr<platform::Sprite> catHead, dogFace, milaHand, pipHand;
  std::shared_ptr<platform::RectShape> dogHintArea, busArea, milaArea, pipArea;

  // The pending timer that brings the bus back.
  platform::TimerPtr busFunTimer;
  // Page state beyond the engine's.
  int departing = 0;
  int wobbling = 0;

  static constexpr const char* kBusDeparts = "audio/shot10/Sfx_BusDeparts";
  static constexpr const char* kCat = "audio/shot9/Sfx_Cat";
  static constexpr const char* kMilaBye = "audio/shot10/Sfx_MilaBye";
  static constexpr const char* kDogBark = "audio/shot9/Sfx_DogBark";
  static constexpr const char* kPipBye = "audio/shot10/Sfx_PipBye";
  static constexpr const char* kCloud = "audio/shot9/Sfx_Cloud";

 protected:
  void buildScenery() override;
  void resetScene() override;
  void startAmbient() override;
  void wordHook(int k) override;
  std::vector<platform::ObjectPtr> tipTargets() override;
  void pageCleanUp() override;

 private:
  std::unique_ptr<ExitPop> popup_;
  platform::TimerPtr waving_, cloudDone_;
  platform::TweenPtr cloudTween_;
  int64_t swipeTouch_ = -1;
  double swipeStartX_ = 0;
  void addActivities();
  void showBusHome();
  bool busFun();
  void wobble();
  bool dogFun();
  bool catFun();
  bool rightCloudFun();
  bool forwardSwipe(platform::Event& e);
};

}  // namespace dawnling
