// The other-stories list module with built-in icons: pictures from the resource folder (over pictures from the
// temporary folder), from x 110, 20 points apart; it follows the finger and springs back past its ends, but measures
// no velocity and so never coasts; its cleanUp acts once, and only on a list on the display.
#pragma once

#include <memory>

#include "lists/momentumList.hpp"

namespace dawnling {

class HorizontalscrollWebOffline : public MomentumModule<HorizontalscrollWebOffline> {
 public:
  using MomentumModule::MomentumModule;
  static MomentumConfig configuration();
  static std::shared_ptr<HorizontalscrollWebOffline>& slot(App& app);
};

}  // namespace dawnling
