#pragma once
/// A signal callback with an explicit identity, so the bus can tell "already subscribed" and "not subscribed" exactly.

#include <array>
#include <atomic>
#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>

namespace foundation {

/// Identity for a callable that has no natural one (a lambda); get one from `SubscriptionToken::New()`.
struct SubscriptionToken {
  std::uint64_t id = 0;
  static SubscriptionToken New() {
    static std::atomic<std::uint64_t> next{1};
    return {next.fetch_add(1, std::memory_order_relaxed)};
  }
  explicit operator bool() const { return id != 0; }
  auto operator<=>(const SubscriptionToken&) const = default;
};

/// Who is called: the target object (or token), the function, and whether it takes the signal.
/// A function taking the signal and one taking nothing are never the same callback.
struct CallbackIdentity {
  enum class Kind : std::uint8_t {
    Empty,
    MemberWithSignal,
    MemberNoArg,
    FunctionWithSignal,
    FunctionNoArg,
    TokenWithSignal,
    TokenNoArg
  };
  Kind kind = Kind::Empty;
  std::uintptr_t target = 0;
  std::array<unsigned char, 2 * sizeof(void*)> function{};
  auto operator<=>(const CallbackIdentity&) const = default;

  template <class F>
  static std::array<unsigned char, 2 * sizeof(void*)> BytesOf(F f) {
    static_assert(sizeof(F) <= 2 * sizeof(void*), "unexpected member function pointer size");
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};
    std::memcpy(bytes.data(), &f, sizeof(F));
    return bytes;
  }
};

/// A callback for signal `TSignal`: a member of an object, a free function, or any callable under a token.
/// Members of an object held by `shared_ptr` are held weakly: once the object is gone they are skipped.
template <class TSignal>
class SignalCallback {
 public:
  using Handler = std::function<void(const TSignal&)>;

  SignalCallback() = default;

  template <class C>
  SignalCallback(C* target, void (C::*method)(const TSignal&)) {
    if (!target || !method) return;
    id_ = {CallbackIdentity::Kind::MemberWithSignal, Address(target), CallbackIdentity::BytesOf(method)};
    handler_ = [target, method](const TSignal& s) { (target->*method)(s); };
  }
  template <class C>
  SignalCallback(C* target, void (C::*method)()) {
    if (!target || !method) return;
    id_ = {CallbackIdentity::Kind::MemberNoArg, Address(target), CallbackIdentity::BytesOf(method)};
    handler_ = [target, method](const TSignal&) { (target->*method)(); };
  }
  template <class C>
  SignalCallback(const std::shared_ptr<C>& target, void (C::*method)(const TSignal&)) {
    if (!target || !method) return;
    id_ = {CallbackIdentity::Kind::MemberWithSignal, Address(target.get()), CallbackIdentity::BytesOf(method)};
    handler_ = [weak = std::weak_ptr<C>(target), method](const TSignal& s) {
      if (auto t = weak.lock()) (t.get()->*method)(s);
    };
  }
  template <class C>
  SignalCallback(const std::shared_ptr<C>& target, void (C::*method)()) {
    if (!target || !method) return;
    id_ = {CallbackIdentity::Kind::MemberNoArg, Address(target.get()), CallbackIdentity::BytesOf(method)};
    handler_ = [weak = std::weak_ptr<C>(target), method](const TSignal&) {
      if (auto t = weak.lock()) (t.get()->*method)();
    };
  }
  SignalCallback(void (*function)(const TSignal&)) {  // NOLINT: implicit on purpose
    if (!function) return;
    id_ = {CallbackIdentity::Kind::FunctionWithSignal, 0, CallbackIdentity::BytesOf(function)};
    handler_ = function;
  }
  SignalCallback(void (*function)()) {  // NOLINT
    if (!function) return;
    id_ = {CallbackIdentity::Kind::FunctionNoArg, 0, CallbackIdentity::BytesOf(function)};
    handler_ = [function](const TSignal&) { function(); };
  }
  /// Any callable taking the signal, known by `token`.
  SignalCallback(SubscriptionToken token, std::function<void(const TSignal&)> function) {
    if (!token || !function) return;
    id_ = {CallbackIdentity::Kind::TokenWithSignal, static_cast<std::uintptr_t>(token.id), {}};
    handler_ = std::move(function);
  }
  /// Any callable taking nothing, known by `token`.
  SignalCallback(SubscriptionToken token, std::function<void()> function) {
    if (!token || !function) return;
    id_ = {CallbackIdentity::Kind::TokenNoArg, static_cast<std::uintptr_t>(token.id), {}};
    handler_ = [f = std::move(function)](const TSignal&) { f(); };
  }

  bool IsEmpty() const { return id_.kind == CallbackIdentity::Kind::Empty; }
  const CallbackIdentity& Identity() const { return id_; }
  const Handler& Invoker() const { return handler_; }

 private:
  template <class C>
  static std::uintptr_t Address(C* p) {
    // The most-derived address, so one object seen through two bases is one target.
    if constexpr (std::is_polymorphic_v<C>)
      return reinterpret_cast<std::uintptr_t>(dynamic_cast<const void*>(p));
    else
      return reinterpret_cast<std::uintptr_t>(p);
  }

  CallbackIdentity id_;
  Handler handler_;
};

}  // namespace foundation
