// Page 2, "story3shot2": the children's bedroom in the morning. Mila sits up in bed and jumps out with a grin
// (her pillow bounces while she is up), Pip lies under his star sheet and yawns, the rocking chair rocks and
// the ball bounces about Pip's side of the room. The narration makes Mila jump and Pip yawn on its words; in
// Read Myself the first visit shows the long-tap hint on the red word.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "story/pageEngine.hpp"

namespace dawnling {

class Story3shot2 : public StoryPage {
 public:
  explicit Story3shot2(App& app);
  ~Story3shot2() override;

  static PageRecord pageRecord();

  // The scenery, by the names of the page's table.
  std::shared_ptr<platform::Image> chair, chairShadow, pipFaceSad, pipHandsDown, pipHandsUp, pipFaceYawning;
  std::shared_ptr<platform::Image> middleLine, pillow, milaSitting, milaJumping;
  std::shared_ptr<platform::Sprite> bedSheet;
  std::shared_ptr<platform::RectShape> sheetAreaA, sheetAreaB, seatedBodyArea, jumpingBodyArea;
  std::shared_ptr<platform::Circle> faceArea, seatedHeadArea, jumpingHeadArea;
  std::shared_ptr<platform::RectShape> pillowStop, pillowFloor;
  platform::BodyPtr pillowBody;

  // The zoom-out tween is the engine's `trans` (trans2 of the page's table).
  platform::TweenPtr& trans2() { return trans; }

  // Page state beyond the engine's.
  RockingChair rocker;
  platform::TimerPtr yawnTimer, wordYawnTimer;

  static constexpr const char* kBall = "audio/shot1/Sfx_Ball";
  static constexpr const char* kPillow = "audio/shot2/Sfx_Pillow";
  static constexpr const char* kChairBack = "audio/shot1/Sfx_ChairBack";
  static constexpr const char* kChairFront = "audio/shot1/Sfx_ChairFront";
  static constexpr const char* kYawn = "audio/shot2/Sfx_PipYawn";
  static constexpr const char* kYeah = "audio/shot2/Sfx_MilaYeah";
  static constexpr const char* kBlanket = "audio/shot2/Sfx_Blanket";

 protected:
  void buildScenery() override;
  void resetScene() override;
  void wordHook(int k) override;
  std::vector<platform::ObjectPtr> tipTargets() override;
  void pageCleanUp() override;
  void pageClean() override;

 private:
  std::vector<platform::BodyPtr> ownBodies_;
  platform::BodyPtr body(const platform::ObjectPtr& object, const platform::BodyParams& params);
  // An invisible static wall of the page's own (the engine's walls take no turn and no bounce of their own).
  std::shared_ptr<platform::RectShape> pageWall(double x, double y, double w, double h, double friction, double bounce,
                                                double rotation = 0);
  void removeOwnBodies();
  void addActivities();
  // A sound that restarts: stopped at once, played again 33 ms later.
  void restartLater(const char* path);
  void yawnSwap(bool yawning);
  bool pipYawn();
  void wordYawn();
  bool milaJump();
  bool pillowBounce();
  bool bedSheetTap();
};

}  // namespace dawnling
