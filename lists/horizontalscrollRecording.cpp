// The horizontalscrollRecording module: the momentum list with this module's placing and behaviour.
#include "lists/horizontalscrollRecording.hpp"

#include "core/app.hpp"

namespace dawnling {

MomentumConfig HorizontalscrollRecording::configuration() {
  return {.name = "horizontalscrollRecording", .followsFinger = false, .coasts = false};
}

std::shared_ptr<HorizontalscrollRecording>& HorizontalscrollRecording::slot(App& app) { return app.horizontalscrollRecording; }

}  // namespace dawnling
