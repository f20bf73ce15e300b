// The horizontalscrollRecording module: the momentum list with this module's placing and behaviour.
#include "lists/horizontalscrollRecording.hpp"

#include "core/app.hpp"

namespace dawnling {

MomentumConfig HorizontalscrollRecording::configuration() {
  MomentumConfig c;
  c.name = "horizontalscrollRecording";
  c.firstX = 0;
  c.gap = 20;
  c.pictureFrom = MomentumConfig::Folder::Resource;
  c.overFrom = MomentumConfig::Folder::Resource;
  c.followsFinger = false;
  c.coasts = false;
  c.measuresVelocity = true;
  c.guardedCleanUp = false;
  return c;
}

HorizontalscrollRecording::HorizontalscrollRecording(App& app) : MomentumList(app, configuration()) {}

std::shared_ptr<HorizontalscrollRecording> HorizontalscrollRecording::load(App& app) {
  if (!app.horizontalscrollRecording) app.horizontalscrollRecording = std::make_shared<HorizontalscrollRecording>(app);
  return app.horizontalscrollRecording;
}

}  // namespace dawnling
