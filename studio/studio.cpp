// The creative studio's scenes.
#include "studio/studio.hpp"

#include "core/app.hpp"
#include "studio/avatar.hpp"
#include "studio/avatarVideo.hpp"
#include "studio/magiccolors.hpp"
#include "studio/mygallery.hpp"
#include "studio/mygalleryview.hpp"
#include "studio/outline.hpp"
#include "studio/recording.hpp"

namespace dawnling {

// Ties each studio scene class to the name that changeScene is given to show it, so a name changed
// here must also change wherever it is asked for, as in the tests that visit "recording" or
// "outline".
void installStudio(App& app) {
  app.registerScene<Magiccolors>("magiccolors");
  app.registerScene<Outline>("outline");
  app.registerScene<Avatar>("avatar");
  app.registerScene<Mygallery>("mygallery");
  app.registerScene<Mygalleryview>("mygalleryview");
  app.registerScene<Recording>("recording");
  app.registerScene<AvatarVideo>("avatarVideo");
}

}  // namespace dawnling
