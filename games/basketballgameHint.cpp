// The first-play hint of the basketball game: a hand glides over the court while a dotted throw curve grows
// beside it, pass after pass, until the child first touches the court (or the help, replay or the back key
// stops it). It shows on the first entry only (state::varivozadhelpshow).
#include "core/app.hpp"
#include "core/database.hpp"
#include "core/stateFiles.hpp"
#include "games/basketballgame.hpp"
#include "platform/files.hpp"
#include "platform/geometry.hpp"
#include "platform/runtime.hpp"

namespace dawnling {

namespace {

constexpr int kFramesPerPass = 50;  // u grows by 0.02 a frame
constexpr double kPauseMs = 1200;
constexpr double kStartMs = 1000;

}  // namespace

void Basketballgame::setupHint() {
  inGameHelp = false;
  // The flag is saved as soon as the hand is made, so leaving before the hint moves still counts
  // as having shown it.
  if (state::varivozadhelpshow.flag(app.files())) return;
  hintHand = app.display().newImage(layout_.hand, {hintGroup.get(), layout_.handStart.x, layout_.handStart.y});
  hintHand->name = "basketHintHand";
  state::varivozadhelpshow.save(app.files(), 1);
  // randomInt includes both ends, so three passes give an index of 0 to 2.
  if (!layout_.handPasses.empty())
    hintPass_ = static_cast<size_t>(app.runtime.randomInt(0, static_cast<int>(layout_.handPasses.size()) - 1));
  hintFrame_ = 0;
  // The frame listener starts only after this wait, and inGameHelp stays false until then.
  hintStartTimer = after(kStartMs, [this] {
    hintStartTimer = nullptr;
    inGameHelp = true;
    hintLive_ = true;
    hintFrameListener_ = app.runtime.addFrameListener([this](double) { hintStep(); }, this);
  });
}

// Runs once a frame: it moves the hand, extends the dotted curve, and after the last frame waits
// for the next pass.
void Basketballgame::hintStep() {
  if (!hintLive_ || !hintHand) return;
  if (hintFrame_ < kFramesPerPass) {
    hintFrame_ += 1;
    // Runs from 0.02 on the first frame to exactly 1 on the 50th.
    const double u = static_cast<double>(hintFrame_) / kFramesPerPass;
    if (layout_.handCurve) {
      const auto& c = *layout_.handCurve;
      const auto p = platform::bezierQuadratic(c[0], c[1], c[2], u);
      hintHand->x = p.x;
      hintHand->y = p.y;
    } else {
      // A layout without handCurve must supply at least one hand pass, as this index relies on it.
      const auto& target = layout_.handPasses[hintPass_].target;
      platform::TweenParams glide;
      glide.delay = 2;
      glide.x = target.x;
      glide.y = target.y;
      app.runtime.tweens().to(hintHand, glide);
    }
    const auto& c = layout_.hintCurve;
    const auto p = platform::bezierQuadratic(c[0], c[1], c[2], u);
    // Squares fall on frames 3, 6 and so on up to 48, which makes 16 a pass.
    if (hintFrame_ % 3 == 0) {
      auto square = app.display().newRect(p.x, p.y, layout_.dotSize, layout_.dotSize, hintGroup.get());
      square->setFillColor(1, 1, 1);
      hintSquares_.push_back(square);
    }
    return;
  }
  // The listener keeps running during the pause; this check lets only one pause timer start.
  if (hintPauseTimer) return;
  hintPauseTimer = after(kPauseMs, [this] { nextHintPass(); });
}

void Basketballgame::nextHintPass() {
  // Cleared so that the end of the next pass can start a new pause.
  hintPauseTimer = nullptr;
  for (auto& s : hintSquares_) s->removeSelf();
  hintSquares_.clear();
  if (!hintHand) return;
  basketball::Point start = layout_.handStart;
  if (!layout_.handPasses.empty()) {
    hintPass_ = static_cast<size_t>(app.runtime.randomInt(0, static_cast<int>(layout_.handPasses.size()) - 1));
    start = layout_.handPasses[hintPass_].start;
  }
  // Glides still running would pull the hand away from its new start.
  app.runtime.tweens().cancelFor(hintHand.get());
  hintHand->x = start.x;
  hintHand->y = start.y;
  // Setting the frame back to 0 is what lets hintStep draw again.
  hintFrame_ = 0;
}

// Called on each court touch, so it must cope with a hint that has not started or is already gone.
// Every handle is cleared after use, which makes repeated calls do nothing more.
void Basketballgame::removeAnimatedHelp() {
  inGameHelp = false;
  hintLive_ = false;
  if (hintFrameListener_) app.runtime.removeFrameListener(hintFrameListener_);
  hintFrameListener_ = 0;
  cancel(hintPauseTimer);
  cancel(hintStartTimer);
  for (auto& s : hintSquares_) s->removeSelf();
  hintSquares_.clear();
  if (hintHand) {
    app.runtime.tweens().cancelFor(hintHand.get());
    hintHand->removeSelf();
    hintHand = nullptr;
  }
}

}  // namespace dawnling
