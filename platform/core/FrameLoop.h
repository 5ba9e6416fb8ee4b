#pragma once
/// The named points of one frame, where the engine calls hooks (the container's tick lists, task continuations).

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <mutex>
#include <vector>

namespace platform {

/// In the order one frame runs them.
enum class FramePoint : std::uint8_t {
  Initialization,      ///< start of the frame, after time advanced
  EarlyUpdate,         ///< after input was delivered
  FixedUpdate,         ///< once per fixed step, after components' FixedUpdate
  PreUpdate,           ///< before components' Update
  Update,              ///< after components' Update: per-frame entry points, then task continuations
  PreLateUpdate,       ///< before components' LateUpdate
  PostLateUpdate,      ///< after components' LateUpdate: late entry points, then task continuations
  LastPostLateUpdate,  ///< after every PostLateUpdate hook: the very end of the frame's late updates
  Render,              ///< render hook
  EndOfFrame,          ///< after rendering, before deferred destroys
  Count
};

/// Registry of callbacks per frame point. One per engine; hooks run in registration order.
class FrameHooks {
 public:
  using Hook = std::function<void()>;
  using Id = std::uint64_t;

  static FrameHooks& Instance() {
    // Never destroyed: singletons destroyed at exit still remove their hooks, in any order.
    static FrameHooks* hooks = new FrameHooks;
    return *hooks;
  }

  /// Lower `order` runs first among hooks at one point; equal orders keep registration order.
  Id Add(FramePoint point, Hook hook, int order = 0) {
    std::lock_guard lock(mutex_);
    Id id = ++nextId_;
    auto& list = lists_[static_cast<int>(point)];
    auto it = list.begin();
    while (it != list.end() && it->order <= order) ++it;
    list.insert(it, Entry{id, order, std::move(hook)});
    return id;
  }

  void Remove(Id id) {
    // The hook is destroyed after the list is settled and the lock is free: its captures may own
    // objects whose destructors remove hooks of their own.
    std::vector<Entry> removed;
    {
      std::lock_guard lock(mutex_);
      for (auto& list : lists_)
        for (auto it = list.begin(); it != list.end();) {
          if (it->id == id) {
            removed.push_back(std::move(*it));
            it = list.erase(it);
          } else {
            ++it;
          }
        }
    }
  }

  /// Runs a snapshot, so a hook may add or remove hooks; a hook removed by an earlier one is skipped.
  /// An exception from a hook stops the pass and reaches the caller.
  void Run(FramePoint point) { Run(point, nullptr); }

  /// Same, but an exception from one hook goes to `onError` (when given) and the later hooks still run.
  void Run(FramePoint point, const std::function<void(std::exception_ptr)>& onError) {
    std::vector<Entry> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = lists_[static_cast<int>(point)];
    }
    for (auto& e : snapshot) {
      bool alive;
      {
        std::lock_guard lock(mutex_);
        auto& list = lists_[static_cast<int>(point)];
        alive = std::any_of(list.begin(), list.end(), [&](const Entry& x) { return x.id == e.id; });
      }
      if (!alive) continue;
      if (!onError) {
        e.hook();
        continue;
      }
      try {
        e.hook();
      } catch (...) {
        onError(std::current_exception());
      }
    }
  }

  void Clear() {
    std::vector<Entry> removed;
    {
      std::lock_guard lock(mutex_);
      for (auto& list : lists_) {
        std::move(list.begin(), list.end(), std::back_inserter(removed));
        list.clear();
      }
    }
  }

 private:
  struct Entry {
    Id id;
    int order;
    Hook hook;
  };
  std::mutex mutex_;
  std::vector<Entry> lists_[static_cast<int>(FramePoint::Count)];
  Id nextId_ = 0;
};

}  // namespace platform
