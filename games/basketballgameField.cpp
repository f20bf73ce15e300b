// The basketball play field: the court, the hoop and the ball with their bodies, aiming by dragging with the
// dotted preview, the throw, goals, the ball's return after each throw and the hoop's ride in hard mode.
#include <cmath>

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/transitionManager.hpp"
#include "core/utility.hpp"
#include "games/basketballgame.hpp"
#include "platform/runtime.hpp"
#include "shell/hud.hpp"

namespace dawnling {

namespace {

constexpr const char* kBall = "Sfx_Ball";
// A throw that has not come down to the floor by then, or whose ball lies still on a ledge, ends anyway.
constexpr double kLongestFlightMs = 8000;
// The flight clock moves in these steps, so the limit of 8000 ms is reached at the 32nd check that
// counts.
constexpr double kFlightCheckMs = 250;

// A null object gives an empty string, which matches none of the names compared in onCollision.
std::string myName(const platform::ObjectPtr& o) { return o ? o->user.get<std::string>("myName") : std::string(); }

}  // namespace

// Creation order matters: the ball goes into sceneGroup after the hoop's back and before its
// front, so it is drawn between the two. The bodies come last because the ball's circle is sized
// from its picture.
void Basketballgame::buildField() {
  auto& d = app.display();
  auto picture = [&](const std::string& file, basketball::Point at) {
    auto p = d.newImage(art(file), {sceneGroup.get(), at.x, at.y});
    return p;
  };
  background = picture("bg.png", {d.contentWidth() / 2.0, d.contentHeight() / 2.0});
  background->name = "basketCourt";
  basketBack = picture("basket_back.png", layout_.basketBack);
  ball = picture("ball.png", layout_.ballStart);
  ball->name = "ball";
  ball->user.set<std::string>("myName", "ball");
  // The ball stays unseen until the first resetBall call, which shows it here at ballStart without
  // any delay.
  ball->alpha = 0;
  ballState_ = BallState::Hidden;
  basketFront = picture("basket_front.png", layout_.basketFront);
  platform::SheetPtr sheet =
      app.utility ? app.utility->SPRITESHEET(art("basket_net_sprite.png"), 2, 2, 4) : nullptr;
  if (!sheet) sheet = d.newImageSheet(art("basket_net_sprite.png"), {0, 0, 4});
  net = d.newSprite(sheet,
                    {platform::sequence("normal", 1, 1, 50, 1), platform::sequence("anim", 1, 4, 700, 1)},
                    {sceneGroup.get(), layout_.net.x, layout_.net.y});
  net->name = "basketNet";
  net->xScale = layout_.netXScale;
  net->setSequence("normal");
  // Puts the net back to its resting frame once the 700 ms swing has run. The sequence check keeps
  // the end of "normal" itself from setting it again.
  net->addEventListener("sprite", [this](platform::Event& e) {
    if (e.phase == Phase::ended && net->sequence() == "anim") net->setSequence("normal");
    return false;
  });
  rects.clear();
  basketBodies_.clear();
  for (const auto& spec : layout_.bodies) makeRect(spec);
  // The ball's body starts Static, so it hangs in place while the child aims; throwBall turns it
  // Dynamic.
  platform::BodyParams p;
  p.type = platform::BodyType::Static;
  p.shapes = {platform::Shape::circle(ball->width() / 2)};
  p.density = 0.8;
  p.bounce = 0.3;
  ballBody_ = app.physics->addBody(ball, p);
  // Records the starting height of each hoop piece: both pictures, the net and the rects whose
  // name begins with "basketBody". moveHoop and resetBasketPosition work from these heights, so a
  // piece left out here would stay behind when the hoop rides.
  basketStart_.clear();
  std::vector<platform::ObjectPtr> hoop = {basketBack, basketFront};
  for (auto& r : rects)
    if (myName(r).rfind("basketBody", 0) == 0) hoop.push_back(r);
  hoop.push_back(net);
  for (auto& o : hoop) basketStart_.push_back({o, o->y});
}

// Makes one nearly invisible rect with its body. The name is also stored as "myName", which is
// what onCollision and the hoop list in buildField look at.
void Basketballgame::makeRect(const basketball::EdgeBody& spec) {
  auto r = app.display().newRect(spec.centre.x, spec.centre.y, spec.width, spec.height, sceneGroup.get());
  r->rotation = spec.rotation;
  r->alpha = 0.01;
  r->name = spec.name;
  r->user.set<std::string>("myName", spec.name);
  rects.push_back(r);
  platform::BodyParams p;
  p.type = spec.type;
  p.density = spec.density;
  // Without a friction in the spec, the default of BodyParams stands.
  if (spec.friction) p.friction = *spec.friction;
  p.bounce = spec.bounce;
  auto body = app.physics->addBody(r, p);
  if (spec.type == platform::BodyType::Kinematic) basketBodies_.push_back(body);
}

// --- Aiming and throwing ---

void Basketballgame::attachDrag() {
  // resetBall may attach while the listener is still there; a second one would handle each touch
  // twice.
  if (dragAttached_ || !background) return;
  background->addEventListener("touch", [this](platform::Event& e) { return onBackgroundTouch(e); }, this);
  dragAttached_ = true;
}

void Basketballgame::detachDrag() {
  // The key is the same "this" that attachDrag passed, so only this object's listener goes.
  if (background) background->removeEventListenerKey("touch", this);
  dragAttached_ = false;
  dragging_ = false;
}

void Basketballgame::clearDots() {
  if (dotsGroup) dotsGroup->removeAll();
}

// Turns a drag into a throw. Each event wipes the dots of the one before, and a touch of any phase
// ends the hint and starts a waiting clock. The throw comes on release, or at once when the finger
// leaves the play area.
bool Basketballgame::onBackgroundTouch(platform::Event& e) {
  if (left_) return true;
  removeAnimatedHelp();
  if (clockWaiting) startClock();
  clearDots();
  if (e.phase == Phase::began) {
    if (app.hudObj) app.hudObj->SlideUp();
    previewEndX.clear();
    previewEndY.clear();
    moveCount = 0;
    dragStartX = e.x;
    dragStartY = e.y;
    dragging_ = true;
    dragTouch_ = e.id;
    // The whole drag belongs to the court, also where it passes over the buttons.
    app.display().setFocus(background, e.id);
    return true;
  }
  // Moves and ends of a touch that did not begin on the court aim nothing.
  if (!dragging_ || e.id != dragTouch_) return true;
  if (e.phase == Phase::moved) {
    moveCount += 1;
    // The aim starts at the ball and uses how far the finger has moved since the touch began, so
    // the drag may start anywhere on the court.
    const auto aim = basketball::aimPreview({ball->x, ball->y}, e.x - dragStartX, e.y - dragStartY, layout_.factors);
    throwForceY = aim.forceY;
    previewEndX.push_back(aim.end.x);
    previewEndY.push_back(aim.end.y);
    auto& d = app.display();
    for (int k = 1; k <= basketball::AimPreview::kSamples; ++k) {
      // Samples are numbered from 1 and stored from 0, and dotAt chooses which of them get a dot.
      if (!basketball::dotAt(k)) continue;
      const auto& s = aim.samples[k - 1];
      auto dot = d.newRect(s.x, s.y, layout_.dotSize, layout_.dotSize, dotsGroup.get());
      dot->setFillColor(1, 1, 1);
    }
    if (layout_.area.leaves(e.x, e.y)) {
      // The sideways force comes from how far the preview's end has travelled during the drag:
      // ends at 300 first and 420 last give 120 times factors.x. After a single move first and
      // last are the same, so the force is 0.
      throwBall((previewEndX.back() - previewEndX.front()) * layout_.factors.x, throwForceY);
      // This also clears dragging_, so the release that follows cannot throw a second time.
      detachDrag();
      clearDots();
    }
  } else if (e.phase == Phase::ended || e.phase == Phase::cancelled) {
    dragging_ = false;
    // A tap without a move throws nothing. The check also guarantees that the preview lists are
    // not empty when front() and back() are read.
    if (moveCount >= 1) {
      throwBall((previewEndX.back() - previewEndX.front()) * layout_.factors.x, throwForceY);
      detachDrag();
    }
  }
  return true;
}

void Basketballgame::throwBall(double fx, double fy) {
  // Rearms scoring: onCollision counts a goal only while this is 0.
  goalState = 0;
  ballState_ = BallState::InFlight;
  if (!ballBody_ || !ballBody_->valid()) return;
  // The body must be Dynamic before the force is applied, as a Static body does not respond to
  // forces.
  ballBody_->setType(platform::BodyType::Dynamic);
  // Continuous collision checks keep a fast ball from passing through a narrow body between two
  // steps.
  ballBody_->setBullet(true);
  ballBody_->setLinearDamping(0.3);
  ballBody_->setAngularDamping(0.8);
  ballBody_->setAwake(true);
  // A force, not an impulse: the world applies it for exactly one step.
  ballBody_->applyForce(fx, fy);
  watchFlight();
}

// Ends a throw that never reaches the floor. Only checks made unpaused and in flight add to the
// time, so a pause does not use up the limit; after a floor contact the state is Landed and the
// watch idles until resetBall's timer cancels it.
void Basketballgame::watchFlight() {
  cancel(flightWatch_);
  auto flown = std::make_shared<double>(0);
  flightWatch_ = every(kFlightCheckMs, [this, flown] {
    if (paused_ || ballState_ != BallState::InFlight) return;
    *flown += kFlightCheckMs;
    const bool resting = ballBody_ && ballBody_->valid() && !ballBody_->isAwake();
    if (!resting && *flown < kLongestFlightMs) return;
    cancel(flightWatch_);
    resetBall();
  });
}

void Basketballgame::freezeBall() {
  // A ball that is already Static is left alone, so a second call cannot overwrite the saved
  // motion with zeros.
  if (!ballBody_ || !ballBody_->valid() || ballBody_->type() != platform::BodyType::Dynamic) return;
  frozen_ = Frozen{ballBody_->getLinearVelocity(), ballBody_->angularVelocity()};
  ballBody_->setType(platform::BodyType::Static);
}

void Basketballgame::thawBall() {
  if (!frozen_) return;
  const Frozen f = *frozen_;
  // Cleared before use, so each freeze is thawed at most once.
  frozen_.reset();
  if (!ballBody_ || !ballBody_->valid()) return;
  // The type changes first, because a Static body cannot take a velocity.
  ballBody_->setType(platform::BodyType::Dynamic);
  ballBody_->setLinearVelocity(f.velocity.x, f.velocity.y);
  ballBody_->setAngularVelocity(f.spin);
  ballBody_->setAwake(true);
}

// --- Contacts ---

void Basketballgame::onCollision(platform::Event& e) {
  if (left_ || e.phase != Phase::began) return;
  platform::ObjectPtr other;
  // The ball may be on either side of the contact; contacts without it are ignored.
  if (e.target == ball)
    other = e.other;
  else if (e.other == ball)
    other = e.target;
  else
    return;
  const std::string name = myName(other);
  if (name == "basketBody1" || name == "basketBody3") {
  } else if (name == "ballGroundDown") {
    floorContact();
    // Each further bounce on the floor calls this again and restarts the wait before the ball is
    // hidden.
    resetBall();
  } else if (name == "basketBody2" && goalState == 0) {
    // Blocks a second count until the next throw, so touching basketBody2 twice in one flight
    // scores once.
    goalState = 1;
    net->setSequence("anim");
    net->play();
    goalCount += 1;
    goalScored();
    if (soundOn() && app.loader) {
      const std::string count = layout_.sounds + std::to_string(goalCount) + layout_.soundExt;
      if (app.loader->loadAudio(count)) playCountSound(count);
    }
  }
  // Bounces stay silent while a count is being spoken. "ballGroundUp" only makes the sound; it
  // does not end the throw.
  if (soundOn() && !countSoundPlaying &&
      (name == "basketBody1" || name == "basketBody3" || name == "ballGroundDown" || name == "ballGroundUp"))
    playEffect(kBall);
}

void Basketballgame::playCountSound(const std::string& name) {
  if (!app.loader) return;
  // A count still playing makes way for the new one.
  cancel(countTimer_);
  // The same name is kept loaded, since it is about to be played again.
  if (!countSound_.empty() && countSound_ != name) app.loader->unloadAudio(countSound_);
  countSound_ = name;
  countSoundPlaying = true;
  app.loader->playAudio(name);
  countTimer_ = after(app.loader->getAudioDuration(name), [this, name] {
    countTimer_ = nullptr;
    if (app.loader) {
      app.loader->stopAudio(name);
      app.loader->unloadAudio(name);
    }
    if (countSound_ == name) countSound_.clear();
    countSoundPlaying = false;
  });
}

// --- The ball's return ---

void Basketballgame::resetBall() {
  if (left_) return;
  // The first call only shows the ball and allows aiming; later calls hide, move and show it
  // through two timers.
  if (!firstBallShown) {
    firstBallShown = true;
    ball->alpha = 1;
    ballState_ = BallState::Ready;
    attachDrag();
    return;
  }
  clearDots();
  cancel(resetBallTimer);
  // A show step still pending would bring the ball back before it has moved.
  cancel(ballShowTimer);
  // Leaving InFlight stops the flight watch from asking for another reset.
  if (ballState_ == BallState::InFlight) ballState_ = BallState::Landed;
  resetBallTimer = after(layout_.hideAfterMs, [this] {
    resetBallTimer = nullptr;
    cancel(flightWatch_);
    // Motion saved by a pause belongs to the finished throw; a later thaw would otherwise set the
    // replaced ball moving.
    frozen_.reset();
    ball->alpha = 0;
    detachDrag();
    const bool easy = gameMode == 1;
    // Rounding inwards keeps whole positions within the limits: 100.4 to 200.7 gives 101 to 200.
    const int x = app.runtime.randomInt(static_cast<int>(std::ceil(layout_.ballXLow)),
                                        static_cast<int>(std::floor(easy ? layout_.ballXHighEasy : layout_.ballXHigh)));
    const int y = app.runtime.randomInt(static_cast<int>(std::ceil(layout_.ballYLow)),
                                        static_cast<int>(std::floor(layout_.ballYHigh)));
    // Static again before the move, so that gravity does not pull the hidden ball away from its
    // new place.
    if (ballBody_ && ballBody_->valid()) ballBody_->setType(platform::BodyType::Static);
    ball->x = x;
    ball->y = y;
    ball->rotation = 0;
    ballState_ = BallState::Hidden;
    ballShowTimer = after(layout_.showAfterMs, [this] {
      ballShowTimer = nullptr;
      ball->alpha = 1;
      ballState_ = BallState::Ready;
      attachDrag();
    });
  });
}

// --- The hoop ---

void Basketballgame::resetBasketPosition() {
  // Running glides are cancelled first, or they would overwrite the heights restored below.
  for (auto& t : hoopTweens_) app.runtime.tweens().cancel(t);
  hoopTweens_.clear();
  // Only the heights change during a round.
  for (auto& [o, y] : basketStart_) o->y = y;
  hoopStep = 0;
}

void Basketballgame::moveHoop() {
  if (gameMode != 3 || left_) return;
  hoopStep += 1;
  // Each step heads for the cycle's own height, so steps cut short never add up to a drift.
  const double offset = basketball::hoopOffset(hoopStep, layout_.hoopStep);
  // Steps run from 1 to 18; the next call then starts again at 1.
  if (hoopStep >= 18) hoopStep = 0;
  // Drops finished glides, so the list does not grow with each step.
  std::erase_if(hoopTweens_, [](const platform::TweenPtr& t) { return !t || !t->live(); });
  for (auto& [o, startY] : basketStart_) {
    platform::TweenParams p;
    p.time = 1000;
    p.y = startY + offset;
    if (app.tm) {
      if (auto rec = app.tm->add(o, p); rec && rec->transition) hoopTweens_.push_back(rec->transition);
    } else {
      hoopTweens_.push_back(app.runtime.tweens().to(o, p));
    }
  }
}

}  // namespace dawnling
