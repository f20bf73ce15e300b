// Page 10, "story3shot10": its record, the street with the bus group, the pets and the cloud, the waving, the
// bus's trip into the distance and back, the word hooks, and the ways to the end pop-up.
#include "story/story3shot10.hpp"

#include <cmath>

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/timerManager.hpp"
#include "core/transitionManager.hpp"
#include "core/utility.hpp"
#include "platform/audio.hpp"
#include "platform/runtime.hpp"
#include "shell/hud.hpp"

namespace dawnling {

namespace {
// The distance a touch must travel to the left, and exceed, to count as a forward swipe.
constexpr double kSwipeDistance = 150;
}  // namespace

PageRecord Story3shot10::pageRecord() {
  PageRecord r;
  r.pageNo = 10;
  r.readVerse();
  r.artFolder = "art/shot10";
  r.fontSize = 35;
  r.firstLineY = 100;
  r.narrationFile = "audio/shot10/voice_10";
  r.narrationDelay = 0;
  r.sounds = {kBusDeparts, kCat, kMilaBye, kDogBark, kPipBye, kCloud};
  r.hasIntro = false;
  r.endDelay = 1000;
  r.autoSwipeDelay = std::nullopt;
  // The waving goes on past the end of the narration.
  r.cancelPackageAtEnd = false;
  r.hasLeftArrow = true;
  r.prizeOnForwardSwipe = false;
  // playaudiowithtext hides both arrows and the tips button for this when a reading starts.
  r.hideControlsAtNarrationStart = true;
  r.tipsPulse = true;
  r.readMyselfHelp = PageRecord::ReadMyselfHelp::Automatic;
  r.hasBall = false;
  return r;
}

Story3shot10::Story3shot10(App& app) : StoryPage(app, pageRecord()) {
  // The pop-up reaches the page only through these callbacks. They hold this page's address, so
  // the pop-up must not outlive it.
  popup_ = std::make_unique<ExitPop>(app, ExitPop::Page{
                                              .pauseRelease = [this] { pauseRelease(); },
                                              .clean1 = [this] { clean1(); },
                                              .hideArrows =
                                                  [this] {
                                                    showButton(rightArrow, false);
                                                    showButton(leftArrow, false);
                                                  },
                                              .readMode = [this] { return readMode; },
                                          });
}

// The pop-up goes first, while everything its callbacks use is still there.
Story3shot10::~Story3shot10() { popup_.reset(); }

void Story3shot10::buildScenery() {
  auto& display = a().display();
  departing = wobbling = 0;
  busFunTimer.reset();
  waving_.reset();
  cloudTween_.reset();
  // No touch is being followed: an "ended" without its own "began" is ignored by forwardSwipe.
  swipeTouch_ = -1;

  background = picture("shot_10_bg.png", display.contentWidth() / 2.0, display.contentHeight() / 2.0);
  background->name = "background";
  // The forward swipe opens the end pop-up. This listener comes before the engine's own swipe, which then
  // sees the touches of the backward swipe only.
  background->addEventListener("touch", [this](platform::Event& e) { return forwardSwipe(e); }, this);
  // So does the right arrow: its tap reaches this page's nextfun before anything the engine may add.
  if (rightArrow)
    rightArrow->addEventListener("tap", [this](platform::Event&) {
      // nextfun waits 500 ms before it opens the pop-up.
      nextfun();
      return true;
    }, this);

  cloud = picture("shot_10_clowd2.png", X(200), Y(60));
  cloud->name = "cloud";
  catBody = picture("shot_10_cat_body.png", X(940), Y(650));
  catBody->name = "catBody";
  catHead = sprite("shot_10_cat_head_sprite.png", 2, 1, 2, {platform::sequence("normal", 1, 1, 50, 1), platform::sequence("anim", 1, 2, 300, 3)},
                   X(916), Y(582));
  catHead->name = "catHead";
  dogBody = picture("shot_10_doggy_body.png", X(850), Y(670));
  dogBody->name = "dogBody";
  dogFace = sprite("shot_10_doggy_face_sprite.png", 2, 1, 2, {platform::sequence("normal", 1, 1, 50, 1), platform::sequence("anim", 1, 2, 300, 2)},
                   X(826), Y(589));
  dogFace->name = "dogFace";
  // This area only marks the dog for the tips; the taps themselves go to dogBody and dogFace.
  dogHintArea = tapRect(dogFace->x, dogFace->y + 40, dogFace->width() / 2 + 30, dogBody->height() + dogFace->height() / 3);
  dogHintArea->name = "dogHintArea";

  // The bus group: the bus and everything that drives away with it, scaled about its top-left corner.
  busGroup = std::make_shared<platform::Group>();
  busGroup->name = "busGroup";
  // Makes a picture part of the bus and hands it back for its member. The order of insertion is
  // the drawing order: the hands go in before the glass and so are seen behind it.
  auto inBus = [this](const std::shared_ptr<platform::Image>& o) {
    busGroup->insert(o);
    return o;
  };
  bus = inBus(picture("shot_10_bus.png", X(500), Y(325)));
  bus->name = "bus";
  // The tap area travels in the group too, so it moves and shrinks with the bus.
  busArea = tapRect(bus->x, bus->y, bus->width(), bus->height() - 130);
  busArea->name = "busArea";
  busGroup->insert(busArea);
  glow1 = inBus(picture("shot_10_light_glow1.png", X(335), Y(430)));
  glow1->xScale = 0.8;
  glow1->yScale = 0.9;
  glow1->isVisible = false;
  glow2 = inBus(picture("shot_10_light_glow2.png", X(700), Y(370)));
  glow2->xScale = glow2->yScale = 0.9;
  glow2->isVisible = false;
  milaHand = sprite("shot_10_mial_hand_sprite.png", 2, 1, 2, {platform::sequence("normal", 1, 1, 50, 1), platform::sequence("anim", 1, 2, 500, 2)},
                    X(400), Y(255));
  milaHand->name = "milaHand";
  busGroup->insert(milaHand);
  pipHand = sprite("shot_10_pipp_hand_sprite.png", 2, 1, 2, {platform::sequence("normal", 1, 1, 50, 1), platform::sequence("anim", 1, 2, 500, 2)},
                   X(592), Y(250));
  pipHand->name = "pipHand";
  busGroup->insert(pipHand);
  busGlass = inBus(picture("shot_10_bus_glass.png", X(500), Y(190)));
  // The area has its top and one side on the hand and reaches down over the child. A hand of 60 by
  // 80 at (400, 255) gives a centre of (430, 295) and a cover from 400 to 460 across and 215 to
  // 375 down. Pip's area is the mirror image, to the left.
  milaArea = tapRect(milaHand->x + milaHand->width() / 2, milaHand->y + milaHand->height() / 2, milaHand->width(),
                     2 * milaHand->height());
  milaArea->name = "milaArea";
  busGroup->insert(milaArea);
  pipArea = tapRect(pipHand->x - pipHand->width() / 2, pipHand->y + pipHand->height() / 2, pipHand->width(),
                    2 * pipHand->height());
  pipArea->name = "pipArea";
  busGroup->insert(pipArea);
  // With the group at zero, the places given to its members above are the same as on the page;
  // showBusHome shifts the whole group slightly later.
  busGroup->x = busGroup->y = 0;
  sceneryGroup->insert(busGroup);

  addActivities();
}

void Story3shot10::addActivities() {
  addActivity("bus", [this](platform::Event&) { return busFun(); }, {busArea});
  addActivity("dog", [this](platform::Event&) { return dogFun(); }, {dogBody, dogFace});
  addActivity("cat", [this](platform::Event&) { return catFun(); }, {catBody, catHead});
  addActivity("cloud", [this](platform::Event&) { return rightCloudFun(); }, {cloud});
  addActivity(
      "pip",
      [this](platform::Event&) {
        restartSound(kPipBye);
        return true;
      },
      {pipArea});
  addActivity(
      "mila",
      [this](platform::Event&) {
        restartSound(kMilaBye);
        return true;
      },
      {milaArea});
}

std::vector<platform::ObjectPtr> Story3shot10::tipTargets() {
  return {dogHintArea, catHead, cloud, pipArea, milaArea, busArea};
}

// Undoes all that a trip changes: place, scale, visibility and lamps. Clearing departing is what
// lets busFun run again.
void Story3shot10::showBusHome() {
  busGroup->isVisible = true;
  busGroup->x = X(3);
  busGroup->y = Y(5);
  busGroup->xScale = busGroup->yScale = 1;
  glow1->isVisible = glow2->isVisible = false;
  departing = 0;
}

// Clears the shared tween and timer managers completely, so anything meant to run afterwards has
// to be started after this call.
void Story3shot10::resetScene() {
  if (a().audio) a().audio->stopAll();
  if (a().tm) a().tm->cancelAll();
  if (a().timers) a().timers->cancelAll();
  cancel(busFunTimer);
  showBusHome();
}

void Story3shot10::startAmbient() {
  // The engine starts the page's ambient at entry and again after Retry: Read to Me's reset goes with it, as
  // page 10 has no intro to carry it.
  if (readToMe()) resetScene();
  // Cancelled before it is replaced, so a restart after Retry leaves one waving timer and not two.
  cancel(waving_);
  waving_ = packageTimer(
      600,
      [this] {
        for (auto& hand : {milaHand, pipHand}) {
          hand->setSequence("anim");
          hand->play();
        }
      },
      0);
}

// The narration is playing at word 1, so busFun leaves out its own sound. At word 10 the dog
// begins 100 ms before the cat.
void Story3shot10::wordHook(int k) {
  if (k == 1) busFun();
  if (k == 10) {
    pageTimer(500, [this] { dogFun(); });
    pageTimer(600, [this] { catFun(); });
  }
}

void Story3shot10::pageCleanUp() {
  cancel(busFunTimer);
  cancel(waving_);
  cancel(cloudTween_);
  // The sprite listeners refer to this page, and an animation may still be running, so they are
  // taken off here. The test covers a page whose scenery was never built.
  for (auto& s : {catHead, dogFace})
    if (s) s->removeEventListenerKey("sprite", this);
}

void Story3shot10::playRelease() {
  Hud* bar = a().hudObj.get();
  auto pause = bar ? bar->GetPauseBtn() : nullptr;
  auto play = bar ? bar->GetPlayBtn() : nullptr;
  // Read before the base call, which changes the buttons; afterwards their earlier state could not
  // be known.
  const bool pauseShown = pause && pause->isVisible, playShown = play && play->isVisible;
  StoryPage::playRelease();
  // Play turns back into Pause only while the narration runs.
  if (readToMe() && !isplaying) {
    showButton(pause, pauseShown);
    showButton(play, playShown);
  }
}

// --- The way to the end pop-up ---

void Story3shot10::nextfun() {
  // A page already left must not open the pop-up.
  if (pageLeft()) return;
  pageTimer(500, [this] {
    if (a().utility) a().utility->playPopupSound();
    exitPop(1);
  });
}

// Follows one finger by its id, so the end of another touch is not measured against this start.
// From 700 to 540 is 160 and opens the pop-up; from 700 to 560 is 140 and does not; a move to the
// right gives a negative distance.
bool Story3shot10::forwardSwipe(platform::Event& e) {
  if (pageLeft()) return false;
  if (e.phase == "began") {
    swipeStartX_ = e.x;
    swipeTouch_ = e.id;
    // Returned unhandled so that the engine's swipe also sees the start, which it needs to judge a
    // backward swipe.
    return false;
  }
  if (e.phase != "ended" || e.id != swipeTouch_) return false;
  swipeTouch_ = -1;
  if (swipeStartX_ - e.x <= kSwipeDistance) return false;
  // A forward swipe: the pop-up, then the chime. The swipe stays attached, and the engine's swipe (which
  // would turn the page) does not see this touch end.
  showButton(rightArrow, false);
  // Hidden at once, so no arrow can be tapped during the 200 ms before the pop-up.
  showButton(leftArrow, false);
  pageTimer(200, [this] {
    exitPop(1);
    if (a().utility) a().utility->playPopupSound();
  });
  return true;
}

// These calls pass straight to the pop-up, which exists from the constructor to the destructor of
// the page.
void Story3shot10::exitPop(int kind) { popup_->exitPop(kind); }
void Story3shot10::removeExitPopObjects() { popup_->removeExitPopObjects(); }
void Story3shot10::share_to_facebook() { popup_->share_to_facebook(); }
void Story3shot10::game1Release() { popup_->game1Release(); }
void Story3shot10::game2Release() { popup_->game2Release(); }
void Story3shot10::homeBtnRelease() { popup_->homeBtnRelease(); }
void Story3shot10::googlerateupcall() { popup_->googlerateupcall(); }
void Story3shot10::openPlay() { popup_->openPlay(); }

// --- Activities ---

bool Story3shot10::busFun() {
  // A trip lasts 6600 ms: 900 of wobbling at the stop, 5000 of driving away, 700 out of sight.
  // Until showBusHome ends it, further taps are swallowed.
  if (departing) return true;
  departing = 1;
  wobble();
  glow1->isVisible = glow2->isVisible = true;
  // Set each time because the trip before faded the lamps almost to nothing.
  glow1->alpha = glow2->alpha = 1;
  // In a reading, the narration is not to be disturbed, so the departure is silent.
  if (!isplaying) restartSound(kBusDeparts);
  pageTimer(900, [this] {
    tmTween(glow1, TweenTo(6800).alpha(0.01));
    tmTween(glow2, TweenTo(6800).alpha(0.01));
    // The group shrinks about its top-left corner, so this point is where the bus vanishes.
    tmTween(busGroup, TweenTo(5000).x(X(500)).y(Y(430)).xScale(0.01).yScale(0.01).onComplete(
                          [this](platform::DisplayObject&) {
                            busGroup->isVisible = false;
                            cancel(busFunTimer);
                            // The bus comes home only after the pause, by a timer of its own that
                            // resetScene and pageCleanUp can cancel.
                            busFunTimer = pageTimer(700, [this] {
                              busFunTimer.reset();
                              showBusHome();
                            });
                          }));
  });
  return true;
}

void Story3shot10::wobble() {
  if (wobbling) return;
  wobbling = 1;
  // Each pair is a start in ms and an angle. The starts are 200 ms apart and each turn takes 200
  // ms, so one begins as the last ends, and the final one brings the bus level at 1200 ms.
  const double steps[][2] = {{0, 0.5}, {200, -0.2}, {400, 0.2}, {600, -0.2}, {800, 0.2}, {1000, 0}};
  for (const auto& s : steps) {
    // Copied because the later turns run when the table no longer exists.
    const double to = s[1];
    auto turn = [this, to] {
      platform::TweenParams p;
      p.time = 200;
      p.rotation = to;
      keep(a().runtime.tweens().to(busGroup, p));
    };
    // The first turn runs directly, so the bus moves at the moment of the tap.
    if (s[0] == 0)
      turn();
    else
      pageTimer(s[0], turn);
  }
  // Cleared 10 ms after the last turn is due, so a new wobble does not fight with the old one over
  // the rotation.
  pageTimer(1210, [this] { wobbling = 0; });
}

bool Story3shot10::dogFun() {
  restartSound(kDogBark);
  dogFace->setSequence("anim");
  dogFace->play();
  // Keyed by the page, so that taps while it barks leave one listener.
  dogFace->addEventListener("sprite", [this](platform::Event& e) {
    if (e.phase != "ended") return false;
    dogFace->setSequence("normal");
    dogFace->play();
    // Taken off at once because "normal" is played as well, and the end of that sequence would
    // otherwise come back here again and again.
    dogFace->removeEventListenerKey("sprite", this);
    return false;
  }, this);
  return true;
}

bool Story3shot10::catFun() {
  restartSound(kCat);
  catHead->setSequence("anim");
  catHead->play();
  // The same arrangement as for the dog: the page is the key, and the listener serves for one
  // ending and then goes.
  catHead->addEventListener("sprite", [this](platform::Event& e) {
    if (e.phase != "ended") return false;
    catHead->setSequence("normal");
    catHead->removeEventListenerKey("sprite", this);
    return false;
  }, this);
  return true;
}

bool Story3shot10::rightCloudFun() {
  restartSound(kCloud);
  // A tap during the drift starts a new drift from where the cloud is.
  cancel(cloudTween_);
  // The time is fixed, not the speed, so a cloud tapped again halfway takes the full 8000 ms for
  // the rest of its way. Past the left edge it is put back at its starting place.
  cloudTween_ = tmTween(cloud, TweenTo(8000).x(-130).onComplete([this](platform::DisplayObject&) {
    cloud->x = X(200);
  }));
  return true;
}

}  // namespace dawnling
