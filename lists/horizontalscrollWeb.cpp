// The horizontalscrollWeb module: the momentum list with this module's placing and behaviour.
#include "lists/horizontalscrollWeb.hpp"

#include "core/app.hpp"

namespace dawnling {

MomentumConfig HorizontalscrollWeb::configuration() {
  return {.name = "horizontalscrollWeb",
          .firstX = 110,
          .pictureFrom = MomentumConfig::Folder::Temporary,
          .overFrom = MomentumConfig::Folder::Temporary,
          .guardedCleanUp = true};
}

std::shared_ptr<HorizontalscrollWeb>& HorizontalscrollWeb::slot(App& app) { return app.horizontalscrollWeb; }

}  // namespace dawnling
