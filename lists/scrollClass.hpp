// The page-shortcut strip's list module: a horizontal momentum list whose first picture stands at x 65 and each next
// one 60 points after the previous one's right edge; it follows the finger, coasts and springs back.
#pragma once

#include <memory>

#include "lists/momentumList.hpp"

namespace dawnling {

class ScrollClass : public MomentumModule<ScrollClass> {
 public:
  using MomentumModule::MomentumModule;
  static MomentumConfig configuration();
  static std::shared_ptr<ScrollClass>& slot(App& app);
};

}  // namespace dawnling
