// The dictionary pop-up window (see popupwindow.hpp). Marks are found by the word that holds them, so a mark in
// the first or the last word, or two marks in one word, are handled as the writer meant; a misplaced or unknown
// mark is reported and left out of the shown text.
#include "core/popupwindow.hpp"

#include <cctype>

#include "core/app.hpp"
#include "core/util.hpp"
#include "platform/runtime.hpp"
#include "platform/tween.hpp"

namespace dawnling {

namespace {

size_t countOf(const std::string& s, const std::string& mark) {
  size_t n = 0;
  for (size_t p = s.find(mark); p != std::string::npos; p = s.find(mark, p + mark.size())) ++n;
  return n;
}

std::string without(std::string s, const std::string& mark) {
  for (size_t p; (p = s.find(mark)) != std::string::npos;) s.erase(p, mark.size());
  return s;
}

// Marks this system does not know ("//x", "%x"): reported, then left out of the shown text.
std::string dropUnknownMarks(std::string s, const std::string& line) {
  size_t i = 0;
  while (i < s.size()) {
    size_t len = 0;
    if (s.compare(i, 2, "//") == 0 && i + 2 < s.size() && std::isalpha(static_cast<unsigned char>(s[i + 2])))
      len = 3;
    else if (s[i] == '%' && i + 1 < s.size() && std::isalpha(static_cast<unsigned char>(s[i + 1])))
      len = 2;
    if (len) {
      platform::print("Dictionary: unknown mark \"" + s.substr(i, len) + "\" in \"" + line + "\"; it is not shown");
      s.erase(i, len);
    } else {
      ++i;
    }
  }
  return s;
}

}  // namespace

Popupwindow::Popupwindow(App& app, Shared& shared) : app_(app), shared_(shared) {}

std::shared_ptr<Popupwindow> Popupwindow::Create(App& app, Shared& shared) {
  return std::make_shared<Popupwindow>(app, shared);
}

void Popupwindow::CreateTexts(const std::vector<std::string>& words, std::vector<TextPtr>& texts) {
  auto& display = app_.display();
  for (size_t i = 0; i < words.size(); ++i) {
    platform::TextOptions o;
    o.text = words[i];
    o.font = "Chinacat";
    o.fontSize = 24;
    o.parent = _group.get();
    auto t = display.newText(o);
    t->setFillColor(platform::rgb255(0, 0, 0));
    t->name = std::to_string(i + 1);
    texts.push_back(t);
  }
}

void Popupwindow::ChangeToBoldFont(std::vector<TextPtr>& texts, size_t index) {
  if (index >= 1 && index <= texts.size()) texts[index - 1]->setFillColor(platform::rgb255(255, 0, 0));
}

void Popupwindow::GeneratePopUp() {
  auto& display = app_.display();
  const std::string text = _text.value_or("");
  _group = display.newGroup();
  _displayObject = display.newRoundedRect(-15, 10, 30, 30, 20, _group.get());
  _displayObject->alpha = 0.8;
  _displayObject->strokeWidth = 3;
  _displayObject->setStrokeColor(platform::rgb255(180, 180, 180));
  _displayObject->toBack();

  // Pieces: each word with its trailing blank (the last one without).
  std::vector<size_t> positions{1};
  util::ExtractWordIndex(1, text, " ", positions);
  std::vector<std::string> raw;
  util::ExtractWords(text, positions, raw);
  std::vector<std::string> pieces;
  for (auto& p : raw)
    if (!p.empty()) pieces.push_back(p);

  // Line breaks: a piece holding "//n" begins a new line. Red spans: "//b" marks pair up in order.
  std::vector<size_t> lineEnds;
  std::vector<size_t> boldMarks;
  std::vector<std::string> shown;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string& p = pieces[i];
    if (countOf(p, "//n") > 0) {
      if (i == 0)
        platform::print("Dictionary: a line break \"//n\" in the first word of \"" + text + "\" is ignored");
      else if (lineEnds.empty() || lineEnds.back() != i)
        lineEnds.push_back(i);
    }
    for (size_t n = countOf(p, "//b"); n > 0; --n) boldMarks.push_back(i + 1);
    shown.push_back(without(without(p, "//b"), "//n"));
  }
  lineEnds.push_back(pieces.size());

  std::vector<bool> red(pieces.size(), false);
  for (size_t k = 0; k + 1 < boldMarks.size(); k += 2)
    for (size_t i = boldMarks[k]; i <= boldMarks[k + 1]; ++i) red[i - 1] = true;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i].find("%b") != std::string::npos) {
      red[i] = true;
      shown[i] = shown[i].size() > 3 ? shown[i].substr(3) : "";
      shown[i] = without(shown[i], "%b");
    }
    shown[i] = dropUnknownMarks(shown[i], text);
  }

  texts_.clear();
  CreateTexts(shown, texts_);
  for (size_t i = 0; i < texts_.size(); ++i)
    if (red[i]) ChangeToBoldFont(texts_, i + 1);
  util::AlignText(lineEnds, texts_);

  double w = _group->width(), h = _group->height();
  _displayObject->setSize(w + 30, h + 30);
  _displayObject->x = -15 + w / 2;
  _displayObject->y = h / 2;
}

void Popupwindow::SetText(const std::string& text) {
  _text = text;
  GeneratePopUp();
  auto& display = app_.display();
  _group->x = display.contentWidth() / 2.0 - _group->width() / 2 - 10;
  _group->y = display.contentHeight() / 2.0;
  _needTransition = shared_.needTransition.value_or(true);
  if (_needTransition) {
    _group->xScale = _group->yScale = 0.5;
    platform::TweenParams p;
    p.time = 700;
    p.xScale = 1.1;
    p.yScale = 1.1;
    popIn_ = app_.runtime.tweens().to(_group, p);
  }
}

void Popupwindow::Destroy() {
  if (popIn_) app_.runtime.tweens().cancel(popIn_);
  popIn_.reset();
  if (_displayObject) _displayObject->removeSelf();
  _displayObject.reset();
  _text.reset();
  if (_group) {
    while (_group->numChildren() > 0) _group->remove(_group->numChildren() - 1);
    _group->removeSelf();
  }
  _group.reset();
  texts_.clear();
}

}  // namespace dawnling
