// Page 3, "story3shot3": its record, the bathroom and Pip's bed with the ball's slanted room, the water with its
// save-water card, the brushing, the bed sheet, the snore with its rising z's, and the word hooks.
#include "story/story3shot3.hpp"

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/transitionManager.hpp"
#include "core/utility.hpp"
#include "platform/audio.hpp"
#include "platform/runtime.hpp"

namespace dawnling {


// Runs a bathroom and bed scene whose taps and narrated words share the same actions. The
// constructor gives the tap structure its sounds and durations, and buildScenery adds the pictures
// it works on, so the scenery must be built before an activity, word hook or reset runs. The
// sheet's state is its sequence name, mirrored by headArea and coverArea; Pip's state is which of
// his two head pictures shows. Brushing relies on a sprite listener that removes itself at the
// end, and the z's clear themselves away.
PageRecord Story3shot3::pageRecord() {
  PageRecord r;
  r.pageNo = 3;
  r.readVerse();
  r.artFolder = "art/shot3";
  r.fontSize = 30;
  r.firstLineY = 50;
  r.narrationFile = "audio/shot3/voice_03";
  r.narrationDelay = 0;
  r.sounds = {kBall, kBlanket, kBrush, kTapOn, kTapOff, kSnore, kSaveWaterPop, kSleepySmile};
  r.hasIntro = true;
  r.introX = -10;
  r.introY = -100;
  r.introScale = 2.3;
  r.zoomOutDelay = 6900;
  r.zoomOutTimer = PageRecord::Hold::Registry;
  r.endDelay = 500;
  r.autoSwipeDelay = 3500;
  r.hasLeftArrow = true;
  r.hideControlsAtNarrationStart = true;
  r.tipsPulse = true;
  r.readMyselfHelp = PageRecord::ReadMyselfHelp::Automatic;
  r.hasBall = true;
  r.ballSound = kBall;
  r.ballImpulseY = -20;
  return r;
}

Story3shot3::Story3shot3(App& app) : StoryPage(app, pageRecord()) {
  tap.tapOn = kTapOn;
  tap.tapOff = kTapOff;
  tap.pop = kSaveWaterPop;
  tap.growMs = 500;
  tap.shrinkMs = 500;
  tap.offHideMs = 500;
  // The engine gets the addresses of these handles, so tap has to remain a plain member whose
  // fields stay where they are.
  pageTimerFields({&tap.waterTimer, &tap.waterTimer1, &tap.waterTimer3});
}

// The listener captures this, and the sprite is shared and could outlive the page.
Story3shot3::~Story3shot3() { stopBrushListener(); }

void Story3shot3::buildScenery() {
  auto& display = a().display();
  tap.waterTimer.reset();
  tap.waterTimer1.reset();
  tap.waterTimer3.reset();
  tap.cardTween.reset();
  zPictures.clear();
  // An old id belongs to the previous hand sprite; kept, it would stop brushing() from adding a
  // listener to the new one.
  brushListener_ = 0;

  background = picture("shot_03_bg.png", display.contentWidth() / 2.0, display.contentHeight() / 2.0);
  background->name = "background";
  pipHeadDown = picture("shot_03_pip_head_down.png", X(800), Y(530));
  pipHeadDown->isVisible = false;
  pipHeadUp = picture("shot_03_pip_head_up.png", X(795), Y(515));
  // The sheet starts in "anim" (frame 2), which leaves Pip's head free; "normal" (frame 1) covers him.
  bedSheet = sprite("shot_03_bedsheet_sprite.png", 2, 1, 2, {platform::sequence("anim", 2, 1, 900, 1), platform::sequence("normal", 1, 1, 900, 1)},
                    X(730), Y(530));
  bedSheet->name = "bedSheet";
  sheetArea1 = tapRect(X(600), Y(625), 270, 150);
  sheetArea2 = tapRect(X(630), Y(460), 200, 100);
  sheetArea3 = tapRect(X(790), Y(340), 250, 80);
  sheetArea4 = tapRect(X(950), Y(540), 170, 170);
  sheetArea4->name = "sheetArea4";

  auto ballPicture = picture("art/shot1/shot_01_ball.png", X(700), Y(700));
  ballPicture->xScale = ballPicture->yScale = 1.5;
  makeBall(ballPicture, 0.4);
  // The ball's room: ceiling, floor, the two slants of the wall between the rooms and the right wall.
  wall(X(800), Y(40), 500, 3, 0.3, 0.3);
  wall(X(730), Y(730), 720, 3, 0.3, 0.3);
  wall(X(620), Y(200), 5, 400, 0.3, 0.3, 10);
  wall(X(550), Y(550), 5, 300, 0.3, 0.3, 30);
  wall(X(990), Y(400), 5, 650, 0.3, 0.3);

  sinkBack = picture("shot_03_sink_back.png", X(200), Y(515));
  // The loop count of 3 lets "anim" come to an end, which gives the listener in brushing() its
  // "ended" phase.
  brushingHand = sprite("shot_03_mial_hand_Sprite.png", 2, 1, 2, {platform::sequence("anim", 1, 2, 350, 3), platform::sequence("normal", 1, 1, 50, 1)},
                        X(210), Y(320));
  brushingHand->name = "brushingHand";
  towel = picture("shot_03_towel.png", X(500), Y(200));
  towel->setAnchor(0.5, 0);
  water = sprite("shot_03_water_Sprite.png", 3, 1, 3, {platform::sequence("anim", 2, 2, 300, 0), platform::sequence("normal", 1, 1, 50, 1)}, X(330),
                 Y(480));
  water->isVisible = false;
  water->name = "water";
  faucet = picture("shot_03_tap.png", X(355), Y(400));
  faucet->name = "faucet";
  sink = picture("shot_03_sink.png", X(200), Y(680));
  // Centred 70 above the sink's middle and 180 high, so it reaches from 160 above that middle to
  // 20 below it.
  sinkArea = tapRect(sink->x, sink->y - 70, 450, 180);
  sinkArea->name = "sinkArea";
  saveWaterPopup = picture("shot_03_save_water_popup.png", X(300), Y(485));
  saveWaterPopup->xScale = saveWaterPopup->yScale = kPopupStartScale;
  saveWaterPopup->isVisible = false;
  saveWaterPopup->name = "saveWaterPopup";
  // The water and card helpers are handed tap alone, so both pictures must be in it before the
  // first tap or reset.
  tap.stream = water;
  tap.card = saveWaterPopup;
  middleLine = picture("shot_03_middle_line.png", X(385), Y(430));
  headArea = tapCircle(pipHeadUp->x, pipHeadUp->y, 100);
  headArea->name = "headArea";
  // The same circle as headArea, and one of the two is visible at a time: headArea while Pip is
  // uncovered, where a tap snores, coverArea while he is covered, where it lifts the sheet.
  coverArea = tapCircle(pipHeadUp->x, pipHeadUp->y, 100);
  coverArea->isVisible = false;
  coverArea->name = "coverArea";
  brushArea = tapCircle(X(195), Y(205), 150);
  brushArea->name = "brushArea";

  propsGroup = std::make_shared<platform::Group>();
  sceneryGroup->insert(propsGroup);
  addActivities();
}

void Story3shot3::addActivities() {
  addActivity(
      "ball",
      [this](platform::Event&) {
        ballTap();
        return true;
      },
      {ball});
  addActivity("water", [this](platform::Event&) { return runWaterTap(tap); }, {faucet, sinkArea});
  addActivity("snore", [this](platform::Event&) { return snore(); }, {headArea});
  addActivity("sheet", [this](platform::Event&) { return bedSheetTap(); },
              {sheetArea1, sheetArea2, sheetArea3, sheetArea4, coverArea});
  addActivity("brush", [this](platform::Event&) { return brushing(); }, {brushArea});
  addActivity(
      "popup",
      [this](platform::Event&) {
        shrinkCard(tap, 300);
        return true;
      },
      {saveWaterPopup});
}

// One target for each activity but the card, which starts hidden and has nothing to hint at until
// the water has run.
std::vector<platform::ObjectPtr> Story3shot3::tipTargets() { return {ball, faucet, headArea, sheetArea4, brushArea}; }

void Story3shot3::resetScene() {
  if (a().audio) a().audio->stopAll();
  water->pause();
  water->isVisible = false;
  pipHeadUp->isVisible = true;
  pipHeadDown->isVisible = false;
  resetBall(X(700), Y(700));
  // The pending steps go before the card is closed, so that none is left to act on it afterwards.
  cancelWaterSteps(tap);
  // A save-water card left open at Retry goes with the run it belonged to.
  closeCard(tap);
}

void Story3shot3::wordHook(int k) {
  if (k == 11 || (k >= 20 && k <= 24)) {
    brushing();
  } else if (k == 17) {
    // bedSheetTap toggles, so from "anim" this covers Pip. The head is then set directly, because
    // snore() would toggle it and add its own sound and z's.
    pageTimer(300, [this] {
      bedSheetTap();
      pipHeadUp->isVisible = false;
      pipHeadDown->isVisible = true;
    });
  } else if (k == 19 || (k >= 26 && k <= 31)) {
    zPicturesStart();
  }
}

void Story3shot3::pageCleanUp() {
  cancel(tap.cardTween);
  stopBrushListener();
}

// --- Activities ---

void Story3shot3::zPicturesStart() {
  // Sends up three z's, made 200, 400 and 600 ms after the call. Each rises for 1550 ms, starts to
  // fade at 1000 and is faint at 1500, just before it is removed; the first is thus gone at about
  // 1750 ms and the third at 2150. Calls may overlap, and their z's then mix.
  registryTimer(
      200,
      [this] {
        auto z = a().utility ? a().utility->IMAGE(record().artFolder + "/shot_03_z.png")
                             : a().display().newImage(record().artFolder + "/shot_03_z.png");
        z->name = "zPicture";
        z->x = X(800);
        z->y = Y(510);
        // Drops the entries of z's already gone, so the list doesn't grow with every snore.
        std::erase_if(zPictures, [](const auto& w) { return w.expired(); });
        zPictures.push_back(z);
        // The callbacks hold the picture weakly: they don't keep it alive, and if it went early
        // lock() gives null and they do nothing.
        std::weak_ptr<platform::Image> weak = z;
        tmTween(z, TweenTo(1550).x(X(900)).y(Y(260)).xScale(4).yScale(4).onComplete([weak](platform::DisplayObject&) {
          if (auto p = weak.lock()) p->removeSelf();
        }));
        registryTimer(1000, [this, weak] {
          if (auto p = weak.lock()) tmTween(p, TweenTo(500).alpha(0.1));
        });
      },
      3);
}

bool Story3shot3::bedSheetTap() {
  if (!isplaying) stopAndPlay(kBlanket);
  if (bedSheet->sequence() == "anim") {
    bedSheet->setSequence("normal");
    headArea->isVisible = false;
    coverArea->isVisible = true;
  } else {
    bedSheet->setSequence("anim");
    bedSheet->play();
    headArea->isVisible = true;
    coverArea->isVisible = false;
    // Uncovering sends up z's whichever head picture shows, and also while isplaying keeps the
    // blanket silent.
    zPicturesStart();
  }
  // The tap goes on to whatever lies beneath (nothing else answers there).
  return false;
}

// The first tap lays the head down with a snore and z's, the next lifts it. The snore is stopped
// before the smile so the two don't sound together; z's already rising carry on.
bool Story3shot3::snore() {
  if (pipHeadUp->isVisible) {
    if (!isplaying) stopAndPlay(kSnore);
    zPicturesStart();
    pipHeadUp->isVisible = false;
    pipHeadDown->isVisible = true;
  } else if (pipHeadDown->isVisible) {
    if (!isplaying) {
      stopSound(kSnore);
      stopAndPlay(kSleepySmile);
    }
    pipHeadDown->isVisible = false;
    pipHeadUp->isVisible = true;
  }
  return true;
}

// Can be called at any time: a zero id or a hand not yet built skips the removal, and zeroing the
// id lets the next brushing() listen again.
void Story3shot3::stopBrushListener() {
  if (brushListener_ && brushingHand) brushingHand->removeEventListener("sprite", brushListener_);
  brushListener_ = 0;
}

bool Story3shot3::brushing() {
  if (!isplaying) stopAndPlay(kBrush);
  // One listener waits for the end of the brushing, however often it is restarted.
  if (!brushListener_) {
    brushListener_ = brushingHand->addEventListener("sprite", [this](platform::Event& e) {
      if (e.phase != "ended") return false;
      brushingHand->setSequence("normal");
      stopSound(kBrush);
      // The listener removes itself during its own call, so nothing after this may use the
      // captured this.
      stopBrushListener();
      return false;
    });
  }
  // Runs on every call, so words 20 to 24 restart the brushing one after another while the single
  // listener waits for the last run to end.
  brushingHand->setSequence("anim");
  brushingHand->play();
  return true;
}

}  // namespace dawnling
