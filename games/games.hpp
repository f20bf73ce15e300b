// The mini-games' entries in the scene catalogue.
#pragma once

namespace dawnling {

class App;

// Registers the game scenes that exist ("matchThemUpLevel", "matchThemUp", "basketGameLevel", ...).
void installGames(App& app);

}  // namespace dawnling
