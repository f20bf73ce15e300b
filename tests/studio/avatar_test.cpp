// The first colouring picker: its list of pictures, the state file it writes on the first visit, the finished
// status 2, the rows of four on their branches and the tap that opens the colouring page.
#include <gtest/gtest.h>

#include "studio/avatar.hpp"
#include "tests/studio/colouring_rig.hpp"

namespace dawnling::test {
namespace {

Avatar* avatarOf(ColouringRig& rig) { return rig.app().stagehand->loaded<Avatar>("avatar"); }

TEST(FirstColouringPicker, FirstVisitWritesOneStatusPerEntryAndShowsEveryPictureUnfinished) {
  ColouringRig rig;
  goTo(*rig.d, "avatar", 100);
  auto* avatar = avatarOf(rig);
  ASSERT_TRUE(avatar);
  const size_t E = avatar->entries.size();
  ASSERT_EQ(E % 2, 0u);
  ASSERT_GE(E, 10u);
  std::string ones;
  for (size_t i = 0; i < E; ++i) ones += i ? ",1" : "1";
  EXPECT_EQ(rig.files().loadFile("outlines.txt"), ones);
  ASSERT_EQ(avatar->upperPictures.size(), E / 2);
  for (const auto& p : avatar->upperPictures) {
    EXPECT_DOUBLE_EQ(p->alpha, 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::Image>(p)->pixels) << p->name;
  }
  EXPECT_EQ(rig.app().currFeature, "MagicColors");
}

TEST(FirstColouringPicker, StatusTwoMarksAPictureFinishedAndRowsOfFourStandOnTheirBranches) {
  ColouringRig rig;
  rig.files().saveFile("outlines.txt", "1,0,2,1,2.0,x,,1");
  goTo(*rig.d, "avatar", 100);
  auto* avatar = avatarOf(rig);
  ASSERT_TRUE(avatar);
  const auto& up = avatar->upperPictures;
  ASSERT_GE(up.size(), 5u);
  for (size_t i = 0; i < up.size(); ++i) EXPECT_DOUBLE_EQ(up[i]->alpha, i == 2 || i == 4 ? 0.01 : 1) << i + 1;
  // Pictures 1 and 5 begin rows; every row has its branch under its pictures.
  EXPECT_DOUBLE_EQ(up[0]->y, up[3]->y);
  EXPECT_GT(up[4]->y, up[3]->y);
  EXPECT_DOUBLE_EQ(up[4]->x, up[0]->x);
  ASSERT_EQ(avatar->shelves.size(), (up.size() + 3) / 4);
  for (size_t r = 0; r < avatar->shelves.size(); ++r)
    EXPECT_GT(avatar->shelves[r]->y, avatar->lowerPictures[r * 4]->y) << "row " << r + 1;
  EXPECT_EQ(rig.files().loadFile("outlines.txt"), "1,0,2,1,2.0,x,,1") << "an existing file is only read";
}

TEST(FirstColouringPicker, ATapOpensTheColouringPageForThatPicture) {
  ColouringRig rig;
  goTo(*rig.d, "avatar", 100);
  auto* avatar = avatarOf(rig);
  ASSERT_TRUE(avatar);
  tapCentre(*rig.d, avatar->upperPictures[1]);
  ASSERT_TRUE(rig.d->waitForScene("outline", 1500));
  EXPECT_EQ(rig.page()->n, 2);
}

}  // namespace
}  // namespace dawnling::test
