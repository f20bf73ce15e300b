// The gallery picker: the shelf of templates and the artworks after them (cells, ids and shelf lines), what a
// tap records, the delete badge and its confirmation, and the help card on the first visit and on demand.
#include <algorithm>
#include <set>

#include "platform/audio.hpp"
#include "shell/hud.hpp"
#include "tests/studio/gallery_rig.hpp"

namespace dawnling::test {
namespace {

// A small JPEG artwork in a slot of the documents folder, in one colour.
void writeArtwork(const std::string& path, uint32_t argb) {
  // 128 by 72 has the same proportions as the 1280 by 720 screen but a tenth of the size, so a
  // test can see that the editor stretches an artwork.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 72, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, argb);
  // A failed ASSERT returns from this helper alone. The calling test goes on and would fail later,
  // where it looks for the artwork.
  ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 90), 0);
  SDL_FreeSurface(s);
}

using Picker = GalleryTest;

TEST_F(Picker, TheShelfHoldsTheElevenTemplatesOnFourRows) {
  // The file is removed so that the "1" read after the opening can come from the picker alone.
  files().remove("mygallery1.txt", platform::Dir::Documents);
  openPicker();
  auto* p = picker();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(app().currFeature, "MyGallery");
  EXPECT_EQ(drv->loadFile("mygallery1.txt"), "1");  // written when missing
  ASSERT_EQ(p->templates.size(), 11u);
  // A set keeps equal heights once, so its size is the number of different rows the templates
  // stand on.
  std::set<double> rows;
  for (int i = 1; i <= 11; ++i) {
    const auto& t = p->templates[i - 1];
    EXPECT_EQ(t->user.get<int>("callerId"), i);
    EXPECT_EQ(t->user.get<std::string>("TemplateName"), "art/story3mygallery/" + std::to_string(i) + ".png");
    rows.insert(t->y);
  }
  EXPECT_EQ(rows.size(), 4u);
  for (int row = 1; row <= 4; ++row) EXPECT_NE(named("mygallery.shelf" + std::to_string(row)), nullptr) << row;
  EXPECT_EQ(named("mygallery.shelf5"), nullptr);
  EXPECT_TRUE(p->artworks.empty());
  drv->shot("gallery-picker-templates.png");
}

TEST_F(Picker, ArtworksTakeTheNextCellsInSlotOrder) {
  struct Case {
    std::vector<int> slots;
    std::vector<int> ids;
    bool fifthShelf;
  } cases[] = {{{2, 4}, {14, 17}, true}, {{1, 2, 3, 4}, {13, 15, 17, 19}, true}, {{3}, {15}, false}};
  // An id is the cell plus the slot, and artworks start at cell 12, after the eleven templates.
  // Slots 2 and 4 take cells 12 and 13, giving 12 + 2 = 14 and 13 + 4 = 17. Four rows hold twelve
  // cells, so one artwork still fits on the fourth shelf and a second one needs the fifth.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.slots));
    // The cases share one app and one documents folder, so the files of the case before must go or
    // they would be listed too.
    for (int k = 1; k <= 4; ++k) files().remove("3lastImage" + std::to_string(k) + ".jpg", platform::Dir::Documents);
    for (int k : c.slots) writeArtwork(documents() + "/3lastImage" + std::to_string(k) + ".jpg", 0xFF40A0E0);
    openPicker();
    auto* p = picker();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->artworks.size(), c.slots.size());
    for (size_t i = 0; i < c.ids.size(); ++i) {
      const auto& a = p->artworks[i];
      EXPECT_EQ(a->user.get<int>("callerId"), c.ids[i]);
      EXPECT_EQ(a->user.get<std::string>("TemplateName"), "3lastImage" + std::to_string(c.slots[i]) + ".jpg");
      EXPECT_EQ(a->width(), 290);
      EXPECT_EQ(a->height(), 170);
    }
    EXPECT_EQ(named("mygallery.shelf5") != nullptr, c.fifthShelf);
    // openPicker taps a button of the home menu, so each round has to end there.
    app().stagehand->changeScene("dashboard", "fade");
    ASSERT_TRUE(drv->waitForScene("dashboard"));
  }
}

TEST_F(Picker, ATapRecordsTheChoiceAndOpensTheEditor) {
  writeArtwork(documents() + "/3lastImage2.jpg", 0xFFE04040);
  openPicker();
  ASSERT_TRUE(drv->tap("mygallery.template5"));
  EXPECT_EQ(drv->loadFile("mygallery1.txt"), "art/story3mygallery/5.png");
  settleEditor();
  EXPECT_EQ(editor()->pageSelectedMG(), 5);
  auto base = std::dynamic_pointer_cast<platform::Image>(editor()->canvasItems.at(1));
  // The cast gives null when the item is not an image, and pixels shows that the picture was
  // really loaded. Both are needed before the path or the size is read.
  ASSERT_TRUE(base && base->pixels);
  EXPECT_NE(base->path.find("art/story3mygallery/5.png"), std::string::npos);

  backToPicker();
  auto* p = picker();
  ASSERT_NE(p, nullptr);
  auto art = std::find_if(p->artworks.begin(), p->artworks.end(), [](const auto& a) {
    return a->user.template get<std::string>("TemplateName") == "3lastImage2.jpg";
  });
  ASSERT_NE(art, p->artworks.end());
  const int id = (*art)->user.get<int>("callerId");
  // The handler is called directly, so the result does not depend on where the shelf is scrolled.
  p->thumbTap(*art);
  EXPECT_EQ(drv->loadFile("mygallery1.txt"), "3lastImage2.jpg");
  settleEditor();
  EXPECT_EQ(editor()->pageSelectedMG(), id);
  base = std::dynamic_pointer_cast<platform::Image>(editor()->canvasItems.at(1));
  ASSERT_TRUE(base && base->pixels);
  EXPECT_EQ(base->width(), 1280);  // an artwork is stretched to the screen
  EXPECT_EQ(base->height(), 720);
  // Saving as JPEG shifts colours a little, so the pixel is compared within the default tolerance
  // of 40 for each channel.
  EXPECT_TRUE(near(screenPixel(*drv, 200, 400), {0xE0, 0x40, 0x40}));
}

TEST_F(Picker, TheDeleteBadgeAsksAndOkRemovesTheArtwork) {
  writeArtwork(documents() + "/3lastImage1.jpg", 0xFF40E040);
  writeArtwork(documents() + "/3lastImage3.jpg", 0xFFE0E040);
  openPicker();
  ASSERT_EQ(picker()->artworks.size(), 2u);
  // The part of the badge that lies over its artwork opens the confirmation and not the editor.
  auto badge = named("mygallery.delete1");
  ASSERT_NE(badge, nullptr);
  const platform::Bounds b = badge->contentBounds();
  // y grows downwards, so this point is 6 pixels in from the left edge and 6 up from the bottom
  // edge of the badge.
  drv->tap(b.xMin + 6, b.yMax - 6);
  drv->wait(100);
  EXPECT_EQ(drv->scene(), "mygallery");
  EXPECT_TRUE(picker()->deleteAlertOpen);
  EXPECT_EQ(app().native->topAlertTitle(), "Alert");
  EXPECT_EQ(app().native->topAlertMessage(), "Do you want to delete this art work?");
  EXPECT_EQ(app().native->topAlertButtons(), (std::vector<std::string>{"Ok", "Cancel"}));
  drv->shot("gallery-picker-delete.png");
  // Buttons count from 1 in the order listed above, so 2 is Cancel and 1, pressed later, is Ok.
  // Cancel comes first because the artwork must survive it for the second half of the test.
  ASSERT_TRUE(app().native->pressAlertButton(2));
  drv->wait(300);
  EXPECT_FALSE(picker()->deleteAlertOpen);
  EXPECT_TRUE(files().exists("3lastImage1.jpg", platform::Dir::Documents));
  EXPECT_EQ(drv->scene(), "mygallery");

  ASSERT_TRUE(drv->tap("mygallery.delete1"));
  ASSERT_TRUE(app().native->pressAlertButton(1));
  drv->wait(200);
  EXPECT_FALSE(files().exists("3lastImage1.jpg", platform::Dir::Documents));
  ASSERT_TRUE(drv->waitForScene("mygallery", 3000));
  drv->wait(800);
  // The picker is asked for again, since the shelf is laid out anew after a deletion. Slot 3 moves
  // from cell 13 to cell 12, and its id from 16 to 15.
  auto* p = picker();
  ASSERT_EQ(p->artworks.size(), 1u);
  EXPECT_EQ(p->artworks[0]->user.get<std::string>("TemplateName"), "3lastImage3.jpg");
  EXPECT_EQ(p->artworks[0]->user.get<int>("callerId"), 15);  // cell 12 + slot 3
  EXPECT_TRUE(app().audio->isActive(app().hudObj->backgroundMusicChannel));
}

TEST_F(Picker, TheHelpCardSlidesInOnTheFirstVisitAndTheBackKeyClosesIt) {
  // The fixture's SetUp marks the help as seen. Removing the mark makes the next opening a first
  // visit.
  files().remove("mghelp.txt", platform::Dir::Documents);
  openPicker();
  EXPECT_EQ(drv->loadFile("mghelp.txt"), "1");
  auto card = named("mygallery.helpCard");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(app().showHelp);
  const double H = app().display().contentHeight();
  drv->wait(1400);
  EXPECT_DOUBLE_EQ(card->y, H / 2 - 25);
  drv->shot("gallery-picker-help.png");
  // While the card is up, the shelf takes no taps.
  ASSERT_TRUE(drv->tap("mygallery.template1"));
  drv->wait(100);
  EXPECT_EQ(drv->scene(), "mygallery");
  drv->key("back");
  drv->wait(300);
  EXPECT_FALSE(app().showHelp);
  EXPECT_EQ(named("mygallery.helpCard"), nullptr);
  EXPECT_EQ(drv->scene(), "mygallery");
  drv->wait(1500);  // the back key waits for the picker's settling
  drv->key("back");
  EXPECT_TRUE(drv->waitForScene("dashboard", 3000));

  // Later visits show the card only from the help button, at once in its place.
  openPicker();
  EXPECT_EQ(named("mygallery.helpCard"), nullptr);
  ASSERT_TRUE(drv->tap("hudHelpBtn"));
  drv->wait(50);
  // The card is looked up again because the pointer from the first visit still holds the card that
  // was closed. Here 50 ms are enough before its place is checked, against 1400 ms for the one
  // that slides in.
  card = named("mygallery.helpCard");
  ASSERT_NE(card, nullptr);
  EXPECT_DOUBLE_EQ(card->y, H / 2 - 25);
  ASSERT_TRUE(drv->tap("mygallery.helpClose"));
  drv->wait(200);
  EXPECT_FALSE(app().showHelp);
  EXPECT_EQ(named("mygallery.helpCard"), nullptr);
}

}  // namespace
}  // namespace dawnling::test
