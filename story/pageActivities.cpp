// The building blocks of a story page's touch activities: pictures, tap areas and sprites in the scenery, the
// activities and their listeners, the physics ball with its walls and knocks, the page's timers and tweens by
// kind (each also kept so that every way out can cancel it), and the page's sounds.
#include <algorithm>

#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/timerManager.hpp"
#include "core/transitionManager.hpp"
#include "core/utility.hpp"
#include "platform/audio.hpp"
#include "platform/runtime.hpp"
#include "story/pageEngine.hpp"

namespace dawnling {

namespace {
// Tap areas and walls are drawn at one percent opacity, so they are real display objects while the
// art beneath shows through.
constexpr double kTapAreaAlpha = 0.01;
// The ball's body is a circle of this radius whatever the size of its picture, so other art for
// the ball must fit it or change it.
constexpr double kBallRadius = 40;
}  // namespace

// --- Scenery ---

std::shared_ptr<platform::Image> StoryPage::picture(const std::string& file, double x, double y,
                                                    platform::Group* parent) {
  // A name that already starts with "art/" is used as it is; any other is looked up in the page's
  // folder. With artFolder "art/shot3", "bird.png" becomes "art/shot3/bird.png", while
  // "art/UI/right_button.png" stays unchanged.
  const std::string path = file.rfind("art/", 0) == 0 ? file : record_.artFolder + "/" + file;
  auto image = app.utility ? app.utility->IMAGE(path) : app.display().newImage(path);
  (parent ? parent : sceneryGroup.get())->insert(image);
  // The position is set after the insert and is measured in the parent group, so a picture in the
  // scenery layer moves and scales with the intro zoom.
  image->x = x;
  image->y = y;
  return image;
}

std::shared_ptr<platform::RectShape> StoryPage::tapRect(double x, double y, double w, double h,
                                                        platform::Group* parent) {
  // Without a parent the area goes into the scenery layer, so it stays over the art it belongs to
  // while that layer is zoomed. Pass a parent when the art sits in another group.
  auto r = app.display().newRect(x, y, w, h, parent ? parent : sceneryGroup.get());
  r->alpha = kTapAreaAlpha;
  return r;
}

std::shared_ptr<platform::Circle> StoryPage::tapCircle(double x, double y, double radius, platform::Group* parent) {
  auto c = app.display().newCircle(x, y, radius, parent ? parent : sceneryGroup.get());
  c->alpha = kTapAreaAlpha;
  return c;
}

std::shared_ptr<platform::Sprite> StoryPage::sprite(const std::string& file, int cols, int rows, int frames,
                                                    std::vector<platform::SequenceData> sequences, double x,
                                                    double y, platform::Group* parent) {
  const std::string path = file.rfind("art/", 0) == 0 ? file : record_.artFolder + "/" + file;
  platform::SheetPtr sheet = app.utility ? app.utility->SPRITESHEET(path, cols, rows, frames) : nullptr;
  // A missing sheet still gives a sprite whose sequences run (and draw nothing).
  if (!sheet) sheet = app.display().newImageSheet(path, {0, 0, frames});
  return app.display().newSprite(sheet, std::move(sequences), {parent ? parent : sceneryGroup.get(), x, y});
}

// Switches the sprite to the sequence and starts it in one step. An empty pointer is ignored, so
// callers need not test for a sprite the page lacks.
void StoryPage::setAndPlay(const std::shared_ptr<platform::Sprite>& s, const std::string& sequence) {
  if (!s) return;
  s->setSequence(sequence);
  s->play();
}

// Runs a step once, at the next "ended" event of the sprite. The listener takes itself off before
// the step runs, so the step may start another sequence and wait for its end in turn. The wait is
// also listed in sequenceWaits_, which lets a departing page withdraw it.
void StoryPage::atSequenceEnd(const std::shared_ptr<platform::Sprite>& s, std::function<void()> then) {
  if (!s) return;
  // The listener needs its own id to remove itself, but the id exists only once addEventListener
  // has returned. The shared cell is captured first and filled afterwards.
  auto id = std::make_shared<platform::ListenerId>(0);
  // The listener is stored with the sprite, so a strong pointer in it would make the sprite keep
  // itself alive.
  std::weak_ptr<platform::Sprite> weak = s;
  *id = s->addEventListener("sprite", [this, weak, id, then = std::move(then)](platform::Event& e) {
    if (e.phase != Phase::ended) return false;
    if (auto sp = weak.lock()) sp->removeEventListener("sprite", *id);
    std::erase_if(sequenceWaits_, [&](const SequenceWait& w) { return w.id == *id; });
    if (!left_) then();
    return false;
  });
  sequenceWaits_.push_back({weak, *id});
}

// Withdraws the waits that have not ended yet. Sprites that are already gone are skipped, and
// their entries are dropped with the rest.
void StoryPage::forgetSequenceWaits() {
  for (auto& w : sequenceWaits_)
    if (auto s = w.sprite.lock()) s->removeEventListener("sprite", w.id);
  sequenceWaits_.clear();
}

// --- Physics ---

void StoryPage::wall(double x, double y, double w, double h, double friction, double bounce, double rotation) {
  // A wall is a faint rectangle with a static body. The rotation is set before the body is made,
  // so the body is created from an object already at its angle.
  auto r = tapRect(x, y, w, h);
  r->name = "wall";
  r->rotation = rotation;
  body(r, {.type = platform::BodyType::Static, .friction = friction, .bounce = bounce});
}

// The circle is named as the body's shape, with the same radius as the drawn one, so the ball
// meets a round edge at the place where the circle is.
void StoryPage::roundWall(double x, double y, double radius, double friction, double bounce) {
  auto c = tapCircle(x, y, radius);
  c->name = "wall";
  body(c, {.type = platform::BodyType::Static,
           .shapes = {platform::Shape::circle(radius)},
           .friction = friction,
           .bounce = bounce});
}

// Bodies of the page should be made through here: the list it fills is what removeBodies walks. An
// empty object or a refused body gives an empty pointer and adds nothing to the list.
platform::BodyPtr StoryPage::body(const platform::ObjectPtr& object, const platform::BodyParams& params) {
  if (!object) return nullptr;
  auto b = app.physics->addBody(object, params);
  if (b) bodies_.push_back(b);
  return b;
}

void StoryPage::makeBall(const std::shared_ptr<platform::Image>& picture, double bounce) {
  ball = picture;
  ball->name = "ball";
  // onBallCollision recognises the ball by this stored value, not by the object's name, so the two
  // strings are not interchangeable.
  ball->user.set<std::string>("myName", "ball");
  platform::BodyParams p;
  // The ball starts static and hangs where it was placed. The first ballTap turns it dynamic, and
  // resetBall makes it static again.
  p.type = platform::BodyType::Static;
  p.shapes = {platform::Shape::circle(kBallRadius)};
  p.density = 0.7;
  p.friction = 0.05;
  p.bounce = bounce;
  ballBody_ = body(ball, p);
}

void StoryPage::ballTap() {
  if (left_ || !ballBody_ || !ballBody_->valid()) return;
  // The type changes before the impulse, because a static body does not move when pushed. On later
  // taps the ball is already dynamic and gets just another push.
  if (ballBody_->type() == platform::BodyType::Static) ballBody_->setType(platform::BodyType::Dynamic);
  ballVolume = 1;
  restartSound(record_.ballSound);
  // The sideways part is drawn from -20 to 20, so taps on the same spot send the ball different
  // ways; the vertical part is fixed by the page's record.
  ballBody_->applyLinearImpulse(app.runtime.randomInt(-20, 20), record_.ballImpulseY);
}

// Puts the ball back at the given place, upright and at full volume. Both speeds are cleared and
// the body made static, so it hangs there until the next tap instead of carrying on with its old
// motion.
void StoryPage::resetBall(double x, double y) {
  if (!ball) return;
  ball->x = x;
  ball->y = y;
  ball->rotation = 0;
  if (ballBody_ && ballBody_->valid()) {
    ballBody_->setLinearVelocity(0, 0);
    ballBody_->setAngularVelocity(0);
    ballBody_->setType(platform::BodyType::Static);
  }
  ballVolume = 1;
}

void StoryPage::onBallCollision(platform::Event& e) {
  if (left_) return;
  // Every event lowers the volume, so the knocks grow quieter bounce by bounce until the next tap.
  ballVolume = std::max(0.0, ballVolume - 0.08);
  // The volume has already dropped for this event, whatever its phase. At 0.08 a step it goes from
  // 1 to 0.76 after three events and reaches 0 at the thirteenth, where the max keeps it from
  // going negative.
  if (e.phase != Phase::began) return;
  // With this setting a collision between two other bodies makes no sound. It is enough that
  // either side is the ball, since the event may report the pair in either order.
  if (record_.ballSoundOnlyForBall) {
    auto named = [](const platform::ObjectPtr& o) { return o && o->user.get<std::string>("myName") == "ball"; };
    if (!named(e.target) && !named(e.other)) return;
  }
  restartSound(record_.ballSound);
  // The volume is applied after the restart, so it acts on the knock that has just begun.
  if (app.loader) app.loader->setVolume(ballVolume, sound(record_.ballSound));
}

// Bodies that are no longer valid are skipped, and ballBody_ is emptied too, so a later ballTap
// returns at once. A second call finds an empty list and does nothing.
void StoryPage::removeBodies() {
  for (auto& b : bodies_)
    if (b && b->valid()) app.physics->removeBody(b);
  bodies_.clear();
  ballBody_.reset();
}

// --- Activities ---

StoryPage::Activity& StoryPage::addActivity(const std::string& name, std::function<bool(platform::Event&)> handler,
                                            std::vector<platform::ObjectPtr> targets) {
  // Each activity has its own allocation, so its address stays the same when the list grows.
  // attach relies on that: the address is both the listener's key and the pointer its handler is
  // called through. Registering an activity attaches nothing yet.
  auto a = std::make_unique<Activity>();
  a->name = name;
  a->handler = std::move(handler);
  for (auto& t : targets) a->targets.push_back(t);
  activities_.push_back(std::move(a));
  return *activities_.back();
}

void StoryPage::attach(Activity& activity, const platform::ObjectPtr& target) {
  if (!target) return;
  // The mark is cleared even while the listeners are off, so a target registered with the activity
  // is picked up by the next addlisteners although nothing is attached now.
  target->user.erase("detached:" + activity.name);
  if (!listenersOn_) return;
  Activity* act = &activity;
  target->addEventListener(
      "tap",
      [this, act](platform::Event& e) {
        // The state is tested again at the tap itself, so a tap delivered after the page was left
        // or its listeners were switched off does not reach the handler.
        if (left_ || !listenersOn_) return false;
        return act->handler(e);
      },
      act);
}

// Switches off one target of one activity. The mark outlives removelisteners, so a Pause and Play
// in between does not bring the target back; it takes an attach to do that.
void StoryPage::detach(Activity& activity, const platform::ObjectPtr& target) {
  if (!target) return;
  target->user.set<bool>("detached:" + activity.name, true);
  target->removeEventListenerKey("tap", &activity);
}

void StoryPage::addlisteners() {
  if (left_) return;
  // This must be set before the loop, because attach adds no listener while it is false.
  listenersOn_ = true;
  for (auto& a : activities_)
    for (auto& weak : a->targets)
      if (auto t = weak.lock(); t && !t->user.get<bool>("detached:" + a->name, false)) attach(*a, t);
}

// Removes taps by activity key, so other listeners on the same objects stay, such as the arrows'
// own taps. The "detached" marks are left alone for the next addlisteners.
void StoryPage::removelisteners() {
  listenersOn_ = false;
  for (auto& a : activities_)
    for (auto& weak : a->targets)
      if (auto t = weak.lock()) t->removeEventListenerKey("tap", a.get());
}

// --- Timers and tweens ---

void StoryPage::pageTimerFields(std::initializer_list<platform::TimerPtr*> fields) {
  // The addresses of the fields are kept, not the timers in them. A page can therefore put new
  // timers into a field later, and cancelAllTimers still finds the current one. The fields must
  // live as long as the page.
  pageTimerFields_.insert(pageTimerFields_.end(), fields.begin(), fields.end());
}

platform::TimerPtr StoryPage::keep(platform::TimerPtr t) {
  if (t) ownTasks_->add(t);
  return t;
}

platform::TweenPtr StoryPage::keep(platform::TweenPtr t) {
  if (t) ownTasks_->add(t);
  return t;
}

// For steps that a Retry must drop: the timer goes into the shared registry, which replayRelease
// and cancelAllTimers empty. Without a registry it falls back to a plain timer. In both cases the
// step is skipped once the page has been left.
platform::TimerPtr StoryPage::registryTimer(double ms, std::function<void()> fn, int iterations) {
  auto guarded = [this, fn = std::move(fn)] {
    if (!left_) fn();
  };
  if (!app.timers) return keep(app.runtime.timers().performWithDelay(ms, guarded, iterations));
  return keep(app.timers->add(ms, std::function<void()>(guarded), iterations));
}

// For steps that must stand still during a Pause: the timer joins the package that pauseRelease
// pauses and releaseHeld resumes as a whole.
platform::TimerPtr StoryPage::packageTimer(double ms, std::function<void()> fn, int iterations) {
  auto t = app.runtime.timers().performWithDelay(
      ms,
      [this, fn = std::move(fn)] {
        if (!left_) fn();
      },
      iterations);
  app.pauseAllPackage->add(t);
  return keep(t);
}

// A plain timer outside the registry and the package, so pauseRelease does not hold it and the
// registry's cancelAll in a Retry does not reach it.
platform::TimerPtr StoryPage::pageTimer(double ms, std::function<void()> fn, int iterations) {
  return keep(app.runtime.timers().performWithDelay(
      ms,
      [this, fn = std::move(fn)] {
        if (!left_) fn();
      },
      iterations));
}

platform::TweenPtr StoryPage::tmTween(const platform::ObjectPtr& obj, platform::TweenParams params) {
  // The completion step is wrapped before the tween is made, so one that arrives after the page
  // was left does nothing. Tweens without a completion step are passed on unchanged.
  if (params.onComplete) {
    auto done = std::move(params.onComplete);
    params.onComplete = [this, done](platform::DisplayObject& o) {
      if (!left_) done(o);
    };
  }
  if (!app.tm) return keep(app.runtime.tweens().to(obj, std::move(params)));
  auto record = app.tm->add(obj, std::move(params));
  return keep(record ? record->transition : nullptr);
}

platform::TweenPtr StoryPage::heldTween(const platform::ObjectPtr& obj, platform::TweenParams params) {
  if (params.onComplete) {
    auto done = std::move(params.onComplete);
    params.onComplete = [this, done](platform::DisplayObject& o) {
      if (!left_) done(o);
    };
  }
  auto t = app.runtime.tweens().to(obj, std::move(params));
  if (t) heldTweens_->add(t);
  return t;
}

// Takes the field by reference and empties it, so calling it again, or for a timer that has
// finished or never existed, changes nothing.
void StoryPage::cancel(platform::TimerPtr& t) {
  if (t && t->live()) app.runtime.timers().cancel(t);
  t.reset();
}

void StoryPage::cancel(platform::TweenPtr& t) {
  if (t && t->live()) app.runtime.tweens().cancel(t);
  t.reset();
}

// --- Sounds ---

std::string StoryPage::sound(const std::string& path) const { return path + app.mSndExt; }

void StoryPage::stopSound(const std::string& path) {
  if (app.loader) app.loader->stopAudio(sound(path));
}

void StoryPage::playSound(const std::string& path) {
  if (app.loader) app.loader->playAudio(sound(path));
}

// Stopping first makes quick repeated taps start the sound over instead of layering one play on
// another.
void StoryPage::restartSound(const std::string& path) {
  stopSound(path);
  playSound(path);
}

void StoryPage::stopAndPlay(const std::string& path) {
  if (app.loader) app.loader->stopAndPlay(sound(path));
}

// Clears the pending steps of the previous tap, so they cannot open or shrink the card in the
// middle of the new run.
void StoryPage::cancelWaterSteps(WaterTap& w) {
  cancel(w.waterTimer);
  cancel(w.waterTimer1);
  cancel(w.waterTimer3);
}

void StoryPage::closeCard(WaterTap& w) {
  // A growing or shrinking tween must end first, or it would go on changing the scale that is set
  // here.
  cancel(w.cardTween);
  w.card->isVisible = false;
  w.card->xScale = w.card->yScale = kCardStartScale;
}

// Shrinks the card and hides it when the tween completes. The running tween is cancelled first, so
// a card still growing turns back from its present size.
void StoryPage::shrinkCard(WaterTap& w, double ms) {
  cancel(w.cardTween);
  w.cardTween = tmTween(w.card, TweenTo(ms).xScale(kCardStartScale).yScale(kCardStartScale)
                                    .onComplete([this, &w](platform::DisplayObject&) { closeCard(w); }));
}

bool StoryPage::runWaterTap(WaterTap& w) {
  cancelWaterSteps(w);
  // The stream's visibility decides between on and off. A run goes: stream moving at 200 ms, card
  // popping up and tap closing at 1500, stream hidden at 2000, card shrinking from 5100. The
  // timers refer to w, so it must outlive them.
  if (!w.stream->isVisible) {
    stopAndPlay(w.tapOn);
    w.stream->isVisible = true;
    w.stream->setSequence("normal");
    pageTimer(200, [&w] {
      w.stream->setSequence("anim");
      w.stream->play();
    });
    w.waterTimer = pageTimer(1500, [this, &w] {
      w.waterTimer.reset();
      stopAndPlay(w.pop);
      cancel(w.cardTween);
      // The card may still be open from an earlier run, so it is put back to its starting scale
      // before it grows.
      w.card->isVisible = true;
      w.card->xScale = w.card->yScale = kCardStartScale;
      w.cardTween = tmTween(w.card, TweenTo(w.growMs).xScale(1).yScale(1));
      stopSound(w.tapOn);
      stopAndPlay(w.tapOff);
      pageTimer(500, [&w] { w.stream->isVisible = false; });
      w.stream->pause();
      w.stream->setSequence("normal");
    });
    w.waterTimer1 = pageTimer(5000, [this, &w] {
      w.waterTimer1.reset();
      pageTimer(100, [this, &w] { shrinkCard(w, w.shrinkMs); });
    });
  } else {
    stopSound(w.tapOn);
    stopAndPlay(w.tapOff);
    if (w.card->isVisible) closeCard(w);
    w.stream->pause();
    w.stream->setSequence("normal");
    // The stream stays visible for offHideMs, so another tap in that time comes through this
    // branch again and starts the wait anew.
    w.waterTimer3 = pageTimer(w.offHideMs, [&w] {
      w.waterTimer3.reset();
      w.stream->isVisible = false;
    });
  }
  return true;
}

bool StoryPage::rockChair(RockingChair& r, const platform::ObjectPtr& chair) {
  // The sounds stop even when the chair is already rocking: a tap during a rock silences it, but
  // does not restart the motion.
  stopSound(r.backSound);
  stopSound(r.frontSound);
  if (r.rocking) return true;
  r.rocking = true;
  // Drop the steps of earlier rocks that have run.
  std::erase_if(r.steps, [](const platform::TimerPtr& t) { return !t || !t->live(); });
  playSound(r.backSound);
  tmTween(chair, TweenTo(800).rotation(5));
  struct Step {
    double at;
    const std::string* sound;
    std::optional<double> rotation;
    double time;
  };
  // Each swing lasts until the next begins, and the last brings the chair upright at 4300 ms. The
  // entry at 2000 has no sound and no rotation: it clears the rocking flag, so new taps are taken
  // from then on.
  const Step steps[] = {{800, &r.frontSound, -5, 800}, {1600, &r.backSound, 5, 800},
                        {2000, nullptr, std::nullopt, 0},  {2400, &r.frontSound, -5, 800},
                        {3200, &r.backSound, 5, 800},    {4000, &r.frontSound, 0, 300}};
  for (const Step& st : steps) {
    // The table is local and gone when the timers fire, so each step takes copies of its sound and
    // angles. The chair record r is held by reference and must outlive the steps.
    std::string next = st.sound ? *st.sound : "";
    r.steps.push_back(pageTimer(st.at, [this, &r, chair, next, rotation = st.rotation, time = st.time] {
      stopSound(r.backSound);
      stopSound(r.frontSound);
      if (!next.empty()) playSound(next);
      if (rotation)
        tmTween(chair, TweenTo(time).rotation(*rotation));
      else
        r.rocking = false;
    }));
  }
  return true;
}

bool StoryPage::rollBlind(const std::shared_ptr<platform::Sprite>& blind, const std::string& downSound,
                          const std::string& upSound) {
  if (!blind) return true;
  // The sequence name is the blind's state. "first" rolls it down; "anim" rolls it up through
  // "fifth" to "first" in 550 ms. While it rolls up neither name matches before the end, so taps
  // then change nothing.
  if (blind->sequence() == "first") {
    restartSound(downSound);
    blind->setSequence("anim");
    blind->play();
  } else if (blind->sequence() == "anim") {
    restartSound(upSound);
    blind->setSequence("fifth");
    // The pending steps hold the sprite weakly, so they do not keep it alive after its page has
    // let it go.
    std::weak_ptr<platform::Sprite> weak = blind;
    const std::pair<double, const char*> steps[] = {{100, "fourth"}, {250, "third"}, {400, "second"}, {550, "first"}};
    for (const auto& [at, name] : steps) {
      pageTimer(at, [weak, step = std::string(name)] {
        if (auto b = weak.lock()) b->setSequence(step);
      });
    }
  }
  return true;
}

void StoryPage::stopChair(RockingChair& r) {
  for (auto& t : r.steps) cancel(t);
  r.steps.clear();
}

}  // namespace dawnling
