// The gallery holder "mygalleryholder": a small store of keyed values and keyed descriptions that lives as
// long as the module is loaded. Keys and values are whatever the caller hands in; nothing is checked or
// converted. Nothing in the app loads it.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace dawnling {

class Mygalleryholder {
 public:
  // A key is a number or a text, as a caller's table key would be.
  using Key = std::variant<double, std::string>;
  using Map = std::map<Key, std::any>;

  // Replaces what was stored under key.
  void setKeyValue(const Key& key, std::any value);
  // The value under key; nothing when none was stored.
  std::optional<std::any> getKeyValue(const Key& key) const;
  // The values' map itself, shared: later changes show through it until dispose() replaces it.
  std::shared_ptr<Map> getKeyData() const { return keyValues_; }
  void setDescription(const Key& key, std::any text);
  std::optional<std::any> getDescription(const Key& key) const;
  // Takes the entries under the whole numbers 1, 2, 3, ... (as far as they run without a gap) out of both
  // maps, then gives the module two new empty maps; a map obtained before is no longer the module's.
  void dispose();

 private:
  std::shared_ptr<Map> keyValues_ = std::make_shared<Map>();
  std::shared_ptr<Map> descriptions_ = std::make_shared<Map>();
};

}  // namespace dawnling
