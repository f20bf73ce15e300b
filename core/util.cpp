// Word-layout, text and drawing helpers (see util.hpp).
#include "core/util.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>

#include "core/app.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "platform/timer.hpp"

namespace dawnling::util {

// Splits and lays out text, parses simple markup, builds a touchable link and fills polygons, all
// in free functions that keep no state between calls. Word positions and line ends are counted
// from 1: ExtractWordIndex() appends positions in the form ExtractWords() reads, and
// ExtractWordIndexByWidth() appends line ends in the form AlignText() reads. wrappedText()
// combines explode() and wrap(), while collect() builds a tree from the tags that nextTag() finds
// and the attributes that parseargs() reads.
void ExtractWordIndex(size_t start, const std::string& text, const std::string& separator,
                      std::vector<size_t>& positions) {
  if (separator.empty()) return;
  size_t len = text.size();
  if (start < 1) start = 1;
  while (true) {
    if (start >= len) {
      positions.push_back(len);
      return;
    }
    size_t p = text.find(separator, start - 1);
    if (p == std::string::npos) return;
    positions.push_back(p + 1);
    start = p + 2;
  }
}

// Cuts the text at 1-based positions, each word running up to and including the next position. "ab
// cd" with positions 1 and 3 gives "ab " and "cd": the first word starts on its position, later
// ones just after theirs, so the separator stays with the word before it.
void ExtractWords(const std::string& text, const std::vector<size_t>& positions, std::vector<std::string>& words) {
  for (size_t k = 0; k < positions.size(); ++k) {
    size_t from = k == 0 ? positions[k] : positions[k] + 1;  // 1-based, inclusive
    size_t to = k + 1 < positions.size() ? positions[k + 1] : text.size();
    if (from < 1) from = 1;
    // An empty range still yields an empty word, so words gains one entry per position and the
    // indexes keep matching.
    if (from > to || from > text.size()) {
      words.emplace_back();
      continue;
    }
    to = std::min(to, text.size());
    words.push_back(text.substr(from - 1, to - from + 1));
  }
}

// Each line end is the 1-based number of the last text on that line. Texts are placed by their
// centres: widths 40 and 20 give x 20 and 20 + 20 + 10 + 6 = 56, where 6 is the gap between words.
void AlignText(const std::vector<size_t>& lineEnds, const std::vector<TextPtr>& texts) {
  size_t first = 1;
  double lineY = 0;
  bool firstLine = true;
  for (size_t end : lineEnds) {
    end = std::min(end, texts.size());
    // A repeated or smaller line end holds no texts. Skipping it also keeps first at 2 or more
    // once firstLine is false, which texts[first - 2] below relies on.
    if (end < first) continue;
    double prevX = 0, prevHalf = 0;
    double y = lineY;
    if (!firstLine) {
      const TextPtr& last = texts[first - 2];
      y = last->y + last->height() / 0.8;
    }
    for (size_t i = first; i <= end; ++i) {
      const TextPtr& t = texts[i - 1];
      double half = t->width() / 2;
      t->x = i == first ? half : prevX + prevHalf + half + 6;
      t->y = firstLine ? t->height() / 2 : y;
      prevX = t->x;
      prevHalf = half;
    }
    lineY = texts[end - 1]->y;
    firstLine = false;
    first = end + 1;
  }
}

void AlignTextWithImages(const std::vector<size_t>& lineEnds, const std::vector<TextPtr>& texts) {
  AlignText(lineEnds, texts);
}

// Breaks at blanks so that a line, indent included, has at most `limit` characters; a longer word
// is not split and overruns. With limit 5 and no indent, "aa bb cc" becomes "aa bb" and "cc": up
// to "bb" the line counts 5, with "cc" it would count 8.
std::string wrap(const std::string& text, size_t limit, const std::string& indent,
                 std::optional<std::string> firstIndent) {
  std::string first = firstIndent.value_or(indent);
  // `here` is where the current line starts, counted in positions of the original text.
  long here = 1 - static_cast<long>(first.size());
  std::string out = first;
  size_t i = 0;
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  // Copy the first word as it is: only words that follow blanks can move to a new line.
  while (i < text.size() && !isSpace(text[i])) out += text[i++];
  while (i < text.size()) {
    size_t sp = i;
    while (i < text.size() && isSpace(text[i])) ++i;
    size_t st = i;
    while (i < text.size() && !isSpace(text[i])) ++i;
    if (st == i) {  // trailing blanks
      out += text.substr(sp);
      break;
    }
    long fi = static_cast<long>(i) + 1;  // one past the word, 1-based
    if (fi - here > static_cast<long>(limit)) {
      // The line now starts at this word, moved back by the indent so that the indent counts
      // towards the limit. The blanks before the word are dropped with the break.
      here = static_cast<long>(st) + 1 - static_cast<long>(indent.size());
      out += "\n" + indent + text.substr(st, i - st);
    } else {
      out += text.substr(sp, i - sp);
    }
  }
  return out;
}

// Returns one piece more than there are separators: "a,,b" split at "," gives "a", "" and "b", and
// an empty text gives one empty piece. An empty separator gives nullopt, as the search would match
// it at every position without moving on.
std::optional<std::vector<std::string>> explode(const std::string& separator, const std::string& text) {
  if (separator.empty()) return std::nullopt;
  std::vector<std::string> out;
  size_t pos = 0;
  while (true) {
    size_t p = text.find(separator, pos);
    if (p == std::string::npos) break;
    out.push_back(text.substr(pos, p - pos));
    pos = p + separator.size();
  }
  out.push_back(text.substr(pos));
  return out;
}

platform::GroupPtr wrappedText(App& app, const std::string& text, size_t width, const WrappedTextOptions& o) {
  auto& display = app.display();
  auto group = display.newGroup();
  std::vector<std::string> lines;
  auto paragraphs = explode("\n", text).value_or(std::vector<std::string>{});
  for (const auto& para : paragraphs) {
    // Paragraphs are split off first because wrap() treats a newline as an ordinary blank. An
    // empty paragraph comes back as its first indent alone and so still takes up one line.
    auto wrapped = wrap(para, width, o.indent, o.firstIndent);
    auto pieces = explode("\n", wrapped).value_or(std::vector<std::string>{});
    lines.insert(lines.end(), pieces.begin(), pieces.end());
  }
  platform::print("wrappedText: " + std::to_string(lines.size()) + " lines of at most " + std::to_string(width) +
                  " characters");
  for (size_t n = 0; n < lines.size(); ++n) {
    platform::TextOptions to;
    to.text = lines[n];
    to.font = o.font;
    to.fontSize = o.size;
    to.parent = group.get();
    auto t = display.newText(to);
    t->setFillColor(o.colour);
    t->anchorX = 0;
    t->anchorY = 0;
    t->x = 0;
    // Computed from the line number instead of added up, so rounding down does not accumulate:
    // size 15 gives 0, 19, 39.
    t->y = std::floor(o.size * 1.3 * static_cast<double>(n));
  }
  return group;
}

namespace {

// The scanners below read each character a bounded number of times, so a long attribute or tag cannot exhaust the
// stack the way a backtracking pattern match does.
bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80; }
bool nameChar(char c) { return wordChar(c) || c == '_' || c == '-'; }
// Unlike nameChar, this takes ":" but not "-", so "<my-tag>" has the label "my" and "-tag" goes to
// xarg.
bool labelChar(char c) { return wordChar(c) || c == '_' || c == ':'; }
bool lineEnd(char c) { return c == '\n' || c == '\r'; }

struct Tag {
  size_t pos = 0, len = 0;
  bool close = false, empty = false;
  std::string label, xarg;
};

// The first tag "<", an optional "/", a label of word characters and ":", anything up to the first ">" (a "/"
// just before it makes the tag self-closing), at or after `from`.
std::optional<Tag> nextTag(const std::string& text, size_t from) {
  for (size_t lt = text.find('<', from); lt != std::string::npos; lt = text.find('<', lt + 1)) {
    size_t i = lt + 1;
    const bool close = i < text.size() && text[i] == '/';
    if (close) ++i;
    const size_t labelStart = i;
    while (i < text.size() && labelChar(text[i])) ++i;
    // A "<" without a label after it, as in "a < b", is plain text; the search moves on to the
    // next one.
    if (i == labelStart) continue;
    const size_t gt = text.find('>', i);
    if (gt == std::string::npos) return std::nullopt;  // no later "<" can be closed either
    Tag t;
    t.pos = lt;
    t.len = gt + 1 - lt;
    t.close = close;
    t.label = text.substr(labelStart, i - labelStart);
    // For "<br/>" i stands on the "/" and gt one further, so the tag is empty and xarg is "". For
    // "<b>" gt equals i and there is nothing to test.
    t.empty = gt > i && text[gt - 1] == '/';
    t.xarg = text.substr(i, (t.empty ? gt - 1 : gt) - i);
    return t;
  }
  return std::nullopt;
}

}  // namespace

// Reads name="value" pairs and skips whatever does not fit the pattern. A name that occurs twice
// keeps its last value.
std::map<std::string, std::string> parseargs(const std::string& text) {
  std::map<std::string, std::string> args;
  size_t i = 0;
  while (i < text.size()) {
    if (!nameChar(text[i])) {
      ++i;
      continue;
    }
    // A name, "=", a quote, and the shortest value up to the same quote within one line.
    const size_t nameStart = i;
    while (i < text.size() && nameChar(text[i])) ++i;
    // i already stands behind the name, so this continue still makes progress and cannot loop on
    // the same spot.
    if (i + 1 >= text.size() || text[i] != '=' || (text[i + 1] != '"' && text[i + 1] != '\'')) continue;
    const char quote = text[i + 1];
    size_t j = i + 2;
    while (j < text.size() && text[j] != quote && !lineEnd(text[j])) ++j;
    if (j >= text.size() || text[j] != quote) {
      ++i;  // no value: the search goes on after the "="
      continue;
    }
    // i is at the "=" and j at the closing quote: for w="10" they are 1 and 5, so the value starts
    // at 3 and has 2 characters.
    args[text.substr(nameStart, i - nameStart)] = text.substr(i + 2, j - i - 2);
    i = j + 1;
  }
  return args;
}

// Builds the tree with a stack of open tags above an unnamed root. A start tag is pushed, and its
// end tag pops it and hands it to the node below, so a parent receives a child only once that
// child is complete. "<a>hi<b/></a>" gives a root with one child "a", which holds "hi" and "b".
// Text made only of blanks is dropped. On a mismatch the result has no tree, only a message.
CollectResult collect(const std::string& text) {
  const auto blank = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
  };
  std::vector<TagNode> stack(1);
  size_t i = 0;
  for (auto m = nextTag(text, 0); m; m = nextTag(text, i)) {
    std::string between = text.substr(i, m->pos - i);
    if (!blank(between)) stack.back().children.emplace_back(between);
    if (m->empty) {
      TagNode n;
      n.label = m->label;
      n.xarg = parseargs(m->xarg);
      n.empty = true;
      stack.back().children.emplace_back(std::move(n));
    } else if (!m->close) {
      TagNode n;
      n.label = m->label;
      n.xarg = parseargs(m->xarg);
      stack.push_back(std::move(n));
    } else {
      // With only the root left no tag is open; popping it would leave no node to attach to.
      if (stack.size() < 2) return {std::nullopt, "nothing to close with " + m->label};
      TagNode toclose = std::move(stack.back());
      stack.pop_back();
      if (toclose.label != m->label) return {std::nullopt, "trying to close " + toclose.label + " with " + m->label};
      stack.back().children.emplace_back(std::move(toclose));
    }
    i = m->pos + m->len;
  }
  std::string rest = text.substr(std::min(i, text.size()));
  if (!blank(rest)) stack.back().children.emplace_back(rest);
  if (stack.size() > 1) return {std::nullopt, "unclosed " + stack.back().label};
  return {std::move(stack[0]), ""};
}

// Returns true with or without a link, so the event counts as handled either way.
bool aLink(App& app, platform::Event& event) {
  std::string link = event.target ? event.target->user.get<std::string>("link") : "";
  if (link.empty()) {
    platform::print("no link found");
    return true;
  }
  app.native->openURL(link);
  return true;
}

// Builds a picture link that can sit in a scrolling list: touches are also handed to the list, and
// a vertical drag drops the press. The listener holds the group and pictures weakly, because the
// group keeps the listener and strong pointers would keep them alive in a circle.
platform::GroupPtr newLink(App& app, const LinkParams& params) {
  auto& display = app.display();
  auto button = display.newGroup(params.parent);
  button->x = params.x;
  button->y = params.y;
  platform::NewOptions in;
  in.parent = button.get();
  auto normal = display.newImage(params.defaultImage, in);
  std::shared_ptr<platform::Image> over;
  if (!params.overImage.empty()) {
    over = display.newImage(params.overImage, in);
    if (over) over->isVisible = false;
  }
  struct State {
    platform::TimerPtr pressTimer;
    bool pressed = false;
    double startY = 0;
  };
  // Shared because the touch listener and the timer callback must see the same flag, and the
  // callback may run after the listener has returned.
  auto state = std::make_shared<State>();
  std::weak_ptr<platform::Group> weakButton = button;
  std::weak_ptr<platform::Image> weakNormal = normal, weakOver = over;
  auto onRelease = params.onRelease;
  App* a = &app;
  const auto showPressed = [weakNormal, weakOver](bool on) {
    auto n = weakNormal.lock();
    auto o = weakOver.lock();
    if (!o) return;
    o->isVisible = on;
    if (n) n->isVisible = !on;
  };
  // The nearest enclosing object that listens to touches: the list that scrolls.
  const auto handOn = [weakButton](platform::Event& e) {
    auto b = weakButton.lock();
    for (auto p = b ? b->parent() : nullptr; p; p = p->parent()) {
      if (p->hasListener("touch")) {
        // The enclosing object gets a copy, so what its dispatch changes does not show in the
        // event this button goes on to read.
        platform::Event copy = e;
        return p->dispatchEvent(copy);
      }
    }
    return false;
  };
  button->addEventListener("touch", [=](platform::Event& e) {
    auto b = weakButton.lock();
    if (!b) return false;
    auto& timers = a->runtime.timers();
    if (e.phase == Phase::began) {
      state->pressed = true;
      state->startY = e.y;
      if (state->pressTimer) timers.cancel(state->pressTimer);
      // The pressed picture waits 100 ms and appears only if the press still holds, so a quick
      // swipe does not flash it.
      state->pressTimer = timers.performWithDelay(100, [state, showPressed] {
        if (state->pressed) showPressed(true);
      });
      // The list needs the start of the touch as well, or it could not follow the later moves.
      handOn(e);
      return true;
    }
    // Once a drag has dropped the press, the rest of that touch is neither handled nor handed on
    // here.
    if (!state->pressed) return false;
    if (e.phase == Phase::moved) {
      // With a start at y 300, y 310 still counts as a press and 311 ends it.
      if (std::abs(e.y - state->startY) > 10) {
        state->pressed = false;
        if (state->pressTimer) timers.cancel(state->pressTimer);
        showPressed(false);
      }
      handOn(e);
      return true;
    }
    // ended or cancelled
    state->pressed = false;
    if (state->pressTimer) timers.cancel(state->pressTimer);
    showPressed(false);
    handOn(e);
    if (e.phase == Phase::ended && std::abs(e.y - state->startY) <= 10 && b->contentBounds().contains(e.x, e.y) &&
        onRelease)
      onRelease(e);
    return true;
  });
  return button;
}

// Places the texts in lines no wider than maxWidth and appends each line's end. It also consumes
// the marks inside the texts: "//n" starts a new line and "//b" switches white on or off.
void ExtractWordIndexByWidth(App& app, const std::vector<TextPtr>& texts, double maxWidth,
                             std::vector<size_t>& lineEnds, const std::vector<std::string>& imageArgs,
                             platform::Group* group) {
  auto& display = app.display();
  double x = 0, y = 0, lineHeight = 0;
  size_t imageArg = 0;
  bool white = false;
  const auto strip = [](std::string s, const std::string& mark) {
    // Searches from the start after each removal, so a mark formed by the characters around a
    // removed one goes too.
    for (size_t p; (p = s.find(mark)) != std::string::npos;) s.erase(p, mark.size());
    return s;
  };
  for (size_t i = 0; i < texts.size(); ++i) {
    const TextPtr& t = texts[i];
    std::string s = t->text();
    bool newLine = s.find("//n") != std::string::npos;
    size_t marks = 0;
    for (size_t p = s.find("//b"); p != std::string::npos; p = s.find("//b", p + 3)) ++marks;
    // A text holding a mark is white as a whole; an odd number of marks changes the state for
    // those after it. In "//bone", "two", "three//b", "four" the first three turn white.
    bool colourThis = white || marks > 0;
    if (marks % 2 == 1) white = !white;
    s = strip(strip(s, "//n"), "//b");
    // The marks must be gone before the width is measured below, or they would take up room in the
    // line.
    t->setText(s);
    if (colourThis) t->setFillColor(platform::rgb255(255, 255, 255));
    double w = t->width(), h = t->height();
    std::shared_ptr<platform::Image> picture;
    // Each such text uses up the next three arguments: file, width and height. With fewer than
    // three left it stays a plain word.
    if (s.find("image") != std::string::npos && imageArg + 3 <= imageArgs.size()) {
      const auto clean = [](std::string v) {
        v.erase(std::remove_if(v.begin(), v.end(), [](char c) { return c == '<' || c == '>'; }), v.end());
        return v;
      };
      std::string file = clean(imageArgs[imageArg]);
      double iw = std::atof(clean(imageArgs[imageArg + 1]).c_str());
      double ih = std::atof(clean(imageArgs[imageArg + 2]).c_str());
      imageArg += 3;
      platform::NewOptions po;
      po.parent = group;
      picture = display.newImageRect(file, iw, ih, po);
      // The word is hidden but stays in texts, so line ends still count it; the picture takes its
      // place with its own size.
      t->isVisible = false;
      w = iw;
      h = ih;
    }
    // The first text never wraps, since a break there would record an empty line.
    bool wrapNow = i > 0 && (newLine || x + w > maxWidth);
    if (wrapNow) {
      lineEnds.push_back(i);
      x = 0;
      y += lineHeight / 0.8;
      lineHeight = 0;
    }
    // x is the right edge of the previous text: after one 40 wide, a text 20 wide is centred at 46
    // + 10 = 56, as in AlignText().
    double cx = (x == 0 ? 0 : x + 6) + w / 2;
    t->x = cx;
    t->y = y + h / 2;
    if (picture) {
      picture->x = cx;
      picture->y = y + h / 2;
    }
    x = cx + w / 2;
    lineHeight = std::max(lineHeight, h);
  }
  if (!texts.empty()) lineEnds.push_back(texts.size());
}

// Fills the polygon with horizontal lines one unit apart, drawn between pairs of edge crossings.
// dx and dy shift only the drawing, not the crossing test. Fewer than three points give an empty
// group.
platform::GroupPtr paintPoly(App& app, const std::vector<platform::Point>& points, double dx, double dy,
                             platform::Color colour) {
  auto& display = app.display();
  auto group = display.newGroup();
  if (points.size() < 3) return group;
  double yMin = points[0].y, yMax = points[0].y;
  for (const auto& p : points) {
    yMin = std::min(yMin, p.y);
    yMax = std::max(yMax, p.y);
  }
  for (double y = std::floor(yMin); y <= std::ceil(yMax); y += 1) {
    std::vector<double> xs;
    for (size_t i = 0; i < points.size(); ++i) {
      const auto& a = points[i];
      const auto& b = points[(i + 1) % points.size()];
      // An edge counts at its smaller y but not at its larger one, so a corner passed from one
      // edge to the next is counted once. Horizontal edges never match, which keeps the division
      // away from zero.
      if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    // Sorted crossings alternate between entering and leaving: a square from 0 to 10 gives 0 and
    // 10 at y 5, hence one line. Gaps in a concave shape stay open.
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      auto line = display.newLine(xs[k] + dx, y + dy, xs[k + 1] + dx, y + dy, group.get());
      line->setStrokeColor(colour);
      line->strokeWidth = 1;
    }
  }
  return group;
}

}  // namespace dawnling::util
