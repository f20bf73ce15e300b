// Picture buttons and text labels.
#include "core/ui.hpp"

#include "core/app.hpp"
#include "core/utility.hpp"
#include "platform/display.hpp"

namespace dawnling {

namespace {
// Builds picture buttons and text labels as display groups and runs a button's touch from press to
// release. newButton() copies the parameters into the group and adds listeners that lead to
// onTouch(), which swaps the pictures, holds the touch focus and calls the caller's handlers. A
// label keeps its box and alignment, so place() can position the text again after its width
// changes.
platform::Color color255(const std::array<double, 4>& c) {
  return platform::Color{c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, c[3] / 255.0};
}
}  // namespace

UiButtonPtr Ui::newButton(const ButtonParams& p) {
  auto& d = app_.display();
  auto btn = std::make_shared<UiButton>();
  (p.parent ? *p.parent : d.stage()).insert(btn);
  // Must be set before setText(), which reaches the display through it; the same goes for size,
  // offset, font, colour and emboss below.
  btn->app_ = &app_;
  btn->defaultImage = d.newImage(p.defaultFile, {.parent = btn.get()}, p.path);
  if (!p.over.empty()) {
    btn->overImage = d.newImage(p.over, {.parent = btn.get()}, p.path);
    btn->overImage->isVisible = false;
  }
  btn->size_ = p.size;
  btn->offset_ = p.offset;
  btn->font_ = p.font;
  btn->color_ = p.textColor;
  btn->emboss_ = p.emboss;
  btn->_onPress = p.onPress;
  btn->_onRelease = p.onRelease;
  btn->_onEvent = p.onEvent;
  btn->_id = p.id;
  if (p.text) btn->setText(*p.text);
  if (p.x) btn->x = *p.x;
  if (p.y) btn->y = *p.y;
  // A raw pointer, because the button keeps this listener: a shared pointer in it would make the
  // button keep itself alive.
  UiButton* raw = btn.get();
  btn->addEventListener("touch", [raw](platform::Event& e) { return raw->onTouch(e); });
  btn->addEventListener("tap", [](platform::Event&) { return true; });
  return btn;
}

bool UiButton::onTouch(platform::Event& e) {
  auto& d = app_->display();
  if (e.phase == Phase::began) {
    // A second finger does not press a button that another finger holds.
    if (isFocus && e.id != focusId) return true;
    app_->animblock = true;
    if (overImage) {
      defaultImage->isVisible = false;
      overImage->isVisible = true;
      if (app_->utility) app_->utility->playBtnSound();
    }
    d.setFocus(shared_from_this(), e.id);
    isFocus = true;
    focusId = e.id;
    if (_onEvent) _onEvent(ButtonEvent{"press", _id});
    else if (_onPress) _onPress(e);
    return true;
  }
  // Past this point there is only the touch that pressed the button; other ids are swallowed
  // without effect.
  if (!isFocus || e.id != focusId) return true;
  const bool inside = contentBounds().contains(e.x, e.y);
  if (e.phase == Phase::moved) {
    app_->animblock = true;
    if (overImage) {
      overImage->isVisible = inside;
      defaultImage->isVisible = !inside;
    }
    return true;
  }
  if (e.phase == Phase::ended || e.phase == Phase::cancelled) {
    app_->animblock = false;
    if (overImage) {
      defaultImage->isVisible = true;
      overImage->isVisible = false;
    }
    d.setFocus(nullptr, e.id);
    isFocus = false;
    focusId = -1;
    // Focus and pictures are already reset when the handler runs. A cancelled touch resets them
    // too but calls no handler.
    if (e.phase == Phase::ended && inside) {
      if (_onEvent) _onEvent(ButtonEvent{"release", _id});
      else if (_onRelease) _onRelease(e);
    }
  }
  return true;
}

void UiButton::setText(const std::string& label) {
  for (auto* t : {&text, &highlight, &shadow}) {
    if (*t) (*t)->removeSelf();
    t->reset();
  }
  auto& d = app_->display();
  auto make = [&](double x, double y, platform::Color c) {
    auto t = d.newText({.text = label, .x = x, .y = y, .font = font_, .fontSize = size_, .parent = this});
    t->setFillColor(c);
    return t;
  };
  if (emboss_) {
    // The mean of red, green and blue picks the strengths: white text gives 255, so highlight
    // alpha 20 and shadow alpha 128; black gives 0, so 140 and 20. Both are created before the
    // text, which must lie on top.
    const double m = (color_[0] + color_[1] + color_[2]) / 3;
    highlight = make(1.5, 1.5 + offset_, platform::rgb255(255, 255, 255, m > 127 ? 20 : 140));
    shadow = make(-1, -1 + offset_, platform::rgb255(0, 0, 0, m > 127 ? 128 : 20));
  }
  text = make(0, offset_, color255(color_));
}

UiLabelPtr Ui::newLabel(const LabelParams& p) {
  auto& d = app_.display();
  auto label = std::make_shared<UiLabel>();
  (p.parent ? *p.parent : d.stage()).insert(label);
  if (!p.bounds) return label;
  label->box_ = *p.bounds;
  label->align_ = p.align;
  label->text = d.newText({.text = p.text, .font = p.font, .fontSize = p.size, .parent = label.get()});
  label->text->setFillColor(color255(p.textColor));
  label->place();
  return label;
}

void UiLabel::place() {
  if (!text) return;
  const double w = text->width(), h = text->height();
  text->y = box_.top + h / 2;
  // x is the centre of the text: with box left 10 and width 100, a text 40 wide gets 30 for left,
  // 90 for right and 60 for centre.
  if (align_ == "left") text->x = box_.left + w / 2;
  else if (align_ == "right") text->x = box_.left + box_.width - w / 2;
  else text->x = box_.left + box_.width / 2;
}

void UiLabel::setText(const std::string& t) {
  if (!text) return;
  text->setText(t);
  place();
}

void UiLabel::setTextColor(std::optional<double> r, std::optional<double> g, std::optional<double> b,
                           std::optional<double> a) {
  if (!text) return;
  text->setFillColor(platform::rgb255(static_cast<int>(r.value_or(255)), static_cast<int>(g.value_or(255)),
                                      static_cast<int>(b.value_or(255)), static_cast<int>(a.value_or(255))));
}

}  // namespace dawnling
