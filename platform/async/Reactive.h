#pragma once
/// Reactive values: ReactiveProperty<T>, Subject<T>, IObservable<T> and Observable::Interval.
///
/// Subscribe returns a disposable; the subscription lasts until it is disposed (dropping the pointer does
/// not end it), so an owner keeps it, usually in a CompositeDisposable, and disposes it on destroy.
/// ReactiveProperty::Subscribe calls the observer with the current value at once, then on every real change.
/// Delivery is synchronous, in subscription order, over a snapshot: an observer may dispose itself or others
/// (a disposed observer is not called again, even later in the same delivery). Main thread use.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/Disposable.h"

namespace platform {

namespace detail {

/// Observer list shared with the disposables it hands out, so they may outlive their source.
template <class T>
class ObserverList : public std::enable_shared_from_this<ObserverList<T>> {
 public:
  struct Entry {
    std::function<void(const T&)> fn;
    std::atomic<bool> alive{true};
  };

  DisposablePtr Add(std::function<void(const T&)> fn, std::shared_ptr<Entry>* added = nullptr) {
    auto entry = std::make_shared<Entry>();
    entry->fn = std::move(fn);
    {
      std::lock_guard lock(mutex_);
      entries_.push_back(entry);
    }
    if (added) *added = entry;
    std::weak_ptr<ObserverList> weakSelf = this->shared_from_this();
    std::weak_ptr<Entry> weakEntry = entry;
    return Disposable::Create([weakSelf, weakEntry] {
      auto e = weakEntry.lock();
      if (!e) return;
      e->alive = false;
      if (auto self = weakSelf.lock()) self->Remove(e.get());
    });
  }

  void Notify(const T& value) {
    std::vector<std::shared_ptr<Entry>> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = entries_;
    }
    for (auto& e : snapshot)
      if (e->alive) e->fn(value);
  }

  std::size_t Count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_) e->alive = false;
    entries_.clear();
  }

 private:
  void Remove(Entry* e) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [e](const std::shared_ptr<Entry>& x) { return x.get() == e; });
  }
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace detail

/// A push source: Subscribe(observer) -> disposable.
template <class T>
class IObservable {
 public:
  using SubscribeFn = std::function<DisposablePtr(std::function<void(const T&)>)>;
  IObservable() = default;
  explicit IObservable(SubscribeFn subscribe) : subscribe_(std::move(subscribe)) {}
  DisposablePtr Subscribe(std::function<void(const T&)> observer) const {
    return subscribe_ ? subscribe_(std::move(observer)) : Disposable::Empty();
  }

 private:
  SubscribeFn subscribe_;
};

/// Values pushed by hand with OnNext.
template <class T>
class Subject {
 public:
  void OnNext(const T& value) { observers_->Notify(value); }
  DisposablePtr Subscribe(std::function<void(const T&)> observer) { return observers_->Add(std::move(observer)); }
  IObservable<T> AsObservable() const {
    auto list = observers_;
    return IObservable<T>([list](std::function<void(const T&)> fn) { return list->Add(std::move(fn)); });
  }
  std::size_t ObserverCount() const { return observers_->Count(); }

 private:
  std::shared_ptr<detail::ObserverList<T>> observers_ = std::make_shared<detail::ObserverList<T>>();
};

template <class T>
class IReadOnlyReactiveProperty {
 public:
  virtual ~IReadOnlyReactiveProperty() = default;
  virtual T Value() const = 0;
  /// Calls `observer` with the current value now, then with every new value.
  virtual DisposablePtr Subscribe(std::function<void(const T&)> observer) = 0;
};

/// A value that tells its observers when it really changes (compared with ==).
template <class T>
class ReactiveProperty : public IReadOnlyReactiveProperty<T> {
 public:
  ReactiveProperty() = default;
  explicit ReactiveProperty(T initial) : value_(std::move(initial)) {}
  ReactiveProperty(const ReactiveProperty&) = delete;
  ReactiveProperty& operator=(const ReactiveProperty&) = delete;

  T Value() const override {
    std::lock_guard lock(mutex_);
    return value_;
  }
  /// Notifies only when `value` differs from the current one.
  void SetValue(T value) {
    {
      std::lock_guard lock(mutex_);
      if (value_ == value) return;
      value_ = value;
    }
    observers_->Notify(value);
  }
  /// Notifies even when the value is unchanged.
  void SetValueAndForceNotify(T value) {
    {
      std::lock_guard lock(mutex_);
      value_ = value;
    }
    observers_->Notify(value);
  }
  ReactiveProperty& operator=(T value) {
    SetValue(std::move(value));
    return *this;
  }

  DisposablePtr Subscribe(std::function<void(const T&)> observer) override {
    std::shared_ptr<typename detail::ObserverList<T>::Entry> entry;
    auto subscription = observers_->Add(std::move(observer), &entry);
    T current = Value();
    if (entry->alive) entry->fn(current);
    return subscription;
  }
  /// Later changes only, without the current value.
  DisposablePtr SubscribeChanges(std::function<void(const T&)> observer) {
    return observers_->Add(std::move(observer));
  }
  IObservable<T> AsObservable() {
    return IObservable<T>([this](std::function<void(const T&)> fn) { return Subscribe(std::move(fn)); });
  }
  std::size_t ObserverCount() const { return observers_->Count(); }

 private:
  mutable std::mutex mutex_;
  T value_{};
  std::shared_ptr<detail::ObserverList<T>> observers_ = std::make_shared<detail::ObserverList<T>>();
};

class Observable {
 public:
  /// 0, 1, 2, ... every `seconds` of unscaled frame time, delivered at the frame loop's Update point
  /// (at most one per frame). The first value comes after one period. Each subscription has its own timer.
  static IObservable<std::int64_t> Interval(float seconds);
  /// One value (0) after `seconds` of unscaled frame time.
  static IObservable<std::int64_t> Timer(float seconds);
};

}  // namespace platform
