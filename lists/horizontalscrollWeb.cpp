// The horizontalscrollWeb module: the momentum list with this module's placing and behaviour.
#include "lists/horizontalscrollWeb.hpp"

#include "core/app.hpp"

namespace dawnling {

MomentumConfig HorizontalscrollWeb::configuration() {
  MomentumConfig c;
  c.name = "horizontalscrollWeb";
  c.firstX = 110;
  c.gap = 20;
  c.pictureFrom = MomentumConfig::Folder::Temporary;
  c.overFrom = MomentumConfig::Folder::Temporary;
  c.followsFinger = true;
  c.coasts = true;
  c.measuresVelocity = true;
  c.guardedCleanUp = true;
  return c;
}

HorizontalscrollWeb::HorizontalscrollWeb(App& app) : MomentumList(app, configuration()) {}

std::shared_ptr<HorizontalscrollWeb> HorizontalscrollWeb::load(App& app) {
  if (!app.horizontalscrollWeb) app.horizontalscrollWeb = std::make_shared<HorizontalscrollWeb>(app);
  return app.horizontalscrollWeb;
}

}  // namespace dawnling
