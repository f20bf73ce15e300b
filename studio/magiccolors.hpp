// The colouring picker "magiccolors": ten colouring pages as thumbnails on a scrolling bookshelf. A finished page
// (its MAGICCOLORS row says so) shows its finished thumbnail; a tap records the page and opens "outline". A help
// card explains the shaking, by itself on the first visit and from the control bar's help button.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/scene_module.hpp"
#include "platform/display.hpp"
#include "platform/event.hpp"

namespace dawnling {

class ScrollView;
class UiButton;

class Magiccolors : public SceneModule {
 public:
  static constexpr int kPages = 10;
  static constexpr const char* kSelectSound = "audio/Sfx_OptionSelect.ogg";

  explicit Magiccolors(App& app);
  ~Magiccolors() override;

  GroupPtr create(const SceneParams& params) override;
  // Unloads the select sound, cancels the registered timers and tweens and removes the thumbnails.
  void clean1() override;
  void clean() override;
  // Closes the help card at once.
  bool helpClosebackkey();
  // Closes the help card while it shows, else goes home.
  void backKey() override;

  // The finished flag of each page, by page number (index 0 is page 1), read from MAGICCOLORS.
  std::array<bool, kPages> readFinished();
  // The tap blocker's listener: swallows every tap from a thumbnail tap until the scene change.
  bool blockthumbfun(platform::Event& event);
  // The help card: on demand at the centre, or sliding in from above on the first visit.
  void showHelpCard(bool firstVisit);

  std::shared_ptr<ScrollView> verticalScrollView;
  bool thumbTaped = false;
  std::shared_ptr<platform::RectShape> blockthumb;
  // Per page (index 0 is page 1): the plain thumbnail, which takes the taps, over the finished one.
  std::array<platform::ObjectPtr, kPages> thumbs{}, finishedThumbs{};
  // The help card's parts while it shows.
  platform::ObjectPtr helpBackdrop, helpCard;
  std::shared_ptr<UiButton> helpCloseBtn;

 private:
  bool thumbTap(int page);
  void removeHelpCard();
};

}  // namespace dawnling
