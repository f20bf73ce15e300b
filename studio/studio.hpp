// The creative studio's entries in the scene catalogue.
#pragma once

namespace dawnling {

class App;

// Registers every studio scene that exists ("magiccolors", "outline", "avatar", ...) with the App's catalogue.
void installStudio(App& app);

}  // namespace dawnling
