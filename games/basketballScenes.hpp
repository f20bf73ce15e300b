// The basketball scenes' entries in the scene catalogue.
#pragma once

namespace dawnling {

class App;

// Registers "basketballgame" and "varivozad" with the App's scene catalogue.
void installBasketball(App& app);

}  // namespace dawnling
