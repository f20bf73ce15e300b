// The recorder's thumbnail strip module: pictures from x 0, 20 points apart; a drag does not move it and a release
// starts no coasting, so only scrollTo moves it. Taps still reach the items.
#pragma once

#include <memory>

#include "lists/momentumList.hpp"

namespace dawnling {

class HorizontalscrollRecording : public MomentumModule<HorizontalscrollRecording> {
 public:
  using MomentumModule::MomentumModule;
  static MomentumConfig configuration();
  static std::shared_ptr<HorizontalscrollRecording>& slot(App& app);
};

}  // namespace dawnling
