#include "foundation/signals/SignalBus.h"

namespace foundation {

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
    if (disposed_) return true;
    if (emptyCallback) throw ArgumentNullError("callback");
    auto it = subscriptions_.find(Key{signal, identity});
    if (it == subscriptions_.end()) return false;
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
            if (scope.TryResolve(container)) return std::make_shared<SignalBus>(std::move(container));
            return std::make_shared<SignalBus>(scope.shared_from_this());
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
