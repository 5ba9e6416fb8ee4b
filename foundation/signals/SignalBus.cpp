/*
 * Finds the broker of a signal type through the containers of a scope, and ends subscriptions made
 * through one bus. The subscription table and the disposed flag share one mutex; handles are moved
 * out under it and ended after it is released. Disposal is final: from then on unsubscribing
 * reports success without looking anything up.
 */
#include "foundation/signals/SignalBus.h"

namespace foundation {
namespace {

/// A scene's bus outlives its scope (views fire from their teardown): once the scope is gone its lookups go
/// to the nearest ancestor still alive, so signals declared there are still published.
SignalBus::BrokerLookup WithAncestors(SignalBus::BrokerLookup own, const platform::Container& scope) {
  // Collected now, nearest first, because the scope cannot be asked for its parents once it is
  // gone. Weak pointers keep the bus from holding ancestors alive.
  std::vector<std::weak_ptr<platform::Container>> ancestors;
  for (auto parent = scope.Parent(); parent; parent = parent->Parent()) ancestors.push_back(parent);
  return [own = std::move(own), ancestors = std::move(ancestors)](platform::TypeId type) -> std::shared_ptr<void> {
    if (auto found = own(type)) return found;
    for (const auto& weak : ancestors) {
      auto ancestor = weak.lock();
      if (!ancestor || ancestor->IsDisposed()) continue;
      // A live ancestor sees its own ancestors too.
      return ancestor->TryResolve(type);
    }
    return nullptr;
  };
}

}  // namespace

SignalBus::SignalBus(std::shared_ptr<IDependencyContainer> container) {
  lookup_ = [container = std::move(container)](platform::TypeId type) -> std::shared_ptr<void> {
    std::shared_ptr<void> found;
    try {
      if (container && container->TryResolve(type, found)) return found;
    } catch (const platform::ContainerError&) {
      // The scope is gone: nothing is declared any more.
    }
    return nullptr;
  };
}

SignalBus::SignalBus(const std::shared_ptr<platform::Container>& scope) {
  std::weak_ptr<platform::Container> weak = scope;
  lookup_ = [weak](platform::TypeId type) -> std::shared_ptr<void> {
    auto container = weak.lock();
    if (!container || container->IsDisposed()) return nullptr;
    return container->TryResolve(type);
  };
}

bool SignalBus::UnsubscribeInternal(std::type_index signal, bool emptyCallback, const CallbackIdentity& identity) {
  BrokerSubscription handle;
  {
    std::lock_guard lock(mutex_);
    // Tested before the empty callback, so a disposed bus returns true even for one that would
    // otherwise throw.
    if (disposed_) return true;
    if (emptyCallback) throw ArgumentNullError("callback");
    auto it = subscriptions_.find(Key{signal, identity});
    if (it == subscriptions_.end()) return false;
    // Moved out so that it can be ended without the lock: ending it may destroy the handler and
    // its captures, and a destructor that called this bus would lock the mutex twice.
    handle = std::move(it->second);
    subscriptions_.erase(it);
  }
  handle.Dispose();
  return true;
}

void SignalBus::LateDispose() {
  std::map<Key, BrokerSubscription> ending;
  {
    std::lock_guard lock(mutex_);
    // Swap and flag change under one lock, so a concurrent Subscribe either has its handle in this
    // batch or sees the flag and ends the handle itself.
    ending.swap(subscriptions_);
    disposed_ = true;
  }
  for (auto& [key, handle] : ending) handle.Dispose();
}

bool SignalBus::IsDisposed() const {
  std::lock_guard lock(mutex_);
  return disposed_;
}

std::size_t SignalBus::SubscriptionCount() const {
  std::lock_guard lock(mutex_);
  return subscriptions_.size();
}

void SignalBusInstaller::RegisterSignalBus(platform::ContainerBuilder& builder) {
  builder
      .Register<SignalBus>(
          [](platform::Container& scope) {
            std::shared_ptr<IDependencyContainer> container;
            auto bus = scope.TryResolve(container) ? std::make_shared<SignalBus>(std::move(container))
                                                   : std::make_shared<SignalBus>(scope.shared_from_this());
            // Wrapped after construction so that both kinds of lookup gain the ancestor fallback.
            bus->lookup_ = WithAncestors(std::move(bus->lookup_), scope);
            return bus;
          },
          platform::Lifetime::Scoped)
      .AsSelf()
      .As<ILateDisposable>();
}

void RegisterSignalTypes(platform::TypeRegistry& registry) {
  if (!registry.Find<ILateDisposable>()) registry.Register<ILateDisposable>().AsInterface();
  registry.Register<SignalBus>();
}

}  // namespace foundation
