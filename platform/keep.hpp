// Keeps the most recently used decoded things (pictures, sounds) alive within a byte budget, so that a scene
// visited again finds them decoded; once the budget is passed the least recently used are let go (they live
// on while something else holds them). Used on the event thread only.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>

namespace platform {

template <class T>
class KeepList {
 public:
  explicit KeepList(size_t budgetBytes) : budget_(budgetBytes) {}

  // Marks p as just used; a thing larger than the whole budget is not kept.
  void use(const std::shared_ptr<T>& p, size_t bytes) {
    if (!p) return;
    if (auto it = where_.find(p.get()); it != where_.end()) {
      order_.splice(order_.begin(), order_, it->second);
      return;
    }
    if (bytes > budget_) return;
    order_.push_front(Entry{p, bytes});
    where_[p.get()] = order_.begin();
    bytes_ += bytes;
    trim();
  }
  void setBudget(size_t budgetBytes) {
    budget_ = budgetBytes;
    trim();
  }
  void clear() {
    order_.clear();
    where_.clear();
    bytes_ = 0;
  }
  size_t bytes() const { return bytes_; }
  size_t budget() const { return budget_; }
  size_t size() const { return order_.size(); }
  bool contains(const T* p) const { return where_.count(p) > 0; }

 private:
  struct Entry {
    std::shared_ptr<T> p;
    size_t bytes;
  };
  void trim() {
    while (bytes_ > budget_ && !order_.empty()) {
      bytes_ -= order_.back().bytes;
      where_.erase(order_.back().p.get());
      order_.pop_back();
    }
  }
  std::list<Entry> order_;
  std::unordered_map<const T*, typename std::list<Entry>::iterator> where_;
  size_t budget_;
  size_t bytes_ = 0;
};

}  // namespace platform
