// The horizontalscroll module: the momentum list with this module's placing and behaviour.
#include "lists/horizontalscroll.hpp"

#include "core/app.hpp"

namespace dawnling {

MomentumConfig Horizontalscroll::configuration() {
  MomentumConfig c;
  c.name = "horizontalscroll";
  c.firstX = 0;
  c.gap = 20;
  c.pictureFrom = MomentumConfig::Folder::Resource;
  c.overFrom = MomentumConfig::Folder::Resource;
  c.followsFinger = true;
  c.coasts = true;
  c.measuresVelocity = true;
  c.guardedCleanUp = false;
  return c;
}

Horizontalscroll::Horizontalscroll(App& app) : MomentumList(app, configuration()) {}

std::shared_ptr<Horizontalscroll> Horizontalscroll::load(App& app) {
  if (!app.hScrollViewGlobal) app.hScrollViewGlobal = std::make_shared<Horizontalscroll>(app);
  return app.hScrollViewGlobal;
}

}  // namespace dawnling
