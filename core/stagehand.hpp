// The scene manager: loads scene modules by name from the App's catalogue, keeps the scene on screen and the
// scene being entered in six layers of one view, runs the transition effect between them, gathers loose stage
// objects into their scene, destroys the old scene and releases its module. Scene code runs only inside
// protected calls; failures show the "Stagehand Class - ERROR" alert and leave the manager able to change
// scene again. It also forwards PAUSE_ALL / RESUME_ALL, and has a pop-up layer and a book mode.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/scene_module.hpp"
#include "platform/display.hpp"
#include "platform/event.hpp"

namespace dawnling {

class App;

// The colour argument of "fade": none (white), a colour name, or r, g, b on the 0-255 scale.
struct FxColour {
  std::optional<std::string> name;
  std::optional<std::array<double, 3>> rgb;
  FxColour() = default;
  FxColour(const char* n) : name(n) {}
  FxColour(std::string n) : name(std::move(n)) {}
  FxColour(double r, double g, double b) : rgb(std::array<double, 3>{r, g, b}) {}
  // The colour the fade goes through, 0-255 scale (white when none; black when the name is unknown).
  std::array<double, 3> resolve() const;
};

class Stagehand : public std::enable_shared_from_this<Stagehand> {
 public:
  enum Layer { Current = 0, Previous, Next, Blocker, PopUp, Effect, kLayerCount };

  explicit Stagehand(App& app);
  ~Stagehand();
  Stagehand(const Stagehand&) = delete;
  Stagehand& operator=(const Stagehand&) = delete;

  // Changes to the scene `name` with an effect (see stagehandEffects.cpp); true, or false when refused or
  // when the scene could not be loaded. A call made while a change runs is dropped (and gives true).
  bool changeScene(const std::string& name, const std::string& effect = "", const FxColour& colour = {});
  bool changeScene(const std::string& name, const std::string& effect, double r, double g, double b) {
    return changeScene(name, effect, FxColour(r, g, b));
  }
  bool changeScene(const SceneParams& params, const std::string& name, const std::string& effect = "",
                   const FxColour& colour = {});

  // The scene on screen ("main" until the first change has ended; during a change, the scene being left).
  std::string getCurrScene() const { return currName_; }
  // The first argument of the latest changeScene call (also of a dropped one).
  std::string getSceneLoading() const { return sceneLoading_; }
  std::string getNextScene() const { return nextName_; }
  std::string getPrevScene() const { return prevName_; }
  std::string GetPrevScene() const { return prevName_; }
  // True from the start of a change until its end step; the back key does nothing meanwhile.
  bool isChanging() const { return changing_; }

  void changeFxTime(double ms) { fxTime = ms; }
  void changeSafeDelay(double ms) { safeDelay = ms; }
  double fxTime = 300;
  double safeDelay = 50;

  // Listeners of PAUSE_ALL and RESUME_ALL: pauseRelease() / playRelease() of the module loaded last.
  void onPause();
  void onResume();

  // Pop-up layer: one scene module shown above the scene, with the touch blocker under it.
  bool openPopUp(const std::string& name, std::function<void()> onClose = {});
  bool openPopUp(const SceneParams& params, const std::string& name, std::function<void()> onClose = {});
  bool closePopUp();
  std::string getPopUpScene() const { return popupName_; }

  // Book mode: pages side by side in the previous, current and next layers, turned by swiping.
  struct BookPage {
    std::string page;  // scene name
    SceneParams params;
  };
  bool isBook() const { return book_; }
  void turnToBook();
  void turnToScenes();
  void newBookPages(std::vector<BookPage> pages, bool fade);
  bool changeBookPage(int n, const std::string& direction);  // direction "next" or "prev"
  bool goToPage(int n, bool fade = false);
  bool goToPage(const SceneParams& params, int n, bool fade = false);
  std::string getCurrBookPage() const;
  int getCurrBookPageNum() const { return bookPage_; }
  int getBookPageCount() const { return static_cast<int>(bookPages_.size()); }

  // Loaded scene modules.
  bool isLoaded(const std::string& name) const { return modules_.count(name) != 0; }
  SceneModule* module(const std::string& name) const;
  // Calls fn on every loaded module, in name order.
  void eachModule(const std::function<void(SceneModule&)>& fn) const;
  template <class T>
  T* loaded(const std::string& name) const {
    return dynamic_cast<T*>(module(name));
  }

  platform::GroupPtr stagehandView;
  platform::GroupPtr layer(Layer l) const { return layers_[l]; }
  std::shared_ptr<platform::RectShape> touchBlocker;
  platform::GroupPtr currentGroup() const { return currGroup_; }
  platform::GroupPtr nextGroup() const { return nextGroup_; }
  bool showDebug = true;
  std::string lastLoadedModule;

  // Shows the error alert for `text` (message "Stagehand ERROR: " + text); always returns false.
  bool showError(const std::string& text, const std::string& detail = "");

 private:
  App& app_;
  std::array<platform::GroupPtr, kLayerCount> layers_;
  std::map<std::string, std::unique_ptr<SceneModule>> modules_;
  std::string currName_ = "main", nextName_ = "main", prevName_ = "main", popupName_ = "main";
  std::string pendingName_ = "main";
  std::string sceneLoading_ = "main";
  platform::GroupPtr currGroup_, nextGroup_, prevGroup_, popupGroup_;
  std::function<void()> popupOnClose_;
  bool changing_ = false;
  bool book_ = false;
  std::vector<BookPage> bookPages_;
  int bookPage_ = 0;
  platform::ListenerId pauseId_ = 0, resumeId_ = 0, swipeId_ = 0;
  double swipeStartX_ = 0;
  bool swiping_ = false;

  double W() const;
  double H() const;
  // The scene name and group kept for a scene layer (current, previous, next, pop-up); null for the others.
  std::string* nameOf(Layer l);
  platform::GroupPtr* groupOf(Layer l);
  // Swaps two scene layers with their names and groups.
  void swapLayers(Layer a, Layer b);
  // Protected call of scene code; on failure `detail` holds the error.
  static bool protect(const std::function<void()>& fn, std::string& detail);
  void cleanLayer(Layer l, const std::string& sceneName);
  void restackLayers();
  void sweep(const std::string& sceneName, const platform::GroupPtr& into);
  void dropUntagged();
  SceneModule* ensureLoaded(const std::string& name);
  // The load step into a layer: loads the module, cleans the layer, runs create() and inserts the result.
  platform::GroupPtr loadInto(Layer l, const std::string& name, const SceneParams& params);
  void abortChange();
  void startEffect(const std::string& effect, const FxColour& colour);
  void endStep();
  void releaseModule(const std::string& name);
  void callGroupField(const platform::GroupPtr& g, const char* field, const std::string& failText);
  // pauseRelease() or playRelease() of the module loaded last.
  void callLastLoaded(void (SceneModule::*fn)(), const char* fnName);
  // Book mode.
  void loadBookLayer(Layer l, int page);
  void clearBookLayer(Layer l);
  void slideBook(double dx, std::function<void()> done);
  void resetBookLayers();
  bool onSwipe(platform::Event& e);
  void bookFade(std::function<void()> middle);
  void startCurrentPage();
};

}  // namespace dawnling
