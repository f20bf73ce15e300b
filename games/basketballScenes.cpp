// The basketball scenes' entries in the scene catalogue.
#include "games/basketballScenes.hpp"

#include "core/app.hpp"
#include "games/basketballgame.hpp"
#include "games/varivozad.hpp"

namespace dawnling {

void installBasketball(App& app) {
  app.registerScene<Basketballgame>("basketballgame");
  app.registerScene<Varivozad>("varivozad");
}

}  // namespace dawnling
