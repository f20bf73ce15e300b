// What the gallery picker and the art editor share: the names of the story's templates and thumbnails in
// the resources and of the artwork slots in the documents folder, which chosen names the editor may open,
// and the timers of one visit.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/timer.hpp"

namespace dawnling {
class App;
}

namespace dawnling::gallery {

inline constexpr int kTemplates = 11;
inline constexpr int kSlots = 4;

// "art/story3mygallery/5.png" and "art/story3mygallery/thumbs_5.png" for story 3, template 5.
std::string templatePath(int story, int i);
std::string thumbPath(int story, int i);
// "3lastImage2.jpg" for story 3, slot 2 (a file of the documents folder).
std::string slotFile(int story, int k);
// The slot counter "mgUnsavedImgNo3.txt".
std::string slotCounterFile(int story);
// The slot after the one the counter holds: 1 when it is missing, not a number, or 4 or more.
int nextSlot(const std::string& counterValue);

// What a value of "mygallery1.txt" asks the editor to open.
struct Choice {
  std::string name;  // a template path (resources) or a slot file name (documents)
  bool artwork = false;
};
// A template of the story or an artwork slot file name; nothing for any other value.
std::optional<Choice> parseChoice(const std::string& value, int story);

// A one-shot timer of the registry `timers` (so that a scene's tidy-up cancels it) that does nothing once the
// visit it belongs to is over.
platform::TimerPtr visitTimer(App& app, const std::weak_ptr<int>& visit, double ms, std::function<void()> fn);

}  // namespace dawnling::gallery
