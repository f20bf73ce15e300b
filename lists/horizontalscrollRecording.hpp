// The recorder's thumbnail strip module: pictures from x 0, 20 points apart; a drag does not move it and a release
// starts no coasting, so only scrollTo moves it. Taps still reach the items.
#pragma once

#include <memory>

#include "lists/momentumList.hpp"

namespace dawnling {

class HorizontalscrollRecording : public MomentumList {
 public:
  explicit HorizontalscrollRecording(App& app);
  static MomentumConfig configuration();
  // The module kept in the App (made on first use).
  static std::shared_ptr<HorizontalscrollRecording> load(App& app);
};

}  // namespace dawnling
