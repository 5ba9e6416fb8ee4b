#pragma once
/// A small multicast event: listeners are std::function subscriptions, removed by the id that Add returns.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Id Add(Listener listener) {
    Id id = ++nextId_;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  /// Returns false when no listener has this id.
  bool Remove(Id id) {
    return std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; }) > 0;
  }
  /// Calls a snapshot in subscription order; a listener removed by an earlier one is skipped.
  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& e : snapshot) {
      bool alive = false;
      for (auto& x : listeners_)
        if (x.id == e.id) {
          alive = true;
          break;
        }
      if (alive) e.fn(args...);
    }
  }
  std::size_t size() const { return listeners_.size(); }
  void Clear() { listeners_.clear(); }

 private:
  struct Entry {
    Id id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  Id nextId_ = 0;
};

}  // namespace platform
