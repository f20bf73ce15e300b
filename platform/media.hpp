// The camera and the photo library. On the desktop the library is a folder (a setting; by default the user's
// pictures folder + "/Dawnling"): picking shows an in-app picker of the folder's pictures on the display's
// overlay, with cancel; saving copies a file or writes a picture into the folder. A machine without a video
// capture device has no camera; with one, a capture takes a still frame through V4L2. Pictures are handed to
// the app as display objects, at most maxPictureWidth x maxPictureHeight, on the event thread.
//
// Picker object names, for tests and scripts: "picker.item1".."picker.item8" (the page shown),
// "picker.cancel", "picker.next", "picker.prev", "picker.empty".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/event.hpp"

struct SDL_Surface;

namespace platform {

class Runtime;
class Native;
class Renderer;

using PictureResult = std::function<void(std::shared_ptr<Image> picture)>;  // null: cancelled or failed

class Media {
 public:
  // Destroy before the Runtime.
  Media(Runtime& rt, Native& native);
  ~Media();
  Media(const Media&) = delete;
  Media& operator=(const Media&) = delete;

  // The photo library's folder: $XDG_PICTURES_DIR/Dawnling, else $HOME/Pictures/Dawnling.
  std::string libraryDir;
  static std::string defaultLibraryDir();
  // Pictures handed to the app are scaled down (never up) to fit inside this box.
  double maxPictureWidth = 640, maxPictureHeight = 480;

  bool hasCamera() const;
  bool hasPhotoLibrary() const;  // a folder can always be used
  // Takes a photo; the result comes on a later frame: a picture on the stage at the content centre, or null.
  void capturePhoto(PictureResult onResult);
  // Shows the picker; the result is the chosen picture on the stage at the content centre, or null (cancel).
  void selectPhoto(PictureResult onResult);
  // The library's pictures (full paths), newest first.
  std::vector<std::string> libraryPictures() const;

  // Saving into the library under a fresh name "Dawnling-YYYYMMDD-HHMMSS[-N].ext". Each returns the full
  // path of the saved file, or "" (with a console line) when nothing was saved.
  std::string saveFile(const std::string& fullPath);       // a copy of a picture file
  std::string saveSurface(SDL_Surface* surface);            // written as PNG
  std::string saveObject(Renderer& renderer, const DisplayObject& obj);  // the object as drawn, as PNG

  // The renderer of the display host, set by whoever owns the host; the captures below need it.
  Renderer* renderer = nullptr;
  // A picture of an object and its children as they show on the screen: cut to the content area, on the
  // renderer's background. Into a file (".jpg" or ".png", replacing it) or into the library (PNG); false or
  // "" (with a console line) when nothing could be drawn or written.
  bool captureObjectTo(const DisplayObject& obj, const std::string& fullPath);
  std::string captureObjectToLibrary(const DisplayObject& obj);

  // The picker, driven by tests and scripts as touches would drive it.
  bool pickerShown() const;
  std::vector<std::string> pickerItems() const;  // file names of the page shown
  int pickerPage() const;                        // 1-based
  int pickerPageCount() const;
  bool pickerChoose(int index);                  // 1-based on the page shown
  bool pickerCancel();
  bool pickerNextPage();
  bool pickerPrevPage();

  // Fakes for tests and scripts.
  struct FakeCamera {
    bool present = true;  // hasCamera() answers this
    std::string photo;    // full path of the picture a capture delivers; empty: the user cancels
  };
  std::optional<FakeCamera> fakeCamera;
  // When set, selectPhoto answers at the next frame with this file, without the picker (empty: cancel).
  std::optional<std::string> fakeLibraryPick;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Runtime& rt_;
  Native& native_;

  std::shared_ptr<Image> deliverable(const std::string& fullPath);
  // Hands queued results over on the event thread; the frame hook while anything is queued or a worker runs.
  void deliverPending();
  void wake();
  void showPickerPage(int page);
  void closePicker(std::shared_ptr<Image> result);
  std::string uniqueLibraryPath(const std::string& ext) const;
  // Saves a drawn surface into the library and frees it; "" (with a line) for none.
  std::string saveRendered(SDL_Surface* s);
};

}  // namespace platform
