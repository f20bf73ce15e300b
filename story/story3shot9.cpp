// Page 9, "story3shot9": its record, the street with the bus, Mila at home with the dog and the cat, the
// clouds, the run to the bus and its shake, the activities and the word hooks.
#include "story/story3shot9.hpp"

#include "core/app.hpp"
#include "core/transitionManager.hpp"

namespace dawnling {

namespace {
constexpr double kRunnerX = 450, kRunnerY = 400;  // raw: the scene reset's place, not the design place of entry

struct Drift {
  double targetX;  // raw
  double ms;
};
constexpr Drift kDrifts[4] = {{-70, 16000}, {-70, 10000}, {1000, 5000}, {1400, 5000}};
}  // namespace

PageRecord Story3shot9::pageRecord() {
  PageRecord r = PageRecord::laterPage(9);
  r.firstLineY = 70;
  r.fontSize = 35;
  r.sounds = {kBusHorn, kCat, kCloud, kDogBark, kPipWait, kPipWhereIsMila, kMilaBye};
  r.introX = -50;
  r.introY = -150;
  r.introUnits = PageRecord::Units::Raw;
  r.introScale = 1.6;
  r.zoomOutDelay = 6000;
  r.endDelay = 400;
  r.autoSwipeDelay = 3000;
  return r;
}

Story3shot9::Story3shot9(App& app) : StoryPage(app, pageRecord()) {}

double Story3shot9::cloudReturnX(size_t i) const {
  const double back[4] = {X(500), X(610), 1200, 1050};
  return back[i];
}

void Story3shot9::buildScenery() {
  auto& display = a().display();
  shaking_ = false;
  milaState_ = 0;

  background = picture("shot_09_bg.png", display.contentWidth() / 2.0, display.contentHeight() / 2.0);
  background->name = "background";
  clouds[0] = picture("shot_09_clowd1.png", X(500), Y(130));
  clouds[1] = picture("shot_09_clowd1.png", X(610), Y(60));
  clouds[1]->xScale = clouds[1]->yScale = 0.7;
  clouds[2] = picture("shot_09_clowd2.png", X(970), Y(60));
  clouds[2]->xScale = clouds[2]->yScale = 0.6;
  clouds[3] = picture("shot_09_clowd2.png", X(830), Y(170));
  for (size_t i = 0; i < clouds.size(); ++i) clouds[i]->name = "cloud" + std::to_string(i + 1);

  bus = picture("shot_09_bus.png", X(125), Y(350));
  bus->name = "bus";
  pipInBus = picture("pip_in_bus.png", X(100), Y(320));
  pipInBus->alpha = 0;
  const auto seq = [](const char* name, int start, int count, double ms, int plays) {
    return platform::sequence(name, start, count, ms, plays);
  };
  const auto waving = [&](double ms, int plays) {
    return std::vector<platform::SequenceData>{seq("normal", 1, 1, 50, 1), seq("anim", 1, 2, ms, plays)};
  };
  pipHand = sprite("shot_09_pipHandSprite.png", 2, 1, 2, waving(500, 3), X(132), Y(293));
  pipHand->alpha = 0;
  busGlass = picture("shot_09_busGlass.png", X(90), Y(260));
  busGlass->alpha = 0;
  pipRect = tapRect(pipInBus->x, pipInBus->y, 80, 120);
  pipRect->name = "pipRect";

  catHead = sprite("shot_09_cat_head_sprite.png", 2, 1, 2, waving(500, 3), X(956), Y(655));
  catHead->name = "catHead";
  milaCatHand = sprite("shot_09_mial_hand_cudling_cat_sprite.png", 2, 1, 2, waving(500, 3), X(935), Y(615));
  milaCatHand->isVisible = false;
  milaHead = sprite("shot_09_mial_head_sprite.png", 2, 1, 2, waving(500, 3), X(885), Y(510));
  milaHead->xScale = -1;
  milaHead->name = "milaHead";
  milaRect = tapRect(milaHead->x - 20, milaHead->y + 75, 115, 270);
  milaRect->name = "milaRect";
  runner = sprite("shot_09_pip_run_sprite.png", 3, 3, 7, {seq("normal", 1, 1, 50, 1), seq("anim", 1, 7, 1200, 1)},
                  X(450), Y(400));
  runner->name = "runner";
  catRect = tapRect(catHead->x - 15, catHead->y + 35, 100, 175);
  catRect->name = "catRect";
  dogBody = picture("shot_09_doggy_body.png", X(800), Y(680));
  dogHead = sprite("shot_09_doggy_head_sprite.png", 2, 1, 2, waving(300, 2), X(805), Y(590));
  dogHead->name = "dogHead";
  milaDogHand = sprite("shot_09_mial_hand_cudling_doggy_sprite.png", 2, 1, 2, waving(500, 2), X(848), Y(630));
  dogHeadRect = tapRect(dogHead->x, dogHead->y - 10, 100, 90);
  dogHeadRect->name = "dogHeadRect";
  dogBodyRect = tapRect(dogBody->x - 20, dogBody->y, 80, 160);
  dogBodyRect->name = "dogBodyRect";
  busLight = picture("shot_09_bus_light.png", X(168), Y(435));
  busLight->isVisible = false;
  busLight->name = "busLight";

  // Above the scenery and outside its layers: it only carries the bus's tips hand, and taps pass through it.
  busTipsRect = display.newRect(120, 400, 100, 100);
  busTipsRect->alpha = 0.01;
  busTipsRect->name = "busTipsRect";

  addActivities();
}

void Story3shot9::addActivities() {
  const auto act = [this](bool (Story3shot9::*fn)()) { return [this, fn](platform::Event&) { return (this->*fn)(); }; };
  addActivity("pip", act(&Story3shot9::pipCalls), {pipRect});
  addActivity("dog", act(&Story3shot9::dog), {dogHeadRect, dogBodyRect});
  addActivity("cat", act(&Story3shot9::cat), {catRect});
  addActivity("mila", act(&Story3shot9::milaToggles), {milaRect});
  addActivity("bus", act(&Story3shot9::busTap), {bus});
  for (size_t i = 0; i < clouds.size(); ++i)
    addActivity("cloud" + std::to_string(i + 1), [this, i](platform::Event&) { return cloudDrift(i); }, {clouds[i]});
}

std::vector<platform::ObjectPtr> Story3shot9::tipTargets() {
  return {pipRect, dogHeadRect, catRect, milaRect, busTipsRect, clouds[3], clouds[1]};
}

void Story3shot9::pipAboard(double alpha) {
  pipInBus->alpha = alpha;
  busGlass->alpha = alpha;
  pipHand->alpha = alpha;
}

void Story3shot9::resetScene() {
  busLight->isVisible = false;
  runner->setSequence("normal");
  runner->x = kRunnerX;
  runner->y = kRunnerY;
  runner->isVisible = true;
  milaDogHand->isVisible = true;
  milaCatHand->isVisible = false;
  milaHead->xScale = 1;
  pipAboard(0);
}

void Story3shot9::readMyselfSetup() {
  pipAboard(1);
  runner->isVisible = false;
}

void Story3shot9::wordHook(int k) {
  switch (k) {
    case 1:
      runToTheBus();
      break;
    case 17:
    case 23:
      milaToggles();
      dog();
      break;
    case 21:
    case 25:
      milaToggles();
      cat();
      break;
    default:
      break;
  }
}

// --- Activities ---

void Story3shot9::runToTheBus() {
  if (!isplaying) restartSound(kPipWait);
  atSequenceEnd(runner, [this] {
    runner->isVisible = false;
    busLeaves();
  });
  setAndPlay(runner, "anim");
}

void Story3shot9::busLeaves() {
  if (shaking_) return;
  shaking_ = true;
  const double steps[6][2] = {{0, 1}, {200, -1}, {400, 1}, {600, -1}, {800, 1}, {1000, 0}};
  for (const auto& st : steps) tmTween(bus, TweenTo(200).delay(st[0]).rotation(st[1]));
  pageTimer(1210, [this] {
    shaking_ = false;
    pipAboard(1);
    setAndPlay(pipHand, "anim");
    busLight->isVisible = true;
  });
}

bool Story3shot9::busTap() {
  if (!shaking_) {
    if (!runner->isVisible) {
      if (!isplaying) restartSound(kBusHorn);
    } else {
      restartSound(kBusHorn);
      busLight->isVisible = true;
    }
  }
  setAndPlay(pipHand, "anim");
  return true;
}

bool Story3shot9::pipCalls() {
  restartSound(kPipWhereIsMila);
  return true;
}

bool Story3shot9::dog() {
  if (!isplaying) restartSound(kDogBark);
  atSequenceEnd(dogHead, [this] { setAndPlay(dogHead, "normal"); });
  setAndPlay(dogHead, "anim");
  return true;
}

bool Story3shot9::cat() {
  if (!isplaying) restartSound(kCat);
  atSequenceEnd(catHead, [this] { setAndPlay(catHead, "normal"); });
  setAndPlay(catHead, "anim");
  return true;
}

bool Story3shot9::milaToggles() {
  if (!isplaying) restartSound(kMilaBye);
  if (milaState_ == 0) {
    milaCatHand->isVisible = false;
    milaDogHand->isVisible = true;
    atSequenceEnd(milaHead, [this] {
      setAndPlay(milaHead, "normal");
      setAndPlay(dogHead, "normal");
      milaState_ = 1;
    });
    setAndPlay(milaDogHand, "anim");
    setAndPlay(milaHead, "anim");
    setAndPlay(dogHead, "anim");
  } else {
    milaCatHand->isVisible = true;
    milaDogHand->isVisible = false;
    atSequenceEnd(milaCatHand, [this] {
      setAndPlay(milaHead, "normal");
      setAndPlay(catHead, "normal");
      milaState_ = 0;
    });
    setAndPlay(milaCatHand, "anim");
    setAndPlay(milaHead, "anim");
    setAndPlay(catHead, "anim");
  }
  // Mila faces the cat while she cuddles it, the dog otherwise.
  milaHead->xScale = milaCatHand->isVisible ? 1 : -1;
  return true;
}

bool Story3shot9::cloudDrift(size_t i) {
  playSound(kCloud);
  auto cloud = clouds[i];
  const double back = cloudReturnX(i);
  std::weak_ptr<platform::Image> weak = cloud;
  tmTween(cloud, TweenTo(kDrifts[i].ms).x(kDrifts[i].targetX).onComplete([weak, back](platform::DisplayObject&) {
    if (auto c = weak.lock()) c->x = back;
  }));
  return true;
}

}  // namespace dawnling
