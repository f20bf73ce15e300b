// The one design of the two game mode pickers: three choices (easy on the left, medium in the centre, hard on
// the right) over the picker background, the control bar with Home alone, the select sound, and the road into
// the game: the first touch on a choice writes state::gameMode and 690 ms later the game is entered with "fade".
// Each picker says how its choices look and what a choice shows; everything else lives here.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/scene_module.hpp"
#include "platform/display.hpp"
#include "platform/timer.hpp"

namespace dawnling {

class GameModePicker : public SceneModule {
 public:
  // What tells one picker from the other beyond its choices.
  struct Design {
    std::string sceneName;                 // the picker's own scene name
    std::string analyticsEvent;            // logged with Level_name when a choice is taken
    std::array<std::string, 3> levelNames;  // Level_name of easy, medium and hard
    std::string gameScene;                 // where the choice leads
  };

  GameModePicker(App& app, Design design);
  ~GameModePicker() override;

  GroupPtr create(const SceneParams& params) override;
  // Commits chosenMode and starts the way into the game; only the choice handler calls it.
  void doFunctionality();
  // Cancels every timer of the registry (a pending way into the game with them) and unloads the select sound.
  void clean1() override;
  void clean() override;
  // Goes home without the picker's own tidy-up.
  void backKey() override;

  static constexpr const char* kBackground = "art/games/matchThemUp/gameModeBg.png";
  static constexpr const char* kSelectSound = "audio/games/basketball/game_GameSelect.ogg";
  // The three choices' points on the design canvas: easy, medium, hard.
  static constexpr std::array<platform::Point, 3> kChoicePoints{{{170, 400}, {512, 400}, {850, 400}}};

  int chosenMode = 1;
  int modeTaken = 0;
  // The three choices, easy first; each answers the first touch that reaches it.
  std::array<platform::ObjectPtr, 3> choices;
  // The background draws a button-like label under each choice ("Easy", "Medium", "Hard"); a child taps the
  // word as readily as the picture, so an invisible zone over each label takes the same choice.
  std::array<platform::ObjectPtr, 3> labelZones;
  static constexpr double kLabelY = 546, kLabelW = 190, kLabelH = 56;  // content units, as the background has them
  // True from the choice until the change to the game begins.
  bool leavingForGame() const { return pendingChange_ && pendingChange_->live(); }

 protected:
  // Builds the choices (and what goes with them) into the scene group, centred on the three points given in
  // content units, and fills `choices`.
  virtual void buildChoices(platform::Group& group, const std::array<platform::Point, 3>& at) = 0;
  // What the chosen one shows (mode 1 to 3).
  virtual void showChoice(int mode) = 0;
  // The picker's own step of doFunctionality, after the select sound has started.
  virtual void committed() {}
  // The picker's own part of clean1, after the shared part.
  virtual void tidyChoices() {}

  // A one-shot timer of the picker, listed with the registry `timers` and also kept here, so that none of
  // them outlives the module.
  platform::TimerPtr registerTimer(double ms, std::function<void()> fn);

  const Design design_;

 private:
  std::vector<platform::TimerPtr> own_;
  platform::TimerPtr unblock_, pendingChange_;
  bool onChoice(int index);
  void detachChoices();
  void cancelOwnTimers();
};

}  // namespace dawnling
