// The horizontalscroll module: the momentum list with this module's placing and behaviour.
#include "lists/horizontalscroll.hpp"

#include "core/app.hpp"

namespace dawnling {

MomentumConfig Horizontalscroll::configuration() {
  return {.name = "horizontalscroll"};
}

std::shared_ptr<Horizontalscroll>& Horizontalscroll::slot(App& app) { return app.hScrollViewGlobal; }

}  // namespace dawnling
