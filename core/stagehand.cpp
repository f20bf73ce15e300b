// The scene manager's changes, load and end steps, sweeps, error alert, pop-up layer and app-event forwarding.
#include "core/stagehand.hpp"

#include <exception>

#include "core/app.hpp"
#include "core/utility.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

namespace {
const char* kTag = "stagehandId";

std::string tagOf(const platform::ObjectPtr& o) { return o->user.get<std::string>(kTag, ""); }
bool hasTag(const platform::ObjectPtr& o) { return o->user.has(kTag); }
}  // namespace

Stagehand::Stagehand(App& app) : app_(app) {
  platform::print(std::string(47, '-'));
  auto& d = app_.display();
  stagehandView = d.newGroup();
  for (auto& l : layers_) l = std::make_shared<platform::Group>();
  layers_[Previous]->x = -W();
  layers_[Next]->x = W();
  restackLayers();

  // Centred on the screen at twice its size, the blocker reaches from -W/2 to 3W/2, and likewise
  // in height.
  touchBlocker = d.newRect(W() / 2, H() / 2, 2 * W(), 2 * H(), layers_[Blocker].get());
  touchBlocker->setFillColor(platform::rgb255(255, 255, 255));
  touchBlocker->alpha = 0.01;
  // Blocking is switched on and off through isVisible; alpha stays at 0.01 throughout.
  touchBlocker->isVisible = false;
  touchBlocker->name = "stagehandTouchBlocker";
  touchBlocker->addEventListener("touch", [](platform::Event&) { return true; });
  touchBlocker->addEventListener("tap", [](platform::Event&) { return true; });

  // The listeners capture a raw this, so the destructor has to remove them by the stored ids. They
  // return false to leave the event unhandled for other listeners.
  pauseId_ = app_.runtime.addEventListener("PAUSE_ALL", [this](platform::Event&) {
    onPause();
    return false;
  }, this);
  resumeId_ = app_.runtime.addEventListener("RESUME_ALL", [this](platform::Event&) {
    onResume();
    return false;
  }, this);
}

Stagehand::~Stagehand() {
  app_.runtime.removeEventListener("PAUSE_ALL", pauseId_);
  app_.runtime.removeEventListener("RESUME_ALL", resumeId_);
  if (swipeId_) app_.runtime.removeEventListener("touch", swipeId_);
  // Scene modules go first: their destructors may still reach other singletons of the App.
  modules_.clear();
}

double Stagehand::W() const { return app_.display().contentWidth(); }
double Stagehand::H() const { return app_.display().contentHeight(); }

// Gives null for a layer that has no scene slot, such as Blocker; callers that accept any layer
// must test for it.
std::string* Stagehand::nameOf(Layer l) {
  switch (l) {
    case Current: return &currName_;
    case Previous: return &prevName_;
    case Next: return &nextName_;
    case PopUp: return &popupName_;
    default: return nullptr;
  }
}

platform::GroupPtr* Stagehand::groupOf(Layer l) {
  switch (l) {
    case Current: return &currGroup_;
    case Previous: return &prevGroup_;
    case Next: return &nextGroup_;
    case PopUp: return &popupGroup_;
    default: return nullptr;
  }
}

// Both layers must be among the four that have a name and a group, because the results of
// groupOf() and nameOf() are dereferenced untested. The layer, its scene group and its name move
// together so that the three slots keep describing the same scene.
void Stagehand::swapLayers(Layer a, Layer b) {
  std::swap(layers_[a], layers_[b]);
  std::swap(*groupOf(a), *groupOf(b));
  std::swap(*nameOf(a), *nameOf(b));
}

SceneModule* Stagehand::module(const std::string& name) const {
  auto it = modules_.find(name);
  return it == modules_.end() ? nullptr : it->second.get();
}

void Stagehand::eachModule(const std::function<void(SceneModule&)>& fn) const {
  // The names are copied first because fn may load or release modules, which would disturb a loop
  // over the map itself.
  std::vector<std::string> names;
  for (const auto& [name, m] : modules_) names.push_back(name);
  // A module released by an earlier call is skipped.
  for (const auto& name : names)
    if (SceneModule* m = module(name)) fn(*m);
}

// Turns any exception into a false result. detail is written only on failure, so callers may set
// it themselves after a success.
bool Stagehand::protect(const std::function<void()>& fn, std::string& detail) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    detail = e.what();
  } catch (...) {
    detail = "unknown error";
  }
  return false;
}

// Always returns false, so a caller can report and fail in one statement. With showDebug and a
// native layer the printed report waits for the alert's button; otherwise it is made at once.
bool Stagehand::showError(const std::string& text, const std::string& detail) {
  const std::string message = "Stagehand ERROR: " + text;
  // Captures copies because the alert may call it after this function has returned.
  auto report = [message, detail] {
    const std::string dashes(23, '-');
    platform::print("");
    platform::print(dashes);
    platform::print(message);
    platform::print(dashes);
    platform::print(detail);
    platform::print(dashes);
    platform::Runtime::reportUnhandled(message);
  };
  if (showDebug && app_.native) {
    app_.native->showAlert("Stagehand Class - ERROR", message, {"OK"}, [report](int) { report(); });
  } else {
    report();
  }
  return false;
}

void Stagehand::restackLayers() {
  // The six layers go back into the view bottom to top; anything else in the view stays above them. A layer is
  // moved by inserting it, not by taking it out first: taking it out would tell everything it holds (the scene
  // on screen, the scene being entered) that it has left the display.
  for (int i = 0; i < kLayerCount; ++i) stagehandView->insert(static_cast<size_t>(i), layers_[i]);
}

void Stagehand::callGroupField(const platform::GroupPtr& g, const char* field, const std::string& failText) {
  if (!g) return;
  // A scene group may carry optional functions among its user values; if the field is absent, the
  // result is an empty function and nothing is called.
  auto fn = g->user.get<std::function<void()>>(field);
  if (!fn) return;
  std::string detail;
  if (!protect(fn, detail)) showError(failText, detail);
}

void Stagehand::cleanLayer(Layer l, const std::string& sceneName) {
  platform::GroupPtr old = layers_[l];
  // Keeps the scene group alive through its "clean" function. The group slot itself is not reset
  // here; that is left to the caller.
  const platform::GroupPtr sceneGroup = groupOf(l) ? *groupOf(l) : nullptr;
  old->removeSelf();
  // Called once the old layer has left the display. An error in it is reported, and the fresh
  // layer is still put in place.
  callGroupField(sceneGroup, "clean",
                 "Failed to clean object '" + sceneName + "' - Please verify the localGroup.clean() function.");
  auto fresh = std::make_shared<platform::Group>();
  if (l == Previous) fresh->x = -W();
  layers_[l] = fresh;
  restackLayers();
}

// Claims the stage's direct children for a scene: untagged ones get its name, and those bearing it
// move into its group. Under the name "main" they are only tagged and stay on the stage. An object
// keeps its first tag, so a later sweep for another scene passes it by.
void Stagehand::sweep(const std::string& sceneName, const platform::GroupPtr& into) {
  auto& stage = app_.display().stage();
  // Works on a copy of the list, since insert() takes children off the stage during the loop.
  std::vector<platform::ObjectPtr> children = stage.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const platform::ObjectPtr& child = *it;
    if (!hasTag(child)) child->user.set<std::string>(kTag, sceneName);
    if (tagOf(child) == sceneName && sceneName != "main" && into && child.get() != into.get()) into->insert(child);
  }
}

// Relies on the sweep made before loading, which tagged everything then on the stage: what is
// still untagged came from the failed load.
void Stagehand::dropUntagged() {
  auto& stage = app_.display().stage();
  std::vector<platform::ObjectPtr> children = stage.children();
  for (const auto& child : children) {
    if (!hasTag(child)) child->removeSelf();
  }
}

SceneModule* Stagehand::ensureLoaded(const std::string& name) {
  // There is one module per name; asking again returns the same object with the state it has kept.
  if (SceneModule* m = module(name)) return m;
  std::unique_ptr<SceneModule> made;
  std::string detail;
  bool ok = protect([&] { made = app_.makeScene(name); }, detail);
  if (ok && !made) detail = "no scene named '" + name + "' in the scene catalogue";
  if (!made) {
    showError("Failed to load module '" + name + "' - Please check if the file exists and it is correct.", detail);
    return nullptr;
  }
  SceneModule* raw = made.get();
  modules_[name] = std::move(made);
  return raw;
}

platform::GroupPtr Stagehand::loadInto(Layer l, const std::string& name, const SceneParams& params) {
  // The module is obtained before the layer is touched, so a name that cannot be loaded leaves the
  // layer's old content in place.
  SceneModule* m = ensureLoaded(name);
  if (!m) return nullptr;
  lastLoadedModule = name;

  cleanLayer(l, nameOf(l) ? *nameOf(l) : currName_);
  // The old group was just cleaned; forgetting it now means that a failing create() leaves no
  // stale group behind in the slot.
  if (l != Current && groupOf(l)) *groupOf(l) = nullptr;

  platform::GroupPtr g;
  std::string detail;
  if (!protect([&] { g = m->create(params); }, detail)) {
    showError("Failed to execute new( params ) function on '" + name + "'.", detail);
    return nullptr;
  }
  if (!g) {
    showError("Module " + name + " must return a display group.");
    return nullptr;
  }
  auto& d = app_.display();
  // Inserted before the scene's group, so this almost invisible rectangle lies beneath it.
  d.newRect(W() / 2, H() / 2, 2 * W(), 2 * H(), layers_[l].get())->alpha = 0.01;
  layers_[l]->insert(g);
  // Runs only after the group is in its layer, so initVars finds the scene already placed.
  callGroupField(g, "initVars",
                 "Failed to initiate variables of object '" + name + "' - Please verify the localGroup.initVars() function.");
  return g;
}

bool Stagehand::changeScene(const std::string& name, const std::string& effect, const FxColour& colour) {
  return changeScene(SceneParams{}, name, effect, colour);
}

void Stagehand::abortChange() {
  // A refused or failed change leaves the scene on screen and the manager free for the next change.
  changing_ = false;
  pendingName_ = "main";
  touchBlocker->isVisible = false;
}

bool Stagehand::changeScene(const SceneParams& params, const std::string& name, const std::string& effect,
                            const FxColour& colour) {
  sceneLoading_ = name;
  // A call during a running change is dropped, not queued, yet returns true; only sceneLoading_
  // records its name.
  if (changing_) return true;
  if (book_) return true;
  changing_ = true;

  if (popupName_ != "main") {
    abortChange();
    return showError("Could not change scene inside a popup.");
  }

  // Tags what the current scene left on the stage before the new one is created, so that the two
  // scenes' loose objects can be told apart.
  sweep(currName_, currGroup_);

  // "main" stands for an empty slot and is no loadable scene: the sweep above is all such a call
  // does.
  if (name == "main") {
    abortChange();
    return true;
  }

  if (name != "RewardScreen" && app_.utility) app_.utility->setIapCancelTxt(name);
  touchBlocker->isVisible = true;
  pendingName_ = name;

  platform::GroupPtr g = loadInto(Next, name, params);
  if (!g) {
    dropUntagged();
    nextName_ = "main";
    layers_[Next]->x = W();
    abortChange();
    return false;
  }
  nextGroup_ = g;
  nextName_ = name;
  // Loading replaced the Next layer with a fresh one at x 0, so its place one screen to the right
  // is set again.
  layers_[Next]->x = W();

  // Gathers objects that create() left on the stage outside the group it returned. This comes
  // before the effect, so they move with the scene.
  sweep(pendingName_, nextGroup_);
  startEffect(effect, colour);
  platform::print(std::string(36, '-'));
  return true;
}

void Stagehand::releaseModule(const std::string& name) {
  if (name == "main") return;
  auto it = modules_.find(name);
  if (it == modules_.end()) return;
  SceneModule* m = it->second.get();
  std::string detail;
  // The module is erased only if its clean() succeeds; after an exception it stays loaded.
  if (!protect([m] { m->clean(); }, detail)) {
    showError("Failed to clean module '" + name + "' - Please verify the clean() function.", detail);
    return;
  }
  modules_.erase(it);
}

void Stagehand::endStep() {
  auto& cur = *layers_[Current];
  cur.x = 0;
  cur.y = 0;
  cur.xScale = cur.yScale = 1;
  // Must run while currGroup_ still points to the old scene, because cleanLayer() looks up the
  // "clean" function through that slot.
  cleanLayer(Current, currName_);
  // When a scene changes to itself, old and new share one module, so releasing it would destroy
  // the module of the scene just entered.
  if (currName_ != nextName_) releaseModule(currName_);

  currGroup_ = nextGroup_;
  // Inserting moves the group out of the Next layer, which is then put back one screen to the
  // right for the following change.
  if (currGroup_) layers_[Current]->insert(currGroup_);
  currName_ = pendingName_;

  auto& next = *layers_[Next];
  next.x = W();
  next.y = 0;
  next.xScale = next.yScale = 1;
  next.alpha = 1;
  nextName_ = "main";
  nextGroup_ = nullptr;

  changing_ = false;
  pendingName_ = "main";
  // A pop-up can be opened while a change runs; in that case the blocker has to stay on.
  touchBlocker->isVisible = popupName_ != "main";
}

void Stagehand::onPause() { callLastLoaded(&SceneModule::pauseRelease, "pauseRelease"); }

void Stagehand::onResume() { callLastLoaded(&SceneModule::playRelease, "playRelease"); }

// Reaches the module that loadInto() handled last, which may be a pop-up's. If it has been
// released since, the lookup gives null and nothing happens.
void Stagehand::callLastLoaded(void (SceneModule::*fn)(), const char* fnName) {
  SceneModule* m = module(lastLoadedModule);
  if (!m) return;
  std::string detail;
  if (!protect([m, fn] { (m->*fn)(); }, detail))
    showError("Failed to CALL FN IN  '" + lastLoadedModule + "' - Please verify the " + fnName + "() function.", detail);
}

bool Stagehand::openPopUp(const std::string& name, std::function<void()> onClose) {
  return openPopUp(SceneParams{}, name, std::move(onClose));
}

bool Stagehand::openPopUp(const SceneParams& params, const std::string& name, std::function<void()> onClose) {
  // A scene already in use is refused quietly: its single module cannot serve both a scene layer
  // and the pop-up layer.
  if (name == currName_ || name == nextName_ || name == "main") return false;
  if (popupName_ != "main") return showError("Could not load more then 1 popup.");
  platform::GroupPtr g = loadInto(PopUp, name, params);
  if (!g) return false;
  popupGroup_ = g;
  popupName_ = name;
  popupOnClose_ = std::move(onClose);
  touchBlocker->isVisible = true;
  return true;
}

bool Stagehand::closePopUp() {
  if (popupName_ == "main") return true;
  cleanLayer(PopUp, popupName_);
  popupGroup_ = nullptr;
  popupName_ = "main";
  // Stays on if a change of scene is still running.
  touchBlocker->isVisible = changing_;
  // The callback is moved out and runs last, when the slot is free again, so it may open another
  // pop-up whose own callback is not overwritten here.
  auto done = std::move(popupOnClose_);
  // A moved-from std::function has no specified content, so it is emptied explicitly.
  popupOnClose_ = nullptr;
  if (done) {
    std::string detail;
    if (!protect(done, detail)) platform::Runtime::reportUnhandled(detail);
  }
  return true;
}

}  // namespace dawnling
