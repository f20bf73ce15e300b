// The story pages' entries in the scene catalogue.
#include "story/storyPages.hpp"

#include "core/app.hpp"
#include "story/story3shot1.hpp"

namespace dawnling {

void installStory(App& app) { app.registerScene<Story3shot1>("story3shot1"); }

}  // namespace dawnling
