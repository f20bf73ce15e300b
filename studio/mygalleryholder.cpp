// The gallery holder: two keyed maps and their disposal.
#include "studio/mygalleryholder.hpp"

namespace dawnling {

namespace {

std::optional<std::any> find(const Mygalleryholder::Map& map, const Mygalleryholder::Key& key) {
  auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

// Removes the entries under 1, 2, 3, ... up to the first whole number that has none.
void removeCounted(Mygalleryholder::Map& map) {
  for (double n = 1; map.erase(Mygalleryholder::Key{n}) > 0; ++n) {
  }
}

}  // namespace

void Mygalleryholder::setKeyValue(const Key& key, std::any value) { (*keyValues_)[key] = std::move(value); }

std::optional<std::any> Mygalleryholder::getKeyValue(const Key& key) const { return find(*keyValues_, key); }

void Mygalleryholder::setDescription(const Key& key, std::any text) { (*descriptions_)[key] = std::move(text); }

std::optional<std::any> Mygalleryholder::getDescription(const Key& key) const { return find(*descriptions_, key); }

void Mygalleryholder::dispose() {
  removeCounted(*keyValues_);
  removeCounted(*descriptions_);
  keyValues_ = std::make_shared<Map>();
  descriptions_ = std::make_shared<Map>();
}

}  // namespace dawnling
