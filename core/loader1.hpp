// The second sound registry `loader1`: the same operations as `loader` over its own records; it always loads
// from the resource folder.
#pragma once

#include <memory>

#include "core/loader.hpp"

namespace dawnling {

using Loader1 = Loader;

inline std::shared_ptr<Loader1> makeLoader1(App& app) { return std::make_shared<Loader1>(app, Loader::Kind::Second); }

}  // namespace dawnling
