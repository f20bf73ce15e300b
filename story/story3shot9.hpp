// Page 9, "story3shot9": the school bus. In Read to Me Pip runs to the bus, which rocks and takes him in with
// its light on; Mila, still at home, turns between petting the dog and cuddling the cat; the horn, the dog's
// bark, the cat's mew and Mila's goodbye answer taps, and the clouds drift off and come back. The page has no
// bodies; its forward turn leads to the last page.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "story/pageEngine.hpp"

namespace dawnling {

class Story3shot9 : public StoryPage {
 public:
  explicit Story3shot9(App& app);

  static PageRecord pageRecord();

  // The scenery, by the names of the page's table.
  std::array<std::shared_ptr<platform::Image>, 4> clouds;
  std::shared_ptr<platform::Image> bus, pipInBus, busGlass, dogBody, busLight;
  std::shared_ptr<platform::Sprite> pipHand, catHead, milaCatHand, milaHead, runner, dogHead, milaDogHand;
  std::shared_ptr<platform::RectShape> pipRect, milaRect, catRect, dogHeadRect, dogBodyRect, busTipsRect;

  // The zoom-out tween is the engine's `trans` (trans9 of the page's table).
  platform::TweenPtr& trans9() { return trans; }

  bool busShaking() const { return shaking_; }
  // 0: the dog hand shows (the next toggle turns to the dog); 1: the cat hand shows.
  int milaState() const { return milaState_; }
  // Where each cloud jumps back to when its drift ends (content units).
  double cloudReturnX(size_t i) const;

  static constexpr const char* kBusHorn = "audio/shot9/Sfx_BusHorn";
  static constexpr const char* kCat = "audio/shot9/Sfx_Cat";
  static constexpr const char* kCloud = "audio/shot9/Sfx_Cloud";
  static constexpr const char* kDogBark = "audio/shot9/Sfx_DogBark";
  static constexpr const char* kPipWait = "audio/shot9/Sfx_PipWait";
  static constexpr const char* kPipWhereIsMila = "audio/shot9/Sfx_PipWhereisMila";
  static constexpr const char* kMilaBye = "audio/shot9/Sfx_MilaBye";

  // The activities, as the taps and the word hooks run them (true: the tap goes no further).
  void runToTheBus();
  bool busTap();
  bool pipCalls();
  bool dog();
  bool cat();
  bool milaToggles();
  bool cloudDrift(size_t i);

 protected:
  void buildScenery() override;
  void resetScene() override;
  void readMyselfSetup() override;
  void wordHook(int k) override;
  std::vector<platform::ObjectPtr> tipTargets() override;

 private:
  bool shaking_ = false;
  int milaState_ = 0;
  void addActivities();
  void busLeaves();
  void pipAboard(double alpha);
};

}  // namespace dawnling
