// The plain horizontal list module: pictures from x 0, 20 points apart; it follows the finger, coasts and springs
// back.
#pragma once

#include <memory>

#include "lists/momentumList.hpp"

namespace dawnling {

class Horizontalscroll : public MomentumList {
 public:
  explicit Horizontalscroll(App& app);
  static MomentumConfig configuration();
  // The module kept in the App (made on first use).
  static std::shared_ptr<Horizontalscroll> load(App& app);
};

}  // namespace dawnling
