// The display tree: groups, pictures, sprites, text and shapes, with transforms, bounds, hit-testing,
// listeners and touch focus.
//
// Coordinates are points of the content area (1280x720, y down, rotation in degrees clockwise). An object's
// position is its anchor's position (the centre unless set otherwise). A group owns its children in drawing
// order (later on top). removeSelf() only detaches; holders may still read and write the object harmlessly.
// Hit-testing goes from the topmost object down; invisible objects and objects of alpha 0 (unless
// isHitTestable) get no events. A listener returning true stops the event; otherwise it goes on to the next
// object under the point and finally to the runtime's listeners.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/event.hpp"
#include "platform/keep.hpp"

struct SDL_Surface;
struct _TTF_Font;

namespace platform {

class Runtime;
class Group;
class Display;

struct Color {
  double r = 1, g = 1, b = 1, a = 1;  // 0..1
};
inline Color rgb(double r, double g, double b, double a = 1) { return Color{r, g, b, a}; }
inline Color rgb255(int r, int g, int b, int a = 255) { return Color{r / 255.0, g / 255.0, b / 255.0, a / 255.0}; }

struct Point {
  double x = 0, y = 0;
};
struct Bounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  double width() const { return xMax - xMin; }
  double height() const { return yMax - yMin; }
  bool contains(double x, double y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine operator*(const Affine& o) const;  // this after o
  Affine inverse() const;
};

// Properties that tweens animate.
enum class Prop { X, Y, XScale, YScale, Rotation, Alpha, Width, Height };

enum class Kind { Group, Image, Sprite, Text, Rect, RoundedRect, Circle, Line };

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  // What every frame's drawing reads comes first, together, so that walking the tree touches few cache
  // lines of each object (the names, listeners and app fields below it are not read by drawing).
 protected:
  Kind kind_;

 public:
  bool isVisible = true;
  bool isHitTestable = false;     // receives events even at alpha 0
  double alpha = 1;
  double x = 0, y = 0;
  double xScale = 1, yScale = 1;  // negative mirrors
  double rotation = 0;            // degrees, clockwise
  double anchorX = 0.5, anchorY = 0.5;

 protected:
  double width_ = 0, height_ = 0;
  Color fill_{1, 1, 1, 1};
  Color stroke_{0, 0, 0, 1};
  uint64_t contentVersion_ = 1;

 public:
  double strokeWidth = 0;

  explicit DisplayObject(Kind kind) : kind_(kind) {}
  virtual ~DisplayObject() = default;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  Kind kind() const { return kind_; }

  std::string name;
  Props user;                     // fields that app code hangs on the object

  // Size. A leaf object's is its own (unscaled) size and setting it resizes the object; a group's is the
  // size of its children's bounds (hidden children included) times its scale, and setting it changes the
  // scale (an empty group keeps its scale).
  virtual double width() const { return width_; }
  virtual double height() const { return height_; }
  virtual void setWidth(double w);
  virtual void setHeight(double h);
  void setSize(double w, double h) { setWidth(w); setHeight(h); }
  void scale(double sx, double sy) { xScale *= sx; yScale *= sy; }
  void translate(double dx, double dy) { x += dx; y += dy; }
  void setAnchor(double ax, double ay) { anchorX = ax; anchorY = ay; }

  double get(Prop p) const;
  void set(Prop p, double v);

  // The tree.
  std::shared_ptr<Group> parent() const { return parent_.lock(); }
  Group* parentRaw() const { return parentRaw_; }
  bool inTree() const;  // attached (through its ancestors) to a display root
  bool isRoot() const { return isRoot_; }
  // Detaches the object (a no-op for a root); sends "finalize" to it and its descendants that listen for it.
  void removeSelf();
  void toFront();
  void toBack();

  // The local frame of the object: its own origin is the top-left of its box for leaf objects
  // (anchor at (anchorX*width, anchorY*height)); groups have their origin at (x, y) and ignore their anchor;
  // a line's origin is its first point, which is also its anchor.
  Affine localTransform() const;    // local -> parent
  Affine contentTransform() const;  // local -> content (root)
  Point localToContent(double lx, double ly) const;  // lx, ly relative to the object's anchor point
  Point contentToLocal(double cx, double cy) const;
  // Axis-aligned bounds in content coordinates.
  virtual Bounds contentBounds() const;
  // Local bounds (in the object's own frame, relative to its anchor point), used by contentBounds.
  virtual Bounds localBounds() const;
  // Does the content point hit this object (its drawn area, not its children)?
  virtual bool hitTest(double cx, double cy) const;
  // The drawn box in the local frame ((0, 0, width, height) for most leaf objects).
  virtual Bounds box() const { return Bounds{0, 0, width_, height_}; }
  // The anchor point in the local frame.
  virtual Point anchorPoint() const { return Point{anchorX * width_, anchorY * height_}; }
  // Does a point of the local frame lie on the drawn area?
  virtual bool containsLocal(Point p) const { return box().contains(p.x, p.y); }

  // Listeners by event name ("touch", "tap", "sprite", "collision", "finalize", ...).
  ListenerId addEventListener(const std::string& name, Listener fn, const void* key = nullptr);
  bool removeEventListener(const std::string& name, ListenerId id);
  bool removeEventListenerKey(const std::string& name, const void* key);
  bool hasListener(const std::string& name) const;
  // Delivers e to this object's listeners (e.target set to this); true if one stopped it.
  bool dispatchEvent(Event& e);

  // Fill and stroke: used by shapes and by text (fill only); images take a tint from fill.
  void setFillColor(Color c) { fill_ = c; touchContent(); }
  void setFillColor(double r, double g, double b, double a = 1) { setFillColor(Color{r, g, b, a}); }
  void setStrokeColor(Color c) { stroke_ = c; touchContent(); }
  void setStrokeColor(double r, double g, double b, double a = 1) { setStrokeColor(Color{r, g, b, a}); }
  Color fillColor() const { return fill_; }
  Color strokeColor() const { return stroke_; }

  // Bumped whenever a property that changes the drawing's content (not its transform) changes.
  uint64_t contentVersion() const { return contentVersion_; }

 protected:
  friend class Group;
  friend class Display;
  void touchContent() { ++contentVersion_; }
  void sendFinalize();
  std::weak_ptr<Group> parent_;
  Group* parentRaw_ = nullptr;  // the same parent, for quick walks up the tree (cleared by ~Group)
  std::unordered_map<std::string, ListenerList> listeners_;
  bool isRoot_ = false;
};

using ObjectPtr = std::shared_ptr<DisplayObject>;

class Group : public DisplayObject {
 public:
  Group() : DisplayObject(Kind::Group) { anchorX = 0; anchorY = 0; }
  ~Group() override;
  // Inserting takes the child out of its old parent first. A root, the group itself or one of its ancestors
  // is refused (one printed line).
  void insert(const ObjectPtr& child);              // on top
  void insert(size_t index, const ObjectPtr& child);  // 0 is the bottom; clamped
  // remove() is removeSelf() of the child: it is detached and sent "finalize".
  bool remove(const ObjectPtr& child);
  ObjectPtr remove(size_t index);
  size_t numChildren() const { return children_.size(); }
  ObjectPtr child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<ObjectPtr>& children() const { return children_; }
  ObjectPtr findByName(const std::string& name) const;  // depth-first, first match
  int indexOf(const DisplayObject* o) const;
  void removeAll();

  double width() const override;
  double height() const override;
  void setWidth(double w) override;
  void setHeight(double h) override;
  Bounds localBounds() const override;
  Bounds contentBounds() const override;
  bool hitTest(double, double) const override { return false; }
  Bounds box() const override { return localBounds(); }
  Point anchorPoint() const override { return Point{}; }
  bool containsLocal(Point) const override { return false; }

 private:
  friend class DisplayObject;
  std::vector<ObjectPtr> children_;
};

using GroupPtr = std::shared_ptr<Group>;

// Decoded pixels shared by every picture made from the same file.
struct PixelData {
  std::string path;  // full path
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // straight (not premultiplied) ARGB8888, row-major, width*height values
  uint64_t id = 0;             // unique per decode, for texture caches
  // False while the display's decoding thread still fills argb (width and height are known from the file's
  // header): argb is not to be read until this is true. A failed decode ends true with argb empty.
  std::atomic<bool> ready{true};
  // The renderer's texture entry for these pixels, valid while textureEpoch equals that renderer's epoch
  // (which changes whenever it lets any texture go), so drawing finds it without a lookup. Main thread only;
  // a copy starts without one.
  mutable void* textureEntry = nullptr;
  mutable uint64_t textureEpoch = 0;

  PixelData() = default;
  PixelData(const PixelData& o)
      : path(o.path), width(o.width), height(o.height), argb(o.argb), id(o.id), ready(o.ready.load()) {}
  PixelData& operator=(const PixelData&) = delete;
};
using PixelsPtr = std::shared_ptr<const PixelData>;

// The largest picture that is decoded: 8192 pixels a side and 32 Mpixels in all (128 MB of pixels). Photos of
// today's cameras fit; a header that claims more is refused before anything is allocated.
inline constexpr int64_t kMaxPictureSide = 8192;
inline constexpr int64_t kMaxPicturePixels = int64_t{32} * 1024 * 1024;
struct PictureSize {
  int64_t width = 0, height = 0;
};
// The size that a PNG, JPEG, GIF or BMP file's header claims; none for other or unreadable files.
std::optional<PictureSize> readPictureSize(const std::string& path);

class Image : public DisplayObject {
 public:
  Image() : DisplayObject(Kind::Image) {}
  PixelsPtr pixels;  // null when the file was missing or corrupt (drawn as nothing)
  // Sub-rectangle of the pixels (sprite frames, sheet pictures); whole picture when w == 0.
  int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
  std::string path;
};

struct SheetOptions {
  int width = 0, height = 0;  // one frame
  int numFrames = 0;          // 0: every whole frame of the grid
};

class ImageSheet {
 public:
  PixelsPtr pixels;
  int frameWidth = 0, frameHeight = 0;
  int numFrames = 0;
  int columns = 0;
  std::string path;
  // Frame i (1-based, as sequences count them) as a source rectangle.
  std::array<int, 4> frameRect(int frame) const;
};
using SheetPtr = std::shared_ptr<ImageSheet>;

struct SequenceData {
  std::string name;
  int start = 1;          // first frame, 1-based
  int count = 1;          // frames in the sequence
  double time = 1000;     // ms for the whole sequence
  int loopCount = 0;      // 0 = forever
  std::vector<int> frames;  // explicit frame list (1-based); overrides start/count when not empty
};

// A sequence of `count` frames from `start`, played over `time` ms, `loopCount` times (0 = forever).
inline SequenceData sequence(std::string name, int start, int count, double time, int loopCount = 0) {
  SequenceData s;
  s.name = std::move(name);
  s.start = start;
  s.count = count;
  s.time = time;
  s.loopCount = loopCount;
  return s;
}

class Sprite : public DisplayObject {
 public:
  Sprite() : DisplayObject(Kind::Sprite) {}
  SheetPtr sheet;
  std::vector<SequenceData> sequences;

  // Shows and holds the start frame of the named sequence (the first sequence when the name is unknown).
  void setSequence(const std::string& name);
  void play();
  void pause();
  bool isPlaying() const { return playing_; }
  const std::string& sequence() const { return current_.name; }
  int frame() const { return frameIndex_ + 1; }  // 1-based within the sequence
  void setFrame(int f);                          // 1-based within the sequence
  int sheetFrame() const;                        // 1-based frame of the sheet being shown
  double timeScale = 1;

  // Frames in the current sequence after clamping to the sheet.
  int frameCount() const { return count_; }

  // Advanced by the display each frame; sends "sprite" events ("began", "next", "loop", "ended").
  // Each frame shows for time / frameCount() ms. A sequence whose frames run past the sheet plays up to the
  // sheet's last frame over its time.
  void advance(double dtMs);

 private:
  SequenceData current_;
  bool playing_ = false;
  bool ended_ = false;
  int frameIndex_ = 0;
  int loopsDone_ = 0;
  int count_ = 1;
  uint64_t generation_ = 0;  // bumped by setSequence/play/pause/setFrame, so advance() notices listeners
  double elapsed_ = 0;
  void sendPhase(Phase phase);
  void rewind();  // back to the first frame of the sequence, at its start
};

// Valid UTF-8 as it is; every invalid sequence (bad lead byte, missing continuation, overlong form,
// surrogate, beyond U+10FFFF) becomes U+FFFD.
std::string cleanUtf8(const std::string& s);

enum class Align { Left, Center, Right };

class Text : public DisplayObject {
 public:
  Text() : DisplayObject(Kind::Text) {}
  const std::string& text() const { return text_; }
  // Invalid UTF-8 is replaced by U+FFFD. "\n" starts a new line.
  void setText(const std::string& t);
  const std::string& font() const { return font_; }
  double fontSize() const { return fontSize_; }
  void setFont(const std::string& font, double size);
  double wrapWidth() const { return wrapWidth_; }  // 0: one line
  Align align = Align::Left;
  void setWrapWidth(double w);
  // Re-measures (width/height follow the text; with a wrap width the width is the wrap width); called by
  // the setters.
  void measure();
  // The lines as laid out by the last measure (wrapped and split at "\n").
  const std::vector<std::string>& lines() const { return lines_; }
  double lineHeight() const { return lineHeight_; }
  Display* display = nullptr;
  // The renderer's record of what this text showed, valid while renderSlotEpoch equals that renderer's text
  // epoch (renewed whenever a record goes), so drawing finds it without a lookup. Main thread only.
  mutable void* renderSlot = nullptr;
  mutable uint64_t renderSlotEpoch = 0;

 private:
  friend class Display;
  std::string text_;
  std::string font_ = "default";
  double fontSize_ = 24;
  double wrapWidth_ = 0;
  std::vector<std::string> lines_;
  double lineHeight_ = 0;
};

class RectShape : public DisplayObject {
 public:
  explicit RectShape(Kind k = Kind::Rect) : DisplayObject(k) {}
  double cornerRadius = 0;  // RoundedRect
};

class Circle : public DisplayObject {
 public:
  Circle() : DisplayObject(Kind::Circle) {}
  double radius() const { return width_ / 2; }
  void setRadius(double r) { setSize(2 * r, 2 * r); }
  bool containsLocal(Point p) const override;
};

class Line : public DisplayObject {
 public:
  Line() : DisplayObject(Kind::Line) { anchorX = 0; anchorY = 0; strokeWidth = 1; }
  std::vector<Point> points;  // relative to the first point, which is at (x, y); points[0] is (0, 0)
  // A point in the coordinates the line was made in (those of newLine's x1, y1).
  void append(double px, double py);
  Bounds localBounds() const override;
  Bounds box() const override { return localBounds(); }
  Point anchorPoint() const override { return Point{}; }
  bool containsLocal(Point p) const override;  // within max(strokeWidth / 2, 2) of a segment
  Point origin;  // where the first point was made
};

struct NewOptions {
  Group* parent = nullptr;  // the stage when null
  double x = 0, y = 0;
};

struct TextOptions {
  std::string text;
  double x = 0, y = 0;
  double width = 0;  // wrap width, 0 = one line
  std::string font = "default";
  double fontSize = 24;
  Align align = Align::Left;
  Group* parent = nullptr;
};

// Resource folders and decoding live here so that display objects know their natural size when made.
class Display {
 public:
  explicit Display(Runtime& rt);
  ~Display();
  Runtime& runtime() { return rt_; }

  // The root of the scenes, and a root drawn above it (native alerts, text fields, pickers).
  Group& stage() { return *stage_; }
  GroupPtr stagePtr() { return stage_; }
  Group& overlay() { return *overlay_; }
  GroupPtr overlayPtr() { return overlay_; }
  int contentWidth() const;
  int contentHeight() const;

  GroupPtr newGroup(Group* parent = nullptr);
  // A picture at its natural size; base "" is the resource folder, or a full folder path.
  std::shared_ptr<Image> newImage(const std::string& file, NewOptions o = {}, const std::string& baseDir = "");
  // A picture drawn at the given size.
  std::shared_ptr<Image> newImageRect(const std::string& file, double w, double h, NewOptions o = {},
                                      const std::string& baseDir = "");
  // A picture that is frame `frame` (1-based) of a sheet, at the frame's size.
  std::shared_ptr<Image> newImageFromSheet(const SheetPtr& sheet, int frame, NewOptions o = {});
  SheetPtr newImageSheet(const std::string& file, SheetOptions opts, const std::string& baseDir = "");
  std::shared_ptr<Sprite> newSprite(const SheetPtr& sheet, std::vector<SequenceData> sequences, NewOptions o = {});
  std::shared_ptr<Text> newText(const TextOptions& o);
  std::shared_ptr<RectShape> newRect(double x, double y, double w, double h, Group* parent = nullptr);
  std::shared_ptr<RectShape> newRoundedRect(double x, double y, double w, double h, double radius,
                                            Group* parent = nullptr);
  std::shared_ptr<Circle> newCircle(double x, double y, double radius, Group* parent = nullptr);
  std::shared_ptr<Line> newLine(double x1, double y1, double x2, double y2, Group* parent = nullptr);

  // Decoding with a cache; a missing or corrupt file prints one line naming it and returns null.
  // Decoded pictures stay decoded after their last picture goes, the most recently used first, within a
  // budget of bytes (a page visited again shows without decoding).
  PixelsPtr loadPixels(const std::string& fullPath);
  std::string resolve(const std::string& file, const std::string& baseDir) const;
  void clearPixelCache();
  static constexpr size_t kDefaultPictureBudget = size_t{48} << 20;
  // With decode-behind (the window), a file not yet decoded gives at once pixels whose size is the header's
  // and which a thread of the display fills: the picture shows from the first frame after that. Failures are
  // printed (and noted as missing) at the next collectDecoded. Off: files are decoded at once.
  void setDecodeBehind(bool on);
  bool decodeBehind() const { return decodeBehind_; }
  // Prints the decodes that failed since the last call (the runtime calls it each frame, before drawing).
  void collectDecoded();
  // Waits until every decode under way is done, then collects (captures call it, so pictures are whole).
  void finishDecoding();
  void setPictureBudget(size_t bytes) { keptPixels_.setBudget(bytes); }
  size_t keptPictureBytes() const { return keptPixels_.bytes(); }
  // Whether the pixels of this id are held by the keep list (the renderer lets their texture go when nothing
  // else holds them).
  bool onlyKept(const PixelData* p) const { return keptPixels_.contains(p); }
  // Every file that failed to load since the start (the missing-asset check reads it).
  const std::vector<std::string>& missingFiles() const { return missing_; }
  void noteMissing(const std::string& path);

  // Text: font names map to files through fonts/fontmap.txt of the resource folder ("name=file" lines,
  // names compared case-insensitively, "default" for every other name), else DejaVu Sans.
  std::string fontFile(const std::string& fontName) const;
  // Measured size of a text in points (wrapWidth 0: one line; "\n" always breaks).
  Point measureText(const std::string& text, const std::string& font, double size, double wrapWidth);
  // The lines that text breaks into at a wrap width (0: only at "\n"), words kept whole where they fit.
  std::vector<std::string> wrapLines(const std::string& text, const std::string& font, double size,
                                     double wrapWidth);
  // The opened font for a name and size (cached by file and size; shared with the renderer). Null when no
  // font can be opened.
  _TTF_Font* font(const std::string& fontName, double size);
  double lineHeight(const std::string& font, double size);

  // Touches. Focus sends every later phase of one touch id to one object (null clears it); it is cleared
  // when that touch ends or is cancelled.
  void setFocus(const ObjectPtr& obj, int64_t touchId);
  ObjectPtr focus(int64_t touchId) const;
  bool multitouch = false;
  // Delivers a touch (and, on a short touch that ends near where it began, a tap) through the tree and then
  // to the runtime's "touch"/"tap" listeners. Respects focus and the multitouch switch. The display fills
  // in xStart, yStart (and time, when 0) from its own record of the touch.
  //
  // An object is under the point when its drawn area contains it; a group is under the point when one of
  // its descendants is, and comes right after them. Hidden objects (and everything in a hidden group) are
  // never under the point; neither is an object whose alpha, multiplied down the tree, is 0, unless it or
  // an ancestor isHitTestable. Objects get the event topmost first until a listener returns true.
  void dispatchTouch(Event e);
  // Objects under a content point, topmost first (the overlay first).
  std::vector<ObjectPtr> hitList(double cx, double cy) const;
  // A tap: the touch ended within kTapSlop points of where it began, at most kTapMaxMs after it began.
  // numTaps counts taps that follow each other within kMultiTapMs and kMultiTapSlop points.
  static constexpr double kTapSlop = 10;
  static constexpr double kTapMaxMs = 500;
  static constexpr double kMultiTapMs = 350;
  static constexpr double kMultiTapSlop = 30;

  // Sprites made by newSprite advance here each frame (only while in the tree).
  void advanceSprites(double dtMs);
  void registerSprite(const std::shared_ptr<Sprite>& s);

 private:
  Runtime& rt_;
  GroupPtr stage_, overlay_;
  struct CachedPixels {
    std::weak_ptr<const PixelData> pixels;  // shared while pictures use it; decoded again after that
    int64_t mtime = 0;
    int64_t size = 0;
    uint64_t inode = 0;  // a file replaced through a rename is a new file even within one clock tick
    bool failed = false;  // this version of the file was refused or could not be decoded
  };
  std::unordered_map<std::string, CachedPixels> pixelCache_;
  KeepList<const PixelData> keptPixels_{kDefaultPictureBudget};
  struct Decoder;
  struct DecoderDeleter {
    void operator()(Decoder* d) const;
  };
  std::unique_ptr<Decoder, DecoderDeleter> decoder_;
  bool decodeBehind_ = false;
  std::vector<std::string> missing_;
  std::unordered_map<int64_t, std::weak_ptr<DisplayObject>> focus_;
  struct TouchStart {
    double x, y, time;
  };
  std::unordered_map<int64_t, TouchStart> touchStarts_;
  int64_t liveTouch_ = -1;
  std::vector<int64_t> ignoredTouches_;  // touches that began while another was live (multitouch off)
  struct LastTap {
    double x = 0, y = 0, time = -1e18;
    int count = 0;
  } lastTap_;
  std::vector<std::weak_ptr<Sprite>> sprites_;
  std::vector<std::shared_ptr<Sprite>> spriteScratch_;
  void attach(const ObjectPtr& obj, Group* parent);
  mutable std::unordered_map<std::string, std::string> fontMap_;
  mutable bool fontMapLoaded_ = false;
  struct FontCache;
  std::unique_ptr<FontCache> fonts_;
  uint64_t nextPixelsId_ = 1;
  void dispatchAt(Event& e, const std::string& name);
};

}  // namespace platform
