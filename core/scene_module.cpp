// The default back-key action of a scene module.
#include "core/scene_module.hpp"

#include "core/app.hpp"
#include "core/utility.hpp"

namespace dawnling {

void SceneModule::backKey() {
  if (app.utility) app.utility->leavePage(nullptr);
}

}  // namespace dawnling
