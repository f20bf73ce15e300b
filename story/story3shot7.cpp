// Page 7, "story3shot7": its record, the beds with Mila smoothing her sheet, Pip thudding in his loft bed, the
// teddy, the window blind and the ball's room of turned and round walls, and the word hooks.
#include "story/story3shot7.hpp"

#include "core/app.hpp"
#include "core/transitionManager.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

namespace {
// One pass unless a caller asks for more, so that a run comes to an end and reports the "ended"
// phase that the listeners in buildScenery wait for.
platform::SequenceData once(const char* name, int start, int count, double ms, int loops = 1) {
  return platform::sequence(name, start, count, ms, loops);
}
}  // namespace

PageRecord Story3shot7::pageRecord() {
  PageRecord r = PageRecord::laterPage(7);
  r.fontSize = 35;
  r.firstLineY = 50;
  r.sounds = {kTeddyBear, kMilaThudding, kMilaUnthud, kPipThudding, kBall, kWindowUp, kWindowDown};
  r.introX = -1250;
  r.introY = -700;
  r.introUnits = PageRecord::Units::Design;
  r.introScale = 2.3;
  r.zoomOutDelay = 6000;
  r.endDelay = 400;
  r.autoSwipeDelay = 3000;
  r.hasBall = true;
  r.ballSound = kBall;
  r.ballImpulseY = -25;
  return r;
}

Story3shot7::Story3shot7(App& app) : StoryPage(app, pageRecord()) {}

Story3shot7::~Story3shot7() = default;

void Story3shot7::buildScenery() {
  auto& display = a().display();
  // The timer in teddyWobble is what clears this flag otherwise; a page built anew must not
  // inherit a set one, or the teddy would refuse to swing.
  teddyBusy = false;

  background = picture("shot_07_bg.png", display.contentWidth() / 2.0, display.contentHeight() / 2.0);
  background->name = "background";
  // The name of the running sequence is the sheet's state: "normal" is rumpled, "clean" is smooth.
  // bedSmoothing and bedsheetTap decide by that name, so renaming a sequence means changing them
  // too.
  bedsheet = sprite("shot_07_bedsheet_sprite.png", 2, 1, 2, {once("normal", 1, 1, 5000), once("clean", 2, 1, 5000)},
                    X(515), Y(745));
  bedsheet->setSequence("normal");
  bedsheet->name = "bedsheet";
  teddy = picture("shot_07_teddy.png", X(600), Y(600));
  teddy->name = "teddy";
  const std::vector<platform::SequenceData> hand = {once("normal", 1, 1, 50), once("anim", 1, 2, 400)};
  girlHand1 = sprite("shot_07_mila_handsprite.png", 2, 1, 2, hand, X(850), Y(555));
  // Both coordinates by the horizontal factor, as the page was laid out.
  girlDress = picture("shot_07_mila_dress.png", X(910), 470 * lRatioX());
  girlHand2 = sprite("shot_07_mila_handsprite.png", 2, 1, 2, hand, X(850), Y(620));
  // Her head runs two loops of 500 ms against the hands' single 400 ms, so its end comes last and
  // can stand for the end of the whole smoothing.
  girlHead = sprite("shot_07_mila_head_sprite.png", 2, 1, 2, {once("normal", 1, 1, 50), once("anim", 1, 2, 500, 2)},
                    X(890), Y(470));
  for (const auto& s : {girlHand1, girlHand2, girlHead}) s->setSequence("normal");
  // Measured from the dress, which has to exist by now; the area is twice as tall as the picture.
  girlZone = tapRect(girlDress->x - 20, girlDress->y - 20, girlDress->width() + 20, 2 * girlDress->height());
  girlZone->name = "girlZone";
  blind = sprite("art/shot1/shot_01_window_sprite.png", 5, 1, 5,
                 {once("anim", 1, 5, 800), once("first", 1, 1, 150), once("second", 2, 1, 150),
                  once("third", 3, 1, 150), once("fourth", 4, 1, 150), once("fifth", 5, 1, 150)},
                 X(740), 30);
  blind->setSequence("first");
  blind->name = "blind";
  const std::vector<platform::SequenceData> pip = {once("normal", 1, 1, 50), once("anim", 1, 2, 500, 3)};
  boyHead = sprite("shot_07_pip_head_sprite.png", 2, 1, 2, pip, X(180), Y(120));
  boyHand = sprite("shot_07_pip_hand_sprite.png", 2, 1, 2, pip, X(190), Y(300));
  boyHead->setSequence("normal");
  boyHand->setSequence("normal");
  boyZone = tapRect(boyHead->x, 2 * boyHead->y, boyHead->width(), 2 * boyHead->height());
  boyZone->name = "boyZone";

  auto ballPicture = picture("art/shot1/shot_01_ball.png", X(90), Y(500));
  ballPicture->xScale = ballPicture->yScale = 1.3;
  // The body keeps its radius of 40 under the larger picture.
  makeBall(ballPicture, 0.5);
  wall(X(270), Y(20), 700, 10);
  wall(X(480), Y(240), 5, 500);
  wall(20, Y(260), 5, 700);
  wall(350, 450, 800, 5);
  roundWall(500, 350, 80);

  // The end of a smoothing (her head's run) leaves the sheet smooth; the end of a thud puts Pip at rest.
  girlHead->addEventListener("sprite", [this](platform::Event& e) {
    if (pageLeft() || e.phase != "ended") return false;
    for (const auto& s : {girlHead, girlHand1, girlHand2}) s->setSequence("normal");
    bedsheet->setSequence("clean");
    return false;
  });
  // Head and hand share one sequence list and start together in thudding, so whichever ends first
  // puts both at rest and the second report changes nothing.
  for (const auto& s : {boyHead, boyHand}) {
    s->addEventListener("sprite", [this](platform::Event& e) {
      if (pageLeft() || e.phase != "ended") return false;
      boyHead->setSequence("normal");
      boyHand->setSequence("normal");
      return false;
    });
  }
  addActivities();
}

void Story3shot7::addActivities() {
  addActivity("smoothing", [this](platform::Event&) { return bedSmoothing(); }, {girlZone});
  addActivity("thudding", [this](platform::Event&) { return thudding(); }, {boyZone});
  addActivity(
      "ball",
      [this](platform::Event&) {
        ballTap();
        return true;
      },
      {ball});
  addActivity("bedsheet", [this](platform::Event&) { return bedsheetTap(); }, {bedsheet});
  addActivity("teddy", [this](platform::Event&) { return teddyWobble(); }, {teddy});
  addActivity("blind", [this](platform::Event&) { return rollBlind(blind, kWindowDown, kWindowUp); }, {blind});
}

// The same six objects that addActivities binds, so each hint points at something that answers a
// tap.
std::vector<platform::ObjectPtr> Story3shot7::tipTargets() { return {girlZone, boyZone, ball, bedsheet, teddy, blind}; }

void Story3shot7::resetScene() {
  bedsheet->setSequence("normal");
  blind->setSequence("first");
  // The ball goes home static but keeps the angle it has rolled to.
  const double angle = ball->rotation;
  // The same place as in buildScenery; a new home for the ball has to be entered in both.
  resetBall(X(90), Y(500));
  ball->rotation = angle;
}

// Taps and narration share the activity methods, which read isplaying to keep silent here. Their
// results matter to the tap handling only and are dropped.
void Story3shot7::wordHook(int k) {
  switch (k) {
    case 5:
    case 14:
    case 16:
    case 18:
      bedSmoothing();
      break;
    case 12:
    case 20:
    case 22:
      thudding();
      break;
    default:
      break;
  }
}

// --- Activities ---

bool Story3shot7::bedSmoothing() {
  // Only a rumpled sheet starts a run. A call that finds it clean moves nobody, and during the
  // narration it just turns the sheet back to "normal".
  if (bedsheet->sequence() == "normal") {
    if (!isplaying) restartSound(kMilaThudding);
    for (const auto& s : {girlHead, girlHand1, girlHand2}) setAndPlay(s, "anim");
  }
  // During the narration a smooth sheet is plain again at once, ready for the next smoothing.
  if (isplaying) bedsheet->setSequence("normal");
  return true;
}

bool Story3shot7::thudding() {
  if (!isplaying) {
    restartSound(kPipThudding);
    // The second thud follows 600 ms after the first, while the head and hand are still in their
    // three loops.
    pageTimer(600, [this] { restartSound(kPipThudding); });
  }
  for (const auto& s : {boyHead, boyHand}) setAndPlay(s, "anim");
  return true;
}

bool Story3shot7::bedsheetTap() {
  // The counterpart of bedSmoothing: a tap on a sheet that is already rumpled is taken but has no
  // sound or effect.
  if (bedsheet->sequence() == "clean") {
    restartSound(kMilaUnthud);
    bedsheet->setSequence("normal");
  }
  return true;
}

bool Story3shot7::teddyWobble() {
  restartSound(kTeddyBear);
  // The sound starts over at each tap, but a second set of swings would fight with the first over
  // the teddy's angle.
  if (teddyBusy) return true;
  teddyBusy = true;
  tmTween(teddy, TweenTo(100).rotation(5));
  const std::pair<double, double> swings[] = {{150, -5}, {350, 5}, {550, -5}, {750, 5}, {950, 0}};
  // Delays count from the tap and each swing lasts 200 ms, so one begins as the last ends: the
  // swing at 150 reaches -5 at 350, where the next sets out for 5. The final one is back at 0
  // after 1150 ms.
  for (const auto& [at, angle] : swings) tmTween(teddy, TweenTo(200).delay(at).rotation(angle));
  pageTimer(970, [this] { teddyBusy = false; });
  return true;
}

}  // namespace dawnling
