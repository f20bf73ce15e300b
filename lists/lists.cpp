// Hooks the list modules into the App's start-up.
#include "lists/lists.hpp"

#include "core/app.hpp"
#include "lists/horizontalscroll.hpp"
#include "lists/scrollClass.hpp"

namespace dawnling::lists {

void install(App& app) {
  app.hooks.loadLists = [](App& a) {
    ScrollClass::load(a);
    Horizontalscroll::load(a);
  };
}

}  // namespace dawnling::lists
