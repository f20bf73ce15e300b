// Text fields and boxes on the overlay: a bordered panel with the text (its tail when it is too long) or a
// grey placeholder, a blinking caret while focused, and the keyboard: SDL text input, backspace, return.
// Events: "began" on focus, "editing" on every change, "ended" when focus leaves, "submitted" on return.
#include <SDL.h>

#include "platform/native.hpp"
#include "platform/runtime.hpp"

namespace platform {

namespace {

const double kPad = 10;

// Valid UTF-8 (see cleanUtf8), without control bytes other than a line feed and a tab; a tab becomes a
// blank and a carriage return a line feed. Bytes below 0x80 are whole characters in clean UTF-8.
std::string cleanFieldText(const std::string& s) {
  const std::string clean = cleanUtf8(s);
  std::string out;
  out.reserve(clean.size());
  for (char ch : clean) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\t')
      out += ' ';
    else if (c == '\r')
      out += '\n';
    else if (c >= 0x20 || c == '\n')
      out += ch;
  }
  return out;
}

// Normalises "\r\n" to "\n" before cleaning.
std::string normalise(const std::string& s) {
  std::string t;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    t += s[i];
  }
  return cleanFieldText(t);
}

size_t prevCodePoint(const std::string& s, size_t end) {
  if (end == 0) return 0;
  size_t i = end - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

TextField::TextField(Native& owner, std::weak_ptr<void> alive, bool multiline, double w, double h)
    : multiline(multiline), owner_(&owner), alive_(std::move(alive)), w_(w), h_(h) {
  anchorX = 0;
  anchorY = 0;
}

void TextField::build() {
  Display& d = owner_->runtime().display();
  frame_ = d.newRoundedRect(0, 0, w_, h_, 8, this);
  frame_->name = "textfield.frame";
  frame_->setFillColor(1, 1, 1);
  frame_->setStrokeColor(0.55, 0.58, 0.65);
  frame_->strokeWidth = 2;
  double wrap = multiline ? w_ - 2 * kPad : 0;
  hint_ = d.newText(TextOptions{.text = "", .width = wrap, .font = font, .fontSize = fontSize_, .parent = this});
  hint_->setFillColor(0.6, 0.62, 0.66);
  shown_ = d.newText(TextOptions{.text = "", .width = wrap, .font = font, .fontSize = fontSize_, .parent = this});
  shown_->setFillColor(textColor_);
  for (auto& t : {hint_, shown_}) {
    t->anchorX = 0;
    t->anchorY = multiline ? 0 : 0.5;
    t->x = -w_ / 2 + kPad;
    t->y = multiline ? -h_ / 2 + kPad : 0;
  }
  caret_ = d.newRect(0, 0, 2, fontSize_ * 1.1, this);
  caret_->setFillColor(0.15, 0.35, 0.85);
  caret_->isVisible = false;

  std::weak_ptr<void> alive = alive_;
  Native* owner = owner_;
  TextField* self = this;
  frame_->addEventListener("touch", [alive, owner, self](Event& e) {
    if (alive.expired()) return true;
    if (e.phase == Phase::began) owner->fieldTouched(self);
    return true;
  });
  frame_->addEventListener("tap", [](Event&) { return true; });
  refresh();
}

std::string TextField::shownText() const { return shown_ ? shown_->text() : text_; }

void TextField::setText(const std::string& t) {
  text_ = normalise(t);
  if (!multiline) {
    size_t nl = text_.find('\n');
    if (nl != std::string::npos) text_.resize(nl);
  }
  refresh();
}

void TextField::setPlaceholder(const std::string& p) {
  placeholder_ = p;
  refresh();
}

void TextField::setFontSize(double size) {
  if (size <= 0) return;
  fontSize_ = size;
  if (caret_) caret_->setHeight(size * 1.1);
  refresh();
}

void TextField::setTextColor(Color c) {
  textColor_ = c;
  if (shown_) shown_->setFillColor(c);
}

void TextField::refresh() {
  if (!shown_) return;
  Display& d = owner_->runtime().display();
  const double availW = w_ - 2 * kPad, availH = h_ - 2 * kPad;
  const double wrap = multiline ? availW : 0;
  auto fits = [&](const std::string& s) {
    Point p = d.measureText(s, font, fontSize_, wrap);
    return multiline ? p.y <= availH : p.x <= availW;
  };
  // The longest tail that fits: the end of the text, where the caret is, stays in view.
  std::string tail = text_;
  if (!text_.empty() && !fits(text_)) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text_.size(); ++i)
      if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) starts.push_back(i);
    size_t lo = 0, hi = starts.size();  // fits(text from starts[hi]) is true for hi == size (empty)
    while (lo + 1 < hi) {
      size_t mid = (lo + hi) / 2;
      if (fits(text_.substr(starts[mid])))
        hi = mid;
      else
        lo = mid;
    }
    tail = hi < starts.size() ? text_.substr(starts[hi]) : "";
  }
  shown_->setFont(font, fontSize_);
  hint_->setFont(font, fontSize_);
  shown_->setText(tail);
  hint_->setText(placeholder_);
  hint_->isVisible = text_.empty() && !placeholder_.empty();
  shown_->isVisible = !text_.empty();

  // The caret stands after the last character, on the last line.
  double cx = -w_ / 2 + kPad, cy = 0;
  double lineH = shown_->lineHeight() > 0 ? shown_->lineHeight() : fontSize_ * 1.2;
  if (multiline) {
    auto lines = tail.empty() ? std::vector<std::string>{} : d.wrapLines(tail, font, fontSize_, wrap);
    if (!tail.empty() && tail.back() == '\n' && (lines.empty() || !lines.back().empty())) lines.push_back("");
    size_t n = std::max<size_t>(1, lines.size());
    if (!lines.empty() && !lines.back().empty()) cx += std::min(d.measureText(lines.back(), font, fontSize_, 0).x, availW);
    cy = -h_ / 2 + kPad + (static_cast<double>(n) - 0.5) * lineH;
  } else if (!tail.empty()) {
    cx += d.measureText(tail, font, fontSize_, 0).x;
  }
  caret_->x = std::min(cx + 1, w_ / 2 - kPad / 2);
  caret_->y = std::min(cy, h_ / 2 - kPad);
  touchContent();
}

void TextField::send(TextFieldEvent e) {
  e.target = this;
  if (!onInput || alive_.expired()) return;
  auto keep = shared_from_this();  // a handler may remove the field
  auto fn = onInput;
  owner_->runtime().guard([&] { fn(e); });
}

void TextField::typeText(const std::string& utf8) {
  std::string typed = normalise(utf8);
  if (typed.empty()) return;
  if (!multiline) {
    size_t nl = typed.find('\n');
    if (nl != std::string::npos) {
      // A line feed in a one-line field is its return key.
      typeText(typed.substr(0, nl));
      pressReturn();
      typeText(typed.substr(nl + 1));
      return;
    }
  }
  TextFieldEvent e;
  e.phase = "editing";
  e.oldText = text_;
  e.newCharacters = typed;
  text_ += typed;
  e.text = text_;
  refresh();
  send(std::move(e));
}

void TextField::backspace() {
  if (text_.empty()) return;
  TextFieldEvent e;
  e.phase = "editing";
  e.oldText = text_;
  e.numDeleted = 1;
  text_.resize(prevCodePoint(text_, text_.size()));
  e.text = text_;
  refresh();
  send(std::move(e));
}

void TextField::pressReturn() {
  if (multiline)
    typeText("\n");
  else
    submit();
}

void TextField::submit() {
  TextFieldEvent e;
  e.phase = "submitted";
  e.text = text_;
  send(std::move(e));
}

// ---- Native's side of the fields ----

TextFieldPtr Native::makeField(bool multiline, double x, double y, double w, double h, Group* parent) {
  auto f = std::make_shared<TextField>(*this, std::weak_ptr<void>(alive_), multiline, std::max(w, 20.0),
                                       std::max(h, 20.0));
  f->x = x;
  f->y = y;
  Group& into = parent ? *parent : rt_.display().overlay();
  into.insert(f);
  f->build();
  if (!parent) raiseAlerts();  // alerts stay above every field
  return f;
}

TextFieldPtr Native::newTextField(double x, double y, double w, double h, Group* parent) {
  return makeField(false, x, y, w, h, parent);
}

TextFieldPtr Native::newTextBox(double x, double y, double w, double h, Group* parent) {
  return makeField(true, x, y, w, h, parent);
}

void Native::fieldTouched(TextField* f) {
  if (alertShown()) return;
  auto p = std::static_pointer_cast<TextField>(f->shared_from_this());
  setKeyboardFocus(p);
}

TextFieldPtr Native::keyboardFocus() const {
  auto f = focus_.lock();
  return f && f->focused_ ? f : nullptr;
}

void Native::setKeyboardFocus(const TextFieldPtr& f) {
  auto old = focus_.lock();
  if (old == f) return;
  focus_.reset();
  if (old && old->focused_) {
    old->focused_ = false;
    old->caret_->isVisible = false;
    TextFieldEvent e;
    e.phase = "ended";
    e.text = old->text_;
    old->send(std::move(e));
  }
  if (!f) {
    setCaretAwake(false);
    SDL_StopTextInput();
    return;
  }
  focus_ = f;
  focusSince_ = rt_.now();
  setCaretAwake(true);
  f->focused_ = true;
  f->caret_->isVisible = true;
  SDL_StartTextInput();
  TextFieldEvent e;
  e.phase = "began";
  e.text = f->text_;
  f->send(std::move(e));
}

// The focused field, if it is still on a display root (a removed field takes no more keys).
static TextFieldPtr liveFocus(const TextFieldPtr& f) { return f && f->inTree() ? f : nullptr; }

void Native::onTextInput(const std::string& utf8) { typeIntoFocus(utf8); }

bool Native::typeIntoFocus(const std::string& utf8) {
  if (alertShown()) return false;
  auto f = liveFocus(keyboardFocus());
  if (!f) return false;
  f->typeText(utf8);
  return true;
}

bool Native::onKey(const std::string& keyName) {
  auto f = liveFocus(keyboardFocus());
  if (!f || alertShown()) return false;
  std::string k;
  for (char c : keyName) k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (k == "backspace" || k == "deleteback") {
    f->backspace();
    return true;
  }
  if (k == "return" || k == "enter" || k == "keypad enter" || k == "kp_enter") {
    f->pressReturn();
    return true;
  }
  return false;
}

}  // namespace platform
