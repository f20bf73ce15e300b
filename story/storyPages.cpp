// The story pages' entries in the scene catalogue.
#include "story/storyPages.hpp"

#include "core/app.hpp"
#include "story/story3shot1.hpp"
#include "story/story3shot10.hpp"
#include "story/story3shot2.hpp"
#include "story/story3shot3.hpp"
#include "story/story3shot4.hpp"
#include "story/story3shot5.hpp"
#include "story/story3shot6.hpp"
#include "story/story3shot7.hpp"
#include "story/story3shot8.hpp"
#include "story/story3shot9.hpp"

namespace dawnling {

void installStory(App& app) {
  app.registerScene<Story3shot1>("story3shot1");
  app.registerScene<Story3shot2>("story3shot2");
  app.registerScene<Story3shot3>("story3shot3");
  app.registerScene<Story3shot4>("story3shot4");
  app.registerScene<Story3shot5>("story3shot5");
  app.registerScene<Story3shot6>("story3shot6");
  app.registerScene<Story3shot7>("story3shot7");
  app.registerScene<Story3shot8>("story3shot8");
  app.registerScene<Story3shot9>("story3shot9");
  app.registerScene<Story3shot10>("story3shot10");
}

}  // namespace dawnling
