// Word-layout helpers of the dictionary pop-up (word positions, pieces, line alignment) and a set of small text
// and drawing helpers: wrapping, splitting, attribute and tag parsing, link buttons for list rows, width-based
// layout with pictures, and polygon filling. Positions are 1-based character positions, as the layout counts.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/display.hpp"

namespace dawnling {

class App;

namespace util {

using TextPtr = std::shared_ptr<platform::Text>;

// Appends the position of each occurrence of `separator`, searching from `start` on: when start is at or past
// the text's length, the length is appended and the search stops; otherwise each match at p is appended and the
// search goes on from p + 1; no further match ends it.
void ExtractWordIndex(size_t start, const std::string& text, const std::string& separator,
                      std::vector<size_t>& positions);
// For each entry k of the positions, the piece from positions[k] (k = 1) or positions[k] + 1 (k > 1) up to and
// including positions[k + 1], or to the end of the text for the last entry.
void ExtractWords(const std::string& text, const std::vector<size_t>& positions, std::vector<std::string>& words);
// Lays texts out in lines: lineEnds[n] is the (1-based) index of the last text of line n. Each text's left edge
// follows the previous one's right edge with a gap of 6; line 1 stands on y 0 and every further line lies the
// previous line's last text's height / 0.8 below it.
void AlignText(const std::vector<size_t>& lineEnds, const std::vector<TextPtr>& texts);
void AlignTextWithImages(const std::vector<size_t>& lineEnds, const std::vector<TextPtr>& texts);

// Breaks a text into lines of at most `limit` characters: the blanks before a word that would pass the limit
// become a line break followed by indent. The result starts with firstIndent (indent when not given).
std::string wrap(const std::string& text, size_t limit = 72, const std::string& indent = "",
                 std::optional<std::string> firstIndent = std::nullopt);
// The pieces between plain occurrences of the separator (a trailing separator gives a last empty piece);
// nullopt for an empty separator.
std::optional<std::vector<std::string>> explode(const std::string& separator, const std::string& text);

struct WrappedTextOptions {
  double size = 12;
  std::string font = "Helvetica";
  platform::Color colour = platform::rgb255(255, 255, 255);
  std::string indent;
  std::optional<std::string> firstIndent;
};
// A group with one text object per wrapped line (width is the line limit in characters); each line's left edge
// at x 0 and its top at floor(size * 1.3 * (line - 1)).
platform::GroupPtr wrappedText(App& app, const std::string& text, size_t width, const WrappedTextOptions& o = {});

// The attributes written key="value" or key='value' in a text.
std::map<std::string, std::string> parseargs(const std::string& text);

// A node of tag-structured text: its label, attributes and children (texts and nodes in order).
struct TagNode {
  std::string label;
  std::map<std::string, std::string> xarg;
  bool empty = false;  // a self-closing tag
  std::vector<std::variant<std::string, TagNode>> children;
};
struct CollectResult {
  std::optional<TagNode> tree;  // the root: no label, the top-level texts and nodes as children
  std::string error;            // "nothing to close with x", "trying to close x with y", "unclosed x"
};
CollectResult collect(const std::string& text);

// Opens the link kept in the touched object's user field "link"; prints "no link found" when there is none.
bool aLink(App& app, platform::Event& event);

struct LinkParams {
  std::string defaultImage;   // the normal picture
  std::string overImage;      // the pressed picture (optional)
  double x = 0, y = 0;
  platform::Group* parent = nullptr;
  std::function<bool(platform::Event&)> onRelease;
};
// A button for a row of a scrolling list: a drag hands its touch on to the nearest enclosing object with a touch
// listener (the list, which drags and flings); the pressed picture shows after 100 ms of holding; onRelease runs
// when the finger lifts inside the button within 10 units of vertical travel.
platform::GroupPtr newLink(App& app, const LinkParams& params);

// Like AlignText with automatic line breaks at maxWidth: gap 6, "//n" begins a new line, words between a pair
// of "//b" marks are white, and a word containing "image" is replaced by a picture whose file, width and height
// are the next three entries of imageArgs (angle brackets removed), put into `group`. Fills lineEnds.
void ExtractWordIndexByWidth(App& app, const std::vector<TextPtr>& texts, double maxWidth,
                             std::vector<size_t>& lineEnds, const std::vector<std::string>& imageArgs,
                             platform::Group* group);

// Fills a polygon (points in order) row by row with one-unit horizontal lines of the colour, offset by
// (dx, dy); the lines are returned in a group.
platform::GroupPtr paintPoly(App& app, const std::vector<platform::Point>& points, double dx, double dy,
                             platform::Color colour);

}  // namespace util
}  // namespace dawnling
