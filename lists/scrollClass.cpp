// The scrollClass module: the momentum list with this module's placing and behaviour.
#include "lists/scrollClass.hpp"

#include "core/app.hpp"

namespace dawnling {

MomentumConfig ScrollClass::configuration() {
  return {.name = "scrollClass", .firstX = 65, .gap = 60};
}

std::shared_ptr<ScrollClass>& ScrollClass::slot(App& app) { return app.scrollVariable; }

}  // namespace dawnling
