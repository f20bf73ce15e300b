// The story pages' entries in the scene catalogue.
#pragma once

namespace dawnling {

class App;

// Registers every story page that exists ("story3shot1", ...) with the App's scene catalogue.
void installStory(App& app);

}  // namespace dawnling
