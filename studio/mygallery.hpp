// The gallery picker "mygallery": the story's eleven templates and, after them, the artworks that the art
// editor saved into its four slots, on a shelf that scrolls. A tap records the choice in "mygallery1.txt"
// and opens the editor; an artwork's delete badge removes it after a confirmation. A help card opens by
// itself on the first visit and from the control bar's help button.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/scene_module.hpp"
#include "platform/display.hpp"
#include "platform/native.hpp"
#include "platform/timer.hpp"

namespace dawnling {

class ScrollView;
class UiButton;

class Mygallery : public SceneModule {
 public:
  explicit Mygallery(App& app);
  ~Mygallery() override;

  GroupPtr create(const SceneParams& params) override;
  // Cancels the timers and tweens of the scenes, unloads the select sound and takes the templates away.
  void clean1() override;
  void clean() override {}
  // Closes an open help card, else leaves for the home menu.
  void backKey() override;
  // Closes the help card at once.
  bool helpClosebackkey();

  // Thumbnail and badge taps (tests and scripts reach them by the objects' names too).
  bool thumbTap(const platform::ObjectPtr& thumb);
  bool badgeTap(const platform::ObjectPtr& badge);
  bool blockthumbfun() const { return thumbTaped; }
  // The help card: on demand (the control bar's help button) or sliding in on the first visit.
  void openHelp(bool firstVisit);

  // One visit's state.
  std::shared_ptr<ScrollView> verticalScrollView;
  GroupPtr group;
  std::shared_ptr<platform::RectShape> blockthumb;
  std::vector<std::shared_ptr<platform::Image>> templates;  // the eleven thumbnails
  std::vector<std::shared_ptr<platform::Image>> artworks;   // the slot pictures shown, in slot order
  std::shared_ptr<platform::Image> lImageFrame;             // the delete badge made last
  bool thumbTaped = false;
  bool deleteAlertOpen = false;
  // The id of the thumbnail that opened the editor; unset on entry.
  std::optional<int> pageSelectedMG;
  // Unset on entry, false once a thumbnail opens the editor (which reads it).
  std::optional<bool> canRemove;
  int appInfoScreen = 3;
  platform::TimerPtr unblockTimer;

  static constexpr const char* kSelectSound = "audio/Sfx_OptionSelect";

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  platform::ObjectPtr helpBackdrop_, helpCard_;
  std::shared_ptr<UiButton> helpClose_;
  platform::AlertPtr deleteAlert_;
  std::string selectSound() const;
  // A one-shot timer of the registry `timers` that does nothing once the module is gone.
  platform::TimerPtr later(double ms, std::function<void()> fn);
  void buildTemplates();
  void addArtworks();
  // Centre of grid cell c (from 1), in the scroll view's coordinates.
  platform::Point cell(int c) const;
  void addShelfLine(int c, double itemHeight);
  void removeHelp();
};

}  // namespace dawnling
