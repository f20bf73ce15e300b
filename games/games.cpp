// The mini-games' entries in the scene catalogue.
#include "games/games.hpp"

#include "core/app.hpp"
#include "games/basketGameLevel.hpp"
#include "games/matchThemUp.hpp"
#include "games/matchThemUpLevel.hpp"

namespace dawnling {

void installGames(App& app) {
  app.registerScene<MatchThemUpLevel>("matchThemUpLevel");
  app.registerScene<MatchThemUp>("matchThemUp");
  app.registerScene<BasketGameLevel>("basketGameLevel");
}

}  // namespace dawnling
