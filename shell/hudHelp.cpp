// The "Read Myself" help of the bar: the help button, the animated help card over the dimmed page (a hand
// taps, a hand holds, the meaning appears, the card closes itself at 9300 ms) with its close button, and the
// word hints of pages 1 and 2. Opening the card pauses the sound registry; every close resumes it.
#include "core/app.hpp"
#include "core/loader.hpp"
#include "core/ui.hpp"
#include "core/utility.hpp"
#include "platform/audio.hpp"
#include "platform/display.hpp"
#include "platform/easing.hpp"
#include "platform/runtime.hpp"
#include "shell/hud.hpp"

namespace dawnling {

namespace {
// The stages add up to the card's life: 5500 ms to the long tap, 800 ms for the hand to shrink,
// 1000 ms of waiting and 2000 ms until closing make 9300 ms. The 500 ms of growing run inside the
// last 2000 ms.
constexpr double kFirstShrinkMs = 1100;
constexpr double kLongTapAtMs = 5500;
constexpr double kLongTapShrinkMs = 800;
constexpr double kMeaningAfterMs = 1000;
constexpr double kMeaningGrowMs = 500;
constexpr double kCloseAfterMs = 2000;
constexpr double kHintPulseMs = 1400;
}  // namespace

// Both callbacks are copied into the button's press closure, so they live as long as the button
// does. The closure holds the Hud weakly, so the button doesn't keep it alive and a late press
// does nothing.
void Hud::showHelp(Callback onOpen, Callback onClose) {
  ++slotCount;
  const double waitX = -1200 * app_.lRatioX();
  std::weak_ptr<Hud> self = weak_from_this();
  helpBtn = makeOption("hudHelpBtn", "art/UI/hud_help_hover.png", "art/UI/hud_help.png", slotCount, waitX,
                       [self, onOpen, onClose](platform::Event&) {
                         auto hud = self.lock();
                         // helpCard_ doubles as the "open" flag. A press while the card is up is
                         // ignored, so onOpen doesn't run twice and a second card isn't stacked on
                         // the first.
                         if (!hud || hud->helpCard_) return;
                         // Set again on each opening, because closeHelpCard clears it.
                         hud->helpOnClose_ = onClose;
                         if (onOpen) onOpen();
                         hud->openHelpCard();
                       });
  if (helpBtn) helpBtn->toFront();
}

void Hud::openHelpCard() {
  auto& d = app_.display();
  auto& tweens = app_.runtime.tweens();
  auto& timers = app_.runtime.timers();
  const double W = d.contentWidth(), H = d.contentHeight();
  const double lx = app_.lRatioX();
  const double ly = app_.lRatioY();

  // Twice the content size around its centre: on a width of 1280 it reaches from -640 to 1920,
  // which also covers screen areas beyond the content.
  auto dim = d.newRect(W / 2, H / 2, 2 * W, 2 * H);
  dim->setFillColor(platform::rgb(0, 0, 0));
  dim->alpha = 0.5;
  dim->name = "hudHelpDim";
  // Returning true marks the event as handled, so presses beside the card don't go on to the page
  // underneath.
  dimTouch_ = dim->addEventListener("touch", [](platform::Event&) { return true; });
  dimTap_ = dim->addEventListener("tap", [](platform::Event&) { return true; });
  helpDim_ = dim;

  auto card = d.newImage("art/UI/readBg.png");
  card->x = 512 * lx;
  card->y = 335 * ly;
  card->name = "hudHelpCard";
  helpCard_ = card;
  const double L = card->x - card->width() / 2, R = card->x + card->width() / 2, T = card->y - card->height() / 2;

  auto hand = d.newImage("art/UI/hand.png");
  hand->x = L + 250;
  hand->y = T + 60;
  hand->xScale = hand->yScale = 1.5;
  hand->name = "hudHelpHand";
  lHelpHand = hand;

  // The registry is paused before the jump sound, which starts when the first shrink ends at 1100
  // ms and goes straight to the audio layer.
  if (app_.loader) app_.loader->pauseAllAudio();

  std::weak_ptr<Hud> self = weak_from_this();
  platform::TweenParams shrink;
  shrink.time = kFirstShrinkMs;
  shrink.xScale = shrink.yScale = 0.5;
  shrink.onComplete = [self](platform::DisplayObject& o) {
    auto hud = self.lock();
    if (!hud || !hud->helpCard_) return;
    // The hand stays this faint until helpStageLongTap restores its alpha to 1.
    o.alpha = 0.1;
    if (!hud->jumpSound) return;
    // The token ties the completion callback to this one playback. If it takes token 1 and closing
    // the card raises the counter to 2, a late callback with 1 no longer matches and leaves the
    // channel of a newer sound alone.
    const uint64_t token = ++hud->jumpToken_;
    platform::PlayOptions po;
    po.onComplete = [self, token](int, bool) {
      // The channel is this card's only until its jump sound ends.
      if (auto h = self.lock(); h && h->jumpToken_ == token) h->jumpChannel = 0;
    };
    hud->jumpChannel = hud->app_.audio->play(hud->jumpSound, po);
    if (hud->jumpChannel) hud->app_.audio->setVolume(hud->jumpChannel, 1);
  };
  helpFirstShrink_ = tweens.to(hand, shrink);
  helpLatestTween_ = helpFirstShrink_;
  // Counted from the opening, not from the end of the shrink, so the faint hand rests for about
  // 4400 ms in between.
  helpTimer_ = timers.performWithDelay(kLongTapAtMs, [self] {
    if (auto hud = self.lock()) hud->helpStageLongTap();
  });

  // The close button, above the card, 5 points in from its right and top edges.
  helpCloseBtn_ = makeButton("hudHelpClose", "art/UI/closeExit.png", "art/UI/closeExit1.png", 0, 0, [self](platform::Event&) {
    auto hud = self.lock();
    if (!hud) return;
    // A copy, because the callback may itself close the card, which clears helpOnClose_ while the
    // function is still running.
    Callback onClose = hud->helpOnClose_;
    if (onClose) onClose();
    // If onClose has already closed the card, this keeps the closing, and with it the resuming of
    // the sound, from running twice.
    if (hud->helpCard_) hud->closeHelpCard();
  });
  // The button is made at 0, 0 and moved afterwards, since its place depends on the size of its
  // loaded picture.
  if (helpCloseBtn_) {
    const double bw = helpCloseBtn_->defaultImage->width(), bh = helpCloseBtn_->defaultImage->height();
    helpCloseBtn_->x = R - bw / 2 - 5;
    helpCloseBtn_->y = T + bh / 2 + 5;
  }
}

// Second stage, started by the 5500 ms timer: it brings the same hand back at full size and alpha
// on the right of the card, adds the long-tap picture and shrinks the hand again.
void Hud::helpStageLongTap() {
  // The timer has just fired, so its handle is dropped and closeHelpCard won't cancel a spent
  // timer.
  helpTimer_ = nullptr;
  if (!helpCard_ || !lHelpHand) return;
  auto& d = app_.display();
  const double R = helpCard_->x + helpCard_->width() / 2, T = helpCard_->y - helpCard_->height() / 2;
  lHelpHand->x = R - 190;
  lHelpHand->y = T + 85;
  lHelpHand->xScale = lHelpHand->yScale = 1.5;
  lHelpHand->alpha = 1;
  auto longTap = d.newImage("art/UI/longTap.png");
  longTap->x = R - 190;
  longTap->y = T + 165;
  longTap->name = "hudHelpLongTap";
  helpLongTap_ = longTap;
  // The hand stays above the long-tap picture it points at.
  lHelpHand->toFront();
  // The picture and the hand were just put on top, so the button is raised again to stay
  // reachable.
  if (helpCloseBtn_) helpCloseBtn_->toFront();

  std::weak_ptr<Hud> self = weak_from_this();
  platform::TweenParams shrink;
  shrink.time = kLongTapShrinkMs;
  shrink.xScale = shrink.yScale = 0.5;
  shrink.onComplete = [self](platform::DisplayObject&) {
    auto hud = self.lock();
    if (!hud || !hud->helpCard_) return;
    // The next stage is only scheduled once the shrink completes. At any moment the chain hangs on
    // one tween or one timer whose handle is kept, so closeHelpCard can break it at any stage.
    hud->helpTimer_ = hud->app_.runtime.timers().performWithDelay(kMeaningAfterMs, [self] {
      if (auto h = self.lock()) h->helpStageMeaning();
    });
  };
  helpLatestTween_ = app_.runtime.tweens().to(lHelpHand, shrink);
}

// Last stage: the meaning picture takes the place of the hand and the long-tap picture, and the
// timer that closes the card is started.
void Hud::helpStageMeaning() {
  helpTimer_ = nullptr;
  if (!helpCard_) return;
  if (helpLongTap_) helpLongTap_->removeSelf();
  helpLongTap_ = nullptr;
  if (lHelpHand) lHelpHand->removeSelf();
  lHelpHand = nullptr;
  auto meaning = app_.display().newImage("art/UI/meaning.png");
  meaning->x = helpCard_->x;
  meaning->y = helpCard_->y + 100;
  meaning->xScale = meaning->yScale = 0.01;
  meaning->name = "hudHelpMeaning";
  helpMeaning_ = meaning;
  if (helpCloseBtn_) helpCloseBtn_->toFront();
  platform::TweenParams grow;
  grow.time = kMeaningGrowMs;
  grow.xScale = grow.yScale = 1;
  helpLatestTween_ = app_.runtime.tweens().to(meaning, grow);

  std::weak_ptr<Hud> self = weak_from_this();
  // Starts together with the growth, so the meaning stands at full size for about 1500 ms before
  // the card closes.
  helpTimer_ = app_.runtime.timers().performWithDelay(kCloseAfterMs, [self] {
    auto hud = self.lock();
    if (!hud) return;
    hud->helpTimer_ = nullptr;
    Callback onClose = hud->helpOnClose_;
    if (onClose) onClose();
    hud->closeHelpCard();
  });
}

// Tears the card down from any stage; parts that don't exist yet are skipped. Sound, tweens and
// timer are stopped before the objects go, so no pending step works on a removed object. It
// doesn't call helpOnClose_ itself: the close button and the closing timer do that first.
void Hud::closeHelpCard() {
  if (jumpChannel) app_.audio->stop(jumpChannel);
  jumpChannel = 0;
  // Makes a completion callback still on its way for the stopped sound out of date.
  ++jumpToken_;
  auto& tweens = app_.runtime.tweens();
  for (auto* t : {&helpFirstShrink_, &helpLatestTween_}) {
    if (*t) tweens.cancel(*t);
    *t = nullptr;
  }
  if (helpTimer_) app_.runtime.timers().cancel(helpTimer_);
  helpTimer_ = nullptr;
  if (helpCard_) helpCard_->removeSelf();
  if (helpDim_) {
    helpDim_->removeEventListener("touch", dimTouch_);
    helpDim_->removeEventListener("tap", dimTap_);
    helpDim_->removeSelf();
  }
  for (auto* o : {&lHelpHand, &helpLongTap_, &helpMeaning_})
    if (*o) (*o)->removeSelf();
  if (helpCloseBtn_) helpCloseBtn_->removeSelf();
  // An empty helpCard_ lets the help button open the card again and makes leftover stage callbacks
  // return early.
  helpCard_ = helpDim_ = lHelpHand = helpLongTap_ = helpMeaning_ = nullptr;
  helpCloseBtn_ = nullptr;
  helpOnClose_ = nullptr;
  if (app_.loader) app_.loader->resumeAllAudio();
}

// Closes the card without running the onClose callback.
void Hud::closehelp() { closeHelpCard(); }

// --- Word hints ---

void Hud::pulseHint(const platform::ObjectPtr& hand, double from, platform::TweenPtr Hud::*slot) {
  // Endless pulse: each finished tween calls pulseHint again, which sets the hand back to the
  // starting scale and shrinks it to 0.8, for instance from 1.2 in 1400 ms. The slot names the Hud
  // field that holds the running tween, so dropHint can cancel it.
  std::weak_ptr<Hud> self = weak_from_this();
  std::weak_ptr<platform::DisplayObject> weakHand = hand;
  hand->xScale = hand->yScale = from;
  platform::TweenParams p;
  p.time = kHintPulseMs;
  p.xScale = p.yScale = 0.8;
  p.easing = platform::easing::inOutSine;
  p.onComplete = [self, weakHand, from, slot](platform::DisplayObject&) {
    auto hud = self.lock();
    auto h = weakHand.lock();
    if (!hud || !h) return;
    // Only the hint that is still current keeps pulsing.
    if (h != hud->wordHand_ && h != hud->longTapHand_) return;
    hud->pulseHint(h, from, slot);
  };
  this->*slot = app_.runtime.tweens().to(hand, p);
}

namespace {
// The hint goes into the word's own group, at the word's position values, so that it stays under the word.
platform::Group* hintParent(const std::shared_ptr<platform::Text>& word) {
  return word ? word->parentRaw() : nullptr;
}
}  // namespace

void Hud::showHelpOfWord(const std::shared_ptr<platform::Text>& word, Callback cb) {
  if (!word) return;
  // A second hint replaces the first on screen, not only in memory.
  dropHint(wordHandTween_, {&wordHand_});
  auto hand = app_.display().newImage("art/UI/hand.png", {.parent = hintParent(word)});
  hand->x = word->x;
  hand->y = word->y + 35;
  hand->name = "hudWordHand";
  wordHand_ = hand;
  std::weak_ptr<Hud> self = weak_from_this();
  std::weak_ptr<platform::Text> weakWord = word;
  hand->addEventListener("tap", [self, weakWord, cb](platform::Event&) {
    auto hud = self.lock();
    if (!hud) return true;
    // The hint is taken down before the word is played. The word is held weakly, so
    // playWordForHelp gets a null pointer if it has gone by then.
    hud->removeHelpForWord();
    if (hud->app_.utility) hud->app_.utility->playWordForHelp(weakWord.lock(), cb);
    return true;
  });
  pulseHint(hand, 1.2, &Hud::wordHandTween_);
}

// The parts are pointers to the Hud's own fields, so they are emptied as well as removed from the
// screen, and a second call does nothing. The pulse is cancelled first so that it can't start
// another round on a removed hand.
void Hud::dropHint(platform::TweenPtr& pulse, std::initializer_list<platform::ObjectPtr*> parts) {
  if (pulse) app_.runtime.tweens().cancel(pulse);
  pulse = nullptr;
  for (platform::ObjectPtr* part : parts) {
    if (*part) (*part)->removeSelf();
    *part = nullptr;
  }
}

void Hud::removeHelpForWord() {
  dropHint(wordHandTween_, {&wordHand_});
  if (app_.utility) app_.utility->showHelpForReadMySelf = false;
}

void Hud::showHelpOfWordForLongTap(const std::shared_ptr<platform::Text>& word) {
  if (!word) return;
  if (longTapHand_ || longTapPicture_) removeHelpForWordS2();
  // Must follow the removal of an old hint, because removeHelpForWordS2 sets this flag to false.
  if (app_.utility) app_.utility->showHelpForReadMySelf = true;
  auto& d = app_.display();
  auto hand = d.newImage("art/UI/hand.png", {.parent = hintParent(word)});
  hand->x = word->x;
  hand->y = word->y + 30;
  hand->name = "hudLongTapHand";
  longTapHand_ = hand;
  auto picture = d.newImage("art/UI/longTap.png", {.parent = hintParent(word)});
  picture->x = word->x + 15;
  picture->y = word->y + picture->height() + 68;
  picture->xScale = picture->yScale = 1.4;
  picture->name = "hudLongTapPicture";
  std::weak_ptr<Hud> self = weak_from_this();
  picture->addEventListener("tap", [self](platform::Event&) {
    auto hud = self.lock();
    return hud ? hud->ReturnFunction() : true;
  });
  longTapPicture_ = picture;
  pulseHint(hand, 1.1, &Hud::longTapHandTween_);
}

// The hand and the picture go together; only the hand has a pulse to cancel.
void Hud::removeHelpForWordS2() {
  dropHint(longTapHandTween_, {&longTapHand_, &longTapPicture_});
  if (app_.utility) app_.utility->showHelpForReadMySelf = false;
}

}  // namespace dawnling
