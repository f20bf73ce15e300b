// Page 5, "story3shot5": its record, the room with the drawers, the window blind and its steps back, Mila's hair
// brushing, Pip and the cat, the toy car's layer, the ball in its room of seven walls, and the word hooks.
#include "story/story3shot5.hpp"

#include "core/app.hpp"
#include "core/transitionManager.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

// Runs a room of toys that each answer a tap on their own. buildScenery makes the sprites, the
// ball's walls and the car's layer, and addActivities links taps to methods, some of which
// wordHook calls too. The end listeners made by listenForEnd bring grouped animations back to rest
// together. Drawers and car keep their state in flags, while the blind's state is the name of its
// current sequence; resetScene has to put both kinds back for a new run.
PageRecord Story3shot5::pageRecord() {
  PageRecord r = PageRecord::laterPage(5);
  r.firstLineY = 50;
  r.fontSize = 35;
  r.sounds = {kWindowUp, kWindowDown, kToyCar, kCat, kDrawClose, kDrawOpen, kBrushing, kBall, kSleepySmile};
  r.hasExtraLayer = true;
  r.introX = -40;
  r.introY = -70;
  r.introScale = 2;
  r.zoomOutDelay = 6500;
  r.endDelay = 400;
  r.autoSwipeDelay = 3000;
  r.closeStripAtEnd = true;
  r.hasBall = true;
  r.ballSound = kBall;
  // Negative y points up the screen: the ceiling stands at 30, the floor at 650.
  r.ballImpulseY = -20;
  return r;
}

Story3shot5::Story3shot5(App& app) : StoryPage(app, pageRecord()) {
  pageTimerFields({&windowFunTimer1, &windowFunTimer2, &windowFunTimer3, &windowFunTimer4});
}

Story3shot5::~Story3shot5() { pageCleanUp(); }

void Story3shot5::buildScenery() {
  auto& display = a().display();
  using platform::sequence;
  windowFunTimer1.reset();
  windowFunTimer2.reset();
  windowFunTimer3.reset();
  windowFunTimer4.reset();
  carMoving_ = carAway_ = false;
  carTween_.reset();
  drawerOpen.fill(false);
  spriteListeners_.clear();

  background = picture("shot_05_bg.png", display.contentWidth() / 2.0, display.contentHeight() / 2.0);
  background->name = "background";
  for (size_t i = 0; i < drawers.size(); ++i) {
    drawers[i] = sprite("shot_05_left_wardrobe_drawr_sprite" + std::to_string(i + 1) + ".png", 2, 1, 2,
                        {sequence("close", 1, 1, 500, 1), sequence("open", 2, 1, 500, 1)}, X(130),
                        Y(110 + 90 * static_cast<double>(i)));
    drawers[i]->setSequence("close");
    drawers[i]->name = "drawer" + std::to_string(i + 1);
  }
  std::vector<platform::SequenceData> blindSequences = {sequence("normal", 1, 1, 800, 1),
                                                        sequence("anim", 1, 5, 800, 1)};
  const char* steps[] = {"first", "second", "third", "fourth", "fifth"};
  // Adds a still sequence for each frame, so that blindTap can step backwards through the frames
  // that anim runs forwards.
  for (int f = 1; f <= 5; ++f) blindSequences.push_back(sequence(steps[f - 1], f, 1, 150, 1));
  blind = sprite("shot_05_window_sprite.png", 5, 1, 5, blindSequences, X(895), Y(75));
  blind->setSequence("normal");
  blind->name = "blind";
  windowZone = tapRect(blind->x - 5, blind->y + 60, 150, 80);
  windowZone->name = "windowZone";
  pipHead = sprite("shot_05_pip_head_sprite.png", 2, 1, 2,
                   {sequence("normal", 1, 1, 50, 1), sequence("anim", 1, 2, 500, 3)}, X(800), Y(440));
  pipHand = sprite("shot_05_pip_hand_sprite.png", 2, 1, 2,
                   {sequence("normal", 1, 1, 50, 1), sequence("anim", 1, 2, 500, 3)}, X(780), Y(540));
  pipZone = tapRect(pipHand->x, pipHand->y - 50, 150, 250);
  pipZone->name = "pipZone";
  catBody = picture("shot_05_cat_body.png", X(885), Y(608));
  cat = sprite("shot_05_cat_sprite.png", 2, 1, 2, {sequence("normal", 1, 1, 50, 1), sequence("anim", 1, 2, 500, 2)},
               X(870), Y(540));
  cat->name = "cat";
  catZone = tapRect(cat->x + 10, cat->y + 50, 120, 190);
  catZone->name = "catZone";
  milaFace = sprite("shot_05_mila_face_sprite.png", 3, 1, 3,
                    {sequence("normal", 1, 1, 50, 1), sequence("anim", 1, 3, 1000, 2), sequence("tounge", 3, 1, 300, 1)},
                    X(365), Y(262));
  milaFace->name = "milaFace";
  milaHeadZone = tapCircle(milaFace->x + 25, milaFace->y - 35, 120);
  milaHeadZone->name = "milaHeadZone";
  milaBodyZone = tapRect(milaFace->x - 30, milaFace->y + 200, 185, 250);
  milaBodyZone->name = "milaBodyZone";
  milaHandAndComb = sprite("shot_05_mila_hand_and_comb_sprite.png", 3, 1, 3,
                           {sequence("normal", 1, 1, 50, 1), sequence("anim", 1, 3, 600, 1)}, X(250), Y(240));
  milaHandAndComb->name = "milaHandAndComb";

  auto ballPicture = picture("art/shot1/shot_01_ball.png", X(kBallX), Y(kBallY));
  ballPicture->xScale = ballPicture->yScale = 1.5;
  makeBall(ballPicture, 0.5);
  // The ball's room: ceiling, floor, the right wall and the four steps down the left.
  struct Wall {
    double x, y, w, h;
  };
  // Positions go through X and Y, but widths and heights are passed as they are. Going down, the
  // left walls stand 50 further left each time, from 650 to 500.
  for (const Wall& w : {Wall{800, 30, 450, 3}, Wall{680, 650, 800, 3}, Wall{990, 400, 3, 500}, Wall{650, 150, 3, 200},
                        Wall{600, 330, 3, 100}, Wall{550, 432, 3, 120}, Wall{500, 532, 3, 200}})
    wall(X(w.x), Y(w.y), w.w, w.h, 0.3, 0.3);

  // The car's layer: the toy car and its glow.
  extraGroup->name = "carLayer";
  extraGroup->x = 0;
  car = picture("shot_05_car.png", X(460), Y(675), extraGroup.get());
  car->name = "car";
  carGlow = picture("shot_05_car_glow.png", X(550), Y(680), extraGroup.get());
  carGlow->isVisible = false;

  // Brushing rests both the comb hand and the face once either has run its frames.
  for (const auto& s : {milaHandAndComb, milaFace}) {
    // The comb hand runs 600 ms and the face two loops of 1000 ms, so the hand ends first and
    // stops the face with it.
    listenForEnd(s, [this] {
      for (const auto& t : {milaHandAndComb, milaFace}) {
        t->setSequence("normal");
        t->play();
      }
    });
  }
  // Pip and the cat rest together once any of the three has run its frames.
  for (const auto& s : {cat, pipHead, pipHand}) {
    // The cat's two loops of 500 ms end before Pip's three, so after pipAndCat the cat's end stops
    // Pip as well.
    listenForEnd(s, [this] {
      for (const auto& t : {cat, pipHead, pipHand}) t->setSequence("normal");
    });
  }
  addActivities();
}

// Runs fn when s finishes its anim sequence. The listener holds s weakly, since a strong pointer
// inside the sprite's own listener would keep the sprite alive; spriteListeners_ holds the strong
// one until pageCleanUp.
void Story3shot5::listenForEnd(const std::shared_ptr<platform::Sprite>& s, std::function<void()> fn) {
  std::weak_ptr<platform::Sprite> weak = s;
  const auto id = s->addEventListener("sprite", [weak, fn = std::move(fn)](platform::Event& e) {
    // Only the end of an animation: the resting frame that follows ends too, and must not start it over.
    auto sp = weak.lock();
    if (e.phase == "ended" && sp && sp->sequence() == "anim") fn();
    return false;
  });
  spriteListeners_.emplace_back(s, id);
}

void Story3shot5::addActivities() {
  addActivity("brushing", [this](platform::Event&) { return hairBrushing(); }, {milaHeadZone, milaBodyZone});
  addActivity("car", [this](platform::Event&) { return carRun(); }, {car});
  addActivity("cat", [this](platform::Event&) { return catTap(); }, {catZone});
  addActivity("pip", [this](platform::Event&) { return pipAndCat(); }, {pipZone});
  addActivity(
      "ball",
      [this](platform::Event&) {
        ballTap();
        return true;
      },
      {ball});
  addActivity("blind", [this](platform::Event&) { return blindTap(); }, {blind});
  for (size_t i = 0; i < drawers.size(); ++i)
    addActivity("drawer" + std::to_string(i + 1), [this, i](platform::Event&) { return drawerTap(i); }, {drawers[i]});
}

std::vector<platform::ObjectPtr> Story3shot5::tipTargets() {
  return {milaBodyZone, car, catZone, pipZone, ball, windowZone, drawers[0], drawers[1], drawers[2], drawers[3]};
}

// Sets the blind to first so that the next tap rolls it down, and changes each drawer's picture
// and flag together, because drawerTap looks only at the flag.
void Story3shot5::resetScene() {
  blind->setSequence("first");
  // A drive still under way at Retry ends with the run it belonged to.
  cancel(carTween_);
  // During play the end of a drive clears carMoving_. Left set after a cancelled drive, it would
  // make carRun ignore later taps.
  carMoving_ = carAway_ = false;
  extraGroup->x = 0;
  carGlow->isVisible = false;
  for (size_t i = 0; i < drawers.size(); ++i) {
    drawers[i]->setSequence("close");
    drawerOpen[i] = false;
  }
  resetBall(X(kBallX), Y(kBallY));
}

void Story3shot5::wordHook(int k) {
  switch (k) {
    case 1:
    case 6:
    case 17:
    case 19:
    case 21:
      hairBrushing();
      break;
    case 10:
    case 23:
    case 25:
    case 27:
      pipAndCat();
      break;
    case 16:
      catTap();
      break;
    default:
      break;
  }
}

void Story3shot5::pageCleanUp() {
  for (auto& [s, id] : spriteListeners_)
    if (s) s->removeEventListener("sprite", id);
  spriteListeners_.clear();
}

// --- Activities ---

bool Story3shot5::hairBrushing() {
  // While isplaying is set the sound is left out, but the animation runs in either case.
  if (!isplaying) restartSound(kBrushing);
  for (const auto& s : {milaHandAndComb, milaFace}) {
    s->setSequence("anim");
    s->play();
  }
  return false;
}

bool Story3shot5::pipAndCat() {
  if (!isplaying) restartSound(kSleepySmile);
  for (const auto& s : {cat, pipHead, pipHand}) {
    s->setSequence("anim");
    s->play();
  }
  return false;
}

// Moves the cat alone, yet its end also sets Pip's head and hand to normal, because they share the
// listener's action.
bool Story3shot5::catTap() {
  if (!isplaying) restartSound(kCat);
  cat->setSequence("anim");
  cat->play();
  return true;
}

// Drives the layer to its other end and ignores taps until the 1200 ms are over. carAway_ flips at
// the start and so names the goal, while away keeps the side the car sets off from: on the first
// tap away is false and the goal is X(300), on the next it is true and the goal is 0.
bool Story3shot5::carRun() {
  if (carMoving_) return true;
  carMoving_ = true;
  const bool away = carAway_;
  carAway_ = !carAway_;
  if (!away) {
    carGlow->isVisible = true;
    restartSound(kToyCar);
  } else {
    restartSound(kToyCar);
    carGlow->isVisible = true;
  }
  cancel(carTween_);
  carTween_ = tmTween(extraGroup, TweenTo(1200).x(away ? 0 : X(300)).onComplete([this](platform::DisplayObject&) {
    carGlow->isVisible = false;
    carMoving_ = false;
  }));
  return true;
}

// Queues one still of the roll up. The lambda keeps a reference to timer, so pass a member, not a
// local handle. The handle is emptied when the step fires, which tells blindTap that it is no
// longer pending.
void Story3shot5::blindStep(platform::TimerPtr& timer, double at, const char* sequence) {
  timer = pageTimer(at, [this, &timer, sequence] {
    timer.reset();
    blind->setSequence(sequence);
    blind->play();
  });
}

// On normal or first, a tap rolls the blind down with anim, whose name stays after the run. On
// anim, a tap rolls it up: fifth at once, then fourth, third, second and first at 100, 250, 400
// and 550 ms.
bool Story3shot5::blindTap() {
  cancel(windowFunTimer1);
  cancel(windowFunTimer2);
  cancel(windowFunTimer3);
  // windowFunTimer4 is the last step, so while it is live the roll up is unfinished. The blind
  // then jumps to first, and because now is read after that, the same tap rolls it down again.
  if (windowFunTimer4 && windowFunTimer4->live()) {
    cancel(windowFunTimer4);
    blind->setSequence("first");
    blind->play();
  }
  const std::string& now = blind->sequence();
  if (now == "normal" || now == "first") {
    restartSound(kWindowDown);
    blind->setSequence("anim");
    blind->play();
  } else if (now == "anim") {
    restartSound(kWindowUp);
    blind->setSequence("fifth");
    blind->play();
    blindStep(windowFunTimer1, 100, "fourth");
    blindStep(windowFunTimer2, 250, "third");
    blindStep(windowFunTimer3, 400, "second");
    blindStep(windowFunTimer4, 550, "first");
  }
  return true;
}

// The flag turns at once and the picture follows after 200 ms, with opening copied into the timer.
// Taps at 0 and 100 ms show open at 200 and close at 300, which agrees with the flag.
bool Story3shot5::drawerTap(size_t i) {
  const bool opening = !drawerOpen[i];
  restartSound(opening ? kDrawOpen : kDrawClose);
  drawerOpen[i] = opening;
  pageTimer(200, [this, i, opening] {
    drawers[i]->setSequence(opening ? "open" : "close");
    drawers[i]->play();
  });
  return true;
}

}  // namespace dawnling
