// The horizontalscrollWebOffline module: the momentum list with this module's placing and behaviour.
#include "lists/horizontalscrollWebOffline.hpp"

#include "core/app.hpp"

namespace dawnling {

MomentumConfig HorizontalscrollWebOffline::configuration() {
  // A release still starts coasting, but with the velocity never measured it only stops, or springs back from
  // beyond an end.
  return {.name = "horizontalscrollWebOffline",
          .firstX = 110,
          .overFrom = MomentumConfig::Folder::Temporary,
          .measuresVelocity = false,
          .guardedCleanUp = true};
}

std::shared_ptr<HorizontalscrollWebOffline>& HorizontalscrollWebOffline::slot(App& app) { return app.horizontalscrollWebOffline; }

}  // namespace dawnling
