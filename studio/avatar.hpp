// The first colouring picker "avatar", which no scene opens: colouring pictures in frames on branches, four to
// a row, named by the resource list "data/magicColoursThumbs.txt" (an upper and a lower picture per entry pair)
// and marked finished by the state file state::outlines (status 2). A tap opens "outline" for that picture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/scene_module.hpp"
#include "platform/display.hpp"

namespace dawnling {

class ScrollView;

class Avatar : public SceneModule {
 public:
  static constexpr const char* kList = "data/magicColoursThumbs.txt";

  explicit Avatar(App& app);

  GroupPtr create(const SceneParams& params) override;
  // Removes the frames, the lower pictures and the upper pictures.
  void clean1() override;
  void clean() override {}

  // Reads the resource list into `entries` (E = entries.size()).
  void getDataFromText();

  std::shared_ptr<ScrollView> verticalScrollView;
  std::vector<std::string> entries;
  // Per picture (index 0 is picture 1).
  std::vector<platform::ObjectPtr> frames, lowerPictures, upperPictures, shelves;
  std::shared_ptr<platform::RectShape> contentBox;

 private:
  bool pictureTap(int id);
};

}  // namespace dawnling
