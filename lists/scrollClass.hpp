// The page-shortcut strip's list module: a horizontal momentum list whose first picture stands at x 65 and each next
// one 60 points after the previous one's right edge; it follows the finger, coasts and springs back.
#pragma once

#include <memory>

#include "lists/momentumList.hpp"

namespace dawnling {

class ScrollClass : public MomentumList {
 public:
  explicit ScrollClass(App& app);
  static MomentumConfig configuration();
  // The module kept in the App (made on first use).
  static std::shared_ptr<ScrollClass> load(App& app);
};

}  // namespace dawnling
