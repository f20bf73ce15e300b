// The composition root: the one place that knows every folder of the app. installModules registers each
// folder's scenes and start-up hooks in an App; a new folder adds its install call here.
#pragma once

namespace dawnling {

class App;

void installModules(App& app);

}  // namespace dawnling
