// The other-stories list module with downloaded icons: pictures and over pictures from the temporary folder, from x
// 110, 20 points apart; it follows the finger, coasts and springs back; its cleanUp acts once, and only on a list on
// the display.
#pragma once

#include <memory>

#include "lists/momentumList.hpp"

namespace dawnling {

class HorizontalscrollWeb : public MomentumModule<HorizontalscrollWeb> {
 public:
  using MomentumModule::MomentumModule;
  static MomentumConfig configuration();
  static std::shared_ptr<HorizontalscrollWeb>& slot(App& app);
};

}  // namespace dawnling
