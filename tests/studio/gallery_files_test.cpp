// The gallery's names: the slot that the next leaving writes, and which values of "mygallery1.txt" the art
// editor may open (a template of the story or an artwork slot; anything else is refused).
#include <gtest/gtest.h>

#include "studio/galleryFiles.hpp"

namespace dawnling::gallery {
namespace {

TEST(GalleryFiles, TheSlotsAreUsedInTurn) {
  struct Case {
    const char* counter;
    int next;
  } cases[] = {{"empty", 1}, {"", 1}, {"1", 2}, {"2", 3}, {"3", 4}, {"4", 1}, {"9", 1},
               {"0", 1},     {"-2", 1}, {"2x", 1}, {"x", 1}};
  for (const auto& c : cases) EXPECT_EQ(nextSlot(c.counter), c.next) << "counter \"" << c.counter << "\"";
}

TEST(GalleryFiles, OnlyTemplatesAndSlotFilesAreOpened) {
  struct Case {
    std::string value;
    bool accepted;
    bool artwork;
  } cases[] = {
      {"art/story3mygallery/1.png", true, false},
      {"art/story3mygallery/11.png", true, false},
      {"3lastImage1.jpg", true, true},
      {"3lastImage4.jpg", true, true},
      {"1", false, false},  // what the picker writes when the file is missing
      {"empty", false, false},
      {"art/story3mygallery/12.png", false, false},
      {"art/story3mygallery/0.png", false, false},
      {"art/story2mygallery/1.png", false, false},  // another story's template
      {"3lastImage5.jpg", false, false},
      {"3lastImage1.jpg.png", false, false},
      {"lastImage1.jpg", false, false},
      {"x3lastImage1.jpg", false, false},
      {"../3lastImage1.jpg", false, false},
      {"/etc/3lastImage1.jpg", false, false},
      {"art/UI/tran.png", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    auto choice = parseChoice(c.value, 3);
    ASSERT_EQ(choice.has_value(), c.accepted);
    if (choice) {
      EXPECT_EQ(choice->name, c.value);
      EXPECT_EQ(choice->artwork, c.artwork);
    }
  }
}

}  // namespace
}  // namespace dawnling::gallery
