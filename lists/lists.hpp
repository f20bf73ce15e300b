// Hooks the list modules into the App: start-up loads the page strip's module into scrollVariable and the
// plain horizontal module into hScrollViewGlobal; the other list modules load on first use.
#pragma once

namespace dawnling {

class App;

namespace lists {
void install(App& app);
}  // namespace lists

}  // namespace dawnling
