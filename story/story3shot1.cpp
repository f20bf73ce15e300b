// Page 1, "story3shot1": its record, its 37 objects of the night bedroom, the night-to-day timeline, the bird and
// the touch activities.
#include "core/stateFiles.hpp"
#include "story/story3shot1.hpp"

#include <cmath>

#include "core/app.hpp"
#include "core/database.hpp"
#include "core/loader.hpp"
#include "core/transitionManager.hpp"
#include "core/utility.hpp"
#include "platform/files.hpp"
#include "platform/runtime.hpp"
#include "shell/hud.hpp"

namespace dawnling {

namespace {
// The activities below name their sounds by these same strings, so a renamed sound has to change
// in both places.
const char* const kSounds[] = {
    "audio/shot1/Sfx_Ball",       "audio/shot1/Sfx_Stool",       "audio/shot1/Sfx_LightOn",
    "audio/shot1/Sfx_LightOff",   "audio/shot1/Sfx_SkateLR",     "audio/shot1/Sfx_SkateRL",
    "audio/shot1/Sfx_ChairFront", "audio/shot1/Sfx_ChairBack",   "audio/shot1/Sfx_CarpetFold",
    "audio/shot1/Sfx_CarpetUnfold", "audio/shot1/Sfx_Clock",     "audio/shot1/Sfx_Kids",
    "audio/shot1/Sfx_BirdChirp",  "audio/shot1/Sfx_WindowUp",    "audio/shot1/Sfx_WindowDown",
};
const char* const kChairBack = "audio/shot1/Sfx_ChairBack";
const char* const kChairFront = "audio/shot1/Sfx_ChairFront";
const char* const kBirdChirp = "audio/shot1/Sfx_BirdChirp";

// One flight of birdFun: 145 steps of 25 ms take 3625 ms, and at 2.5 degrees a step they turn
// 362.5 degrees, just over a full circle.
constexpr int kBirdSteps = 145;
constexpr double kBirdRadius = 97;

}  // namespace

// The result feeds the base class constructor, before this class's own members exist, which is why
// it is static and touches no object.
PageRecord Story3shot1::pageRecord() {
  PageRecord r;
  r.pageNo = 1;
  r.readVerse();
  r.artFolder = "art/shot1";
  r.fontSize = 35;
  r.firstLineY = 50;
  r.dashesByDisplayText = true;
  r.narrationFile = "audio/shot1/voice_01";
  // playaudiowithtext waits this long before it starts both the voice and the word chain, so the
  // two stay together.
  r.narrationDelay = 650;
  r.sounds.assign(std::begin(kSounds), std::end(kSounds));
  r.hasIntro = true;
  r.introX = -160;
  r.introY = -150;
  r.introScale = 2.9;
  r.zoomOutDelay = 5000;
  r.zoomOutTimer = PageRecord::Hold::Package;
  r.endDelay = 200;
  r.autoSwipeDelay = 2000;
  r.hasLeftArrow = false;
  r.tipsPulse = false;
  r.tipsHiddenInBothModes = true;
  r.readMyselfHelp = PageRecord::ReadMyselfHelp::WordHand;
  r.readMyselfHelpWord = 13;
  r.hasBall = true;
  r.ballImpulseY = -30;
  r.animblockReleaseDelay = 2000;
  r.textArrowTutorial = true;
  return r;
}

Story3shot1::Story3shot1(App& app) : StoryPage(app, pageRecord()) {
  // Set once here; buildScenery clears only the rocker's motion, so the sounds outlive a rebuild
  // of the scene.
  rocker.backSound = kChairBack;
  rocker.frontSound = kChairFront;
}

Story3shot1::~Story3shot1() {
  // The chair's steps and the bird's timer work on this object's members, so they are stopped
  // while those still exist.
  stopChair(rocker);
  cancel(birdFunTimer);
}

// Objects are made from back to front, so the order of these calls decides what covers what. The
// state left by an earlier build is cleared first, as the new objects start from rest.
void Story3shot1::buildScenery() {
  auto& display = a().display();
  stoolBusy = birdFlying = false;
  rocker.rocking = false;
  birdAngle = 180;
  birdSteps = 0;
  rocker.steps.clear();
  transition1.reset();
  transition2.reset();
  birdFunTimer.reset();

  background = picture("shot_01_bg.png", display.contentWidth() / 2.0, display.contentHeight() / 2.0);
  background->name = "background";
  nightSky = picture("shot_01_night_sky.png", X(195), Y(180));
  daySky = picture("shot_01_day_sky.png", X(195), Y(180));
  // The day sky lies exactly over the night sky and starts clear; startTimeline fades it in.
  daySky->alpha = 0;
  moon = picture("shot_01_moon.png", X(160), Y(130));
  sun = picture("shot_01_sun.png", X(280), Y(440));
  windowCover = picture("windowcover.png", 265, 10);
  windowCover->setAnchor(0.5, 0);

  pipLower = picture("shot_01_pip.png", X(725), Y(420));
  // Each child has a picture in both beds and just one of them shows. The two are always in
  // opposite beds, and kidsFun switches all four pictures together to keep it so.
  pipLower->isVisible = false;
  pipUpper = picture("shot_01_pip.png", X(765), Y(165));
  milaLower = picture("shot_01_mial.png", X(735), Y(420));
  milaUpper = picture("shot_01_mial.png", X(775), Y(165));
  milaUpper->isVisible = false;
  // The taps belong to the beds, not to the children, because the pictures are hidden and shown
  // while these areas stay put.
  upperBedArea = tapRect(pipUpper->x, pipUpper->y, pipUpper->width(), pipUpper->height());
  lowerBedArea = tapRect(pipLower->x, pipLower->y, pipLower->width(), pipLower->height());

  chair = picture("shot_01_chair.png", X(950), Y(660));
  // Anchored at the bottom, the chair turns about its foot; the pendulum below is anchored at the
  // top and swings from its hanging point.
  chair->setAnchor(0.5, 1);
  pendulum = picture("shot_01_clock_pendulum.png", X(435), Y(140));
  pendulum->setAnchor(0.5, 0);
  clockClosed = picture("shot_01_clock_closed.png", X(435), Y(100));
  clockOpen = picture("shot_01_clock_open_door.png", X(435), Y(100));
  clockOpen->isVisible = false;
  clockCircle = tapCircle(clockClosed->x, clockClosed->y, clockClosed->width() / 2);

  stoolShadow = picture("shot_01_stool_shadow.png", X(410), Y(570));
  stool = picture("shot_01_stool.png", X(410), Y(520));
  lampGlow = picture("shot_01_lamp_glow.png", X(141), Y(560));
  // lampFun compares the alpha with exactly this value to recognise a lamp nobody has switched
  // yet, so the two numbers must change together.
  lampGlow->alpha = 0.7;
  lampSwitch = picture("shot_01_lamp_switch.png", X(170), Y(560));
  lampCircle = tapCircle(lampSwitch->x, lampSwitch->y, lampGlow->width() / 4);
  lamp = picture("shot_01_lamp.png", X(140), Y(510));
  skateboard = picture("shot_01_sket_board.png", X(840), Y(710));
  // Moving the centre up by 15 and adding 30 to the height leaves the lower edge level with the
  // board's and extends the area 30 upwards.
  skateArea = tapRect(skateboard->x, skateboard->y - 15, skateboard->width(), skateboard->height() + 30);

  // The five single-frame sequences let windowFun step backwards through the frames that "anim"
  // plays forwards.
  window = sprite("shot_01_window_sprite.png", 5, 1, 5,
                  {platform::sequence("normal", 1, 1, 800, 1), platform::sequence("anim", 1, 5, 800, 1), platform::sequence("first", 1, 1, 150, 1),
                   platform::sequence("second", 2, 1, 150, 1), platform::sequence("third", 3, 1, 150, 1), platform::sequence("fourth", 4, 1, 150, 1),
                   platform::sequence("fifth", 5, 1, 150, 1)},
                  X(195), Y(175));
  window->name = "window";
  bird = sprite("shot_01_bird_sprite.png", 2, 1, 2, {platform::sequence("anim", 1, 2, 300, 0), platform::sequence("normal", 1, 1, 50, 1)}, X(190),
                Y(155));
  bird->xScale = -1;
  bird->isVisible = false;
  bird->name = "bird";
  // The area waits at the bird's perch, where birdFliesIn brings it, not at the place where the
  // sprite is created.
  birdArea = tapRect(X(540), Y(155), 60, 50);
  carpet = sprite("shot_01_carpet_sprite.png", 3, 1, 3, {platform::sequence("normal", 1, 1, 50, 1), platform::sequence("anim", 1, 3, 300, 1)},
                  X(580), Y(605));
  carpet->xScale = 0.9;
  carpet->yScale = 0.8;
  carpet->name = "carpet";
  carpetAreaA = tapRect(carpet->x, carpet->y + 30, carpet->width(), carpet->height() / 2);
  carpetAreaB = tapRect(carpet->x - carpet->width() / 3, carpet->y, carpet->width() / 2, carpet->height());
  // The two areas take turns: A answers while the carpet lies flat, B while it is folded, and
  // carpetFun swaps them.
  carpetAreaB->isVisible = false;

  makeBall(picture("shot_01_ball.png", X(750), Y(625)), 0.5);
  // Four thin walls box in the ball: above, below, left and right.
  wall(X(520), Y(30), 980 * lRatioX(), 3);
  wall(X(510), Y(660), 980 * lRatioX(), 3);
  wall(X(250), Y(340), 5, 630 * lRatioY());
  wall(X(1020), Y(340), 5, 630 * lRatioY());

  // The night over the whole room; it takes no touch, so taps reach the room below.
  darkness = display.newRect(display.contentWidth() / 2.0, display.contentHeight() / 2.0, display.contentWidth(),
                             display.contentHeight(), sceneryGroup.get());
  darkness->setFillColor(platform::rgb255(0, 0, 0));
  darkness->alpha = 0.5;
  darkness->name = "darkness";

  // This comes last because each activity is tied to objects that must already exist.
  addActivities();
}

void Story3shot1::addActivities() {
  // The activity is remembered because sketBoardFun takes skateArea out of it and puts it back as
  // the board moves.
  skateActivity_ = &addActivity(
      "skateboard", [this](platform::Event& e) { return sketBoardFun(e); }, {skateboard, skateArea});
  addActivity("kids", [this](platform::Event& e) { return kidsFun(e); }, {upperBedArea, lowerBedArea});
  addActivity("lamp", [this](platform::Event&) { return lampFun(); }, {lampCircle});
  addActivity("clock", [this](platform::Event&) { return watchFun(); }, {clockCircle});
  addActivity(
      "ball",
      [this](platform::Event&) {
        ballTap();
        return true;
      },
      {ball});
  addActivity("chair", [this](platform::Event&) { return rockChair(rocker, chair); }, {chair});
  addActivity("stool", [this](platform::Event&) { return stoolFun(); }, {stool});
  addActivity("bird", [this](platform::Event&) { return birdFun(); }, {birdArea});
  addActivity("carpet", [this](platform::Event& e) { return carpetFun(e); }, {carpetAreaA, carpetAreaB});
  addActivity("window", [this](platform::Event&) { return windowFun(); }, {window});
}

std::vector<platform::ObjectPtr> Story3shot1::tipTargets() {
  return {window, upperBedArea, clockCircle, skateArea, lampCircle, ball, chair, stool, birdArea, carpetAreaA,
          lowerBedArea};
}

// Puts the room back to the night in which Read to Me begins. The tweens are cancelled first,
// since one still running would carry its object away from the values set here.
void Story3shot1::resetScene() {
  auto& tweens = a().runtime.tweens();
  for (const platform::ObjectPtr& o : std::vector<platform::ObjectPtr>{
           skateboard, moon, sun, darkness, daySky, nightSky, stool, bird, lampGlow, lampSwitch})
    tweens.cancelFor(o.get());
  // sketBoardFun compares the board's x with this same expression, so another home value here
  // would leave the board deaf to taps.
  skateboard->x = X(840);
  skateboard->y = Y(710);
  // The board is home again, so its home place answers again.
  if (skateActivity_) attach(*skateActivity_, skateArea);
  moon->x = X(160);
  moon->y = Y(130);
  moon->alpha = 1;
  sun->x = X(280);
  sun->y = Y(340);
  darkness->alpha = 0.5;
  daySky->alpha = 0;
  nightSky->alpha = 1;
  stool->rotation = 0;
  stool->y = Y(520);
  // The cancelled jump can no longer clear this flag itself, and stoolFun would refuse to jump
  // while it stayed set.
  stoolBusy = false;
  pipUpper->isVisible = milaLower->isVisible = true;
  pipLower->isVisible = milaUpper->isVisible = false;
  cancel(birdFunTimer);
  birdFlying = false;
  birdAngle = 180;
  birdSteps = 0;
  bird->isVisible = false;
  bird->xScale = -1;
  // The bird waits here, hidden, and birdFliesIn starts its flight from this spot.
  bird->x = X(200);
  bird->y = Y(251);
  bird->setSequence("normal");
  carpet->setSequence("normal");
  window->setSequence("first");
  resetBall(X(750), Y(625));
  // A hidden glow counts as switched off in lampFun, so the next tap turns the lamp on.
  lampGlow->isVisible = false;
  lampGlow->alpha = 0.01;
  lampSwitch->y = Y(535);
}

// The sun's tween starts from the end of the moon's, so the two never move at once. Begun at 2500
// ms, the moon arrives at 8500 ms and the sun at 11500 ms if nothing pauses them.
void Story3shot1::moonFun() {
  cancel(transition1);
  transition1 = heldTween(moon, TweenTo(6000).x(X(300)).y(Y(340)).onComplete([this](platform::DisplayObject&) {
    cancel(transition2);
    transition2 = heldTween(sun, TweenTo(3000).x(X(150)).y(Y(130)));
  }));
}

void Story3shot1::startTimeline() {
  packageTimer(2500, [this] { moonFun(); });
  pageTimer(8000, [this] {
    // The night sky goes only when the day sky above it is opaque; hiding it sooner would show the
    // background through the half-faded sky.
    tmTween(daySky, TweenTo(1000).alpha(1).onComplete([this](platform::DisplayObject&) { nightSky->alpha = 0; }));
  });
  pageTimer(9000, [this] { tmTween(darkness, TweenTo(1000).alpha(0.3)); });
}

// Sets the day directly, without the timeline: the sun stands where moonFun would bring it. A
// visible glow at alpha 1 with no darkness is lampFun's "on" state, so the first tap on the lamp
// switches it off.
void Story3shot1::readMyselfSetup() {
  moon->alpha = 0;
  sun->x = X(150);
  sun->y = Y(130);
  daySky->alpha = 1;
  nightSky->alpha = 0;
  lampGlow->isVisible = true;
  lampGlow->alpha = 1;
  darkness->alpha = 0;
  bird->isVisible = true;
  bird->x = X(540);
}

void Story3shot1::startAmbient() {
  // The clock's pendulum swings to one side and back every 1800 ms.
  registryTimer(
      1800,
      [this] {
        // The two tweens of 900 ms exactly fill one period of 1800 ms, so the three times must
        // change together. The first swing begins one full period after the start.
        tmTween(pendulum, TweenTo(900).rotation(10));
        registryTimer(900, [this] { tmTween(pendulum, TweenTo(900).rotation(-10)); });
      },
      0);
}

// highlightWord calls this just before it lights word k. The flight in from word 15 takes 1600 ms
// and moves the same x and y as the circling from word 21, so the word times must leave room
// between them.
void Story3shot1::wordHook(int k) {
  if (k == 15) birdFliesIn();
  if (k == 21) birdFun();
}

void Story3shot1::beforeEndButtons(bool autoSwipeOff) {
  auto& files = a().files();
  if (autoSwipeOff && !state::showTutRtm.flag(files)) {
    TipRelease();
    // Saved only after the tips were started, so they come once and not at every end of the
    // narration.
    state::showTutRtm.save(files, 1);
  }
}

void Story3shot1::TipRelease() {
  StoryPage::TipRelease();
  // The base call may bring other things forward, so the text is raised after it.
  if (!pageLeft() && textGroup) textGroup->toFront();
}

void Story3shot1::wordPlayed() {
  if (!state::showTutS1.flag(a().files())) myTipRelease();
}

void Story3shot1::myTipRelease() {
  if (pageLeft() || !a().shot1Tip) return;
  // Cleared before anything else, so a second call from the text arrow or from wordPlayed returns
  // at the guard above.
  a().shot1Tip = false;
  Hud* bar = a().hudObj.get();
  if (bar) bar->InitTip(tipTargets());
  slideText(1);
  state::showTutS1.save(a().files(), 1);
  if (bar) {
    showButton(bar->GetTipsHandBtn(), false);
    showButton(bar->GetTipsBtn(), true);
    bar->BringToFront();
  }
  // Raised after the bar, which otherwise would cover the text.
  if (textGroup) textGroup->toFront();
}

void Story3shot1::pageCleanUp() { cancel(birdFunTimer); }

void Story3shot1::pageClean() {
  stopChair(rocker);
}

// --- Activities ---

bool Story3shot1::sketBoardFun(platform::Event&) {
  // The board's place is its state. While it rolls, x equals neither end, so a tap is swallowed
  // and nothing happens; both ends must be compared with the very values the tweens aim at.
  if (skateboard->x == X(840)) {
    // Away from home only the board itself answers; otherwise a tap on the empty floor would call
    // it back.
    detach(*skateActivity_, skateArea);
    restartSound("audio/shot1/Sfx_SkateRL");
    tmTween(skateboard, TweenTo(1000).x(X(330)));
  } else if (skateboard->x == X(330)) {
    attach(*skateActivity_, skateArea);
    restartSound("audio/shot1/Sfx_SkateLR");
    tmTween(skateboard, TweenTo(1000).x(X(840)));
  }
  return true;
}

bool Story3shot1::kidsFun(platform::Event& e) {
  restartSound("audio/shot1/Sfx_Kids");
  const bool upper = e.target == upperBedArea;
  // The child in the tapped bed decides the swap. With Pip above and Mila below, a tap on either
  // bed makes Pip go down; the next tap on either bed brings him up again.
  const bool pipGoesDown = upper ? pipUpper->isVisible : milaLower->isVisible;
  const bool milaGoesDown = upper ? milaUpper->isVisible : pipLower->isVisible;
  if (pipGoesDown) {
    pipUpper->isVisible = milaLower->isVisible = false;
    pipLower->isVisible = milaUpper->isVisible = true;
  } else if (milaGoesDown) {
    pipUpper->isVisible = milaLower->isVisible = true;
    pipLower->isVisible = milaUpper->isVisible = false;
  }
  return false;
}

bool Story3shot1::lampFun() {
  // On the first tap of a new scene the glow is visible at 0.7, which counts as off, so the lamp
  // is switched on and the glow goes to 1. The next tap finds 1 and switches it off.
  const bool switchOn = !lampGlow->isVisible || lampGlow->alpha == 0.7;
  // Light, sound and darkness wait for the switch to finish its 80 ms move.
  tmTween(lampSwitch, TweenTo(80).y(Y(switchOn ? 560 : 535)).onComplete([this, switchOn](platform::DisplayObject&) {
    if (switchOn) {
      restartSound("audio/shot1/Sfx_LightOn");
      lampGlow->isVisible = true;
      lampGlow->alpha = 1;
      tmTween(darkness, TweenTo(500).alpha(0));
    } else {
      restartSound("audio/shot1/Sfx_LightOff");
      lampGlow->isVisible = false;
      tmTween(darkness, TweenTo(500).alpha(0.3));
    }
  }));
  return true;
}

bool Story3shot1::watchFun() {
  restartSound("audio/shot1/Sfx_Clock");
  clockClosed->isVisible = false;
  clockOpen->isVisible = true;
  pageTimer(1000, [this] {
    clockClosed->isVisible = true;
    clockOpen->isVisible = false;
  });
  return true;
}

bool Story3shot1::stoolFun() {
  restartSound("audio/shot1/Sfx_Stool");
  // A tap during a jump restarts the sound but not the movement; a second jump would measure its
  // height from a stool already in the air.
  if (stoolBusy) return true;
  stoolBusy = true;
  stool->rotation = 0;
  tmTween(stool, TweenTo(700).y(stool->y - 200).rotation(440).onComplete([this](platform::DisplayObject&) {
    tmTween(stool, TweenTo(500).y(Y(520)).rotation(800).onComplete([this](platform::DisplayObject&) {
      // The tweens aim at absolute angles, 440 and then 800, so the next jump turns the full way
      // only if it starts from 0.
      stool->rotation = 0;
      stoolBusy = false;
    }));
  }));
  return true;
}

bool Story3shot1::birdFun() {
  bird->setSequence("anim");
  bird->play();
  stopSound(kBirdChirp);
  // The flag is set by the timer's first step, not here. A tap in the 25 ms before that passes
  // this test, and the cancel below keeps it from leaving two timers.
  if (birdFlying) return true;
  // The centre lies one radius to the right of the perch, so the angle 180 is the perch itself. At
  // 270 the bird is 97 above it, at 360 it is 194 to the right.
  const double cx = X(540) + kBirdRadius, cy = Y(155);
  cancel(birdFunTimer);
  birdFunTimer = pageTimer(
      25,
      [this, cx, cy] {
        birdFlying = true;
        const double a = birdAngle * 3.142 / 180;
        bird->x = std::ceil(kBirdRadius * std::cos(a) + cx);
        bird->y = std::ceil(kBirdRadius * std::sin(a) + cy);
        birdAngle += 2.5;
        // The bird reaches 360 after 72 steps, at the far right, and is turned round there for the
        // way back.
        if (birdAngle >= 360 && bird->xScale == -1) bird->xScale = 1;
        // The timer's count is the same constant, so its last step is the one that clears the flag
        // and sets the bird exactly on its perch, whatever the rounding left over.
        if (++birdSteps >= kBirdSteps) {
          birdSteps = 0;
          bird->xScale = -1;
          bird->setSequence("normal");
          birdFlying = false;
          birdAngle = 180;
          bird->x = X(540);
          bird->y = cy;
        }
      },
      kBirdSteps);
  playSound(kBirdChirp);
  return false;
}

void Story3shot1::birdFliesIn() {
  bird->isVisible = true;
  bird->setSequence("anim");
  bird->play();
  // The flight ends at the perch where birdFun begins its circle, so the circling starts without a
  // jump.
  tmTween(bird, TweenTo(1600).x(X(540)).y(Y(155)).onComplete([this](platform::DisplayObject&) {
    bird->setSequence("normal");
    bird->play();
  }));
}

bool Story3shot1::carpetFun(platform::Event& e) {
  if (e.target == carpetAreaA) {
    carpetAreaA->isVisible = false;
    carpetAreaB->isVisible = true;
    restartSound("audio/shot1/Sfx_CarpetFold");
    carpet->setSequence("anim");
    carpet->play();
  } else {
    restartSound("audio/shot1/Sfx_CarpetUnfold");
    carpetAreaA->isVisible = true;
    carpetAreaB->isVisible = false;
    carpet->setSequence("normal");
  }
  return true;
}

bool Story3shot1::windowFun() {
  // The name of the sequence is the window's state. On the way back it is "fifth", "fourth" and so
  // on, which match neither branch, so taps do nothing until "first" is set at 550 ms.
  const std::string now = window->sequence();
  if (now == "first" || now == "normal") {
    restartSound("audio/shot1/Sfx_WindowDown");
    window->setSequence("anim");
    window->play();
  } else if (now == "anim") {
    restartSound("audio/shot1/Sfx_WindowUp");
    window->setSequence("fifth");
    const std::pair<double, const char*> steps[] = {{100, "fourth"}, {250, "third"}, {400, "second"}, {550, "first"}};
    for (const auto& [at, name] : steps) {
      // A copy for the timer's callback, which runs after this loop has ended; before C++20 the
      // structured binding itself cannot be captured.
      std::string n = name;
      pageTimer(at, [this, n] { window->setSequence(n); });
    }
  }
  return true;
}

}  // namespace dawnling
