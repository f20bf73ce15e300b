// The pop-up object: its button table, the kinds' layouts, the generic yes/no row, the share-result panel and
// the release handlers with their delayed actions.
#include "core/stateFiles.hpp"
#include "shell/alert.hpp"

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/loader.hpp"
#include "core/parentGateController.hpp"
#include "core/stagehand.hpp"
#include "core/ui.hpp"
#include "platform/audio.hpp"
#include "platform/files.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "shell/hud.hpp"

namespace dawnling {

namespace {
constexpr const char* kHome = "art/UI/alert/hud_home_button.png";
constexpr const char* kHomeOver = "art/UI/alert/hud_home_button_hover.png";
// In milliseconds: the release handler returns first, and the button's action runs this much later
// through later().
constexpr double kActionDelay = 33;
constexpr const char* kYesNoSound = "audio/Button_YesNoRetrySubmitCancel";

// Where each row of a kind stands: a fixed place, or the next place of a pair rule.
enum class Rule { Pair, WidePair, Fixed };
// x and y count only for Rule::Fixed. For the two pair rules Init works out the place from a
// running cursor, and a hidden row is still built but made invisible.
struct Place {
  Rule rule;
  double x = 0, y = 0;
  bool hidden = false;
};

// By table row (1-based): the layout of the five kinds. Rows 1 and 2 belong to the generic row.
const Place kPlaces[Alert::kRows + 1] = {
    {Rule::Fixed},                    // (unused)
    {Rule::Fixed},       {Rule::Fixed},                                       // Yes, No
    {Rule::Pair},        {Rule::Pair},                                        // game1, game2
    {Rule::Fixed, 280, 30, true},     {Rule::Fixed, 410, -165},               // coins, close
    {Rule::WidePair},    {Rule::WidePair},    {Rule::Fixed, 510, -160},       // avatar, recording, close1
    {Rule::Pair},        {Rule::Pair},        {Rule::Fixed, 365, -190},       // mygallery, magicColor, close2
    {Rule::Pair},        {Rule::Pair},        {Rule::Fixed, 510, -165},       // readToMe, readMyself, close3
    {Rule::Fixed, 180, 60}, {Rule::Fixed, 80, 60}, {Rule::Fixed, 285, 60},    // qv, lv, wr
    {Rule::Fixed, 390, 60}, {Rule::Fixed, 435, -170},                         // gj, close4
};

struct KindRows {
  const char* kind;
  int minI, maxI;
};
// Both ends are included and count from 1. The ranges follow one another from row 3 to row 20, so
// a row inserted in the button table shifts the ranges after it, and kPlaces must get its row at
// the same position. A kind that is not listed here gets the generic row.
const KindRows kKinds[] = {
    {"popup", 3, 6}, {"popup1", 7, 9}, {"popup2", 10, 12}, {"popup3", 13, 15}, {"popup4", 16, 20},
};

// Gives an empty string when the event has no target or the target no "myName"; that matches none
// of the names the handlers compare.
std::string nameOf(const platform::Event& e) {
  return e.target ? e.target->user.get<std::string>("myName", "") : std::string();
}

// Takes the pointer by reference so that the caller's own field becomes null and a repeated call
// does nothing.
void removeObject(platform::ObjectPtr& o) {
  if (o) o->removeSelf();
  o = nullptr;
}
}  // namespace

// Indexed from 0 while kPlaces is indexed from 1: row 6 is "close", found at _btnProps[5] and
// placed by kPlaces[6]. The names are also keys, since the release handlers choose their action by
// comparing them.
const std::array<Alert::BtnProp, Alert::kRows> Alert::_btnProps = {{
    {"Yes", "UI/alert_yes.png", "UI/alert_yes.png"},
    {"No", "UI/alert_no.png", "UI/alert_no.png"},
    {"game1", "art/UI/alert/Match.png", "art/UI/alert/Match1.png"},
    {"game2", "art/UI/alert/Basketball.png", "art/UI/alert/Basketball1.png"},
    {"coins", "art/UI/alert/collect_coins.png", "art/UI/alert/collect_coins1.png"},
    {"close", kHome, kHomeOver},
    {"avatar", "art/UI/alert/avatarExit.png", "art/UI/alert/avatarExit1.png"},
    {"recording", "art/UI/alert/recordingExit.png", "art/UI/alert/recordingExit1.png"},
    {"close1", kHome, kHomeOver},
    {"mygallery", "art/UI/alert/My_gallery.png", "art/UI/alert/My_gallery1.png"},
    {"magicColor", "art/UI/alert/Magic_color.png", "art/UI/alert/Magic_color1.png"},
    {"close2", kHome, kHomeOver},
    {"readToMe", "art/UI/alert/read_to_me_exit.png", "art/UI/alert/read_to_me1_exit.png"},
    {"readMyself", "art/UI/alert/readMyself_exit.png", "art/UI/alert/readMyself1_exit.png"},
    {"close3", kHome, kHomeOver},
    {"qv", "art/UI/alert/Q_V.png", "art/UI/alert/Q_V1.png"},
    {"lv", "art/UI/alert/L_U_Vane.png", "art/UI/alert/L_U_Vane1.png"},
    {"wr", "art/UI/alert/W&R.png", "art/UI/alert/W&R1.png"},
    {"gj", "art/UI/alert/Gojo.png", "art/UI/alert/Gojo1.png"},
    {"close4", kHome, kHomeOver},
}};

Alert::Alert(App& app) : app_(app) {}

// Actions still waiting are dropped, and a Yes/No sound that is still playing is cut off.
Alert::~Alert() {
  for (auto& t : timers_) app_.runtime.timers().cancel(t);
  if (yesNoChannel_) app_.audio->stop(yesNoChannel_);
}

std::shared_ptr<Alert> Alert::Create(App& app) { return std::make_shared<Alert>(app); }

// Runs fn on this object after `ms`, unless the object has gone by then. The closure holds only a
// weak pointer, so the object must be owned by a shared_ptr, as Create makes it; otherwise the
// lock fails and the action is silently lost. Destroy does not cancel these timers, so fn may run
// when the pop-up is already down or another one is open.
void Alert::later(double ms, std::function<void(Alert&)> fn) {
  std::weak_ptr<Alert> self = weak_from_this();
  // Timers that have finished are dropped here, so the list does not grow with each button press.
  std::erase_if(timers_, [](const platform::TimerPtr& t) { return !t->live(); });
  timers_.push_back(app_.runtime.timers().performWithDelay(ms, [self, fn] {
    if (auto s = self.lock()) fn(*s);
  }));
}

// The rectangle gets no parent and so is not part of _group; Destroy has to remove it separately.
void Alert::makeDimmer(double alpha) {
  auto& d = app_.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  _bg1 = d.newRect(W / 2, H / 2, W, H);
  _bg1->setFillColor(platform::rgb(0, 0, 0));
  _bg1->alpha = alpha;
  _bg1->name = "alertDimmer";
}

// Must come last in building a pop-up: the group's width is known only once its buttons are in it.
// A row 600 wide puts the group's x at 300 left of the middle. Only the width is balanced; the
// group's y is the screen's middle, so a button's y is an offset from there, as with 190 or -165.
// Needs both _group and _bg1.
void Alert::placeGroup() {
  auto& d = app_.display();
  _bg1->addEventListener("touch", [](platform::Event&) { return true; });
  _bg1->addEventListener("tap", [](platform::Event&) { return true; });
  _group->x = d.contentWidth() / 2.0 - _group->width() / 2;
  _group->y = d.contentHeight() / 2.0;
  // The group was made before the dimmer and the picture, so without this its buttons would lie
  // beneath them.
  _group->toFront();
}

// `cursor` is the x of the next button within the group. With a start of 55 and a button 100 wide,
// Yes stands at 55 and No at 55 + 350 + 100 = 505.
void Alert::layGenericRow(double cursor, bool retry) {
  // Only Yes and No stand in the generic row: the other rows have no action there, and laying all twenty
  // side by side would push the two that matter off the screen.
  minI = 1;
  maxI = 2;
  std::weak_ptr<Alert> self = weak_from_this();
  for (int row = minI; row <= maxI; ++row) {
    const BtnProp& p = _btnProps[row - 1];
    auto btn = app_.ui->newButton({.defaultFile = p.defaultFile,
                                   .over = p.over,
                                   .onRelease = [self, retry](platform::Event& e) {
                                     // `retry` picks the handler when the row is built:
                                     // ALERTOnRelease1 acts at once and silently, ALERTOnRelease
                                     // acts after the delay and with the button sound.
                                     if (auto s = self.lock()) retry ? s->ALERTOnRelease1(e) : s->ALERTOnRelease(e);
                                   },
                                   .x = cursor,
                                   .y = 140,
                                   .parent = _group.get()});
    btn->user.set<std::string>("myName", p.name);
    btn->name = p.name;
    cursor = btn->x + 350 + btn->width();
  }
}

// What the callbacks mean depends on the kind. In the generic row callBack belongs to Yes and
// callBack2 to No; with a listed kind callBack runs on the release of any button of the table,
// whichever it is, and callBack2 is not used.
void Alert::Init(const std::string& kind, Callback callBack, Callback callBack2) {
  auto& d = app_.display();
  app_.audio->stopAll();
  state::readmyselfHelp.save(app_.files(), 0);
  app_.runtime.dispatchEvent("PAUSE_ALL");
  // A pop-up that is still open goes first, so that no button of it stays behind the new one.
  Destroy();
  // Stored after Destroy, which clears both callbacks and the kind when it takes an open pop-up
  // down.
  _callBack = std::move(callBack);
  _callBack2 = std::move(callBack2);
  kind_ = kind;

  _group = d.newGroup();
  _group->name = "alertGroup";
  makeDimmer(0.47);
  const std::string picture = "art/UI/alert/" + kind + ".png";
  // The kind becomes part of a file name, so it is checked before loading. A kind that fails still
  // opens, with its dimmer and buttons but no picture, and at most 40 characters of it are
  // printed.
  if (platform::Files::safeName(picture)) {
    _bg = d.newImage(picture);
    _bg->x = d.contentWidth() / 2.0;
    _bg->y = d.contentHeight() / 2.0;
    _bg->name = "alertPicture";
  } else {
    platform::print("AlertObj: no picture for the kind \"" + kind.substr(0, 40) + "\"");
  }

  const KindRows* rows = nullptr;
  for (const auto& k : kKinds)
    if (kind == k.kind) rows = &k;

  std::weak_ptr<Alert> self = weak_from_this();
  if (!rows) {
    // The larger start moves both buttons 80 to the right within the group.
    const double cursor = kind == "alert_recording" || kind == "alert_retrygames" ? 135 : 55;
    layGenericRow(cursor, false);
  } else {
    // The share button stands outside the table: it has no "myName" and a handler of its own, so
    // pressing it neither runs callBack nor changes the scene here.
    if (kind == "popup") {
      shareBtn = app_.ui->newButton({.defaultFile = "art/UI/alert/facebook_hover.png",
                                     .over = "art/UI/alert/facebook.png",
                                     .onRelease = [self](platform::Event&) {
                                       if (auto s = self.lock()) s->shareToSocialNetwork();
                                     },
                                     .x = 260,
                                     .y = 200,
                                     .parent = _group.get()});
      shareBtn->name = "share";
    }
    minI = rows->minI;
    maxI = rows->maxI;
    // Moves only with the pair rules; a fixed row leaves it alone. In a plain pair the first
    // button stands at 55 + 30 = 85; if it is 200 wide the cursor becomes 85 + 150 + 200 = 435 and
    // the second stands at 465. A wide pair starts at 105.
    double cursor = 55;
    for (int row = minI; row <= maxI; ++row) {
      const BtnProp& p = _btnProps[row - 1];
      const Place& place = kPlaces[row];
      auto btn = app_.ui->newButton({.defaultFile = p.defaultFile,
                                     .over = p.over,
                                     .onRelease = [self](platform::Event& e) {
                                       if (auto s = self.lock()) s->ALERTOnReleaseExit(e);
                                     },
                                     .parent = _group.get()});
      // The key that ALERTOnReleaseExit reads back from the event's target.
      btn->user.set<std::string>("myName", p.name);
      btn->name = p.name;
      if (place.rule == Rule::Fixed) {
        btn->x = place.x;
        btn->y = place.y;
      } else {
        const bool wide = place.rule == Rule::WidePair;
        btn->x = cursor + (wide ? 50 : 30);
        btn->y = wide ? 220 : 190;
        cursor = btn->x + 150 + btn->width();
      }
      btn->isVisible = !place.hidden;
    }
  }
  placeGroup();
}

// Unlike Init it leaves the sound running, sends no PAUSE_ALL and loads no picture.
void Alert::InitRetry(const std::any&, Callback callBack, Callback callBack2) {
  Destroy();
  _callBack = std::move(callBack);
  _callBack2 = std::move(callBack2);
  kind_ = "retry";
  _group = app_.display().newGroup();
  _group->name = "alertGroup";
  makeDimmer(0.5);
  layGenericRow(135, true);
  placeGroup();
}

// InitFB loads the sound by this name and ALERTOnRelease2 unloads it by the same one, so both must
// ask here. An empty result means that the kind has no sound.
std::string Alert::soundOfKind(int kind) const {
  if (kind == 1) return "audio/cheer" + app_.mSndExt;
  if (kind == 2) return "audio/connectionfailure" + app_.mSndExt;
  return "";
}

void Alert::InitFB(const std::string& picture, int kind, Callback callBack, Callback callBack2) {
  auto& d = app_.display();
  const double W = d.contentWidth(), H = d.contentHeight();
  // Has to precede the panel's own sound, which would otherwise be stopped as soon as it started.
  app_.audio->stopAll();
  const std::string sound = soundOfKind(kind);
  if (!sound.empty() && app_.loader1) {
    app_.loader1->loadAudio(sound, app_.PATH2);
    app_.loader1->playAudio(sound);
  }
  Destroy();
  // Kept because the OK handler derives from it which sound to unload. Destroy does not reset it.
  _fb = kind;
  _callBack = std::move(callBack);
  _callBack2 = std::move(callBack2);
  kind_ = "fb";
  _group = d.newGroup();
  _group->name = "alertGroup";
  makeDimmer(0.5);
  // Made after the dimmer and before the picture, so that the frame lies between the two.
  if (kind == 1 || kind == 2) {
    frame_ = d.newImage(kind == 1 ? "art/UI/popupsbg.png" : "art/UI/popupsbg2.png");
    frame_->x = W / 2;
    frame_->y = H / 2;
    frame_->name = "alertFrame";
  }
  const std::string file = "art/UI/alert/" + picture + ".png";
  if (platform::Files::safeName(file)) {
    _bg = d.newImage(file);
    _bg->x = W / 2;
    _bg->y = H / 2 - 30;
    _bg->name = "alertPicture";
  }
  std::weak_ptr<Alert> self = weak_from_this();
  // Has no parent, so its place is in stage coordinates and not relative to _group, which stays
  // empty for this panel. Destroy therefore removes the button by itself.
  _yesBtn = app_.ui->newButton({.defaultFile = "art/UI/alert/alert_ok.png",
                                .over = "art/UI/alert/alert_ok.png",
                                .onRelease = [self](platform::Event& e) {
                                  if (auto s = self.lock()) s->ALERTOnRelease2(e);
                                },
                                .x = W / 2,
                                .y = 520});
  _yesBtn->user.set<std::string>("myName", "ok");
  _yesBtn->name = "alertOk";
  placeGroup();
}

// Removes the loose objects first and then the group with its buttons, and may be called when
// nothing is open. Sounds and waiting actions are left alone. A caller that still needs a callback
// must copy it beforehand.
void Alert::Destroy() {
  removeObject(_bg);
  if (_bg1) _bg1->removeSelf();
  _bg1 = nullptr;
  if (_yesBtn) _yesBtn->removeSelf();
  _yesBtn = nullptr;
  removeObject(frame_);
  shareBtn = nullptr;
  kind_.clear();
  // The loose objects above are gone by now even when there is no group.
  if (!_group) return;
  for (const auto& child : _group->children()) {
    // A child that is itself a group is emptied from its last index down, so the remaining indices
    // stay valid. Only the child's list changes, not the one this loop walks.
    if (auto g = std::dynamic_pointer_cast<platform::Group>(child)) {
      while (g->numChildren() > 0) g->remove(g->numChildren() - 1);
    }
  }
  _group->removeAll();
  _group->removeSelf();
  _group = nullptr;
  _callBack = nullptr;
  _callBack2 = nullptr;
}

// Raises the buttons only; the dimmer and the picture keep their place in the drawing order.
void Alert::BringToFront() {
  if (_group) _group->toFront();
}

void Alert::playYesNoSound() {
  // The button sound sounds only when a scene has loaded it into `loader`; it plays from a copy of its own so
  // that unloading the registry right after does not cut it short. The copy is let go when it ends.
  const std::string name = kYesNoSound + app_.mSndExt;
  // The registry is asked only whether the sound is loaded, so this must run before the caller
  // unloads it.
  if (!app_.loader || !app_.loader->audioExists(name)) return;
  if (yesNoChannel_) app_.audio->stop(yesNoChannel_);
  // An empty PATH means the resource directory.
  std::string dir = app_.PATH.empty() ? app_.files().dir(platform::Dir::Resource) : app_.PATH;
  yesNoSound_ = app_.audio->load(dir + "/" + name);
  if (!yesNoSound_) return;
  std::weak_ptr<Alert> self = weak_from_this();
  const platform::SoundPtr playing = yesNoSound_;
  // The callback compares the sound that ended with the current one. If a second press has
  // replaced sound A by B, the late end of A finds B in yesNoSound_ and leaves it and its channel
  // untouched.
  yesNoChannel_ = app_.audio->playAtFullVolume(yesNoSound_, {.onComplete = [self, playing](int, bool) {
                                                  auto s = self.lock();
                                                  if (s && s->yesNoSound_ == playing) {
                                                    s->yesNoSound_ = nullptr;
                                                    s->yesNoChannel_ = 0;
                                                  }
                                                }});
}

bool Alert::ALERTOnRelease(platform::Event& event) {
  // Read now and captured by value, because the event is only borrowed and may be gone when the
  // action runs.
  const std::string name = nameOf(event);
  later(kActionDelay, [name](Alert& s) {
    App& app = s.app_;
    if (name == "Yes") {
      // Before unloadAllAudio: afterwards the registry would no longer know the sound and nothing
      // would be heard.
      s.playYesNoSound();
      if (app.loader) app.loader->unloadAllAudio();
      // Taken down before the callback runs, so that a pop-up the callback opens stays open.
      auto cb = s._callBack;
      s.Destroy();
      if (cb) cb();
    } else if (name == "No") {
      s.playYesNoSound();
      if (app.loader) {
        // Only these two sounds are unloaded, not all as for Yes, since the rest are resumed
        // below.
        app.loader->unloadAudio("audio/Sfx_HenPop" + app.mSndExt);
        app.loader->unloadAudio(kYesNoSound + app.mSndExt);
      }
      // Copied because Destroy clears the field. The callback runs with the pop-up already down,
      // and before sound and game are resumed.
      auto cb = s._callBack2;
      s.Destroy();
      if (cb) cb();
      if (app.loader) app.loader->resumeAllAudio();
      app.runtime.dispatchEvent("RESUME_ALL");
    }
  });
  return true;
}

// Acts within the release itself, with no delay, no button sound and no RESUME_ALL. Any name but
// Yes and No leaves the pop-up open.
bool Alert::ALERTOnRelease1(platform::Event& event) {
  const std::string name = nameOf(event);
  if (name != "Yes" && name != "No") return true;
  if (app_.loader) app_.loader->unloadAudio("audio/Sfx_HenPop" + app_.mSndExt);
  // The copy survives Destroy, which clears both fields.
  auto cb = name == "Yes" ? _callBack : _callBack2;
  Destroy();
  if (cb) cb();
  return true;
}

bool Alert::ALERTOnRelease2(platform::Event&) {
  removeObject(frame_);
  const std::string sound = soundOfKind(_fb);
  if (!sound.empty() && app_.loader1) app_.loader1->unloadAudio(sound);
  if (_yesBtn) _yesBtn->removeSelf();
  _yesBtn = nullptr;
  if ((app_.currFeature == "Read_To_Me" || app_.currFeature == "Wanna_Read") && app_.hudObj)
    app_.hudObj->mainBtnVisible();
  removeObject(_bg);
  Destroy();
  // After Destroy, which would otherwise take the new pop-up down at once.
  if (app_.stagehand && app_.stagehand->getCurrScene() == "story3shot10") Init("popup");
  return true;
}

bool Alert::ALERTOnReleaseExit(platform::Event& event) {
  const std::string name = nameOf(event);
  // Runs at once, before the delayed scene change. The local copy keeps the function alive even if
  // the callback opens or closes a pop-up and so clears _callBack.
  if (auto cb = _callBack) cb();
  // The pop-up is not destroyed here; its objects leave with the scene change.
  later(kActionDelay, [name](Alert& s) { s.exitAction(name); });
  return true;
}

// Maps a button's name to its scene. A name without a branch does nothing, and without a stagehand
// no button does.
void Alert::exitAction(const std::string& name) {
  if (!app_.stagehand) return;
  auto& sh = *app_.stagehand;
  auto& files = app_.files();
  if (name == "close" || name == "close1" || name == "close2" || name == "close3" || name == "close4") {
    sh.changeScene("dashboard", "fade");
    // Timed from the request for the scene change, not from its end.
    later(150, [](Alert& s) { s.app_.showInterstitialAdd(); });
  } else if (name == "game1") {
    sh.changeScene("matchThemUpLevel", "fade");
  } else if (name == "game2") {
    sh.changeScene("basketGameLevel", "fade");
  } else if (name == "avatar") {
    app_.shouldPlayVideo = true;
    sh.changeScene("avatarVideo", "fade");
  } else if (name == "recording") {
    sh.changeScene("recording", "fade");
  } else if (name == "mygallery") {
    app_.lcoloredPageNo = 0;
    if (app_.database) app_.database->resetMyGalleryPageColored();
    sh.changeScene("mygallery", "fade");
  } else if (name == "magicColor") {
    sh.changeScene("magiccolors", "fade");
  } else if (name == "readToMe" || name == "readMyself") {
    // Saved before the scene change is asked for: 1 for readToMe, 2 for readMyself. With
    // appInfoScreen 3 the scene is "story3shot1".
    state::readMode.save(files, name == "readToMe" ? 1 : 2);
    sh.changeScene("story" + std::to_string(app_.appInfoScreen) + "shot1", "fade");
  } else if (name == "lv") {
    // The closure holds the App and not this object, so it still works if the pop-up object goes
    // first, but the App must outlive the gate. The address is read only when the gate calls back.
    App* app = &app_;
    if (app_.parentGateController)
      app_.parentGateController->showPG([app] {
        const std::string& url = app->settings.storeUrl;
        if (url.empty()) {
          platform::print("AlertObj: no store address is set (store_url); nothing to open");
          return;
        }
        app->native->openURL(url);
      });
  }
}

}  // namespace dawnling
