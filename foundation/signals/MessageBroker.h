#pragma once
/// The in-process message broker under the signal bus: one broker per declared signal type.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace foundation {

/// Ends one broker subscription. Idempotent; safe after the broker is gone.
class BrokerSubscription {
 public:
  BrokerSubscription() = default;
  explicit BrokerSubscription(std::function<void()> end) : end_(std::move(end)) {}
  BrokerSubscription(BrokerSubscription&& o) noexcept : end_(std::exchange(o.end_, nullptr)) {}
  BrokerSubscription& operator=(BrokerSubscription&& o) noexcept {
    if (this != &o) {
      Dispose();
      end_ = std::exchange(o.end_, nullptr);
    }
    return *this;
  }
  BrokerSubscription(const BrokerSubscription&) = delete;
  BrokerSubscription& operator=(const BrokerSubscription&) = delete;
  ~BrokerSubscription() = default;  // ending is explicit: the bus owns the decision

  void Dispose() {
    if (auto end = std::exchange(end_, nullptr)) end();
  }
  bool IsActive() const { return static_cast<bool>(end_); }

 private:
  std::function<void()> end_;
};

/// Publisher side of a broker.
template <class TMessage>
class IPublisher {
 public:
  virtual ~IPublisher() = default;
  virtual void Publish(const TMessage& message) const = 0;
};

/// Subscriber side of a broker.
template <class TMessage>
class ISubscriber {
 public:
  virtual ~ISubscriber() = default;
  [[nodiscard]] virtual BrokerSubscription Subscribe(std::function<void(const TMessage&)> handler) = 0;
};

/// Safe for concurrent use. `Publish` calls the handlers synchronously, in subscription order, from a
/// snapshot taken when it starts; a handler ended during delivery (by itself or another) is not called after.
/// Exceptions from handlers reach the publisher and end that delivery.
template <class TMessage>
class MessageBroker final : public IPublisher<TMessage>, public ISubscriber<TMessage> {
 public:
  MessageBroker() : core_(std::make_shared<Core>()) {}

  void Publish(const TMessage& message) const override {
    std::vector<std::shared_ptr<Entry>> snapshot;
    {
      std::lock_guard lock(core_->mutex);
      snapshot = core_->entries;
    }
    for (const auto& entry : snapshot)
      if (entry->active.load(std::memory_order_acquire)) entry->handler(message);
  }

  [[nodiscard]] BrokerSubscription Subscribe(std::function<void(const TMessage&)> handler) override {
    auto entry = std::make_shared<Entry>();
    entry->handler = std::move(handler);
    {
      std::lock_guard lock(core_->mutex);
      core_->entries.push_back(entry);
    }
    std::weak_ptr<Core> weakCore = core_;
    std::weak_ptr<Entry> weakEntry = entry;
    return BrokerSubscription([weakCore, weakEntry] {
      auto live = weakEntry.lock();
      if (!live) return;
      live->active.store(false, std::memory_order_release);
      if (auto core = weakCore.lock()) {
        std::lock_guard lock(core->mutex);
        std::erase(core->entries, live);
      }
    });
  }

  std::size_t SubscriberCount() const {
    std::lock_guard lock(core_->mutex);
    return core_->entries.size();
  }

 private:
  struct Entry {
    std::function<void(const TMessage&)> handler;
    std::atomic<bool> active{true};
  };
  struct Core {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;
  };
  std::shared_ptr<Core> core_;
};

}  // namespace foundation
