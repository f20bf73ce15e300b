// The button factory `ui`: picture buttons (uiButton) with a normal and an optional pressed picture and an
// optional label, and text labels. A touch that begins on a button takes the touch focus for that touch id and
// holds the app-wide animblock until it ends; the release handler runs only when the finger is lifted inside.
// Taps on a button never reach what lies behind it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display.hpp"
#include "platform/event.hpp"

namespace dawnling {

class App;

// The bold system font of labels (a name of the font map).
inline constexpr const char* kSystemFontBold = "systemFontBold";

struct ButtonEvent {
  std::string phase;  // "press" or "release"
  std::string id;
};

struct ButtonParams {
  std::string defaultFile;            // the normal picture (the "default" field)
  std::string over;                   // the pressed picture; none: no pressed state, no sound
  std::string path;                   // folder of the pictures; empty: the resource folder
  std::optional<std::string> text;    // label
  double size = 20;
  std::string font = kSystemFontBold;
  std::array<double, 4> textColor{255, 255, 255, 255};  // 0-255
  double offset = 0;                  // vertical offset of the label
  bool emboss = false;
  std::function<void(platform::Event&)> onPress;
  std::function<void(platform::Event&)> onRelease;  // gets the touch event of phase "ended"
  std::function<void(const ButtonEvent&)> onEvent;  // replaces onPress and onRelease when given
  std::optional<double> x, y;
  std::string id;
  platform::Group* parent = nullptr;  // the stage when null
};

class UiButton : public platform::Group {
 public:
  std::shared_ptr<platform::Image> defaultImage;
  std::shared_ptr<platform::Image> overImage;  // null without a pressed picture
  std::shared_ptr<platform::Text> text, highlight, shadow;
  std::function<void(platform::Event&)> _onPress, _onRelease;
  std::function<void(const ButtonEvent&)> _onEvent;
  std::string _id;
  bool isFocus = false;
  int64_t focusId = -1;  // the touch that holds the button

  // Replaces the label (with emboss: highlight and shadow under it).
  void setText(const std::string& label);

 private:
  friend class Ui;
  App* app_ = nullptr;
  double size_ = 20, offset_ = 0;
  std::string font_;
  std::array<double, 4> color_{255, 255, 255, 255};
  bool emboss_ = false;
  bool onTouch(platform::Event& e);
};
using UiButtonPtr = std::shared_ptr<UiButton>;

struct LabelParams {
  struct Box {
    double left = 0, top = 0, width = 0, height = 0;
  };
  std::optional<Box> bounds;  // none: an empty label group
  std::string text;
  double size = 20;
  std::string font = kSystemFontBold;
  std::array<double, 4> textColor{255, 255, 255, 255};
  std::string align = "center";  // "left", "right", anything else centres
  platform::Group* parent = nullptr;
};

class UiLabel : public platform::Group {
 public:
  std::shared_ptr<platform::Text> text;
  void setText(const std::string& t);
  // Components 0-255; a missing one is 255.
  void setTextColor(std::optional<double> r = {}, std::optional<double> g = {}, std::optional<double> b = {},
                    std::optional<double> a = {});

 private:
  friend class Ui;
  LabelParams::Box box_;
  std::string align_;
  void place();
};
using UiLabelPtr = std::shared_ptr<UiLabel>;

class Ui {
 public:
  explicit Ui(App& app) : app_(app) {}
  UiButtonPtr newButton(const ButtonParams& params);
  UiLabelPtr newLabel(const LabelParams& params);

 private:
  App& app_;
};

}  // namespace dawnling
