// The horizontalscrollWebOffline module: the momentum list with this module's placing and behaviour.
#include "lists/horizontalscrollWebOffline.hpp"

#include "core/app.hpp"

namespace dawnling {

MomentumConfig HorizontalscrollWebOffline::configuration() {
  MomentumConfig c;
  c.name = "horizontalscrollWebOffline";
  c.firstX = 110;
  c.gap = 20;
  c.pictureFrom = MomentumConfig::Folder::Resource;
  c.overFrom = MomentumConfig::Folder::Temporary;
  c.followsFinger = true;
  // A release still starts coasting, but with the velocity never measured it only stops, or springs back
  // from beyond an end.
  c.coasts = true;
  c.measuresVelocity = false;
  c.guardedCleanUp = true;
  return c;
}

HorizontalscrollWebOffline::HorizontalscrollWebOffline(App& app) : MomentumList(app, configuration()) {}

std::shared_ptr<HorizontalscrollWebOffline> HorizontalscrollWebOffline::load(App& app) {
  if (!app.horizontalscrollWebOffline)
    app.horizontalscrollWebOffline = std::make_shared<HorizontalscrollWebOffline>(app);
  return app.horizontalscrollWebOffline;
}

}  // namespace dawnling
