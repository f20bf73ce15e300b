// The dictionary pop-up window: a rounded panel framing an explanation laid out word by word, with "//n" line
// breaks, "//b" ... "//b" red spans and "%b" red words, popping in from half size to 1.1.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/timer.hpp"

namespace dawnling {

class App;

class Popupwindow {
 public:
  using TextPtr = std::shared_ptr<platform::Text>;

  // What every pop-up window shares: the flag of SetNeedTransition (unset until it is called).
  struct Shared {
    std::optional<bool> needTransition;
  };

  Popupwindow(App& app, Shared& shared);
  static std::shared_ptr<Popupwindow> Create(App& app, Shared& shared);

  // Stores the text, builds the pop-up, places it in the middle of the screen and starts the pop-in.
  void SetText(const std::string& text);
  // Builds the panel and the word texts and lays them out.
  void GeneratePopUp();
  platform::GroupPtr GetGroup() const { return _group; }
  // Colours text number `index` (1-based) of the list red; the font stays.
  void ChangeToBoldFont(std::vector<TextPtr>& texts, size_t index);
  // One text ("Chinacat" 24, black) per word, named by its 1-based number, inserted into the group in order.
  void CreateTexts(const std::vector<std::string>& words, std::vector<TextPtr>& texts);
  // false: later SetText calls show their pop-ups at once, without the pop-in.
  void SetNeedTransition(bool flag) { shared_.needTransition = flag; }
  // Removes the panel and every child, and forgets the group.
  void Destroy();

  // The shown word texts, in order (for readers that lay out or test the pop-up).
  const std::vector<TextPtr>& texts() const { return texts_; }

  std::shared_ptr<platform::RectShape> _displayObject;
  std::optional<std::string> _text;
  std::vector<TextPtr> _txtBoxes;
  platform::GroupPtr _group;
  bool _needTransition = true;

 private:
  App& app_;
  Shared& shared_;
  std::vector<TextPtr> texts_;
  platform::TweenPtr popIn_;
};

}  // namespace dawnling
