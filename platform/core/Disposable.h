#pragma once
/// Something that releases what it holds when disposed: subscriptions, registrations, sound handles.

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

class IDisposable {
 public:
  virtual ~IDisposable() = default;
  /// Releases; a second call does nothing.
  virtual void Dispose() = 0;
};

using DisposablePtr = std::shared_ptr<IDisposable>;

/// Disposables made from an action.
class Disposable {
 public:
  /// The action runs on the first Dispose only.
  static DisposablePtr Create(std::function<void()> action) {
    return std::make_shared<ActionDisposable>(std::move(action));
  }
  static DisposablePtr Empty() { return Create(nullptr); }

 private:
  class ActionDisposable : public IDisposable {
   public:
    explicit ActionDisposable(std::function<void()> action) : action_(std::move(action)) {}
    void Dispose() override {
      std::function<void()> action;
      {
        std::lock_guard lock(mutex_);
        action = std::move(action_);
        action_ = nullptr;
      }
      if (action) action();
    }

   private:
    std::mutex mutex_;
    std::function<void()> action_;
  };
};

/// Disposes a group together. Adding to a disposed group disposes the item at once.
class CompositeDisposable : public IDisposable {
 public:
  CompositeDisposable() = default;
  CompositeDisposable(const CompositeDisposable&) = delete;
  CompositeDisposable& operator=(const CompositeDisposable&) = delete;
  ~CompositeDisposable() override { Dispose(); }

  void Add(DisposablePtr item) {
    if (!item) return;
    {
      std::lock_guard lock(mutex_);
      if (!disposed_) {
        items_.push_back(std::move(item));
        return;
      }
    }
    item->Dispose();
  }

  /// Disposes the items in the order they were added; later Adds dispose at once.
  void Dispose() override {
    std::vector<DisposablePtr> items;
    {
      std::lock_guard lock(mutex_);
      disposed_ = true;
      items.swap(items_);
    }
    for (auto& i : items) i->Dispose();
  }

  /// Disposes the current items but keeps accepting new ones.
  void Clear() {
    std::vector<DisposablePtr> items;
    {
      std::lock_guard lock(mutex_);
      items.swap(items_);
    }
    for (auto& i : items) i->Dispose();
  }

  std::size_t Count() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }
  bool IsDisposed() const {
    std::lock_guard lock(mutex_);
    return disposed_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<DisposablePtr> items_;
  bool disposed_ = false;
};

/// `AddTo(subscription, group)`: keeps the item until the group is disposed.
inline DisposablePtr AddTo(DisposablePtr item, CompositeDisposable& group) {
  group.Add(item);
  return item;
}

}  // namespace platform
