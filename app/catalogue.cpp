// The scene catalogue of the whole app, filled folder by folder.
#include "app/catalogue.hpp"

#include "core/app.hpp"
#include "games/basketballScenes.hpp"
#include "games/games.hpp"
#include "lists/lists.hpp"
#include "shell/alert.hpp"
#include "shell/hud.hpp"
#include "story/storyPages.hpp"
#include "studio/studio.hpp"

namespace dawnling {

void installModules(App& app) {
  installHud(app);
  lists::install(app);
  installAlert(app);
  installStory(app);
  installGames(app);
  installBasketball(app);
  installStudio(app);
}

}  // namespace dawnling
