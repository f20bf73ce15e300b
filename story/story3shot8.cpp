// Page 8, "story3shot8": its record, the kitchen with Pip, Mila, the shoes, the stool, the blind and the ball's
// room, the fruits and their ramps, the activities and the word hooks.
#include "story/story3shot8.hpp"

#include <algorithm>

#include "core/app.hpp"
#include "core/transitionManager.hpp"
#include "platform/audio.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

namespace {
// Design places of the shoes (red, black, blue, green, light green) and of the five fruits in the bowl.
constexpr platform::Point kShoeHomes[5] = {{286, 540}, {200, 530}, {120, 580}, {320, 600}, {120, 650}};
// Design units, within ten of each other, so the fruits lie in one heap at the bowl. fruitHome
// scales them, both for building and for the return from a flight.
constexpr platform::Point kFruitHomes[5] = {{510, 660}, {505, 660}, {500, 650}, {508, 655}, {501, 660}};
// Shared by buildScenery and resetScene, so the ball goes back to exactly where it was made.
constexpr double kBallX = 210, kBallY = 600;
}  // namespace

PageRecord Story3shot8::pageRecord() {
  PageRecord r = PageRecord::laterPage(8);
  r.firstLineY = 50;
  r.fontSize = 33;
  r.sounds = {kBall, kCrunch, kFruits, kGulp, kMilkPour, kShoeColor, kPipLeg, kStool, kWindowUp, kWindowDown};
  r.introX = -900;
  r.introY = -380;
  r.introUnits = PageRecord::Units::Design;
  r.introScale = 2;
  r.zoomOutDelay = 7000;
  r.endDelay = 400;
  r.autoSwipeDelay = 3000;
  r.hasBall = true;
  r.ballSound = kBall;
  r.ballImpulseY = -30;
  return r;
}

Story3shot8::Story3shot8(App& app) : StoryPage(app, pageRecord()) {
  // The fields are handed over by address, so they have to remain members that live as long as the
  // page.
  pageTimerFields({&fruitFunTimer, &legFunTimer1, &legFunTimer2, &legFunTimer3});
}

platform::Point Story3shot8::shoeHome(size_t i) const { return {X(kShoeHomes[i].x), Y(kShoeHomes[i].y)}; }
platform::Point Story3shot8::fruitHome(size_t i) const { return {X(kFruitHomes[i].x), Y(kFruitHomes[i].y)}; }

void Story3shot8::buildScenery() {
  auto& display = a().display();
  // Each of these is normally cleared by the end of an animation. One left set from an earlier
  // build would block its activity for good.
  eatingLock_ = glassLock_ = stoolInFlight_ = false;
  // The shoe number shoeShuffle compares its draw with; it counts from 1, while the array counts
  // from 0.
  shoeIndex_ = 1;
  fruitCount_ = 0;
  fruitBodies_ = {};

  background = picture("shot_08_bg.png", display.contentWidth() / 2.0, display.contentHeight() / 2.0);
  background->name = "background";
  stool = picture("art/shot1/shot_01_stool.png", X(300), Y(450));
  stool->name = "stool";
  stoolShadow = picture("art/shot1/shot_01_stool_shadow.png", X(300), Y(500));
  const char* shoeFiles[5] = {"shot_08_red_shoe.png", "shot_08_black_shoe.png", "shot_08_blue_shoe.png",
                              "shot_08_green_shoe.png", "shot_08_light_green_shoe.png"};
  for (size_t i = 0; i < shoes.size(); ++i) {
    const auto home = shoeHome(i);
    shoes[i] = picture(shoeFiles[i], home.x, home.y);
    shoes[i]->name = std::string("shoe") + std::to_string(i + 1);
  }
  fruitBowl = picture("shot_08_fruit_bowel.png", X(510), Y(670));
  fruitBowl->name = "fruitBowl";
  // Has to come after the bowl, because the ramps are placed by its position and size.
  makeFruitsAndRamps();

  const auto once = [](const char* name, int start, int count, double ms) {
    return platform::sequence(name, start, count, ms, 1);
  };
  // "normal" is the rest frame and "anim" a single pass, so it ends by itself and the
  // atSequenceEnd callbacks can put the figure back at rest.
  const auto twoFrames = [&](double animMs) {
    return std::vector<platform::SequenceData>{once("normal", 1, 1, 50), once("anim", 1, 2, animMs)};
  };
  pipHead = sprite("shot_08_pip_head_sprite.png", 2, 1, 2, twoFrames(500), X(198), Y(145));
  pipHead->name = "pipHead";
  // The three single frames are the steps legSearch sets by timer; "tap" runs through all three at
  // once for legSwing.
  pipLeg = sprite("shot_08_pip_left_leg_sprite.png", 3, 1, 3,
                  {once("left", 1, 1, 300), once("middle", 2, 1, 300), once("right", 3, 1, 300),
                   once("tap", 1, 3, 500)},
                  X(75), Y(555));
  pipLeg->name = "pipLeg";
  pipLeftHand = sprite("shot_08_pip_left_hand_sprite.png", 2, 1, 2, twoFrames(500), X(122), Y(215));
  pipLeftHand->yScale = 0.7;
  pipRightHand = sprite("shot_08_pip'_right_hand_sprite.png", 2, 1, 2, twoFrames(500), X(220), Y(375));
  headRect = tapRect(pipHead->x, pipHead->y, pipHead->width(), pipHead->height());
  headRect->name = "headRect";
  // Both of Pip's tap areas are derived from his head: this one lies a head's height lower and 60
  // to the left, so moving the head moves them together.
  legRect = tapRect(pipHead->x - 60, pipHead->y + pipHead->height(), pipHead->width(), pipHead->height());
  legRect->name = "legRect";

  milaHead = sprite("shot_08_mial_head_sprite.png", 2, 1, 2, twoFrames(500), X(820), Y(390));
  milaHead->name = "milaHead";
  milaLeftHand = sprite("shot_08_mial_left_hand_sprite.png", 2, 1, 2, twoFrames(500), X(720), Y(520));
  glass = sprite("shot_08_glass_sprite.png", 5, 1, 5, {once("normal", 1, 1, 50), once("anim", 1, 4, 2000)}, X(840),
                 Y(600));
  glass->name = "glass";
  glassRect = tapRect(glass->x + 120, glass->y + 50, 120, 180);
  glassRect->name = "glassRect";
  milaRightHand = sprite("shot_08_mial_rght_hand_sprite.png", 2, 1, 2, twoFrames(1200), X(900), Y(550));
  milaRect = tapRect(milaHead->x - 30, milaHead->y + 100, milaHead->width() - 100, milaHead->height() + 200);
  milaRect->rotation = 15;
  milaRect->name = "milaRect";

  std::vector<platform::SequenceData> blind{once("anim", 1, 5, 800)};
  const char* steps[5] = {"first", "second", "third", "fourth", "fifth"};
  // Step i shows frame i + 1, so "fifth" is frame 5, the one on which "anim" stops. windowTap
  // reads these names as the blind's state.
  for (int i = 0; i < 5; ++i) blind.push_back(once(steps[i], i + 1, 1, 150));
  window = sprite("art/shot1/shot_01_window_sprite.png", 5, 1, 5, std::move(blind), X(510), 20);
  window->name = "window";
  setAndPlay(window, "first");

  auto ballPicture = picture("art/shot1/shot_01_ball.png", X(kBallX), Y(kBallY));
  makeBall(ballPicture, 0.5);
  makeWalls();

  // Above the scenery and outside its layers: it only carries the window's tips hand, and taps pass through it.
  windowTipsRect = display.newRect(window->x, window->y + 30, 140, 100);
  windowTipsRect->alpha = 0.01;
  windowTipsRect->name = "windowTipsRect";

  addActivities();
}

void Story3shot8::makeFruitsAndRamps() {
  const auto& cf1 = a().CF1;
  for (size_t i = 0; i < fruits.size(); ++i) {
    const auto home = fruitHome(i);
    fruits[i] = picture("shot_08_fruit_pc.png", home.x, home.y);
    fruits[i]->name = "fruit" + std::to_string(i + 1);
    fruits[i]->isVisible = false;
    // Static bodies ignore gravity, which keeps the hidden fruits in the bowl until fruitsFly
    // makes them dynamic. The density sets their mass, so the impulse given there has to be tuned
    // along with it.
    fruitBodies_[i] = body(fruits[i], {.type = platform::BodyType::Static,
                                       .density = 100,
                                       .friction = 0.2,
                                       .bounce = 0,
                                       .filter = cf1});
  }
  const double bx = fruitBowl->x, by = fruitBowl->y, bw = fruitBowl->width(), bh = fruitBowl->height();
  // Neither the ramps nor the fruits have any bounce, so a landing fruit rolls or slides on
  // instead of springing back.
  const platform::BodyParams ramp{.type = platform::BodyType::Static, .friction = 1, .bounce = 0};
  // Everything is measured from the bowl. With a bowl of 200 by 100 at (500, 670), this ramp would
  // be at (850, 520) and the lower one at (800, 620).
  upperRamp = tapRect(bx + bw + 150, by - (bh + 50), bw, 10);
  upperRamp->rotation = 20;
  body(upperRamp, ramp);
  lowerRamp = tapRect(bx + bw + 100, by - bh / 2, bw, 10);
  body(lowerRamp, ramp);
  // Half a ramp's width further along than the lower ramp's own position and 40 higher, four times
  // its height of 10.
  rampStop = tapRect(lowerRamp->x + lowerRamp->width() / 2, lowerRamp->y - 4 * lowerRamp->height(), 20, 50);
  body(rampStop, ramp);
}

void Story3shot8::makeWalls() {
  wall(X(250), Y(10), 776, 3);
  wall(X(150), Y(600), 680, 3);
  wall(10, 380, 3, 690);
  wall(X(680), 0, 3, 300, 0.3, 0.6, 45);
  wall(X(560), Y(200), 3, 204, 0.3, 0.6, 45);
  wall(X(430), Y(420), 3, 500, 0.3, 0.6, 40);
}

void Story3shot8::addActivities() {
  // Turns a method without parameters into a tap handler and passes its result on: true ends the
  // tap, false lets it go on to what lies beneath. The page is held by plain pointer, so a handler
  // must not outlive it.
  const auto always = [](bool (Story3shot8::*fn)(), Story3shot8* self) {
    return [fn, self](platform::Event&) { return (self->*fn)(); };
  };
  addActivity("gulp", always(&Story3shot8::pipGulps, this), {headRect});
  addActivity("leg", always(&Story3shot8::legSwing, this), {legRect});
  addActivity("stool", always(&Story3shot8::stoolJump, this), {stool});
  addActivity("eat", always(&Story3shot8::milaEats, this), {milaRect});
  addActivity("milk", always(&Story3shot8::milk, this), {glassRect});
  addActivity("fruits", always(&Story3shot8::fruitsFly, this), {fruitBowl});
  addActivity(
      "ball",
      [this](platform::Event&) {
        ballTap();
        return true;
      },
      {ball});
  // The index is captured by value, since the loop is long over when a shoe is tapped. It names
  // the shoe itself, wherever the shuffling has moved it.
  for (size_t i = 0; i < shoes.size(); ++i)
    addActivity("shoe" + std::to_string(i + 1), [this, i](platform::Event&) { return shoeShuffle(i); }, {shoes[i]});
  addActivity("window", always(&Story3shot8::windowTap, this), {window});
}

std::vector<platform::ObjectPtr> Story3shot8::tipTargets() {
  // One shoe speaks for all five, and the blind is pointed at through windowTipsRect.
  return {headRect, legRect, stool, milaRect, glassRect, fruitBowl, ball, shoes[0], windowTipsRect};
}

void Story3shot8::resetScene() {
  // The end of a sequence that was cut short may never come, so the locks are opened here and the
  // next bite or pour can start.
  eatingLock_ = glassLock_ = false;
  resetBall(X(kBallX), Y(kBallY));
  window->setSequence("first");
  shoesHome();
}

void Story3shot8::initAgain() {
  if (pageLeft()) return;
  shoesHome();
}

void Story3shot8::shoesHome() {
  for (size_t i = 0; i < shoes.size(); ++i) {
    // A shoe that has not been made yet is passed over, so this can run before the scenery is
    // complete.
    if (!shoes[i]) continue;
    const auto home = shoeHome(i);
    shoes[i]->x = home.x;
    shoes[i]->y = home.y;
  }
}

void Story3shot8::playRelease() {
  // After the narration this page's Play silences every sound before it gives the activities back.
  if (!pageLeft() && readToMe() && !isplaying && a().audio) a().audio->stopAll();
  StoryPage::playRelease();
}

void Story3shot8::wordHook(int k) {
  // Words may follow faster than an animation lasts. milaEats and milk drop a call that comes
  // while they are busy, whereas legSearch and fruitsFly start over.
  switch (k) {
    case 4:
    case 20:
    case 22:
    case 24:
      milaEats();
      break;
    case 5:
      milk();
      break;
    case 9:
      fruitsFly();
      break;
    case 13:
      pipGulps();
      break;
    case 19:
      legSearch();
      break;
    case 26:
    case 28:
      legSearch();
      pipGulps();
      break;
    case 29:
      // Word 29 waits half a second, so the leg's last step, 1200 ms into the search, comes 1700
      // ms after the word.
      pageTimer(500, [this] {
        legSearch();
        pipGulps();
      });
      break;
    default:
      break;
  }
}

// --- Activities ---

bool Story3shot8::pipGulps() {
  if (!isplaying) restartSound(kGulp);
  // Head and hands have runs of the same 500 ms, so the end of the head's run serves for all
  // three.
  atSequenceEnd(pipHead, [this] {
    setAndPlay(pipHead, "normal");
    setAndPlay(pipLeftHand, "normal");
    setAndPlay(pipRightHand, "normal");
  });
  setAndPlay(pipLeftHand, "anim");
  setAndPlay(pipRightHand, "anim");
  setAndPlay(pipHead, "anim");
  return true;
}

bool Story3shot8::legSwing() {
  if (!isplaying) restartSound(kPipLeg);
  setAndPlay(pipLeg, "tap");
  atSequenceEnd(pipLeg, [this] { pipLeg->setSequence("left"); });
  // The tap goes on to whatever lies beneath the leg area.
  return false;
}

void Story3shot8::legSearch() {
  // Steps left over from an earlier search would mix with the new ones: a call 600 ms after the
  // last would meet the old "right" only 200 ms later.
  for (auto* t : {&legFunTimer1, &legFunTimer2, &legFunTimer3}) cancel(*t);
  pipLeg->setSequence("left");
  // All three delays count from the call, not from each other: left at once, middle at 400 ms,
  // right at 800, left again at 1200.
  legFunTimer1 = pageTimer(400, [this] { pipLeg->setSequence("middle"); });
  legFunTimer2 = pageTimer(800, [this] { pipLeg->setSequence("right"); });
  legFunTimer3 = pageTimer(1200, [this] { pipLeg->setSequence("left"); });
}

bool Story3shot8::milaEats() {
  // A tap during a bite is still taken, but neither the crunch nor the movement starts over.
  if (eatingLock_) return true;
  eatingLock_ = true;
  if (!isplaying) restartSound(kCrunch);
  atSequenceEnd(milaHead, [this] {
    setAndPlay(milaHead, "normal");
    setAndPlay(milaLeftHand, "normal");
    eatingLock_ = false;
  });
  setAndPlay(milaHead, "anim");
  setAndPlay(milaLeftHand, "anim");
  return true;
}

bool Story3shot8::milk() {
  if (glassLock_) return true;
  glassLock_ = true;
  atSequenceEnd(glass, [this] {
    // The emptied glass stays in view for another second before it and the hand return to rest.
    // The lock holds until then, so no second pour can be cut off by this timer.
    pageTimer(1000, [this] {
      milaRightHand->setSequence("normal");
      glass->setSequence("normal");
      glassLock_ = false;
    });
  });
  setAndPlay(milaRightHand, "anim");
  setAndPlay(glass, "anim");
  pageTimer(900, [this] {
    // The narration is checked when the sound is due, not at the tap, so a pour begun just before
    // the narration stays quiet.
    if (!isplaying) restartSound(kMilkPour);
  });
  return true;
}

bool Story3shot8::stoolJump() {
  restartSound(kStool);
  // The rise is measured from the stool's present height, so a second jump begun in mid-air would
  // carry it higher still.
  if (stoolInFlight_) return true;
  stoolInFlight_ = true;
  stool->rotation = 0;
  // The angles are absolute: the rise turns the stool to 440 degrees and the fall goes on to 800,
  // one more full turn.
  tmTween(stool, TweenTo(700).y(stool->y - 250).rotation(440).onComplete([this](platform::DisplayObject&) {
    tmTween(stool, TweenTo(500).y(380).rotation(800).onComplete([this](platform::DisplayObject&) {
      // 800 degrees is 80 past two full turns, so the angle is set to 0 to stand the stool
      // upright.
      stool->rotation = 0;
      stoolInFlight_ = false;
    }));
  }));
  return true;
}

bool Story3shot8::shoeShuffle(size_t tapped) {
  restartSound(kShoeColor);
  int k = a().runtime.randomInt(1, 5);
  // Either way k ends up different from the number held before. With 1 held, a draw of 3 is used
  // and remembered; a draw of 1 is repeated until it gives, say, 4, and 1 stays held.
  if (k == shoeIndex_) {
    while (k == shoeIndex_) k = a().runtime.randomInt(1, 5);
  } else {
    shoeIndex_ = k;
  }
  auto& other = shoes[static_cast<size_t>(k - 1)];
  auto& mine = shoes[tapped];
  // The two shoes trade places, so each of the five places keeps exactly one shoe. When the draw
  // names the tapped shoe itself, only the sound is heard.
  if (other != mine) {
    std::swap(other->x, mine->x);
    std::swap(other->y, mine->y);
  }
  return true;
}

void Story3shot8::fruitsHome(int count) {
  for (int i = 0; i < count && i < static_cast<int>(fruits.size()); ++i) {
    const size_t n = static_cast<size_t>(i);
    auto& b = fruitBodies_[n];
    // A fruit without a usable body is still hidden and put back in its place.
    if (b && b->valid()) {
      // Made static before it is moved, so gravity and the rest of its flight no longer act on it.
      b->setType(platform::BodyType::Static);
      b->setLinearVelocity(0, 0);
      b->setAngularVelocity(0);
    }
    fruits[n]->isVisible = false;
    fruits[n]->rotation = 0;
    const auto home = fruitHome(n);
    fruits[n]->x = home.x;
    fruits[n]->y = home.y;
  }
}

bool Story3shot8::fruitsFly() {
  // All five go home, not just the next few: if five were flying and two are drawn now, the new
  // timer would bring back only those two.
  fruitsHome(static_cast<int>(fruits.size()));
  const int n = a().runtime.randomInt(2, 5);
  fruitCount_ = n;
  for (int i = 0; i < n; ++i) {
    const size_t f = static_cast<size_t>(i);
    restartSound(kFruits);
    fruits[f]->isVisible = true;
    if (auto& b = fruitBodies_[f]; b && b->valid()) {
      b->setType(platform::BodyType::Dynamic);
      // To the right and, as y grows downwards, up. The impulse is the same for each fruit; only
      // their starting points differ slightly.
      b->applyLinearImpulse(280, -325);
    }
  }
  // The timer of an earlier flight would end this one too soon: with taps at 0 and 800 ms it would
  // hide the new fruits after only 300 ms.
  cancel(fruitFunTimer);
  fruitFunTimer = pageTimer(1100, [this, n] {
    fruitFunTimer.reset();
    fruitsHome(n);
  });
  // The tap goes on to whatever lies beneath the bowl.
  return false;
}

bool Story3shot8::windowTap() {
  // "first" means up and "anim" means rolled down or on its way. While the blind climbs, its name
  // is one of the steps between, so a tap does nothing until "first" is back after 550 ms.
  const std::string& now = window->sequence();
  if (now == "first") {
    restartSound(kWindowDown);
    setAndPlay(window, "anim");
  } else if (now == "anim") {
    restartSound(kWindowUp);
    setAndPlay(window, "fifth");
    const std::pair<double, const char*> back[] = {{100, "fourth"}, {250, "third"}, {400, "second"}, {550, "first"}};
    // After the first 100 ms the steps are 150 ms apart, the length given to each single frame.
    for (const auto& [ms, step] : back) pageTimer(ms, [this, step] { setAndPlay(window, step); });
  }
  return true;
}

}  // namespace dawnling
