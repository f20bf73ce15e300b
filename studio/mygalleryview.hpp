// The art editor "mygalleryview": the chosen template or artwork as the base of a canvas on which the child
// draws strokes with 32 colours and three brushes, erases them piece by piece or all at once, and places
// camera and library pictures, stamps and words that can be moved, pinched and turned. The tools stand on a
// wooden board that slides in from the right edge and out again. The canvas is saved to the photo library
// on request and into the next of four artwork slots whenever the editor is left.
//
// Object names, for tests and scripts: "mygalleryview.swatch1".."swatch32", "mygalleryview.<tool>" for the
// tools below (kToolNames), "mygalleryview.arrow", "mygalleryview.backdrop", "mygalleryview.stamp<n>" for the
// panel's entries and "mygalleryview.panelClose".
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/scene_module.hpp"
#include "platform/display.hpp"
#include "platform/geometry.hpp"
#include "platform/native.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"

namespace dawnling {

class UiButton;

class Mygalleryview : public SceneModule {
 public:
  enum ToolMode { Arrange = 0, Draw = 1, Erase = 3, Panel = 4 };
  enum class Tool { Save, Eraser, EraseAll, Camera, Library, Stamps, Words, Dustbin, Brush1, Brush2, Brush3, Template };
  static constexpr std::array<const char*, 12> kToolNames = {"save",    "eraser", "eraseAll", "camera",
                                                             "library", "stamps", "words",    "dustbin",
                                                             "brush1",  "brush2", "brush3",   "template"};
  // The palette: swatch i shows "art/mygallery/color_pallette_" + i + ".png" and draws in kPalette[i - 1].
  static const std::array<std::array<int, 3>, 32> kPalette;
  static constexpr std::array<double, 3> brushSizes = {15, 12, 9};

  explicit Mygalleryview(App& app);
  ~Mygalleryview() override;

  GroupPtr create(const SceneParams& params) override;
  // Saves the canvas into the next artwork slot, then takes the scene apart; a second call does nothing.
  void clean1() override;
  void clean() override;
  // Both only switch multitouch off; the editor has no pause of its own.
  void pauseRelease() override;
  void playRelease() override;
  // Closes the help card, else the stamps and words panel, else leaves for the picker (saving the artwork).
  void backKey() override;

  // --- The board (mygalleryviewTools.cpp) ---
  void doToolTransition1();  // slides the board out
  void doToolTransition2();  // slides it in
  void addColorListener();
  void removeColorListener();
  void arrowRelease();
  void swatchTap(int i);
  void toolTap(Tool tool);
  bool boardIn() const;  // the arrow stands at 90 degrees

  // --- The canvas (mygalleryview.cpp) ---
  bool drawTouch(platform::Event& e);
  bool eraseTouch(platform::Event& e, const platform::ObjectPtr& piece);
  void eraseAll();

  // --- Pictures, stamps and words (mygalleryviewPictures.cpp) ---
  void showstamps(int kind);
  void hidestamps();
  void closeStampPage();
  bool tapstamp(platform::Event& e);
  // The result handler of the camera, the library and the panel: the picture joins the canvas.
  void addPicture(const std::shared_ptr<platform::Image>& picture);
  bool pictureTouch(platform::Event& e, const platform::ObjectPtr& picture);

  // --- Saving, the help card and leaving (mygalleryviewSave.cpp) ---
  void saveRelease();
  void applysavelistner();
  void openHelpCard();
  bool helpCloseBtnRelease();
  void cancelAllTransitions();

  // mygallery.pageSelectedMG as the picker left it when it opened the editor.
  std::optional<int> pageSelectedMG() const { return pageSelected; }
  bool showingHelpMG = false;  // the help card is open
  bool showingAssets = false;  // the stamps or words panel is open

  // --- One visit's state ---
  GroupPtr group, canvasGroup, lineGroup, popupgroup;
  std::vector<platform::ObjectPtr> canvasItems;   // [0] the white backdrop, [1] the base picture, then added ones
  std::vector<platform::ObjectPtr> strokePieces;  // every dot and segment; a piece's callerid is its position + 1
  std::vector<GroupPtr> strokeGroups;
  std::vector<platform::ObjectPtr> hitShapes;      // "lRect" and "lCircle"
  std::vector<platform::Point> strokePoints;
  platform::Color strokeColour{0, 0, 0, 1};
  double brushWidth = 10;
  int toolMode = Draw;
  std::shared_ptr<platform::Image> board, highlight;
  std::vector<std::shared_ptr<platform::Image>> swatches;  // swatch i at [i - 1]
  std::vector<std::shared_ptr<platform::Image>> tools;     // in the order of Tool
  std::shared_ptr<UiButton> arrow;
  bool listenerAdded = false;
  // The view of mygallery.canRemove: the picker's value when it opened the editor, then true.
  std::optional<bool> canRemove;
  std::optional<int> pageSelected;
  // The touches now down on each added picture.
  std::unordered_map<const platform::DisplayObject*, std::vector<platform::TouchPoint>> activeTouches;
  std::shared_ptr<platform::Image> backBg, helpImage;
  std::shared_ptr<UiButton> helpCloseBtn;
  // The slot file written by the last leaving, "" until then or when it could not be written.
  std::string savedSlot;

  static constexpr const char* kColorSound = "audio/Sfx_ColorSelect";
  static constexpr const char* kOptionSound = "audio/Sfx_OptionSelect";

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // replaced by each visit; gone after clean1
  bool cleaned_ = false;
  std::vector<platform::TweenPtr> boardTweens_;
  std::optional<int64_t> strokeTouch_;  // the touch drawing the stroke under way
  platform::PinchZoomRotate gesture_;
  platform::AlertPtr alert_;
  platform::TimerPtr helpCloseTimer_;

  bool live() const { return !cleaned_ && group; }
  std::string sound(const char* name) const;
  void play(const char* name);
  // A timer of the registry `timers` that does nothing once the visit is over.
  platform::TimerPtr later(double ms, std::function<void()> fn);
  std::weak_ptr<int> visit() const { return alive_; }
  int storyNumber();
  void placeBase();
  void buildBoard();
  void attachToolHandlers();
  void detachToolHandlers();
  std::vector<platform::ObjectPtr> boardObjects() const;
  void moveHighlight(const platform::DisplayObject& onto);
  void boardOut();
  void raiseBoardAndBar();
  void slideTo(const platform::ObjectPtr& obj, double x, std::function<void()> done = {});
  void startStroke(double x, double y, int64_t touch);
  void extendStroke(double x, double y);
  platform::ObjectPtr piece(const platform::ObjectPtr& obj, bool inLineGroup);
  void hitShape(const platform::ObjectPtr& shape, size_t callerid);
  void openCamera();
  void openLibrary();
  void openPanel(int kind, const char* analyticsKey);
  void openStamps() { openPanel(1, "Stamps_click"); }
  void openWords() { openPanel(2, "Words_click"); }
  void dustbin();
  void leaveByTemplate();
};

}  // namespace dawnling
