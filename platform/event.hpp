// Events and listener lists shared by the runtime and the display tree.
// A listener list keeps its listeners in the order they were added, ignores a second add under the same key,
// and may be changed while it is being dispatched (removed listeners are skipped, added ones wait).
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace platform {

class DisplayObject;

// Loose named values that code hangs on events and display objects (the "user fields"). get<T> gives the
// fallback for a missing key or a value of another type, except that numbers (int, long, int64, double,
// float, bool) read as any other number type.
class Props {
 public:
  template <class T>
  void set(const std::string& key, T value) { values_[key] = std::move(value); }
  template <class T>
  T get(const std::string& key, T fallback = T{}) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const T* v = std::any_cast<T>(&it->second)) return *v;
    if constexpr (std::is_arithmetic_v<T>) {
      const std::any& a = it->second;
      if (auto* p = std::any_cast<int>(&a)) return static_cast<T>(*p);
      if (auto* p = std::any_cast<double>(&a)) return static_cast<T>(*p);
      if (auto* p = std::any_cast<bool>(&a)) return static_cast<T>(*p);
      if (auto* p = std::any_cast<long>(&a)) return static_cast<T>(*p);
      if (auto* p = std::any_cast<long long>(&a)) return static_cast<T>(*p);
      if (auto* p = std::any_cast<float>(&a)) return static_cast<T>(*p);
      if (auto* p = std::any_cast<unsigned>(&a)) return static_cast<T>(*p);
      if (auto* p = std::any_cast<unsigned long>(&a)) return static_cast<T>(*p);
    }
    return fallback;
  }
  bool has(const std::string& key) const { return values_.count(key) != 0; }
  void erase(const std::string& key) { values_.erase(key); }
  void clear() { values_.clear(); }

 private:
  std::unordered_map<std::string, std::any> values_;
};

// The phase of a touch (began, moved, ended, cancelled), a tap (ended), a key (down, up), a sprite's sequence
// (began, next, loop, ended) or a collision (began, ended); none for the other events.
enum class Phase : uint8_t { none, began, moved, ended, cancelled, down, up, next, loop };

// The phase's name as scripts and console lines write it ("began", ...; "" for none).
const char* phaseName(Phase phase);
// The phase a name stands for; nullopt for any other text.
std::optional<Phase> parsePhase(std::string_view name);

struct Event {
  std::string name;   // "touch", "tap", "enterFrame", "key", "system", "sprite", "collision", "PAUSE_ALL", ...
  Phase phase = Phase::none;
  double x = 0, y = 0;            // content coordinates
  double xStart = 0, yStart = 0;  // where the touch began
  double time = 0;                // runtime clock, ms
  int64_t id = 0;                 // touch id
  int numTaps = 0;
  std::string keyName;            // key events: "back", ...
  std::string type;               // system events: "applicationStart", "applicationSuspend", ...
  std::shared_ptr<DisplayObject> target;  // the object the event is being delivered to
  std::shared_ptr<DisplayObject> other;   // collisions: the other object
  Props extra;                    // anything else a service adds
};

// Returns true to stop the event from going further.
using Listener = std::function<bool(Event&)>;
using ListenerId = uint64_t;

class ListenerList {
 public:
  // key != nullptr: a second add with the same key is ignored and returns the first id.
  ListenerId add(Listener fn, const void* key = nullptr);
  bool remove(ListenerId id);
  bool removeKey(const void* key);
  void clear();
  bool empty() const;
  size_t size() const;
  // Calls listeners in order until one returns true; returns whether one did. Each call goes through guard;
  // without one, an exception from a listener is caught and reported as Runtime::guard does (it counts as
  // not stopping the event).
  bool dispatch(Event& e, const std::function<bool(const std::function<bool()>&)>& guard = {});

 private:
  struct Entry {
    ListenerId id;
    const void* key;
    std::shared_ptr<Listener> fn;
    bool removed = false;
  };
  std::vector<Entry> entries_;
  ListenerId next_ = 1;
  int dispatching_ = 0;
  void compact();
  template <class Match>
  bool removeFirst(Match match);  // marks the first live entry that matches as removed
};

}  // namespace platform
