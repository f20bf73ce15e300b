// The other-stories list module with built-in icons: pictures from the resource folder (over pictures from the
// temporary folder), from x 110, 20 points apart; it follows the finger and springs back past its ends, but measures
// no velocity and so never coasts; its cleanUp acts once, and only on a list on the display.
#pragma once

#include <memory>

#include "lists/momentumList.hpp"

namespace dawnling {

class HorizontalscrollWebOffline : public MomentumList {
 public:
  explicit HorizontalscrollWebOffline(App& app);
  static MomentumConfig configuration();
  // The module kept in the App (made on first use).
  static std::shared_ptr<HorizontalscrollWebOffline> load(App& app);
};

}  // namespace dawnling
