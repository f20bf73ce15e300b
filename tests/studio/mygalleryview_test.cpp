// The art editor: drawing in colours and brush widths, erasing, the board's timeline, saving to the photo
// library (and saying so only when it worked), the four slots filled in turn by every way out, stamps and
// words pinched and turned, the camera and the library, and what a damaged choice or a stray touch does.
#include <filesystem>

#include "platform/display.hpp"
#include "shell/hud.hpp"
#include "tests/studio/gallery_rig.hpp"

namespace fs = std::filesystem;

namespace dawnling::test {
namespace {

const Rgb kBlack{0, 0, 0}, kRed{236, 0, 0}, kBlue{45, 174, 255}, kWhite{255, 255, 255};

class Editor : public GalleryTest {
 protected:
  void SetUp() override {
    GalleryTest::SetUp();
    if (HasFatalFailure()) return;
    openPicker();
    if (HasFatalFailure()) return;
    openTemplate(5);
  }
  // A stroke along a horizontal line on the canvas.
  void stroke(double x1, double x2, double y) { drv->drag(x1, y, x2, y, 300); }
  std::vector<std::string> library() {
    std::vector<std::string> out;
    for (const auto& p : app().media->libraryPictures()) out.push_back(p);
    return out;
  }
};

TEST_F(Editor, DrawsInTwoColoursAndBrushesAndErasesPartOfAStroke) {
  auto* e = editor();
  EXPECT_EQ(e->toolMode, Mygalleryview::Draw);
  EXPECT_EQ(e->brushWidth, 10);  // the first strokes are black and 10 wide, whatever the highlight marks
  stroke(120, 700, 150);
  EXPECT_TRUE(near(screenPixel(*drv, 400, 150), kBlack));

  tool("swatch1");
  EXPECT_FALSE(e->boardIn());  // a swatch slides the board out
  tool("brush1");
  EXPECT_EQ(e->brushWidth, 15);
  stroke(120, 700, 300);
  tool("swatch17");
  tool("brush3");
  EXPECT_EQ(e->brushWidth, 9);
  stroke(120, 700, 450);
  drv->wait(1100);
  EXPECT_TRUE(near(screenPixel(*drv, 400, 300), kRed));
  EXPECT_TRUE(near(screenPixel(*drv, 400, 306), kRed));   // 15 wide
  EXPECT_FALSE(near(screenPixel(*drv, 400, 456), kBlue));  // 9 wide
  EXPECT_TRUE(near(screenPixel(*drv, 400, 450), kBlue));
  drv->shot("gallery-editor-strokes.png");

  // The eraser takes away what the finger crosses, and only that.
  tool("eraser");
  EXPECT_EQ(e->toolMode, Mygalleryview::Erase);
  for (int x = 170; x <= 290; x += 10) drv->drag(x, 260, x, 340, 100);
  drv->wait(1100);
  EXPECT_FALSE(near(screenPixel(*drv, 230, 300), kRed));
  EXPECT_FALSE(near(screenPixel(*drv, 200, 300), kRed));
  EXPECT_TRUE(near(screenPixel(*drv, 500, 300), kRed));
  EXPECT_TRUE(near(screenPixel(*drv, 230, 450), kBlue));
  drv->shot("gallery-editor-erased.png");

  // Erase all leaves the picture beneath.
  const size_t items = e->canvasItems.size();
  tool("eraseAll");
  EXPECT_TRUE(e->strokePieces.empty());
  EXPECT_TRUE(e->hitShapes.empty());
  EXPECT_EQ(e->canvasItems.size(), items);
  EXPECT_EQ(e->toolMode, Mygalleryview::Draw);
  drv->wait(1100);
  EXPECT_FALSE(near(screenPixel(*drv, 500, 300), kRed));
}

TEST_F(Editor, TheBoardComesInAtTwoSecondsAndTheArrowTogglesIt) {
  auto* e = editor();
  EXPECT_TRUE(e->boardIn());
  const Rgb wood{184, 128, 77};
  EXPECT_TRUE(near(screenPixel(*drv, 850, 200), wood, 50));  // the board lies over the canvas
  drv->shot("gallery-editor-board-in.png");
  ASSERT_TRUE(drv->tap("mygalleryview.arrow"));
  drv->wait(1100);
  EXPECT_FALSE(e->boardIn());
  EXPECT_GT(named("mygalleryview.swatch1")->x, 1280);
  EXPECT_FALSE(near(screenPixel(*drv, 850, 200), wood, 50));
  drv->shot("gallery-editor-board-out.png");
  // A tap on the arrow during a slide turns it back from where it stands.
  ASSERT_TRUE(drv->tap("mygalleryview.arrow"));
  drv->wait(300);
  ASSERT_TRUE(drv->tap("mygalleryview.arrow"));
  drv->wait(1100);
  EXPECT_FALSE(e->boardIn());
  EXPECT_TRUE(e->listenerAdded);
}

TEST_F(Editor, SavingPutsTheCanvasWithoutTheBoardIntoTheLibrary) {
  tool("swatch1");
  tool("brush1");
  stroke(100, 1200, 360);  // across the whole screen, under where the board stands
  tool("save");
  EXPECT_EQ(app().native->topAlertTitle(), "Alert");
  EXPECT_EQ(app().native->topAlertMessage(), "Your Image is saved");
  EXPECT_FALSE(editor()->listenerAdded);  // the tools wait for the alert
  drv->shot("gallery-editor-saved.png");
  const auto saved = library();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(fs::path(saved[0]).parent_path(), fs::path(documents() + "/Pictures"));
  EXPECT_TRUE(near(filePixel(saved[0], 300, 360), kRed));
  EXPECT_TRUE(near(filePixel(saved[0], 1100, 360), kRed));  // the stroke, not the board that covers it
  EXPECT_TRUE(near(filePixel(saved[0], 1100, 200), kWhite, 30));
  ASSERT_TRUE(app().native->pressAlertButton(1));
  drv->wait(50);
  EXPECT_TRUE(editor()->listenerAdded);
  EXPECT_FALSE(app().animblock);
}

TEST_F(Editor, ASaveThatFailsIsNeverReportedAsSaved) {
  app().media->libraryDir = "/proc/dawnling-no-library-here";
  tool("save");
  EXPECT_EQ(app().native->topAlertTitle(), "Alert");
  EXPECT_NE(app().native->topAlertMessage(), "Your Image is saved");
  EXPECT_NE(app().native->topAlertMessage().find("could not be saved"), std::string::npos);
  ASSERT_TRUE(app().native->pressAlertButton(1));
  drv->wait(50);
  EXPECT_TRUE(editor()->listenerAdded);
}

TEST_F(Editor, EveryLeavingWritesTheNextSlotAndThePickerShowsIt) {
  stroke(150, 600, 200);
  backToPicker();
  EXPECT_EQ(drv->loadFile("mgUnsavedImgNo3.txt"), "1");
  ASSERT_TRUE(files().exists("3lastImage1.jpg", platform::Dir::Documents));
  EXPECT_TRUE(near(filePixel(documents() + "/3lastImage1.jpg", 400, 200), kBlack, 60));
  auto* p = picker();
  ASSERT_EQ(p->artworks.size(), 1u);
  // The editor tidied up before the picker was built: the picker's own sound is still there.
  EXPECT_TRUE(app().loader1->audioExists("audio/Sfx_OptionSelect.ogg"));
  drv->shot("gallery-picker-artwork.png");

  // Four more leavings, by the back key, the template button and Home: slots 2, 3, 4 and then 1 again.
  const char* ways[] = {"back", "template", "back", "home"};
  const char* slots[] = {"2", "3", "4", "1"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(ways[i]);
    if (drv->scene() != "mygallery") openPicker();
    openTemplate(2 + i);
    const std::string way = ways[i];
    if (way == "back") {
      backToPicker();
    } else if (way == "template") {
      tool("template");
      ASSERT_TRUE(drv->waitForScene("mygallery", 3000));
      drv->wait(200);
    } else {
      ASSERT_TRUE(drv->tap("hudHomeBtn"));
      ASSERT_TRUE(drv->waitForScene("dashboard", 3000));
    }
    EXPECT_EQ(drv->loadFile("mgUnsavedImgNo3.txt"), slots[i]);
  }
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(files().exists("3lastImage" + std::to_string(k) + ".jpg", platform::Dir::Documents));
  openPicker();
  EXPECT_EQ(picker()->artworks.size(), 4u);
  for (int i = 0; i < 2; ++i) drv->drag(640, 480, 640, 140, 400);  // the artworks stand on the lowest shelves
  drv->wait(1500);
  drv->shot("gallery-picker-four-artworks.png");
}

TEST_F(Editor, TheBackKeyClosesTheHelpCardThenThePanelThenLeaves) {
  tool("stamps");
  drv->wait(100);
  ASSERT_TRUE(editor()->showingAssets);
  ASSERT_TRUE(drv->tap("hudHelpBtn"));
  drv->wait(50);
  ASSERT_TRUE(editor()->showingHelpMG);
  drv->shot("gallery-editor-help.png");
  drv->key("back");
  drv->wait(300);
  EXPECT_FALSE(editor()->showingHelpMG);
  EXPECT_EQ(named("mygalleryview.helpCard"), nullptr);
  EXPECT_TRUE(editor()->showingAssets);
  drv->key("back");
  drv->wait(300);
  EXPECT_FALSE(editor()->showingAssets);
  EXPECT_EQ(named("mygalleryview.stamp1"), nullptr);
  EXPECT_EQ(drv->scene(), "mygalleryview");
  backToPicker();
  EXPECT_TRUE(files().exists("3lastImage1.jpg", platform::Dir::Documents));
}

TEST_F(Editor, AStampAndAWordArePinchedTurnedAndSaved) {
  tool("stamps");
  drv->wait(100);
  ASSERT_NE(named("mygalleryview.stamp1"), nullptr);
  drv->shot("gallery-editor-stamps.png");
  ASSERT_TRUE(drv->tap("mygalleryview.stamp1"));
  auto* e = editor();
  EXPECT_FALSE(e->showingAssets);
  ASSERT_EQ(e->canvasItems.size(), 3u);
  auto stamp = e->canvasItems[2];
  EXPECT_EQ(e->toolMode, Mygalleryview::Arrange);
  EXPECT_TRUE(app().display().multitouch);
  EXPECT_EQ(stamp->x, 350);
  EXPECT_EQ(stamp->y, 360);

  // Two fingers: spread apart and turned a quarter.
  drv->touch(330, 360, "began", 1);
  drv->touch(370, 360, "began", 2);
  drv->wait(20);
  drv->touch(350, 300, "moved", 1);
  drv->touch(350, 420, "moved", 2);
  drv->wait(20);
  EXPECT_GT(stamp->xScale, 2.0);
  EXPECT_GT(std::abs(stamp->rotation), 45);
  EXPECT_LT(std::abs(stamp->rotation), 135);
  // Lifting one finger leaves the picture where it is.
  const double x = stamp->x, y = stamp->y;
  drv->touch(350, 420, "ended", 2);
  drv->wait(20);
  drv->touch(350, 302, "moved", 1);
  drv->wait(20);
  EXPECT_NEAR(stamp->x, x, 0.01);
  EXPECT_NEAR(stamp->y, y + 2, 0.01);
  drv->touch(350, 302, "ended", 1);
  drv->wait(20);

  tool("words");
  ASSERT_NE(named("mygalleryview.stamp1"), nullptr);
  drv->shot("gallery-editor-words.png");
  ASSERT_TRUE(drv->tap("mygalleryview.stamp1"));
  ASSERT_EQ(e->canvasItems.size(), 4u);
  auto word = e->canvasItems[3];
  drv->drag(350, 360, 650, 600, 300);  // the word is dragged away from the stamp
  EXPECT_NEAR(word->x, 650, 1);
  EXPECT_NEAR(word->y, 600, 1);
  drv->shot("gallery-editor-arranged.png");

  tool("save");
  ASSERT_TRUE(app().native->pressAlertButton(1));
  const auto saved = library();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_FALSE(near(filePixel(saved[0], 350, 360), kWhite, 10));
  EXPECT_FALSE(near(filePixel(saved[0], 650, 570), kWhite, 10));  // the word's ribbon above its letters

  // The dustbin takes every added picture and leaves the rest.
  tool("dustbin");
  EXPECT_EQ(e->canvasItems.size(), 2u);
  EXPECT_EQ(stamp->parent(), nullptr);
}

TEST_F(Editor, WithoutACameraAnAlertAndWithOneThePhotoIsPlaced) {
  app().media->fakeCamera = platform::Media::FakeCamera{false, ""};
  tool("camera");
  EXPECT_EQ(app().native->topAlertTitle(), "Dawnling");
  EXPECT_EQ(app().native->topAlertMessage(), "This version of device does not support camera.");
  ASSERT_TRUE(app().native->pressAlertButton(1));
  EXPECT_EQ(editor()->canvasItems.size(), 2u);
  EXPECT_EQ(editor()->toolMode, Mygalleryview::Draw);

  const std::string photo = documents() + "/photo.png";
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 150, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0xFF8040C0);
  ASSERT_EQ(IMG_SavePNG(s, photo.c_str()), 0);
  SDL_FreeSurface(s);
  app().media->fakeCamera = platform::Media::FakeCamera{true, photo};
  tool("camera");
  drv->wait(50);
  ASSERT_EQ(editor()->canvasItems.size(), 3u);
  EXPECT_EQ(editor()->toolMode, Mygalleryview::Arrange);
  EXPECT_EQ(editor()->canvasItems[2]->x, 350);
  EXPECT_TRUE(near(screenPixel(*drv, 350, 360), {0x80, 0x40, 0xC0}, 10));
  drv->shot("gallery-editor-photo.png");

  // A cancelled library pick changes nothing; a photo that comes after the editor was left is dropped.
  app().media->fakeLibraryPick = std::string();
  tool("library");
  drv->wait(50);
  EXPECT_EQ(editor()->canvasItems.size(), 3u);
  app().media->fakeLibraryPick = photo;
  editor()->toolTap(Mygalleryview::Tool::Library);
  editor()->clean1();
  drv->wait(50);
  EXPECT_TRUE(editor()->canvasItems.empty());
  EXPECT_FALSE(drv->printed("Handling the unhandled error"));
}

TEST_F(Editor, AFingerThatComesFromTheBoardStartsAStrokeOfItsOwn) {
  auto* e = editor();
  stroke(120, 400, 150);
  const size_t before = e->strokePieces.size();
  // Moves of a touch that began on the board: a dot where it comes onto the canvas, no line back to the
  // last stroke.
  drv->touch(600, 500, "moved", 7);
  EXPECT_EQ(e->strokePieces.size(), before + 1);
  EXPECT_EQ(e->strokePieces.back()->kind(), platform::Kind::Circle);
  drv->touch(650, 500, "moved", 7);
  ASSERT_EQ(e->strokePieces.size(), before + 3);
  auto line = std::dynamic_pointer_cast<platform::Line>(e->strokePieces[before + 1]);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->x, 600);
  drv->touch(650, 500, "ended", 7);
  // A move to the point already recorded adds nothing.
  drv->touch(300, 600, "began", 8);
  drv->touch(300, 600, "moved", 8);
  EXPECT_EQ(e->strokePieces.size(), before + 4);
  drv->touch(300, 600, "ended", 8);
}

TEST_F(Editor, AChoiceThatNamesNoGalleryPictureOpensTemplateOne) {
  for (const char* value : {"../../settings.ini", "3lastImage3.jpg", "art/UI/tran.png"}) {
    SCOPED_TRACE(value);
    backToPicker();
    files().saveFile("mygallery1.txt", value);
    files().remove("3lastImage3.jpg", platform::Dir::Documents);
    drv->clearLines();
    app().stagehand->changeScene("mygalleryview", "fade");
    settleEditor();
    auto base = std::dynamic_pointer_cast<platform::Image>(editor()->canvasItems.at(1));
    ASSERT_TRUE(base && base->pixels);
    EXPECT_NE(base->path.find("art/story3mygallery/1.png"), std::string::npos);
    EXPECT_TRUE(drv->printed("template 1 is shown instead"));
  }
}

}  // namespace
}  // namespace dawnling::test
