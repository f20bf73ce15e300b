// The home menu: entry, the feature taps with their tap lock and analytics, the like, rate and about
// buttons and the other-story pictures.
#include "core/stateFiles.hpp"
#include "shell/dashboard.hpp"

#include <array>
#include <map>
#include <utility>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/parentGateController.hpp"
#include "core/stagehand.hpp"
#include "core/timerManager.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "platform/audio.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/native.hpp"
#include "platform/runtime.hpp"
#include "platform/services.hpp"

namespace dawnling {

namespace {

struct FeatureButton {
  const char* myName;
  double x, y;  // design units
};

// In the order they are built (and stacked).
constexpr std::array<FeatureButton, 8> kFeatures{{
    {"recording_btn", 815, 430},
    {"mygallery_btn", 600, 450},
    {"magiccolor_btn", 430, 440},
    {"games_btn", 70, 390},
    {"games_btn1", 215, 425},
    {"dashboardReadMySelf", 710, 210},
    {"dashboardReadToMe", 340, 208},
    {"avatar_btn", 945, 340},
}};

constexpr double kAnimblockReleaseMs = 300;
constexpr double kLinkDelayMs = 500;
constexpr double kLinkLockMs = 1000;

}  // namespace

Dashboard::Dashboard(App& app) : SceneModule(app) {}

void Dashboard::backKey() { app.utility->askToExit(); }

Dashboard::~Dashboard() { *visit_ = false; }

GroupPtr Dashboard::create(const SceneParams&) {
  tapLock = false;
  featureChosen = false;
  auto& d = app.display();
  auto& rt = app.runtime;
  // 1. The back key stays ignored until this fires if start-up left animblock set.
  App* a = &app;
  rt.timers().performWithDelay(kAnimblockReleaseMs, [a] { a->animblock = false; });

  // 2.
  group = d.newGroup();
  auto bg = d.newImage("art/dashboard/dashboard_bg.png", {.parent = group.get()});
  bg->x = d.contentWidth() / 2.0;
  bg->y = d.contentHeight() / 2.0;
  bg->name = "dashboard_bg";

  // 3, 4. No star counter is drawn, and the award counters are pinned.
  if (app.database) {
    app.database->displayStarText();
    app.database->resetNoOfTimesAwardGiven();
  }

  const double lx = app.utility ? app.utility->lRatioX : 1.25;
  const double ly = app.utility ? app.utility->lRatioY : 0.83984375;
  auto button = [&](const std::string& file, const std::string& over, double x, double y,
                    std::function<void(platform::Event&)> action) -> std::shared_ptr<UiButton> {
    if (!app.ui) return nullptr;
    return app.ui->newButton(
        {.defaultFile = file, .over = over, .onRelease = std::move(action), .x = x, .y = y, .parent = group.get()});
  };

  // 5. The eight feature buttons.
  for (const auto& f : kFeatures) {
    const std::string name = f.myName;
    auto b = button("art/dashboard/" + name + ".png", "art/dashboard/" + name + "Hover.png", f.x * lx,
                    f.y * ly - 8, [this, name](platform::Event&) { featureTap(name); });
    if (!b) continue;
    b->user.set<std::string>("myName", name);
    b->name = name;
  }

  // 6. Like, rate and about, on one row.
  const double rowY = 555 * ly - 10;
  // The like button's x is scaled by the vertical factor, which evens out the row's steps.
  auto like = button("art/UI/like1.png", "art/UI/like.png", 265 * ly, rowY,
                     [this](platform::Event&) { facebooklikecall(); });
  if (like) {
    like->xScale = like->yScale = 0.64;
    like->name = "facebooklike";
  }
  auto rate = button("art/UI/rateus1.png", "art/UI/rateus.png", 110 * lx, rowY,
                     [this](platform::Event&) { googlerateupcall(); });
  if (rate) {
    rate->xScale = rate->yScale = 0.64;
    rate->name = "googlerateup";
  }
  auto about = button("art/UI/new_hud_about_us.png", "art/UI/new_hud_about_us_hover.png", 40 * lx, rowY,
                      [this](platform::Event&) {
                        app.animblock = true;
                        if (app.stagehand) app.stagehand->changeScene("aboutus", "fade");
                      });
  if (about) about->name = "aboutus";

  // 7. The jingle, unless it still plays from before.
  if (!app.mainSoundPlayed) {
    if (app.audio) app.audio->stopAll();
    if (app.utility) app.utility->playJingle();
    app.mainSoundPlayed = true;
  }

  // 8. The other-story pictures.
  const double W = d.contentWidth(), H = d.contentHeight();
  const double y = H / 2 + H / 3 - 35;
  for (int i = 1; i <= 4; ++i) {
    auto pic = d.newImage("art/web/web" + std::to_string(i) + ".png", {.parent = group.get()});
    pic->x = W / 4 - 20 + (i - 1) * (100 + pic->width());
    pic->y = y;
    pic->name = "web" + std::to_string(i);
    if (i == 1) pic->addEventListener("tap", [this](platform::Event& e) { return openPlay(e); });
  }
  return group;
}

bool Dashboard::featureTap(const std::string& myName) {
  app.animblock = true;
  featureChosen = true;
  if (tapLock) return true;
  auto& files = app.files();
  if (app.utility) {
    app.utility->SetPrevScene("dashboard");
  }
  state::appInfoScreen.save(files, 3);
  if (app.utility)
    app.utility->setPopUpDictionary("data3/popupDictionaryKeyValue.txt", "data3/popupDictionaryDescription.txt");
  tapLock = true;

  auto log = [this](const char* category, const char* feature) {
    if (app.services) app.services->analytics.logEvent("Dashboard", {{"Category", category}, {"Feature", feature}});
  };
  auto stopAll = [this] {
    if (app.audio) app.audio->stopAll();
    app.mainSoundPlayed = false;
  };
  // The story number in hand, not the file read back: a documents folder that cannot be written must not
  // turn the story's first page into "story0shot1" or "storyemptyshot1".
  auto storyPage = [this] { return "story" + std::to_string(app.appInfoScreen) + "shot1"; };
  std::string scene;
  if (myName == "recording_btn") {
    stopAll();
    log("Media", " Recording");
    scene = "recording";
  } else if (myName == "mygallery_btn") {
    app.lcoloredPageNo = 0;
    if (app.database) app.database->resetMyGalleryPageColored();
    log("Paint", " My Gallery");
    scene = "mygallery";
  } else if (myName == "magiccolor_btn") {
    log("Paint", "Magic colors");
    scene = "magiccolors";
  } else if (myName == "games_btn") {
    log("Games", "Match 'em Up");
    scene = "matchThemUpLevel";
  } else if (myName == "games_btn1") {
    log("Games", "Basketball hoops");
    scene = "basketGameLevel";
  } else if (myName == "dashboardReadMySelf") {
    log("Story", "Read Myself");
    stopAll();
    state::readMode.save(files, 2);
    state::gotStars.save(files, 0);
    state::prevValue.save(files, 0);
    app.shot1Tip = true;
    scene = storyPage();
  } else if (myName == "dashboardReadToMe") {
    log("Story", "Read to Me");
    stopAll();
    state::gotStars.save(files, 0);
    state::prevValue.save(files, 0);
    state::readMode.save(files, 1);
    app.shot1Tip = true;
    scene = storyPage();
  } else if (myName == "avatar_btn") {
    stopAll();
    log("Media", "Avatar");
    app.shouldPlayVideo = true;
    scene = "avatarVideo";
  } else {
    return true;
  }
  // A scene that cannot be loaded leaves the menu where it was: it must answer taps and the back key again.
  if (app.stagehand && !app.stagehand->changeScene(scene, "fade")) {
    tapLock = false;
    featureChosen = false;
    app.animblock = false;
  }
  return true;
}

bool Dashboard::outsideLink(const std::string& feature, std::function<void()> open) {
  if (featureChosen) return true;
  tapLock = true;
  // The timers belong to the app, not to this visit: a pending link still runs after the menu is left, and
  // a visit that has ended is not touched.
  App* a = &app;
  std::weak_ptr<ParentGateController> gate = app.parentGateController;
  auto later = [a, gate, feature, open] {
    if (a->services) a->services->analytics.logEvent("Dashboard", {{"Category", "Social Integration"}, {"Feature", feature}});
    // No page outside the app opens before a grown-up has passed the gate.
    if (auto g = gate.lock()) g->showPG(open);
  };
  Dashboard* self = this;
  std::shared_ptr<bool> visit = visit_;
  auto unlock = [self, visit] {
    if (*visit) self->tapLock = false;
  };
  if (app.timers) {
    app.timers->add(kLinkDelayMs, later);
    app.timers->add(kLinkLockMs, unlock);
  } else {
    app.runtime.timers().performWithDelay(kLinkDelayMs, later);
    app.runtime.timers().performWithDelay(kLinkLockMs, unlock);
  }
  return true;
}

bool Dashboard::facebooklikecall() {
  App* a = &app;
  return outsideLink("Like Us", [a] {
    const std::string& page = a->settings.socialPage;
    if (page.empty()) {
      platform::print("Dashboard: no social page is set for the like button");
      return;
    }
    a->native->openURL(page);
  });
}

bool Dashboard::googlerateupcall() {
  App* a = &app;
  return outsideLink("Rate Us", [a] { a->native->showRatingPrompt(a->settings.storeUrl); });
}

bool Dashboard::openPlay(platform::Event&) {
  App* a = &app;
  auto open = [a] {
    const std::string& store = a->settings.storeUrl;
    if (store.empty()) {
      platform::print("Dashboard: no store address is set for the bookshelf app");
      return;
    }
    a->native->openURL(store);
  };
  if (app.parentGateController) app.parentGateController->showPG(open);
  return true;
}

}  // namespace dawnling
