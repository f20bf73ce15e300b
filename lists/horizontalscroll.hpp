// The plain horizontal list module: pictures from x 0, 20 points apart; it follows the finger, coasts and springs
// back.
#pragma once

#include <memory>

#include "lists/momentumList.hpp"

namespace dawnling {

class Horizontalscroll : public MomentumModule<Horizontalscroll> {
 public:
  using MomentumModule::MomentumModule;
  static MomentumConfig configuration();
  static std::shared_ptr<Horizontalscroll>& slot(App& app);
};

}  // namespace dawnling
