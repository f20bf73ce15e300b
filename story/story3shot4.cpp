// Page 4, "story3shot4": its record, the basin with the water tap and the save-water card, Mila's face wash, the
// soap's bubbles, the dog's layer with its licks and Pip's sleepy smile, the stream's timeline of Read to Me and
// the word hooks.
#include "story/story3shot4.hpp"

#include <cmath>

#include "core/app.hpp"
#include "core/transitionManager.hpp"
#include "core/utility.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

namespace {
// Runs a wash-basin page from three sources: taps, the words of the narration and a fixed
// timetable. buildScenery makes the sprites, and addActivities ties taps to the same faceWash and
// dogLicks that wordHook calls. The visible stream is the shared state: resetScene schedules it,
// the water tap works on it through the water struct, and faceWash goes on only if it shows.
// Sprite listeners bring hands, head and tongue back to rest, and pageCleanUp detaches them by
// their kept ids.
bool ended(const platform::Event& e) { return e.phase == "ended"; }
}  // namespace

PageRecord Story3shot4::pageRecord() {
  PageRecord r = PageRecord::laterPage(4);
  r.firstLineY = 50;
  r.fontSize = 35;
  r.sounds = {kBubble, kTapOn, kTapOff, kSplash, kDogLick, kSleepySmile, kSaveWaterPop};
  r.hasExtraLayer = true;
  r.introX = -1200;
  r.introY = -200;
  r.introScale = 2;
  r.zoomOutDelay = 6400;
  r.endDelay = 300;
  r.autoSwipeDelay = 2200;
  r.closeStripAtEnd = true;
  return r;
}

Story3shot4::Story3shot4(App& app) : StoryPage(app, pageRecord()) {
  water.tapOn = kTapOn;
  water.tapOff = kTapOff;
  water.pop = kSaveWaterPop;
  water.growMs = 300;
  water.shrinkMs = 300;
  water.offHideMs = 800;
  // The engine gets the addresses of the three handles, not copies, so water has to stay a member
  // that lives as long as the page.
  pageTimerFields({&water.waterTimer, &water.waterTimer1, &water.waterTimer3});
}

// The explicit call is needed because a virtual call from the base destructor no longer reaches
// this override.
Story3shot4::~Story3shot4() { pageCleanUp(); }

void Story3shot4::buildScenery() {
  auto& display = a().display();
  water.waterTimer.reset();
  water.waterTimer1.reset();
  water.waterTimer3.reset();
  water.cardTween.reset();
  bubbles.clear();
  splashListener_ = headListener_ = tongueListener_ = 0;
  using platform::sequence;

  background = picture("shot_04_bg.png", display.contentWidth() / 2.0, display.contentHeight() / 2.0);
  background->name = "background";
  milaFace = sprite("shot_04_mial_face_sprite.png", 2, 1, 2,
                    {sequence("anim", 1, 2, 900, 1), sequence("normal", 1, 1, 50, 1)}, X(775), Y(380));
  milaFace->setSequence("normal");
  faceZone = tapRect(X(775), Y(350), 350, 500);
  faceZone->name = "faceZone";
  milaRightHand = sprite("shot_04_mial_right_hand_sprite.png", 2, 1, 2,
                         {sequence("anim", 1, 2, 900, 1), sequence("normal", 1, 1, 50, 1)}, X(867), Y(520));
  milaRightHand->setSequence("normal");
  pipHead = sprite("shot_04_pip_head_sprite.png", 2, 1, 2,
                   {sequence("anim", 1, 2, 500, 2), sequence("normal", 1, 1, 50, 1)}, X(350), Y(170));
  pipHead->setSequence("normal");
  pipHead->name = "pipHead";
  soap = picture("shot_04_soap.png", X(720), Y(705));
  soap->name = "soap";
  blanket = picture("shot_04_blanket.png", X(210), Y(410));
  bedSideRod = picture("shot_04_bed_side_rod.png", X(260), Y(560));
  dogTongue = sprite("shot_04_doggy_tongue_sprite.png", 2, 1, 2,
                     {sequence("anim", 1, 2, 400, 1), sequence("normal", 1, 1, 50, 1)}, X(252), Y(145));
  dogTongue->setSequence("normal");
  dogTongue->isVisible = false;
  dogZone = tapRect(X(120), Y(170), 360, 280);
  dogZone->name = "dogZone";
  waterSplash = sprite("shot_04_water_splash_sprite.png", 3, 1, 3,
                       {sequence("normal", 1, 1, 50, 1), sequence("anim", 1, 3, 900, 1)}, X(810), Y(438));
  waterSplash->isVisible = false;
  // A loop count of 0 keeps frames 2 and 3 running until another sequence is set; frame 1 is the
  // still picture.
  waterStream = sprite("shot_04_water_sprite.png", 3, 1, 3,
                       {sequence("anim", 2, 2, 300, 0), sequence("normal", 1, 1, 50, 1)}, X(905), Y(760));
  waterStream->setSequence("normal");
  waterStream->isVisible = false;
  waterStream->name = "waterStream";
  tap = picture("shot_04_tap.png", X(925), Y(705));
  tap->name = "tap";
  milaLeftHand = sprite("shot_04_mial_left_hand_sprite.png", 2, 1, 2,
                        {sequence("anim", 1, 2, 600, 1), sequence("normal", 1, 1, 50, 1)}, X(763), Y(545));
  milaLeftHand->setSequence("normal");
  saveWaterCard = picture("shot_04_save_water_popup.png", X(649), Y(580));
  saveWaterCard->xScale = saveWaterCard->yScale = kCardStartScale;
  saveWaterCard->isVisible = false;
  saveWaterCard->name = "saveWaterCard";
  // The water-tap methods reach the stream and the card through this struct, so both are set anew
  // with each build.
  water.stream = waterStream;
  water.card = saveWaterCard;

  // The dog's layer: the dog and its ear, which come in from the left.
  dog = picture("shot_04_doggy.png", X(-90), Y(140), extraGroup.get());
  dog->name = "dog";
  dogEar = sprite("shot_04_doggy_ear_sprite.png", 2, 1, 2,
                  {sequence("anim", 1, 2, 1000, 1), sequence("normal", 2, 1, 50, 1)}, X(-105), Y(140),
                  extraGroup.get());
  dogEar->setSequence("normal");
  extraGroup->name = "dogLayer";
  extraGroup->x = kDogOutX;

  // The soap's tips target lies loose above the page's layers, where the scene manager gathers it.
  soapZone = display.newRect(soap->x, soap->y - 30, 80, 50);
  soapZone->alpha = 0.01;
  soapZone->name = "soapZone";

  // The splash starts 300 ms after the hands and runs 900 ms. It ends about 1200 ms into the wash,
  // when the hands' runs of 600 and 900 ms are over, and so its end can rest both.
  splashListener_ = waterSplash->addEventListener("sprite", [this](platform::Event& e) {
    if (!ended(e)) return false;
    milaLeftHand->setSequence("normal");
    milaRightHand->setSequence("normal");
    waterSplash->setSequence("normal");
    waterSplash->isVisible = false;
    return false;
  });
  headListener_ = pipHead->addEventListener("sprite", [this](platform::Event& e) {
    if (!ended(e)) return false;
    pipHead->setSequence("normal");
    dogTongue->isVisible = false;
    return false;
  });
  // In dogLicks the tongue's 400 ms are over before the head's two loops of 500 ms, so this
  // listener ends the head's run early along with the tongue.
  tongueListener_ = dogTongue->addEventListener("sprite", [this](platform::Event& e) {
    if (!ended(e)) return false;
    pipHead->setSequence("normal");
    dogTongue->isVisible = false;
    return false;
  });
  addActivities();
}

void Story3shot4::addActivities() {
  addActivity("face", [this](platform::Event&) { return faceWash(); }, {faceZone});
  addActivity("tap", [this](platform::Event&) { return runWaterTap(water); }, {tap});
  addActivity("smile", [this](platform::Event&) { return sleepySmile(); }, {pipHead});
  addActivity("soap", [this](platform::Event&) { return soapBubbles(); }, {soap});
  addActivity("licks", [this](platform::Event&) { return dogLicks(); }, {dogZone});
  addActivity(
      "card",
      [this](platform::Event&) {
        shrinkCard(water, 300);
        return true;
      },
      {saveWaterCard});
}

std::vector<platform::ObjectPtr> Story3shot4::tipTargets() { return {faceZone, tap, pipHead, soapZone, dogZone}; }

// Queues one change of the stream. The sequence is captured as a bare pointer, so pass a literal
// or other text that outlives the timer.
void Story3shot4::streamStep(double at, bool shown, const char* sequence) {
  packageTimer(at, [this, shown, sequence] {
    waterStream->setSequence(sequence);
    if (std::string(sequence) == "anim") waterStream->play();
    waterStream->isVisible = shown;
  });
}

// Puts the stage back and queues the stream's timetable: it shows from 3500 to 8000 ms and again
// from 9300 to 14000 ms, on the still frame for the last 800 and 500 ms. Old water steps are
// cancelled before the new times are queued.
void Story3shot4::resetScene() {
  extraGroup->x = kDogOutX;
  waterStream->setSequence("anim");
  waterStream->play();
  waterStream->isVisible = false;
  cancelWaterSteps(water);
  // A save-water card left open at Retry goes with the run it belonged to.
  closeCard(water);
  // The water of the narration, counted from the reset.
  packageTimer(3500, [this] { waterStream->isVisible = true; });
  packageTimer(7200, [this] { waterStream->setSequence("normal"); });
  streamStep(8000, false, "anim");
  streamStep(9300, true, "anim");
  packageTimer(13500, [this] { waterStream->setSequence("normal"); });
  streamStep(14000, false, "anim");
}

// Places the dog at its goal with no run from the left. It must come after resetScene, which moves
// the layer back to kDogOutX.
void Story3shot4::readMyselfSetup() { extraGroup->x = kDogInX; }

// The licks at words 24 and 27 count on word 13 having brought the dog in, since dogLicks does not
// move the layer.
void Story3shot4::wordHook(int k) {
  switch (k) {
    case 8:
    case 18:
    case 20:
      faceWash();
      break;
    case 13:
      dogComesIn();
      break;
    case 22:
      pageTimer(300, [this] { faceWash(); });
      break;
    case 24:
    case 27:
      pageTimer(200, [this] { dogLicks(); });
      break;
    default:
      break;
  }
}

void Story3shot4::narrationEndAction() { waterStream->isVisible = false; }

void Story3shot4::pageCleanUp() {
  cancel(water.cardTween);
  if (waterSplash && splashListener_) waterSplash->removeEventListener("sprite", splashListener_);
  if (pipHead && headListener_) pipHead->removeEventListener("sprite", headListener_);
  if (dogTongue && tongueListener_) dogTongue->removeEventListener("sprite", tongueListener_);
  splashListener_ = headListener_ = tongueListener_ = 0;
}

// --- Activities ---

bool Story3shot4::faceWash() {
  // The tap runs first because its result decides the rest: if the stream does not show after it,
  // the hands stay still and no splash follows.
  runWaterTap(water);
  if (!waterStream->isVisible) return false;
  for (auto& hand : {milaLeftHand, milaRightHand}) {
    hand->setSequence("anim");
    hand->play();
  }
  // isplaying is read when the splash starts, not at the tap, so the sound follows the state at
  // that moment.
  pageTimer(300, [this] {
    waterSplash->isVisible = true;
    waterSplash->setSequence("anim");
    waterSplash->play();
    if (!isplaying) stopAndPlay(kSplash);
  });
  return false;
}

// Runs the layer in for a second, then shows the tongue as a still frame while the head moves. The
// tongue goes after 800 ms, before the head's 1000 ms are up.
void Story3shot4::dogComesIn() {
  dogEar->setSequence("anim");
  dogEar->play();
  tmTween(extraGroup, TweenTo(1000).x(kDogInX).onComplete([this](platform::DisplayObject&) {
    dogTongue->isVisible = true;
    pipHead->setSequence("anim");
    pipHead->play();
    pageTimer(800, [this] {
      if (!isplaying) stopAndPlay(kDogLick);
      dogTongue->isVisible = false;
    });
  }));
}

bool Story3shot4::sleepySmile() {
  stopAndPlay(kSleepySmile);
  pipHead->setSequence("anim");
  pipHead->play();
  return false;
}

// With isplaying set, the licks run without sound. Otherwise the smile's sound follows after 300
// ms, and the flag is read again then because it may have changed.
bool Story3shot4::dogLicks() {
  if (!isplaying) {
    stopAndPlay(kDogLick);
    pageTimer(300, [this] {
      if (!isplaying) stopAndPlay(kSleepySmile);
    });
  }
  dogTongue->isVisible = true;
  for (auto& s : {dogTongue, pipHead, dogEar}) {
    s->setSequence("anim");
    s->play();
  }
  return true;
}

bool Story3shot4::soapBubbles() {
  sendBubble(soap->x + 10, soap->y - 30, 1);
  sendBubble(soap->x + 40, soap->y - 20, 0.4);
  sendBubble(soap->x + 20, soap->y - 40, 0.7);
  return false;
}

void Story3shot4::sendBubble(double x, double y, double scale) {
  auto& display = a().display();
  const std::string path = record().artFolder + "/shot_04_big_bubble_soap.png";
  platform::SheetPtr sheet = a().utility ? a().utility->SPRITESHEET(path, 4, 1, 4) : nullptr;
  if (!sheet) sheet = display.newImageSheet(path, {0, 0, 4});
  auto bubble = display.newSprite(
      sheet, {platform::sequence("anim", 1, 4, 500, 1), platform::sequence("normal", 1, 1, 50, 1)}, {nullptr, x, y});
  bubble->setSequence("normal");
  bubble->name = "bubble";
  bubble->xScale = bubble->yScale = scale;
  // Drops the entries of bubbles that are gone, so the list does not keep growing with the taps.
  std::erase_if(bubbles, [](const auto& w) { return w.expired(); });
  bubbles.push_back(bubble);
  auto& rt = a().runtime;
  const double targetY = rt.randomInt(0, 700);
  const double targetX = X(rt.randomInt(650, 900));
  std::weak_ptr<platform::Sprite> weak = bubble;
  // Five milliseconds for each unit of height give near and far goals the same vertical speed: 400
  // units take 2000 ms, 100 units take 500.
  tmTween(bubble, TweenTo(5 * std::fabs(y - targetY)).x(targetX).y(targetY).onComplete([this, weak](platform::DisplayObject&) {
    auto b = weak.lock();
    if (!b) return;
    stopAndPlay(kBubble);
    b->setSequence("anim");
    b->play();
    // 500 ms is the length of the burst's single run, so the sprite goes as it ends. If the bubble
    // has gone before, the weak pointer leaves nothing to do.
    pageTimer(500, [weak] {
      if (auto gone = weak.lock()) gone->removeSelf();
    });
  }));
}

}  // namespace dawnling
