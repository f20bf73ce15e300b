// The scrollClass module: the momentum list with this module's placing and behaviour.
#include "lists/scrollClass.hpp"

#include "core/app.hpp"

namespace dawnling {

MomentumConfig ScrollClass::configuration() {
  MomentumConfig c;
  c.name = "scrollClass";
  c.firstX = 65;
  c.gap = 60;
  c.pictureFrom = MomentumConfig::Folder::Resource;
  c.overFrom = MomentumConfig::Folder::Resource;
  c.followsFinger = true;
  c.coasts = true;
  c.measuresVelocity = true;
  c.guardedCleanUp = false;
  return c;
}

ScrollClass::ScrollClass(App& app) : MomentumList(app, configuration()) {}

std::shared_ptr<ScrollClass> ScrollClass::load(App& app) {
  if (!app.scrollVariable) app.scrollVariable = std::make_shared<ScrollClass>(app);
  return app.scrollVariable;
}

}  // namespace dawnling
