// The parental gate: showPG(action) shows, above every scene, a panel that asks for three randomly chosen
// numbers (spelled out in words) to be tapped in order on a row of nine number tiles. The action runs only once
// the gate is passed. A wrong tap starts over with new numbers; the third wrong attempt closes the gate, and
// so does its close button; a closed gate never runs the action. The back key is ignored while it is shown.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"

namespace dawnling {

class App;

class ParentGateController : public std::enable_shared_from_this<ParentGateController> {
 public:
  explicit ParentGateController(App& app) : app_(app) {}
  ~ParentGateController();

  void showPG(std::function<void()> action);
  // Takes the gate down (its tween and timers cancelled); the pending action is dropped.
  void disposeControlGroup();
  void bringBtnInFront();
  bool isShown() const { return controlGroup != nullptr; }

  // The numbers to tap, in order, and the words that ask for them ("seven, two, nine").
  const std::array<int, 3>& numbers() const { return numbers_; }
  std::string words() const;
  static const char* numberWord(int n);

  static constexpr int kAttempts = 3;

  platform::GroupPtr controlGroup;
  platform::TweenPtr lTranSition;  // the panel fading in
  platform::TimerPtr lTimer;       // hides the "try again" hint
  platform::TimerPtr lFunTimer;    // runs the action once the gate is passed

 private:
  App& app_;
  std::function<void()> action_;
  std::array<int, 3> numbers_{0, 0, 0};
  int progress_ = 0;
  int failures_ = 0;
  bool passed_ = false;
  std::shared_ptr<platform::Text> wordsText_, hintText_;

  void pickNumbers();
  void onTile(int n);
  void passed();
};

}  // namespace dawnling
