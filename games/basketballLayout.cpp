// The two basketball scenes' layouts; see basketballLayout.hpp.
#include "games/basketballLayout.hpp"

namespace dawnling::basketball {

namespace {

using platform::BodyType;

// The floor, ceiling and walls of a content area; each edge is given by its centre.
struct Edges {
  Point up, down, left, right;
  // Only the left wall's thickness differs between the two layouts, 15 in one and 5 in the other;
  // the thickness of the other three edges is fixed in edgeBodies.
  double leftWidth;
};

// These become the first four entries of Layout::bodies, and the hoop's parts are appended behind
// them, so the order must hold. The last two numbers of a row are friction and bounce.
std::vector<EdgeBody> edgeBodies(double w, double h, const Edges& e) {
  return {
      {"ballGroundUp", w, 3, e.up, 0, BodyType::Static, 1, 0.8, 0.01},
      {"ballGroundDown", w, 3, e.down, 0, BodyType::Static, 1, 0.5, 0.5},
      {"ballGroundLeft", e.leftWidth, h, e.left, 0, BodyType::Static, 1, 1, 0},
      {"ballGroundRight", 5, h, e.right, 0, BodyType::Static, 1, 1, 0},
  };
}

// A kinematic body is not pushed by the ball but can still be moved by code, which a hoop that
// rides up and down needs. Friction is left empty so that the physics default applies.
EdgeBody basketBody(int n, double w, double h, Point c, double rotation, double density, double bounce) {
  return {"basketBody" + std::to_string(n), w, h, c, rotation, BodyType::Kinematic, density, std::nullopt, bounce};
}

}  // namespace

Layout basketballgameLayout(double rx, double ry, double w, double h) {
  // Scales a design-canvas point on each axis: with factors 1.25 and 0.83984375, d(95, 255) gives
  // about (118.75, 214.16).
  auto d = [rx, ry](double x, double y) { return Point{x * rx, y * ry}; };
  Layout l;
  // art() and sound() join folder and file name without a separator, so these folder strings must
  // end in a slash.
  l.art = "art/games/basketballhoops/";
  l.buttons = "art/games/gameUI/";
  l.hand = "art/games/basketballhoops/hand.png";
  l.sounds = "audio/games/basketball/";
  l.soundExt = ".ogg";
  l.basketBack = d(95, 255);
  l.basketFront = d(95, 253);
  l.net = d(125, 375);
  l.ballStart = d(500, 400);
  // The edges come from the real content size, so they do not pass through d(). The floor is 3
  // thick and centred on y = h, which leaves its upper 1.5 units on screen.
  l.bodies = edgeBodies(w, h, {{w / 2, 10}, {w / 2, h}, {0, h / 2}, {w, h / 2}, 15});
  // Only the centre passes through d(); width, height and rotation stay as written whatever the
  // factors are.
  l.bodies.push_back(basketBody(1, 0.5, 180, d(190, 360), 10, 0.01, 0.61));
  l.bodies.push_back(basketBody(2, 10, 140, d(66, 355), -10, 1, 0.01));
  l.bodies.push_back(basketBody(3, 90, 0.005, d(20, 245), 10, 0.01, 0.61));
  l.bodies.push_back(basketBody(4, 160, 5, d(15, 452.5), 0, 1, 0.01));
  l.timeText = {750, 30};
  l.goalText = {570, 30};
  l.pauseButton = d(850, 685);
  l.replayButton = d(960, 685);
  l.panelPicture = d(520, 350);
  l.retryButton = d(260, 420);
  l.nextButton = d(515, 420);
  l.backButton = d(770, 420);
  l.scoreText = d(300, 260);
  l.bestText = d(680, 260);
  l.helpPicture = d(515, 370);
  l.factors = {15, 20, 13};
  // The order is rightX, bottomY, topY, topRightX, topLeftX. The right-hand limit is a fixed 1200
  // while the others follow the factors: with ry = 0.83984375 the bottom limit is about 487.1.
  l.area = {1200, 580 * ry, 100 * ry, 800 * rx, 110 * rx};
  l.dotSize = 6;
  l.hideAfterMs = 100;
  l.showAfterMs = 100;
  l.ballXLow = 400 * rx;
  l.ballXHighEasy = 600 * rx;
  l.ballXHigh = 950 * rx;
  l.ballYLow = 350 * ry;
  l.ballYHigh = 500 * ry;
  l.collisionDelayMs = 100;
  l.bestScoreDefault = 0;
  l.hintCurve = {d(470, 350), d(370, 260), d(270, 200)};
  l.handStart = d(200, 150);
  l.handPasses = {{{300, 200}, {600, 400}}, {{600, 450}, {750, 600}}, {{500, 200}, {750, 350}},
                  {{300, 400}, {550, 650}}, {{600, 300}, {800, 450}}, {{150, 450}, {350, 600}}};
  return l;
}

Layout varivozadLayout(double w, double h) {
  Layout l;
  l.art = "story3game2gamelevel/";
  l.buttons = "UI/";
  l.hand = "story3game1gamelevel/hand.png";
  l.sounds = "story3game2gamelevel/";
  l.soundExt = ".caf";
  l.shareButton = "UI/facebook_hover.png";
  l.shareButtonPressed = "UI/facebook.png";
  l.basketBack = {130, 240};
  l.basketFront = {95, 253};
  l.net = {128, 335};
  l.netXScale = 0.9;
  l.ballStart = {500, 400};
  // Given by their top-left corners: the ceiling and the left wall along the top and left edges, the floor
  // and the right wall just outside the screen.
  l.bodies = edgeBodies(w, h, {{w / 2, 1.5}, {w / 2, h + 1.5}, {2.5, h / 2}, {w + 2.5, h / 2}, 5});
  l.bodies.push_back(basketBody(1, 0.005, 160, {195, 315}, 5, 0.01, 0.61));
  l.bodies.push_back(basketBody(2, 10, 80, {69, 330}, -5, 1, 0.01));
  l.bodies.push_back(basketBody(3, 60, 0.005, {40, 234}, 10, 0.01, 0.61));
  // Centre and size together: 75 x 5 around (37.5, 382.5) covers x from 0 to 75 and y from 380 to
  // 385.
  l.bodies.push_back(basketBody(4, 75, 5, {37.5, 382.5}, 0, 1, 0.01));
  l.timeText = {570, 30};
  l.goalText = {370, 30};
  l.pauseButton = {850, 640};
  l.replayButton = {960, 640};
  l.panelPicture = {520, 350};
  l.retryButton = {260, 420};
  l.nextButton = {515, 420};
  l.backButton = {770, 420};
  l.scoreText = {300, 260};
  l.bestText = {680, 260};
  l.shareAt = {480, 280};
  l.helpPicture = {515, 370};
  l.factors = {5, 10, 3};
  // Without a right-hand limit, ThrowArea::leaves skips that test.
  l.area = {std::nullopt, 580, 100, 800, 110};
  l.dotSize = 5;
  l.hideAfterMs = 500;
  l.showAfterMs = 300;
  l.ballXLow = 400;
  l.ballXHighEasy = 600;
  l.ballXHigh = 950;
  l.ballYLow = 350;
  l.ballYHigh = 500;
  // Zero makes create() add the collision listener at once instead of through a timer.
  l.collisionDelayMs = 0;
  // create() stores this only when no best score exists yet; from then on it takes 16 goals to get
  // the new-best picture.
  l.bestScoreDefault = 15;
  l.hintCurve = {Point{470, 350}, Point{370, 260}, Point{270, 200}};
  l.handStart = {200, 150};
  l.handCurve = std::array<Point, 3>{Point{200, 150}, Point{350, 200}, Point{500, 300}};
  return l;
}

}  // namespace dawnling::basketball
