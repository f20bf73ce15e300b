// Gallery file names, the check of a chosen picture's name, and a visit's timers.
#include "studio/galleryFiles.hpp"

#include <cstdlib>

#include "core/app.hpp"
#include "core/timerManager.hpp"
#include "platform/runtime.hpp"

namespace dawnling::gallery {

// Builds the gallery's file names from story and item numbers, and checks a stored name against
// the same patterns before it becomes a Choice. The timer helper wraps a callback so that it runs
// only while the visit's token is alive.
std::string templatePath(int story, int i) {
  return "art/story" + std::to_string(story) + "mygallery/" + std::to_string(i) + ".png";
}

std::string thumbPath(int story, int i) {
  return "art/story" + std::to_string(story) + "mygallery/thumbs_" + std::to_string(i) + ".png";
}

std::string slotFile(int story, int k) { return std::to_string(story) + "lastImage" + std::to_string(k) + ".jpg"; }

std::string slotCounterFile(int story) { return "mgUnsavedImgNo" + std::to_string(story) + ".txt"; }

// The whole text must be a number: "2" gives 3, while "4", "2x" and the empty string give 1.
int nextSlot(const std::string& counterValue) {
  char* end = nullptr;
  const long n = std::strtol(counterValue.c_str(), &end, 10);
  if (counterValue.empty() || !end || *end != '\0' || n < 1 || n >= kSlots) return 1;
  return static_cast<int>(n) + 1;
}

std::optional<Choice> parseChoice(const std::string& value, int story) {
  for (int i = 1; i <= kTemplates; ++i)
    if (value == templatePath(story, i)) return Choice{value, false};
  // Slot files of any story number: the picker names what it found in the documents folder.
  const auto at = value.find("lastImage");
  // Digits, and nothing else, must stand before "lastImage", which keeps folder parts out:
  // "12lastImage2.jpg" passes, "a/3lastImage2.jpg" does not.
  if (at == std::string::npos || at == 0 || value.find_first_not_of("0123456789") != at) return std::nullopt;
  for (int k = 1; k <= kSlots; ++k)
    if (value.compare(at, std::string::npos, "lastImage" + std::to_string(k) + ".jpg") == 0)
      return Choice{value, true};
  return std::nullopt;
}

platform::TimerPtr visitTimer(App& app, const std::weak_ptr<int>& visit, double ms, std::function<void()> fn) {
  // The token is tested when the timer fires, not when it is set, so a callback that captures its
  // scene is skipped once the visit has ended.
  auto guarded = [visit, fn = std::move(fn)] {
    if (!visit.expired()) fn();
  };
  if (app.timers) return app.timers->add(ms, guarded);
  return app.runtime.timers().performWithDelay(ms, guarded);
}

}  // namespace dawnling::gallery
