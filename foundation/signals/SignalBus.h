#pragma once
/// The typed publish-subscribe bus that carries every cross-subsystem event.
///
/// A signal is a plain class with public fields. Its type must be declared (`SignalBusInstaller::DeclareSignal`)
/// in the scope of the bus that fires or subscribes it, or in an ancestor scope; a root-declared signal has one
/// broker for the whole run, so a fire through any scope's bus reaches the subscribers of every scope.
///
/// Callbacks have an explicit identity (see `SignalCallback`): an object and its member function, a free
/// function, or a callable under a `SubscriptionToken`. Subscribe an object's member and remove it with the
/// same object and member:
///
///     bus->Subscribe<LevelStartedSignal>(this, &HomeScreen::OnLevelStarted);
///     bus->Unsubscribe<LevelStartedSignal>(this, &HomeScreen::OnLevelStarted);
///     SubscriptionToken t = bus->Subscribe<TapToStartSignal>([&](const TapToStartSignal&) { ... });
///     bus->Unsubscribe<TapToStartSignal>(t);
///
/// Delivery is synchronous inside `Fire`, in subscription order; a handler may unsubscribe itself (or others)
/// and fire other signals. Firing from worker threads while others subscribe is safe.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "foundation/di/IDependencyContainer.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/signals/MessageBroker.h"
#include "foundation/signals/SignalCallback.h"
#include "platform/di/Container.h"
#include "platform/di/TypeRegistry.h"

namespace foundation {

/// Fire or subscribe of a signal type that no visible scope declared: "Signal not declared".
class SignalNotDeclaredError : public std::logic_error {
 public:
  SignalNotDeclaredError() : std::logic_error("Signal not declared") {}
};

/// An empty callback; `ParamName()` is "callback".
class ArgumentNullError : public std::invalid_argument {
 public:
  explicit ArgumentNullError(std::string paramName)
      : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
        paramName_(std::move(paramName)) {}
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string paramName_;
};

class SignalBus : public ILateDisposable {
 public:
  /// Finds the broker registered under a type id in the bus's scope or its ancestors; null when none.
  using BrokerLookup = std::function<std::shared_ptr<void>(platform::TypeId)>;

  /// Over the container of the scope that made the bus (its wrapper holds the scope weakly).
  explicit SignalBus(std::shared_ptr<IDependencyContainer> container);
  /// Over a scope directly; the scope is held weakly, as it owns the bus.
  explicit SignalBus(const std::shared_ptr<platform::Container>& scope);
  explicit SignalBus(BrokerLookup lookup) : lookup_(std::move(lookup)) {}
  SignalBus(const SignalBus&) = delete;
  SignalBus& operator=(const SignalBus&) = delete;
  ~SignalBus() override = default;

  /// Publishes a default-made `TSignal` (a signal fired this way carries no data).
  template <class TSignal>
  void Fire() {
    Publisher<TSignal>().Publish(TSignal{});
  }
  /// Publishes `signal` unchanged; the firer may reuse one object for every fire.
  template <class TSignal>
  void Fire(const TSignal& signal) {
    Publisher<TSignal>().Publish(signal);
  }

  /// Throws std::invalid_argument "Callback already subscribed" for a second subscription of one callback,
  /// SignalNotDeclaredError for an undeclared type, ArgumentNullError for an empty callback.
  template <class TSignal>
  void Subscribe(const SignalCallback<TSignal>& callback) {
    if (!SubscribeInternal(callback)) throw std::invalid_argument("Callback already subscribed");
  }
  template <class TSignal, class C>
  void Subscribe(C* target, void (C::*method)(const TSignal&)) {
    Subscribe(SignalCallback<TSignal>(target, method));
  }
  template <class TSignal, class C>
  void Subscribe(C* target, void (C::*method)()) {
    Subscribe(SignalCallback<TSignal>(target, method));
  }
  template <class TSignal, class C>
  void Subscribe(const std::shared_ptr<C>& target, void (C::*method)(const TSignal&)) {
    Subscribe(SignalCallback<TSignal>(target, method));
  }
  template <class TSignal, class C>
  void Subscribe(const std::shared_ptr<C>& target, void (C::*method)()) {
    Subscribe(SignalCallback<TSignal>(target, method));
  }
  /// A callable (taking the signal or nothing) under a new token; keep the token to unsubscribe.
  template <class TSignal, class F>
  requires(!std::is_pointer_v<std::decay_t<F>> && !std::is_same_v<std::decay_t<F>, SignalCallback<TSignal>> &&
           (std::is_invocable_v<F&, const TSignal&> || std::is_invocable_v<F&>)) SubscriptionToken
      Subscribe(F&& function) {
    SubscriptionToken token = SubscriptionToken::New();
    Subscribe(MakeCallback<TSignal>(token, std::forward<F>(function)));
    return token;
  }

  /// Throws std::invalid_argument "Callback not subscribed" when `callback` is not subscribed to `TSignal`.
  template <class TSignal>
  void Unsubscribe(const SignalCallback<TSignal>& callback) {
    if (!UnsubscribeInternal(std::type_index(typeid(TSignal)), callback.IsEmpty(), callback.Identity()))
      throw std::invalid_argument("Callback not subscribed");
  }
  template <class TSignal, class C>
  void Unsubscribe(C* target, void (C::*method)(const TSignal&)) {
    Unsubscribe(SignalCallback<TSignal>(target, method));
  }
  template <class TSignal, class C>
  void Unsubscribe(C* target, void (C::*method)()) {
    Unsubscribe(SignalCallback<TSignal>(target, method));
  }
  template <class TSignal, class C>
  void Unsubscribe(const std::shared_ptr<C>& target, void (C::*method)(const TSignal&)) {
    Unsubscribe(SignalCallback<TSignal>(target.get(), method));
  }
  template <class TSignal, class C>
  void Unsubscribe(const std::shared_ptr<C>& target, void (C::*method)()) {
    Unsubscribe(SignalCallback<TSignal>(target.get(), method));
  }
  /// Removes the callable subscribed under `token`, whichever form it took.
  template <class TSignal>
  void Unsubscribe(SubscriptionToken token) {
    if (!TryUnsubscribe<TSignal>(token)) throw std::invalid_argument("Callback not subscribed");
  }

  /// True when removed (or the bus is disposed), false when it was not subscribed.
  template <class TSignal>
  bool TryUnsubscribe(const SignalCallback<TSignal>& callback) {
    return UnsubscribeInternal(std::type_index(typeid(TSignal)), callback.IsEmpty(), callback.Identity());
  }
  template <class TSignal, class C>
  bool TryUnsubscribe(C* target, void (C::*method)(const TSignal&)) {
    return TryUnsubscribe(SignalCallback<TSignal>(target, method));
  }
  template <class TSignal, class C>
  bool TryUnsubscribe(C* target, void (C::*method)()) {
    return TryUnsubscribe(SignalCallback<TSignal>(target, method));
  }
  template <class TSignal, class C>
  bool TryUnsubscribe(const std::shared_ptr<C>& target, void (C::*method)(const TSignal&)) {
    return TryUnsubscribe(SignalCallback<TSignal>(target.get(), method));
  }
  template <class TSignal, class C>
  bool TryUnsubscribe(const std::shared_ptr<C>& target, void (C::*method)()) {
    return TryUnsubscribe(SignalCallback<TSignal>(target.get(), method));
  }
  template <class TSignal>
  bool TryUnsubscribe(SubscriptionToken token) {
    if (!token) return UnsubscribeInternal(std::type_index(typeid(TSignal)), true, {});
    CallbackIdentity withSignal{CallbackIdentity::Kind::TokenWithSignal, static_cast<std::uintptr_t>(token.id), {}};
    CallbackIdentity noArg{CallbackIdentity::Kind::TokenNoArg, static_cast<std::uintptr_t>(token.id), {}};
    return UnsubscribeInternal(std::type_index(typeid(TSignal)), false, withSignal) ||
           UnsubscribeInternal(std::type_index(typeid(TSignal)), false, noArg);
  }

  /// Ends every subscription made through this bus; afterwards subscribe and unsubscribe do nothing.
  void LateDispose() override;
  bool IsDisposed() const;
  /// Live subscriptions made through this bus.
  std::size_t SubscriptionCount() const;

  /// The broker's publisher side; throws SignalNotDeclaredError. Looked up on every call.
  template <class TSignal>
  IPublisher<TSignal>& Publisher() {
    return *FindBroker<TSignal>();
  }

 private:
  using Key = std::pair<std::type_index, CallbackIdentity>;

  template <class TSignal, class F>
  static SignalCallback<TSignal> MakeCallback(SubscriptionToken token, F&& function) {
    if constexpr (std::is_invocable_v<F&, const TSignal&>)
      return SignalCallback<TSignal>(token, std::function<void(const TSignal&)>(std::forward<F>(function)));
    else
      return SignalCallback<TSignal>(token, std::function<void()>(std::forward<F>(function)));
  }

  template <class TSignal>
  std::shared_ptr<MessageBroker<TSignal>> FindBroker() {
    auto found = lookup_ ? lookup_(platform::TypeId::Of<MessageBroker<TSignal>>()) : nullptr;
    if (!found) throw SignalNotDeclaredError();
    return std::static_pointer_cast<MessageBroker<TSignal>>(found);
  }

  template <class TSignal>
  bool SubscribeInternal(const SignalCallback<TSignal>& callback) {
    const Key key{std::type_index(typeid(TSignal)), callback.Identity()};
    {
      std::lock_guard lock(mutex_);
      if (disposed_) return true;
      if (callback.IsEmpty()) throw ArgumentNullError("callback");
      if (subscriptions_.contains(key)) return false;
    }
    // The broker is found outside the lock: handlers never run under it.
    auto broker = FindBroker<TSignal>();
    BrokerSubscription handle = broker->Subscribe(callback.Invoker());
    std::lock_guard lock(mutex_);
    if (disposed_) {
      handle.Dispose();
      return true;
    }
    if (!subscriptions_.try_emplace(key, std::move(handle)).second) {
      handle.Dispose();  // another thread won the race for this callback
      return false;
    }
    return true;
  }

  bool UnsubscribeInternal(std::type_index signal, bool emptyCallback, const CallbackIdentity& identity);
  friend class SignalBusInstaller;

  BrokerLookup lookup_;
  mutable std::mutex mutex_;
  std::map<Key, BrokerSubscription> subscriptions_;
  bool disposed_ = false;
};

/// Registers the bus and declares signal types in a scope.
class SignalBusInstaller {
 public:
  /// `SignalBus` scoped (one bus per scope, over that scope's `IDependencyContainer` when registered),
  /// keyed by itself and `ILateDisposable`. Needs `RegisterSignalTypes` in the builder's registry.
  static void RegisterSignalBus(platform::ContainerBuilder& builder);
  /// A broker for `TSignal` in the builder's scope, seen by this scope and its children.
  template <class TSignal>
  static void DeclareSignal(platform::ContainerBuilder& builder) {
    builder.RegisterInstance(std::make_shared<MessageBroker<TSignal>>());
  }
};

/// The signals of one module, listed once: `Declare` declares each in a scope (its installer's part),
/// `Register` adds each to the type registry under its own name (its module's part), in list order.
///
///     using PlayerDataSignals = foundation::SignalList<LevelStartedSignal, LevelEndedSignal>;
template <class... TSignals>
struct SignalList {
  static void Declare(platform::ContainerBuilder& builder) {
    (SignalBusInstaller::DeclareSignal<TSignals>(builder), ...);
  }
  static void Register(platform::TypeRegistry& registry) { (registry.Register<TSignals>(), ...); }
  /// The same for signals that share a registered base class.
  template <class TBase>
  static void RegisterWithBase(platform::TypeRegistry& registry) {
    (registry.Register<TSignals>().template Base<TBase>(), ...);
  }
  /// This list with more signals after it (e.g. a declared list that adds signals without the shared base).
  template <class... TMore>
  using Append = SignalList<TSignals..., TMore...>;
};

/// Registers `SignalBus` (and `ILateDisposable` when missing) in the registry.
void RegisterSignalTypes(platform::TypeRegistry& registry);

}  // namespace foundation
