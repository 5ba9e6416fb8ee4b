#pragma once
/// The dependency-injection container: a builder of registrations, and nested lifetime scopes that make,
/// share and dispose the registered services. Types are described by the `TypeRegistry` (constructors,
/// interfaces with their casts, injection methods and fields).
///
/// Lifetimes: transient (new at every resolve), singleton (one per registering scope, shared with its
/// children), scoped (one per scope that resolves it, ancestors' scoped registrations included).
/// Scopes are built and disposed on the main thread; resolving already built singletons is safe from
/// worker threads.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/di/TypeRegistry.h"

namespace platform {

enum class Lifetime : std::uint8_t { Transient, Singleton, Scoped };

class Container;

/// Thrown for container set-up and resolution errors; the message names the type.
class ContainerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// An extra argument for `Instantiate`/`Inject`: offered to every parameter, taken by the first it matches.
class IInjectParameter {
 public:
  virtual ~IInjectParameter() = default;
  virtual bool Match(TypeId parameterType, std::string_view parameterName) const = 0;
  /// The value as a pointer to `parameterType` (only called after `Match` was true).
  virtual std::shared_ptr<void> GetValue(const Container& resolver, TypeId parameterType) const = 0;
};
using InjectParameterPtr = std::shared_ptr<const IInjectParameter>;
using InjectParameterList = std::vector<InjectParameterPtr>;

/// Entry points: the container calls them on the scope-local collection of each (see `ResolveScopeLocal`).
class IStartEntryPoint {
 public:
  virtual ~IStartEntryPoint() = default;
  /// Once, after the scope is built and its build callbacks ran.
  virtual void OnStart() = 0;
};
class ITickEntryPoint {
 public:
  virtual ~ITickEntryPoint() = default;
  /// Every frame at `FramePoint::Update`.
  virtual void OnTick() = 0;
};
class ILateTickEntryPoint {
 public:
  virtual ~ILateTickEntryPoint() = default;
  /// Every frame at `FramePoint::PostLateUpdate`.
  virtual void OnLateTick() = 0;
};
class IFixedTickEntryPoint {
 public:
  virtual ~IFixedTickEntryPoint() = default;
  /// Every fixed step at `FramePoint::FixedUpdate`.
  virtual void OnFixedTick() = 0;
};
class IDisposeEntryPoint {
 public:
  virtual ~IDisposeEntryPoint() = default;
  /// Once, when the scope is disposed, before the container disposes what it made.
  virtual void OnDispose() = 0;
};

namespace detail {
/// Makes the implementation object; the pointer addresses the implementation type.
using MakeFn = std::function<std::shared_ptr<void>(Container& scope)>;
using CastFn = std::shared_ptr<void> (*)(const std::shared_ptr<void>&);

struct RegistrationKey {
  TypeId type;
  CastFn cast = nullptr;  ///< null: cast through the registry
};

struct Registration {
  TypeId implementation;
  Lifetime lifetime = Lifetime::Transient;
  std::vector<RegistrationKey> keys;
  bool asSelf = false;
  bool asImplementedInterfaces = false;
  MakeFn make;                       ///< null: constructor injection from the registry
  std::shared_ptr<void> instance;    ///< an existing instance (never disposed by the container)
  InjectParameterList parameters;    ///< extra constructor/injection arguments
  void (*dispose)(void*) = nullptr;  ///< the implementation's Dispose, when it has one
  std::size_t order = 0;             ///< registration order within its scope
};
}  // namespace detail

/// Fluent options of one registration.
class RegistrationBuilder {
 public:
  explicit RegistrationBuilder(detail::Registration& registration) : r_(&registration) {}

  /// Adds `I` as a key; `I` must be a base of the implementation.
  template <class I>
  RegistrationBuilder& As() {
    r_->keys.push_back(detail::RegistrationKey{TypeId::Of<I>(), nullptr});
    return *this;
  }
  template <class I1, class I2, class... More>
  RegistrationBuilder& As() {
    As<I1>();
    return As<I2, More...>();
  }
  /// Adds a key by type id (the registry casts to it).
  RegistrationBuilder& As(TypeId key) {
    r_->keys.push_back(detail::RegistrationKey{key, nullptr});
    return *this;
  }
  /// Adds the implementation type itself as a key.
  RegistrationBuilder& AsSelf() {
    r_->asSelf = true;
    return *this;
  }
  /// Adds every interface the implementation implements (through bases and other interfaces too).
  RegistrationBuilder& AsImplementedInterfaces() {
    r_->asImplementedInterfaces = true;
    return *this;
  }
  /// Extra arguments for the constructor and injection methods.
  RegistrationBuilder& WithParameter(InjectParameterPtr parameter) {
    r_->parameters.push_back(std::move(parameter));
    return *this;
  }
  [[nodiscard]] TypeId Implementation() const { return r_->implementation; }
  [[nodiscard]] Lifetime GetLifetime() const { return r_->lifetime; }

 private:
  detail::Registration* r_;
};

/// Collects the registrations and build callbacks of one scope.
class ContainerBuilder {
 public:
  explicit ContainerBuilder(const TypeRegistry& registry = TypeRegistry::Instance()) : registry_(&registry) {}
  ContainerBuilder(const ContainerBuilder&) = delete;
  ContainerBuilder& operator=(const ContainerBuilder&) = delete;

  /// `T` made by constructor injection (its registered constructor). With no key added, it is keyed by itself.
  template <class T>
  RegistrationBuilder Register(Lifetime lifetime) {
    return Register(TypeId::Of<T>(), lifetime, DisposerOf<T>());
  }
  /// A registered type by id, made by constructor injection.
  RegistrationBuilder Register(TypeId implementation, Lifetime lifetime, void (*dispose)(void*) = nullptr);
  /// `T` made by `factory` (called with the resolving scope, or the registering scope for singletons).
  template <class T>
  RegistrationBuilder Register(std::function<std::shared_ptr<T>(Container&)> factory, Lifetime lifetime) {
    auto& r = Add(TypeId::Of<T>(), lifetime);
    r.make = [factory = std::move(factory)](Container& scope) -> std::shared_ptr<void> { return factory(scope); };
    r.dispose = DisposerOf<T>();
    return RegistrationBuilder(r);
  }
  /// An existing object, shared as a singleton; the container does not dispose it.
  template <class T>
  RegistrationBuilder RegisterInstance(std::shared_ptr<T> instance) {
    auto& r = Add(TypeId::Of<T>(), Lifetime::Singleton);
    r.instance = std::move(instance);
    return RegistrationBuilder(r);
  }
  /// Runs once the scope is built, in registration order, before the start entry points.
  void RegisterBuildCallback(std::function<void(Container&)> callback) {
    buildCallbacks_.push_back(std::move(callback));
  }
  /// Runs when the scope is disposed, after the dispose entry points, before what the container made is disposed.
  void RegisterDisposeCallback(std::function<void()> callback) { disposeCallbacks_.push_back(std::move(callback)); }

  /// True when a registration in this builder has `key` (given or implied).
  [[nodiscard]] bool Exists(TypeId key) const;
  [[nodiscard]] const TypeRegistry& Registry() const { return *registry_; }

  /// For engine-facing helpers: a registration made from a factory, with the implementation given.
  RegistrationBuilder RegisterFactory(TypeId implementation, detail::MakeFn factory, Lifetime lifetime,
                                      void (*dispose)(void*) = nullptr);

 private:
  friend class Container;
  template <class T>
  static constexpr void (*DisposerOf())(void*) {
    if constexpr (requires(T & t) { t.Dispose(); })
      return [](void* p) { static_cast<T*>(p)->Dispose(); };
    else
      return nullptr;
  }
  detail::Registration& Add(TypeId implementation, Lifetime lifetime);

  const TypeRegistry* registry_;
  std::vector<std::unique_ptr<detail::Registration>> registrations_;
  std::vector<std::function<void(Container&)>> buildCallbacks_;
  std::vector<std::function<void()>> disposeCallbacks_;
};

/// One lifetime scope: its registrations, what it made, its children. Resolve `Container` to get the scope.
class Container : public std::enable_shared_from_this<Container> {
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  using Configure = std::function<void(ContainerBuilder&)>;

  /// Builds a root scope: configure, index, build callbacks, start entry points, frame hooks.
  [[nodiscard]] static std::shared_ptr<Container> CreateRoot(const Configure& configure,
                                                             const TypeRegistry& registry = TypeRegistry::Instance(),
                                                             std::string name = "Root");
  /// Builds a child scope that sees this scope's registrations.
  [[nodiscard]] std::shared_ptr<Container> CreateChild(const Configure& configure, std::string name = "Child");

  Container(Passkey, std::shared_ptr<Container> parent, const TypeRegistry& registry, std::string name);
  ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  /// The instance under `key`, cast to `key` (the last registration wins). Throws `ContainerError` when
  /// nothing in this scope or its ancestors has the key.
  [[nodiscard]] std::shared_ptr<void> Resolve(TypeId key);
  /// Null when the key is not registered (errors while making it still throw).
  [[nodiscard]] std::shared_ptr<void> TryResolve(TypeId key);
  /// Every registration under `key`: ancestors' first (root first), then this scope's, in registration order.
  [[nodiscard]] std::vector<std::shared_ptr<void>> ResolveAll(TypeId key);
  /// This scope's registrations under `key` in registration order, after the scoped registrations of its
  /// ancestors (root first) as made for this scope; ancestors' singletons and transients are left out.
  [[nodiscard]] std::vector<std::shared_ptr<void>> ResolveScopeLocal(TypeId key);
  /// A new, unregistered `type` by constructor injection: each parameter takes the first argument that
  /// matches it, else it is resolved; then its injection points are filled.
  [[nodiscard]] std::shared_ptr<void> Instantiate(TypeId type, const InjectParameterList& parameters = {});
  /// Fills the injection fields and calls the injection methods of `instance` (a pointer to `type`),
  /// base classes first.
  void Inject(void* instance, TypeId type, const InjectParameterList& parameters = {});
  [[nodiscard]] bool IsRegistered(TypeId key) const;

  template <class T>
  [[nodiscard]] std::shared_ptr<T> Resolve() {
    return std::static_pointer_cast<T>(Resolve(TypeId::Of<T>()));
  }
  template <class T>
  bool TryResolve(std::shared_ptr<T>& out) {
    out = std::static_pointer_cast<T>(TryResolve(TypeId::Of<T>()));
    return out != nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<std::shared_ptr<T>> ResolveAll() {
    return Typed<T>(ResolveAll(TypeId::Of<T>()));
  }
  template <class T>
  [[nodiscard]] std::vector<std::shared_ptr<T>> ResolveScopeLocal() {
    return Typed<T>(ResolveScopeLocal(TypeId::Of<T>()));
  }
  template <class T>
  [[nodiscard]] std::shared_ptr<T> Instantiate(const InjectParameterList& parameters = {}) {
    return std::static_pointer_cast<T>(Instantiate(TypeId::Of<T>(), parameters));
  }
  /// Injects an object by its run-time registered type.
  template <class T>
  void Inject(T& object, const InjectParameterList& parameters = {}) {
    ObjectRef ref = registry_->Describe(object);
    if (!ref.type)
      throw ContainerError("Container: cannot inject " + std::string(typeid(object).name()) +
                           ", its type is not registered");
    Inject(ref.address, ref.type->id, parameters);
  }

  /// Disposes children first, then: frame hooks off, dispose entry points, dispose callbacks, then what
  /// this scope made, in reverse order of creation. A second call does nothing.
  void Dispose();
  [[nodiscard]] bool IsDisposed() const { return disposed_; }
  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] std::shared_ptr<Container> Parent() const { return parent_; }
  [[nodiscard]] const TypeRegistry& Registry() const { return *registry_; }
  [[nodiscard]] std::string NameOf(TypeId type) const { return registry_->NameOf(type); }

 private:
  struct Entry {
    detail::Registration* registration;
    detail::CastFn cast;  // null: through the registry
  };
  struct Made {
    std::shared_ptr<void> object;
    void (*dispose)(void*);
  };

  template <class T>
  static std::vector<std::shared_ptr<T>> Typed(std::vector<std::shared_ptr<void>> all) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(all.size());
    for (auto& p : all) out.push_back(std::static_pointer_cast<T>(std::move(p)));
    return out;
  }

  /// Builds, then starts; a failed build disposes the scope and rethrows.
  void BuildAndStart(ContainerBuilder& builder);
  void Build(ContainerBuilder& builder);
  void Start();
  const Entry* FindOwn(TypeId key) const;
  /// Finds the registration for `key` here or in an ancestor; `owner` is the scope that holds it.
  const Entry* FindEntry(TypeId key, Container*& owner);
  std::shared_ptr<void> Get(const Entry& entry, Container& owner, TypeId key);
  std::shared_ptr<void> InstanceOf(detail::Registration& r, Container& owner);
  std::shared_ptr<void> Create(detail::Registration& r);
  std::shared_ptr<void> CastTo(const Entry& entry, std::shared_ptr<void> object, TypeId key) const;
  std::vector<std::shared_ptr<void>> ResolveArguments(const std::vector<TypeId>& parameters,
                                                      const InjectParameterList& extra);
  template <class EntryPoint>
  void RunEntryPoints(std::vector<std::shared_ptr<EntryPoint>>& list, void (EntryPoint::*call)(), const char* what);

  std::shared_ptr<Container> parent_;
  const TypeRegistry* registry_;
  std::string name_;
  std::shared_ptr<std::recursive_mutex> mutex_;  // shared by a root and all its descendants
  std::vector<std::unique_ptr<detail::Registration>> registrations_;
  std::unordered_map<TypeId, std::vector<Entry>, TypeIdHash> byKey_;
  std::unordered_map<const detail::Registration*, std::shared_ptr<void>> singletons_;  // own and scoped
  std::vector<Made> made_;                                                             // creation order
  std::vector<std::weak_ptr<Container>> children_;
  std::vector<std::function<void()>> disposeCallbacks_;
  std::vector<std::shared_ptr<IStartEntryPoint>> starts_;
  std::vector<std::shared_ptr<ITickEntryPoint>> ticks_;
  std::vector<std::shared_ptr<ILateTickEntryPoint>> lateTicks_;
  std::vector<std::shared_ptr<IFixedTickEntryPoint>> fixedTicks_;
  std::vector<std::shared_ptr<IDisposeEntryPoint>> disposes_;
  std::vector<FrameHooks::Id> hooks_;
  bool disposed_ = false;
};

}  // namespace platform
