// Page 6, "story3shot6": its record, the dressing room with Mila's wardrobe, dresses and small drawers, the
// window's blind and curtain, the stool, Pip's four doors and his routine, the ball that drops and the dog that
// runs for it, and the word hooks.
#include "story/story3shot6.hpp"

#include "core/app.hpp"
#include "core/transitionManager.hpp"
#include "platform/easing.hpp"
#include "platform/physics.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

namespace {
// Runs a dressing room where a sprite's current sequence often doubles as its state: curtain,
// doors, dress and boy are asked for it before they change. Wardrobe, small drawers, stool and dog
// use flags instead, and busy flags keep a stool jump or a routine from starting twice. Showing
// and hiding zones decides which taps get through. Taps arrive by way of addActivities, wordHook
// moves the dress and the boy, and resetScene brings pictures, zones and flags back together.
platform::SequenceData once(const char* name, int start, int count, double ms) {
  return platform::sequence(name, start, count, ms, 1);
}
}  // namespace

PageRecord Story3shot6::pageRecord() {
  PageRecord r = PageRecord::laterPage(6);
  r.fontSize = 35;
  r.firstLineY = 50;
  r.sounds = {kWindowUp, kWindowDown, kDogBark,     kStool,       kDrawClose,   kDrawOpen,
              kDressChange, kBall,   kCurtainOpen, kCurtainClose, kBigDrawOpen, kBigDrawClose};
  r.hasExtraLayer = true;
  r.introX = -10;
  r.introY = -400;
  r.introScale = 2.3;
  r.zoomOutDelay = 5500;
  r.endDelay = 400;
  r.autoSwipeDelay = 3000;
  // A page strip opened during the narration stays open after it.
  r.closeStripAtEnd = false;
  r.hasBall = true;
  r.ballSound = kBall;
  return r;
}

Story3shot6::Story3shot6(App& app) : StoryPage(app, pageRecord()) {
  pageTimerFields({&pipFunTimer1, &pipFunTimer2, &pipFunTimer3, &pipFunTimer4});
}

Story3shot6::~Story3shot6() = default;

void Story3shot6::buildScenery() {
  auto& display = a().display();
  wardrobeIsOpen = false;
  drawerIsOpen = {};
  stoolBusy = routineBusy = dogAway = barkRun_ = false;

  background = picture("shot_06_bg.png", display.contentWidth() / 2.0, display.contentHeight() / 2.0);
  background->name = "background";
  blind = sprite("shot_06_window_sprite.png", 5, 1, 5,
                 {once("anim", 1, 5, 800), once("first", 1, 1, 150), once("second", 2, 1, 150),
                  once("third", 3, 1, 150), once("fourth", 4, 1, 150), once("fifth", 5, 1, 150)},
                 X(460), Y(208));
  blind->setSequence("first");
  blind->name = "blind";
  curtain = sprite("shot_06_curtain_sprite.png", 3, 1, 3,
                   {once("anim", 1, 3, 400), once("first", 1, 1, 100), once("second", 2, 1, 100),
                    once("third", 3, 1, 100)},
                   X(440), Y(220));
  curtain->setSequence("first");
  curtain->name = "curtain";
  // The last gap is 110 and the others 90, so the heights are listed, not worked out.
  const double drawerY[] = {160, 250, 340, 450};
  for (size_t i = 0; i < smallDrawers.size(); ++i) {
    auto& d = smallDrawers[i];
    d = sprite("art/shot5/shot_05_left_wardrobe_drawr_sprite" + std::to_string(i + 1) + ".png", 2, 1, 2,
               {once("close", 1, 1, 500), once("open", 2, 1, 500)}, X(270), Y(drawerY[i]));
    d->xScale = d->yScale = 0.7;
    d->setSequence("close");
    d->name = "smallDrawer" + std::to_string(i + 1);
  }
  wardrobe = sprite("shot_06_mila_wardrobe_sprite.png", 2, 1, 2, {once("close", 1, 1, 500), once("open", 2, 1, 500)},
                    X(175), Y(330));
  wardrobe->setSequence("close");
  wardrobe->name = "wardrobe";
  const double ww = wardrobe->width(), wh = wardrobe->height();
  // The closed wardrobe takes taps on its left half, the open one on its right. With a width of
  // 200 the centres lie 50 to either side and each zone is 100 wide. The size is read from the
  // sprite, which has to exist first.
  closedWardrobeZone = tapRect(wardrobe->x - ww / 4, wardrobe->y, ww / 2, wh);
  closedWardrobeZone->name = "closedWardrobeZone";
  openWardrobeZone = tapRect(wardrobe->x + ww / 4, wardrobe->y, ww / 2, wh);
  openWardrobeZone->name = "openWardrobeZone";
  openWardrobeZone->isVisible = false;
  // The strips are invisible zones over the dresses that the open wardrobe's picture shows on its rail.
  auto strip = [this](double x, const char* name) {
    auto s = tapRect(X(x), Y(330), 30, 185);
    s->isVisible = false;
    s->name = name;
    return s;
  };
  yellowStrip = strip(135, "yellowStrip");
  blueStrip = strip(100, "blueStrip");
  pinkStrip = strip(170, "pinkStrip");
  greenStrip = strip(70, "greenStrip");
  stool = picture("art/shot1/shot_01_stool.png", X(390), Y(630));
  stool->name = "stool";
  middleLine = picture("shot_06_middle_line.png", X(450), Y(406));
  auto door = [this](const char* file, double x, double y, const char* name) {
    auto d = sprite(file, 2, 1, 2, {once("close", 1, 1, 500), once("open", 2, 1, 200)}, X(x), Y(y));
    d->setSequence("close");
    d->name = name;
    return d;
  };
  leftUpDoor = door("shot_06_pip_left_up_warderobe_sprite.png", 640, 268, "leftUpDoor");
  leftDownDoor = door("shot_06_pip_left_down_warderobe_sprite.png", 640, 518, "leftDownDoor");
  rightDownDoor = door("shot_06_pip_right_down_warderobe_sprite.png", 890, 518, "rightDownDoor");
  rightUpDoor = door("shot_06_right_up_wardrob_sprite.png", 890, 270, "rightUpDoor");
  // The sheet has six cells but five frames. anim runs through them in 2400 ms, 480 ms each, and
  // ends on frame 5, the yellow one.
  dress = sprite("shot_06_mila_dress_sprite.png", 3, 2, 5,
                 {once("anim", 1, 5, 2400), once("normal", 1, 1, 500), once("green", 2, 1, 500),
                  once("pink", 3, 1, 500), once("blue", 4, 1, 500), once("yellow", 5, 1, 500)},
                 X(300), Y(520));
  dress->setSequence("normal");
  dress->name = "dress";
  dressZone = tapRect(dress->x - 20, dress->y, dress->width() / 2, dress->height());
  dressZone->rotation = 5;
  dressZone->name = "dressZone";
  windowZone = tapRect(blind->x - 20, blind->y, blind->width() / 2, blind->height());
  windowZone->name = "windowZone";
  curtainZone = tapRect(curtain->x, curtain->y, curtain->width(), curtain->height());
  curtainZone->name = "curtainZone";
  // A strip right of the curtain's centre, used to close it. With a curtain 240 wide, its middle
  // is 60 to the right and it is 80 wide, so it covers 20 to 100 from the centre.
  curtainBand = tapRect(curtain->x + curtain->width() / 4, curtain->y, curtain->width() / 3, curtain->height());
  curtainBand->name = "curtainBand";
  boy = sprite("shot_06_pip_sprite.png", 3, 1, 3,
               {once("normal", 1, 1, 500), once("left", 2, 1, 500), once("right", 3, 1, 500)}, X(800), Y(470));
  boy->setSequence("normal");
  boy->name = "boy";
  headZone = tapCircle(boy->x, boy->y - boy->height() / 6, boy->width() / 5);
  headZone->name = "headZone";
  bodyZone = tapRect(boy->x, boy->y + 100, boy->width() / 4, boy->height() / 2);
  bodyZone->name = "bodyZone";

  makeBall(picture("art/shot1/shot_01_ball.png", X(670), Y(100)), 0.5);
  // A floor just 40 wide, straight below the ball's starting place at x 670.
  wall(X(670), Y(750), 40, 3, 0.3, 0.6);
  // Each row holds x, y, width and height of a zone on the outer side of the doors: 560 beside
  // those at 640, 965 beside those at 890. Their activity answers true and does nothing else.
  const double blockers[4][4] = {{560, 250, 140, 170}, {560, 510, 150, 305}, {965, 250, 140, 170}, {965, 510, 140, 305}};
  for (size_t i = 0; i < doorBlockers.size(); ++i) {
    doorBlockers[i] = tapRect(X(blockers[i][0]), Y(blockers[i][1]), blockers[i][2], blockers[i][3]);
    doorBlockers[i]->name = "doorBlocker" + std::to_string(i + 1);
  }

  dogHead = sprite("shot_06_doggy_head_sprite.png", 2, 1, 2, {once("normal", 1, 1, 50), once("anim", 1, 2, 500)},
                   X(650), Y(675), extraGroup.get());
  dogHead->setSequence("normal");
  dogHead->name = "dogHead";
  // Nearly transparent, this picture is the dog's tap zone. Being in extraGroup, it moves with the
  // head.
  dogBodyZone = picture("shot_06_doggy_body.png", dogHead->x, dogHead->y + 20, extraGroup.get());
  dogBodyZone->alpha = 0.01;
  dogBodyZone->name = "dogBodyZone";
  // A bark's run ends on "normal"; a run for the ball stays on its last frame.
  dogHead->addEventListener("sprite", [this](platform::Event& e) {
    // The listener's id is not kept, so the handler itself asks whether the page has been left.
    // barkRun_ tells a bark from a run for the ball, since both play the same anim.
    if (pageLeft() || e.phase != "ended" || !barkRun_) return false;
    barkRun_ = false;
    dogHead->setSequence("normal");
    return false;
  });
  addActivities();
}

void Story3shot6::addActivities() {
  addActivity("stool", [this](platform::Event&) { return stoolJump(); }, {stool});
  addActivity("blind", [this](platform::Event&) { return rollBlind(blind, kWindowDown, kWindowUp); }, {windowZone});
  addActivity("curtain", [this](platform::Event&) { return curtainTap(); }, {curtainZone, curtainBand});
  addActivity("wardrobe", [this](platform::Event&) { return wardrobeTap(); }, {closedWardrobeZone, openWardrobeZone});
  addActivity("yellowStrip", [this](platform::Event&) { return dressTap("yellow"); }, {yellowStrip});
  addActivity("blueStrip", [this](platform::Event&) { return dressTap("blue"); }, {blueStrip});
  addActivity("pinkStrip", [this](platform::Event&) { return dressTap("pink"); }, {pinkStrip});
  addActivity("greenStrip", [this](platform::Event&) { return dressTap("green"); }, {greenStrip});
  addActivity("dress", [this](platform::Event&) { return dressTap(nullptr); }, {dressZone});
  for (size_t i = 0; i < smallDrawers.size(); ++i)
    addActivity("smallDrawer" + std::to_string(i + 1), [this, i](platform::Event&) { return smallDrawerTap(i); },
                {smallDrawers[i]});
  addActivity("routine", [this](platform::Event&) { return routine(); }, {headZone, bodyZone});
  for (const auto& d : {leftUpDoor, leftDownDoor, rightDownDoor, rightUpDoor})
    addActivity(d->name, [this, d](platform::Event&) { return doorTap(d); }, {d});
  addActivity("doorBlocker", [](platform::Event&) { return true; },
              {doorBlockers[0], doorBlockers[1], doorBlockers[2], doorBlockers[3]});
  addActivity("ball", [this](platform::Event&) { return ballAndDog(); }, {ball});
  addActivity("dog", [this](platform::Event&) { return dogBark(); }, {dogBodyZone});
}

// The zones named here fit the state after resetScene, so the closed wardrobe's zone is listed and
// not the open one's.
std::vector<platform::ObjectPtr> Story3shot6::tipTargets() {
  return {stool, closedWardrobeZone, smallDrawers[0], headZone, ball, dressZone, dogBodyZone, leftUpDoor, curtainZone};
}

void Story3shot6::resetScene() {
  resetBall(X(670), Y(100));
  dress->setSequence("normal");
  stool->rotation = 0;
  closeWardrobe();
  blind->setSequence("first");
  curtain->setSequence("first");
  // Opening the curtain hides this zone; without this line a curtain reset from open would answer
  // only on its band.
  curtainZone->isVisible = true;
  for (const auto& d : {leftUpDoor, leftDownDoor, rightDownDoor, rightUpDoor}) d->setSequence("close");
  for (auto& d : smallDrawers) d->setSequence("close");
  drawerIsOpen = {};
  extraGroup->x = 0;
  dogAway = false;
  faceDog(1);
}

// Words 6, 18 and 23 change the dress directly, not through dressTap, so its sound is not played.
void Story3shot6::wordHook(int k) {
  switch (k) {
    case 6:
    case 23:
      dress->setSequence("yellow");
      break;
    case 10:
      routine();
      break;
    case 18:
      setAndPlay(dress, "anim");
      break;
    default:
      break;
  }
}

// --- Activities ---

bool Story3shot6::stoolJump() {
  // The sound starts again on each tap, but a jump under way is left to finish. A second one would
  // measure its height from a stool already in the air.
  restartSound(kStool);
  if (stoolBusy) return true;
  stoolBusy = true;
  stool->rotation = 0;
  tmTween(stool, TweenTo(700).y(stool->y - Y(250)).rotation(440).onComplete([this](platform::DisplayObject&) {
    // The fall ends at the fixed height Y(630), so the stool does not drift from jump to jump.
    // Rotation counts on from 440 to 800 degrees and returns to 0 on landing, ready for the next
    // jump.
    tmTween(stool, TweenTo(500).y(Y(630)).rotation(800).onComplete([this](platform::DisplayObject&) {
      stool->rotation = 0;
      stoolBusy = false;
    }));
  }));
  return true;
}

// Opens from first and closes from anim. While closing, the sequence is third at once, second
// after 100 ms and first after 250 ms, so a tap at 150 ms matches neither branch and does nothing.
bool Story3shot6::curtainTap() {
  if (curtain->sequence() == "first") {
    restartSound(kCurtainOpen);
    curtainBand->isVisible = true;
    // With the large zone hidden, the open curtain is closed by its band, and the rest of the
    // window is left to windowZone.
    curtainZone->isVisible = false;
    setAndPlay(curtain, "anim");
  } else if (curtain->sequence() == "anim") {
    restartSound(kCurtainClose);
    curtainBand->isVisible = false;
    curtainZone->isVisible = true;
    curtain->setSequence("third");
    pageTimer(100, [this] { curtain->setSequence("second"); });
    pageTimer(250, [this] { curtain->setSequence("first"); });
  }
  return true;
}

// Works without a sound, so resetScene can use it as well as the closing tap. The strips must go
// with the open picture, or taps on the closed wardrobe would change the dress.
void Story3shot6::closeWardrobe() {
  wardrobeIsOpen = false;
  openWardrobeZone->isVisible = false;
  closedWardrobeZone->isVisible = true;
  wardrobe->setSequence("close");
  for (const auto& s : {yellowStrip, blueStrip, pinkStrip, greenStrip}) s->isVisible = false;
}

// Both zones call this, and wardrobeIsOpen decides the direction, not the zone that was hit.
bool Story3shot6::wardrobeTap() {
  if (!wardrobeIsOpen) {
    restartSound(kBigDrawOpen);
    wardrobeIsOpen = true;
    closedWardrobeZone->isVisible = false;
    openWardrobeZone->isVisible = true;
    wardrobe->setSequence("open");
    for (const auto& s : {yellowStrip, blueStrip, pinkStrip, greenStrip}) s->isVisible = true;
  } else {
    restartSound(kBigDrawClose);
    closeWardrobe();
  }
  return true;
}

// A strip passes its colour; a tap on the dress passes null and switches between yellow and
// normal. From blue, the first such tap gives yellow and the next one normal.
bool Story3shot6::dressTap(const char* colour) {
  restartSound(kDressChange);
  if (colour)
    dress->setSequence(colour);
  else
    dress->setSequence(dress->sequence() == "yellow" ? "normal" : "yellow");
  return true;
}

bool Story3shot6::smallDrawerTap(size_t i) {
  // Flipped first, because the sound and the picture below are both chosen by the new state.
  drawerIsOpen[i] = !drawerIsOpen[i];
  restartSound(drawerIsOpen[i] ? kDrawOpen : kDrawClose);
  smallDrawers[i]->setSequence(drawerIsOpen[i] ? "open" : "close");
  return true;
}

// Opens three doors in turn, at 10, 500 and 1200 ms, and turns the boy to match. He is back on
// normal at 1850 ms, the doors shut at 2500, and their sound follows 300 ms later.
bool Story3shot6::routine() {
  // The pose alone would not do as a guard, because the boy stays on normal for the first 500 ms
  // of the routine.
  if (boy->sequence() != "normal" || routineBusy) return true;
  routineBusy = true;
  auto openDoor = [this](const std::shared_ptr<platform::Sprite>& d, const char* pose) {
    // A door already opened by a tap stays open without a second sound, but the boy still takes
    // his pose.
    if (d->sequence() == "close") {
      restartSound(kBigDrawOpen);
      d->setSequence("open");
    }
    boy->setSequence(pose);
  };
  pipFunTimer1 = pageTimer(10, [this, openDoor] { openDoor(rightDownDoor, "normal"); });
  pipFunTimer2 = pageTimer(500, [this, openDoor] { openDoor(leftDownDoor, "left"); });
  pipFunTimer3 = pageTimer(1200, [this, openDoor] { openDoor(rightUpDoor, "right"); });
  pipFunTimer4 = pageTimer(1850, [this] {
    boy->setSequence("normal");
    routineBusy = false;
  });
  pageTimer(2500, [this] {
    for (const auto& d : {rightDownDoor, leftDownDoor, rightUpDoor}) d->setSequence("close");
    pageTimer(300, [this] { restartSound(kBigDrawClose); });
  });
  return true;
}

// The door's sequence is its state, so a tap also reckons with doors that the routine has opened
// or shut.
bool Story3shot6::doorTap(const std::shared_ptr<platform::Sprite>& door) {
  const bool closed = door->sequence() == "close";
  restartSound(closed ? kBigDrawOpen : kBigDrawClose);
  door->setSequence(closed ? "open" : "close");
  return true;
}

// A scale of -1 mirrors the dog. Head and tap zone turn together, so that the zone keeps to the
// picture.
void Story3shot6::faceDog(double xScale) {
  dogHead->xScale = xScale;
  dogBodyZone->xScale = xScale;
}

// A static body means the ball is waiting above, a dynamic one that it has been dropped. The first
// tap lets it fall and sends the dog after it 500 ms later. The next stops it, lifts it in 600 ms
// and, if the dog is away, calls it back to 0. Without a valid body a tap does nothing.
bool Story3shot6::ballAndDog() {
  const auto& body = ballBody();
  if (!body || !body->valid()) return true;
  ballVolume = 1;
  barkRun_ = false;
  if (body->type() == platform::BodyType::Static) {
    body->setType(platform::BodyType::Dynamic);
    if (!dogAway) {
      pageTimer(500, [this] {
        restartSound(kDogBark);
        // Cleared a second time, since a tap on the dog during the 500 ms wait may have set it;
        // the run's end would then put the head on normal.
        barkRun_ = false;
        setAndPlay(dogHead, "anim");
        tmTween(extraGroup, TweenTo(400).x(X(310)).onComplete([this](platform::DisplayObject&) {
          faceDog(-1);
          dogAway = true;
        }));
      });
    }
    return true;
  }
  restartSound(kBall);
  setAndPlay(dogHead, "anim");
  // The ball is stopped and made static before the tween, so that gravity does not pull against
  // the lift.
  body->setLinearVelocity(0, 0);
  body->setAngularVelocity(0);
  body->setType(platform::BodyType::Static);
  tmTween(ball, TweenTo(600).y(Y(100)).easing(platform::easing::outQuad));
  if (dogAway) {
    restartSound(kDogBark);
    tmTween(extraGroup, TweenTo(450).x(0).onComplete([this](platform::DisplayObject&) {
      faceDog(1);
      dogAway = false;
    }));
  }
  return true;
}

bool Story3shot6::dogBark() {
  restartSound(kDogBark);
  // Tells the listener on dogHead to put the head back on normal when this run ends.
  barkRun_ = true;
  setAndPlay(dogHead, "anim");
  return true;
}

}  // namespace dawnling
