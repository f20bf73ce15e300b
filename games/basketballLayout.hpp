// Everything in which the two basketball scenes differ in layout, files and numbers, as one record each:
// "basketballgame" lays out on the design canvas (scaled by the toolbox's factors), "varivozad" in raw units
// of its own folder. Positions are content units, centres unless said otherwise.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "games/basketballThrow.hpp"
#include "platform/physics.hpp"

namespace dawnling::basketball {

// One rectangle of the play field with its body.
struct EdgeBody {
  std::string name;  // its "myName"
  double width = 0, height = 0;
  Point centre{};
  double rotation = 0;
  platform::BodyType type = platform::BodyType::Static;
  double density = 1;
  std::optional<double> friction;  // none: the physics default
  double bounce = 0;
};

// A start and a target of the first-play hint's hand.
struct HandPass {
  Point start, target;
};

struct Layout {
  // Files.
  std::string art;       // the field's pictures: bg, ball, basket, net, help, result panel and buttons
  std::string buttons;   // pause_hover.png, play_hover.png, replay_hover.png and their pressed pictures
  std::string hand;      // the hint's hand
  std::string sounds;    // music, button, ball, round end and the goal counts
  std::string soundExt;  // ".ogg" or ".caf"
  std::string shareButton, shareButtonPressed;  // empty: the result panel has no share button

  // The play field at its round-start places.
  Point basketBack, basketFront, net, ballStart;
  double netXScale = 1;
  std::vector<EdgeBody> bodies;  // the four edges, then "basketBody1" .. "basketBody4"

  // Texts and buttons.
  Point timeText, goalText, pauseButton, replayButton;
  Point panelPicture, retryButton, nextButton, backButton, scoreText, bestText, shareAt, helpPicture;

  // The aim and the throw.
  ThrowFactors factors;
  ThrowArea area;
  double dotSize = 6;

  // The ball's return after a floor contact: hidden and moved, then shown and ready.
  double hideAfterMs = 100, showAfterMs = 100;
  double ballXLow = 0, ballXHighEasy = 0, ballXHigh = 0, ballYLow = 0, ballYHigh = 0;

  double collisionDelayMs = 100;
  int bestScoreDefault = 0;

  // The first-play hint: the dotted curve, the hand's first place and either its passes (one chosen at
  // random each time) or a curve of its own that it follows with the dots.
  std::array<Point, 3> hintCurve{};
  Point handStart{};
  std::vector<HandPass> handPasses;
  std::optional<std::array<Point, 3>> handCurve;

  double hoopStep = 40;  // raw units per hard-mode step
};

// The newer scene's layout on a content area of width x height with the toolbox's design factors.
Layout basketballgameLayout(double lRatioX, double lRatioY, double width, double height);
// The first scene's layout (raw units).
Layout varivozadLayout(double width, double height);

}  // namespace dawnling::basketball
