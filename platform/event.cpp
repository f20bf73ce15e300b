// Listener lists: kept in the order they were added, one entry per key, safe to change while dispatching
// (removed listeners are skipped at once, added ones wait for the next dispatch). Every call is guarded.
#include "platform/event.hpp"

#include <algorithm>
#include <exception>

#include "platform/runtime.hpp"

namespace platform {

namespace {
constexpr std::pair<Phase, const char*> kPhaseNames[] = {
    {Phase::began, "began"}, {Phase::moved, "moved"}, {Phase::ended, "ended"}, {Phase::cancelled, "cancelled"},
    {Phase::down, "down"},   {Phase::up, "up"},       {Phase::next, "next"},   {Phase::loop, "loop"}};
}  // namespace

const char* phaseName(Phase phase) {
  for (const auto& [p, name] : kPhaseNames)
    if (p == phase) return name;
  return "";
}

std::optional<Phase> parsePhase(std::string_view name) {
  for (const auto& [p, n] : kPhaseNames)
    if (name == n) return p;
  return std::nullopt;
}

ListenerId ListenerList::add(Listener fn, const void* key) {
  if (!fn) return 0;
  if (key) {
    for (const Entry& e : entries_)
      if (!e.removed && e.key == key) return e.id;
  }
  const ListenerId id = next_++;
  entries_.push_back(Entry{id, key, std::make_shared<Listener>(std::move(fn)), false});
  return id;
}

template <class Match>
bool ListenerList::removeFirst(Match match) {
  for (Entry& e : entries_) {
    if (!e.removed && match(e)) {
      e.removed = true;
      compact();
      return true;
    }
  }
  return false;
}

bool ListenerList::remove(ListenerId id) {
  return removeFirst([id](const Entry& e) { return e.id == id; });
}

bool ListenerList::removeKey(const void* key) {
  return key && removeFirst([key](const Entry& e) { return e.key == key; });
}

void ListenerList::clear() {
  for (Entry& e : entries_) e.removed = true;
  compact();
}

bool ListenerList::empty() const { return size() == 0; }

size_t ListenerList::size() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

void ListenerList::compact() {
  if (dispatching_ > 0) return;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                 entries_.end());
}

bool ListenerList::dispatch(Event& e, const std::function<bool(const std::function<bool()>&)>& guard) {
  if (entries_.empty()) return false;
  ++dispatching_;
  bool stopped = false;
  const size_t n = entries_.size();  // listeners added during the dispatch wait for the next one
  for (size_t i = 0; i < n && !stopped; ++i) {
    if (entries_[i].removed) continue;
    std::shared_ptr<Listener> fn = entries_[i].fn;  // the entry may move or go while it runs
    if (guard) {
      stopped = guard([&] { return (*fn)(e); });
    } else {
      try {
        stopped = (*fn)(e);
      } catch (const std::exception& ex) {
        Runtime::reportUnhandled(ex.what());
      } catch (...) {
        Runtime::reportUnhandled("unknown error");
      }
    }
  }
  --dispatching_;
  compact();
  return stopped;
}

}  // namespace platform
