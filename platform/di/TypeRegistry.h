#pragma once
/// The explicit, ordered type registry: what the running program knows about its classes (names, kinds,
/// bases and interfaces with their casts, attributes, injectable constructors, members for serialisation).
///
/// Each subsystem registers its types in a registration function, called in subsystem order at start-up
/// through `RegisterModule`; the registry's order (module order, then declaration order) is the order
/// every scan sees. Registration happens on the main thread before worker threads read the registry;
/// reads are safe from any thread.

#include <any>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/di/AutoInterfaces.h"

namespace platform {

class IDisposable;
class IStartEntryPoint;
class ITickEntryPoint;
class ILateTickEntryPoint;
class IFixedTickEntryPoint;
class IDisposeEntryPoint;

/// Identity of a C++ type (registered or not: members may be declared as `int`, `std::string`, ...).
class TypeId {
 public:
  constexpr TypeId() = default;
  explicit TypeId(const std::type_info& info) : info_(&info) {}
  template <class T>
  static TypeId Of() {
    return TypeId(typeid(std::remove_cvref_t<T>));
  }

  [[nodiscard]] bool IsEmpty() const { return info_ == nullptr; }
  explicit operator bool() const { return info_ != nullptr; }
  /// The compiler's (mangled) name; for diagnostics only.
  [[nodiscard]] const char* RawName() const { return info_ ? info_->name() : "<none>"; }
  [[nodiscard]] std::size_t Hash() const { return info_ ? info_->hash_code() : 0; }
  /// The type's `std::type_info`; null when empty.
  [[nodiscard]] const std::type_info* Info() const { return info_; }

  friend bool operator==(TypeId a, TypeId b) {
    if (a.info_ == b.info_) return true;
    return a.info_ && b.info_ && *a.info_ == *b.info_;
  }

 private:
  const std::type_info* info_ = nullptr;
};

struct TypeIdHash {
  std::size_t operator()(TypeId id) const { return id.Hash(); }
};

enum class TypeKind : std::uint8_t { Class, Interface, ValueType };
enum class MemberKind : std::uint8_t { Field, Property };

/// A type-erased list of attribute objects (plain C++ structs), looked up by type.
class AttributeList {
 public:
  /// Adds `attribute`, found by `Get<A>()` and by `Get<B>()` for each `B` of `AlsoAs` (bases of `A`).
  /// `inherited` attributes of a class are seen on its subclasses too.
  template <class A, class... AlsoAs>
  void Add(A attribute, bool inherited = true) {
    auto value = std::make_shared<const A>(std::move(attribute));
    entries_.push_back(Entry{TypeId::Of<A>(), value, inherited});
    (entries_.push_back(Entry{TypeId::Of<AlsoAs>(), std::static_pointer_cast<const AlsoAs>(value), inherited}), ...);
  }

  /// The first attribute registered as `A`, or null.
  template <class A>
  [[nodiscard]] const A* Get(bool inheritedOnly = false) const {
    for (const auto& e : entries_)
      if (e.type == TypeId::Of<A>() && (!inheritedOnly || e.inherited)) return static_cast<const A*>(e.value.get());
    return nullptr;
  }
  template <class A>
  [[nodiscard]] bool Has() const {
    return Get<A>() != nullptr;
  }
  [[nodiscard]] bool Empty() const { return entries_.empty(); }

 private:
  struct Entry {
    TypeId type;
    std::shared_ptr<const void> value;
    bool inherited;
  };
  std::vector<Entry> entries_;
};

/// Reads and writes one member on a type-erased instance pointer (one object per member).
class MemberAccessor {
 public:
  virtual ~MemberAccessor() = default;
  [[nodiscard]] virtual std::any Get(const void* instance) const = 0;
  [[nodiscard]] virtual bool CanSet() const = 0;
  virtual void Set(void* instance, const std::any& value) const = 0;
  /// The field's address inside an instance; null for properties.
  [[nodiscard]] virtual void* Address(void* instance) const = 0;
  [[nodiscard]] virtual bool HasAddress() const = 0;
};

/// A field or property of a registered type, read and written on a type-erased instance pointer.
/// The instance pointer is a pointer to the declaring type (`declaringType`), not to a subclass:
/// `TypeRegistry::Cast` or `TypeRegistry::AllMembers` give the right address.
struct MemberInfo {
  std::string name;
  TypeId declaredType;   ///< the member's C++ type
  TypeId declaringType;  ///< the registered type that declares it
  MemberKind kind = MemberKind::Field;
  bool isPublic = true;
  AttributeList attributes;
  std::shared_ptr<const MemberAccessor> accessor;

  /// Reads the value (a copy) from an instance of `declaringType`.
  [[nodiscard]] std::any get(const void* instance) const { return accessor->Get(instance); }
  /// Writes the value; the any must hold exactly `declaredType` (else std::bad_any_cast). Throws
  /// `std::logic_error` when read-only.
  void set(void* instance, const std::any& value) const { accessor->Set(instance, value); }
  /// For fields: the address of the field inside an instance, for typed access without copies; null for properties.
  [[nodiscard]] void* address(void* instance) const { return accessor->Address(instance); }
  [[nodiscard]] const void* constAddress(const void* instance) const {
    return accessor->Address(const_cast<void*>(instance));
  }
  [[nodiscard]] bool HasAddress() const { return accessor && accessor->HasAddress(); }
  [[nodiscard]] bool IsReadOnly() const { return !accessor || !accessor->CanSet(); }
  /// Typed access to a field; asserts the declared type.
  template <class V>
  [[nodiscard]] V* FieldAddress(void* instance) const {
    assert(HasAddress() && declaredType == TypeId::Of<V>());
    return static_cast<V*>(address(instance));
  }
  template <class V>
  [[nodiscard]] const V* FieldAddress(const void* instance) const {
    assert(HasAddress() && declaredType == TypeId::Of<V>());
    return static_cast<const V*>(constAddress(instance));
  }
};

/// Arguments of constructors and injection methods: argument i points at an object of `parameters[i]`
/// (a `shared_ptr<void>` made from a `shared_ptr<P>`, so it addresses the `P` subobject).
using ArgumentList = std::span<const std::shared_ptr<void>>;

/// The constructor the container injects: its parameter types in order and a factory.
struct ConstructorInfo {
  std::vector<TypeId> parameters;
  /// Returns the new object as a pointer to the registered type itself.
  std::function<std::shared_ptr<void>(ArgumentList)> invoke;
};

/// A method marked for injection, called with resolved services after construction.
struct InjectMethodInfo {
  std::string name;
  std::vector<TypeId> parameters;
  std::function<void(void*, ArgumentList)> invoke;  ///< instance pointer to the declaring type
};

/// A field marked for injection (a `shared_ptr` of a service type).
struct InjectFieldInfo {
  std::string name;
  TypeId type;
  std::function<void(void*, std::shared_ptr<void>)> set;  ///< instance pointer to the declaring type
};

/// A direct base class or interface, with the casts from the registered type to it.
struct BaseLink {
  TypeId type;
  bool isInterface = false;
  std::shared_ptr<void> (*castShared)(const std::shared_ptr<void>&) = nullptr;
  void* (*cast)(void*) = nullptr;
};

struct ModuleInfo {
  std::string name;
  bool dynamic = false;  ///< generated at run time; scans skip it
};

/// Everything the registry knows of one type. Owned by the registry for its whole life.
struct TypeInfo {
  TypeId id;
  std::string name;  ///< simple name, exactly as the system shows and stores it
  std::string nameSpace;
  TypeKind kind = TypeKind::Class;
  bool isAbstract = false;           ///< interfaces are always abstract
  std::size_t module = 0;            ///< index into `TypeRegistry::Modules()`
  std::size_t order = 0;             ///< position in discovery order
  TypeId baseType;                   ///< the direct base class, empty at a root class
  std::vector<BaseLink> bases;       ///< the base class first (when any), then interfaces, in registration order
  bool isGenericDefinition = false;  ///< stands for an open generic family
  TypeId genericDefinition;          ///< the open family this type closes, when it is a closed generic
  std::vector<TypeId> genericArguments;
  AttributeList attributes;
  std::optional<ConstructorInfo> constructor;  ///< the injectable constructor
  std::vector<InjectMethodInfo> injectMethods;
  std::vector<InjectFieldInfo> injectFields;
  std::vector<MemberInfo> members;                           ///< own members, declaration order
  std::function<std::shared_ptr<void>()> createDefault;      ///< parameterless construction, when available
  void (*copyAssign)(const void* from, void* to) = nullptr;  ///< whole-object copy, when copy-assignable

  [[nodiscard]] std::string FullName() const { return nameSpace.empty() ? name : nameSpace + "." + name; }
  [[nodiscard]] bool IsClass() const { return kind == TypeKind::Class; }
  [[nodiscard]] bool IsInterface() const { return kind == TypeKind::Interface; }
  [[nodiscard]] bool IsValueType() const { return kind == TypeKind::ValueType; }
  [[nodiscard]] bool IsGeneric() const { return isGenericDefinition || !genericDefinition.IsEmpty(); }
  [[nodiscard]] const MemberInfo* FindMember(std::string_view memberName) const;
};

/// A pointer to an object together with its run-time registered type.
struct ObjectRef {
  const TypeInfo* type = nullptr;
  void* address = nullptr;  ///< points at the object as its run-time type
};

/// Thrown for registry set-up errors and failed lookups.
class TypeRegistryError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
 public:
  TypeRegistry();
  ~TypeRegistry();
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  /// The application's registry.
  static TypeRegistry& Instance();

  /// Runs `registerTypes` once per module name (later calls with a known name do nothing and return false).
  /// Types registered inside belong to that module, in registration order.
  bool RegisterModule(std::string name, const std::function<void(TypeRegistry&)>& registerTypes, bool dynamic = false);
  [[nodiscard]] bool HasModule(std::string_view name) const;
  [[nodiscard]] std::vector<ModuleInfo> Modules() const;
  /// Index of a module, or nullopt.
  [[nodiscard]] std::optional<std::size_t> ModuleIndex(std::string_view name) const;

  /// Starts the registration of `T` under the simple name and namespace of its C++ name
  /// (`foundation::AudioService` -> "AudioService" in "foundation"); only inside `RegisterModule`.
  /// Every interface `T` derives from that the container drives (`IDisposable`, the entry points, and
  /// those a layer lists through `AutoBoundInterfaces`, see AutoInterfaces.h) is bound for it.
  /// Registering one C++ type twice, or a second type under a full name already taken, is a set-up error
  /// (`TypeRegistryError`; closed generics share their family's name); running a module again does nothing
  /// (see `RegisterModule`).
  template <class T>
  TypeBuilder<T> Register();
  /// The same under an explicit simple name and no namespace (add `.Namespace(...)`): for the names the
  /// system shows or stores with a spelling of its own, and for local test types.
  template <class T>
  TypeBuilder<T> Register(std::string simpleName);

  [[nodiscard]] const TypeInfo* Find(TypeId id) const;
  template <class T>
  [[nodiscard]] const TypeInfo* Find() const {
    return Find(TypeId::Of<T>());
  }
  /// Like `Find`, but throws `TypeRegistryError` naming the type when it is not registered.
  [[nodiscard]] const TypeInfo& Get(TypeId id) const;
  template <class T>
  [[nodiscard]] const TypeInfo& Get() const {
    return Get(TypeId::Of<T>());
  }
  /// Every type with this simple name, in discovery order (names may repeat across namespaces).
  [[nodiscard]] std::vector<const TypeInfo*> FindByName(std::string_view simpleName) const;
  /// The type "Namespace.Name" (or "Name" when it has no namespace), or null.
  [[nodiscard]] const TypeInfo* FindByFullName(std::string_view fullName) const;
  /// All types in discovery order: modules in registration order, then declaration order.
  [[nodiscard]] std::vector<const TypeInfo*> Types() const;
  /// The types of one module, in declaration order.
  [[nodiscard]] std::vector<const TypeInfo*> TypesOf(std::size_t module) const;
  /// The simple names that occur more than once among `types`, each once, in first-seen order.
  [[nodiscard]] static std::vector<std::string> DuplicateNames(std::span<const TypeInfo* const> types);

  /// True when `from` is `to`, derives from it, or implements it (directly, through a base, or through
  /// an interface's own interfaces).
  [[nodiscard]] bool IsAssignable(TypeId from, TypeId to) const;
  template <class From, class To>
  [[nodiscard]] bool IsAssignable() const {
    return IsAssignable(TypeId::Of<From>(), TypeId::Of<To>());
  }
  /// Converts a pointer to a `from` object into a pointer to its `to` subobject; empty when not assignable.
  [[nodiscard]] std::shared_ptr<void> Cast(const std::shared_ptr<void>& object, TypeId from, TypeId to) const;
  [[nodiscard]] void* Cast(void* object, TypeId from, TypeId to) const;
  [[nodiscard]] const void* Cast(const void* object, TypeId from, TypeId to) const {
    return Cast(const_cast<void*>(object), from, to);
  }
  template <class To>
  [[nodiscard]] std::shared_ptr<To> CastTo(const std::shared_ptr<void>& object, TypeId from) const {
    return std::static_pointer_cast<To>(Cast(object, from, TypeId::Of<To>()));
  }
  /// The chain of direct base classes from `type` up to its root class, `type` first.
  [[nodiscard]] std::vector<const TypeInfo*> BaseChain(TypeId type) const;

  /// The registered run-time type of `object` (typeid of a polymorphic object), with its address as that type.
  template <class T>
  [[nodiscard]] ObjectRef Describe(T& object) const {
    return ObjectRef{Find(TypeId(typeid(object))), MostDerived(&object)};
  }

  /// The members of `type` and all its base classes, root class first; each with the address of the
  /// declaring subobject inside `instance` (a pointer to `type`).
  struct BoundMember {
    const MemberInfo* member;
    void* instance;
  };
  [[nodiscard]] std::vector<BoundMember> AllMembers(TypeId type, void* instance) const;
  /// The same without an instance: members of the base classes first.
  [[nodiscard]] std::vector<const MemberInfo*> AllMembers(TypeId type) const;

  /// A new default-constructed object of `type`; throws `TypeRegistryError` when it has no parameterless factory.
  [[nodiscard]] std::shared_ptr<void> CreateInstance(TypeId type) const;
  template <class T>
  [[nodiscard]] std::shared_ptr<T> CreateInstance(TypeId type) const {
    return CastTo<T>(CreateInstance(type), type);
  }

  /// Display name for messages: the simple name when registered, else the class name as written in code,
  /// without its namespaces.
  [[nodiscard]] std::string NameOf(TypeId id) const;

 private:
  template <class T>
  friend class TypeBuilder;

  template <class T>
  static void* MostDerived(T* object) {
    if constexpr (std::is_polymorphic_v<T>)
      return const_cast<void*>(dynamic_cast<const volatile void*>(object));
    else
      return const_cast<std::remove_cv_t<T>*>(object);
  }

  TypeInfo& Add(TypeId id, std::string simpleName, std::string nameSpace, bool nameIsFinal);
  /// `Add` under the name and namespace taken from the C++ type.
  TypeInfo& AddNamed(TypeId id);
  /// Moves `info` into namespace `ns`; throws when another type holds the new full name.
  void SetNamespace(TypeInfo& info, std::string ns);
  template <class T>
  TypeBuilder<T> Start(TypeInfo& info);
  const TypeInfo* FindLocked(TypeId id) const;
  /// Throws, after dropping the later type, when a type of `module` shares its full name with another type.
  void CheckModuleNamesLocked(std::size_t module);
  /// Forgets a type whose registration failed, so the registry is as it was before it.
  void DropLocked(const TypeInfo* info);
  bool FindPath(TypeId from, TypeId to, std::vector<const BaseLink*>& path) const;

  mutable std::shared_mutex mutex_;
  std::deque<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<TypeId, TypeInfo*, TypeIdHash> byId_;
  std::unordered_map<std::string, const TypeInfo*> byFullName_;  ///< each full name's one owner
  std::vector<ModuleInfo> modules_;
  std::optional<std::size_t> currentModule_;
};

/// Fluent registration of one type: `registry.Register<Foo>().Base<Bar>().Interface<IBaz>()
/// .Constructor<Dep1, Dep2>().Member("Level", &Foo::Level).Attribute(FooAttribute{...})`.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info, TypeRegistry* registry = nullptr) : info_(&info), registry_(registry) {}

  /// Throws `TypeRegistryError` when another type already has the resulting full name.
  TypeBuilder& Namespace(std::string ns) {
    if (registry_)
      registry_->SetNamespace(*info_, std::move(ns));
    else
      info_->nameSpace = std::move(ns);
    return *this;
  }
  /// Marks the type as an interface (always abstract).
  TypeBuilder& AsInterface() {
    info_->kind = TypeKind::Interface;
    info_->isAbstract = true;
    return *this;
  }
  TypeBuilder& AsValueType() {
    info_->kind = TypeKind::ValueType;
    return *this;
  }
  /// Abstract without pure virtual functions (a static class, an abstract base with a full default).
  TypeBuilder& Abstract(bool isAbstract = true) {
    info_->isAbstract = isAbstract || info_->kind == TypeKind::Interface || std::is_abstract_v<T>;
    return *this;
  }

  /// The direct base class.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: T must derive from B");
    assert(info_->baseType.IsEmpty() && "one base class per type");
    info_->baseType = TypeId::Of<B>();
    info_->bases.insert(info_->bases.begin(), MakeLink<B>(false));
    return *this;
  }
  /// An interface implemented directly (or, on an interface, one it extends).
  /// Binding one twice (or one that is bound automatically) does nothing.
  template <class I>
  TypeBuilder& Interface() {
    static_assert(std::is_base_of_v<I, T> && !std::is_same_v<I, T>, "Interface<I>: T must derive from I");
    for (const BaseLink& link : info_->bases)
      if (link.type == TypeId::Of<I>()) return *this;
    info_->bases.push_back(MakeLink<I>(true));
    return *this;
  }

  /// Declares that this registration stands for an open generic family (a tag type is registered under it).
  TypeBuilder& GenericDefinition() {
    info_->isGenericDefinition = true;
    info_->isAbstract = true;
    return *this;
  }
  /// Declares that `T` is a closed instance of the open family `Definition`, with these type arguments.
  template <class Definition, class... Args>
  TypeBuilder& Closes() {
    info_->genericDefinition = TypeId::Of<Definition>();
    info_->genericArguments = {TypeId::Of<Args>()...};
    return *this;
  }

  /// Attaches an attribute to the type (see `AttributeList::Add`).
  template <class A, class... AlsoAs>
  TypeBuilder& Attribute(A attribute, bool inherited = true) {
    info_->attributes.Add<A, AlsoAs...>(std::move(attribute), inherited);
    return *this;
  }

  /// The injectable constructor `T(std::shared_ptr<Deps>...)`.
  template <class... Deps>
  TypeBuilder& Constructor() {
    static_assert(std::is_constructible_v<T, std::shared_ptr<Deps>...>, "Constructor<Deps...>: no such constructor");
    return ConstructWith<Deps...>(
        [](std::shared_ptr<Deps>... deps) { return std::make_shared<T>(std::move(deps)...); });
  }
  /// An injectable factory `std::shared_ptr<T>(std::shared_ptr<Deps>...)` in place of a constructor.
  template <class... Deps, class F>
  TypeBuilder& ConstructWith(F factory) {
    ConstructorInfo ctor;
    ctor.parameters = {TypeId::Of<Deps>()...};
    ctor.invoke = [factory = std::move(factory)](ArgumentList args) -> std::shared_ptr<void> {
      assert(args.size() == sizeof...(Deps));
      return CallWith<Deps...>(factory, args, std::index_sequence_for<Deps...>{});
    };
    info_->constructor = std::move(ctor);
    return *this;
  }

  /// A method marked for injection: `void T::Method(std::shared_ptr<Deps>...)`.
  template <class... Deps, class C>
  TypeBuilder& InjectMethod(std::string name, void (C::*method)(std::shared_ptr<Deps>...)) {
    static_assert(std::is_base_of_v<C, T>);
    InjectMethodInfo m;
    m.name = std::move(name);
    m.parameters = {TypeId::Of<Deps>()...};
    m.invoke = [method](void* instance, ArgumentList args) {
      assert(args.size() == sizeof...(Deps));
      T* self = static_cast<T*>(instance);
      CallWith<Deps...>([&](std::shared_ptr<Deps>... deps) { (self->*method)(std::move(deps)...); }, args,
                        std::index_sequence_for<Deps...>{});
    };
    info_->injectMethods.push_back(std::move(m));
    return *this;
  }
  /// A field marked for injection: `std::shared_ptr<D> T::field`.
  template <class D, class C>
  TypeBuilder& InjectField(std::string name, std::shared_ptr<D> C::*field) {
    static_assert(std::is_base_of_v<C, T>);
    InjectFieldInfo f;
    f.name = std::move(name);
    f.type = TypeId::Of<D>();
    f.set = [field](void* instance, std::shared_ptr<void> value) {
      static_cast<T*>(instance)->*field = std::static_pointer_cast<D>(std::move(value));
    };
    info_->injectFields.push_back(std::move(f));
    return *this;
  }

  /// A field, read and written directly.
  template <class V, class C>
  TypeBuilder& Member(std::string name, V C::*field) {
    static_assert(std::is_base_of_v<C, T>);
    static_assert(!std::is_function_v<V>, "Member: use Property for accessors");
    MemberInfo m = NewMember<V>(std::move(name), MemberKind::Field);
    m.accessor = std::make_shared<FieldAccessor<V, C>>(field);
    info_->members.push_back(std::move(m));
    return *this;
  }
  /// A property with a getter `V (T::*)() const` (or any callable on `const T&`) and an optional setter.
  template <class V, class G, class S>
  TypeBuilder& Property(std::string name, G getter, S setter) {
    MemberInfo m = NewMember<V>(std::move(name), MemberKind::Property);
    m.accessor = std::make_shared<PropertyAccessor<V, G, S>>(std::move(getter), std::move(setter));
    info_->members.push_back(std::move(m));
    return *this;
  }
  template <class V, class G>
  TypeBuilder& Property(std::string name, G getter) {
    MemberInfo m = NewMember<V>(std::move(name), MemberKind::Property);
    m.accessor = std::make_shared<PropertyAccessor<V, G, std::nullptr_t>>(std::move(getter), nullptr);
    info_->members.push_back(std::move(m));
    return *this;
  }
  /// Marks the member added last as non-public.
  TypeBuilder& NonPublic() {
    assert(!info_->members.empty());
    info_->members.back().isPublic = false;
    return *this;
  }
  /// Attaches an attribute to the member added last.
  template <class A, class... AlsoAs>
  TypeBuilder& MemberAttribute(A attribute) {
    assert(!info_->members.empty());
    info_->members.back().attributes.template Add<A, AlsoAs...>(std::move(attribute));
    return *this;
  }

  /// Replaces the parameterless factory.
  TypeBuilder& DefaultFactory(std::function<std::shared_ptr<T>()> factory) {
    info_->createDefault = [factory = std::move(factory)]() -> std::shared_ptr<void> { return factory(); };
    return *this;
  }

  [[nodiscard]] const TypeInfo& Info() const { return *info_; }

 private:
  friend class TypeRegistry;

  template <class V, class C>
  class FieldAccessor final : public MemberAccessor {
   public:
    explicit FieldAccessor(V C::*field) : field_(field) {}
    std::any Get(const void* instance) const override { return std::any(static_cast<const T*>(instance)->*field_); }
    bool CanSet() const override { return std::is_copy_assignable_v<V>; }
    void Set(void* instance, const std::any& value) const override {
      if constexpr (std::is_copy_assignable_v<V>)
        static_cast<T*>(instance)->*field_ = std::any_cast<const V&>(value);
      else
        throw std::logic_error("TypeRegistry: the field cannot be assigned");
    }
    void* Address(void* instance) const override { return &(static_cast<T*>(instance)->*field_); }
    bool HasAddress() const override { return true; }

   private:
    V C::*field_;
  };

  template <class V, class G, class S>
  class PropertyAccessor final : public MemberAccessor {
   public:
    PropertyAccessor(G getter, S setter) : getter_(std::move(getter)), setter_(std::move(setter)) {}
    std::any Get(const void* instance) const override {
      return std::any(static_cast<V>(std::invoke(getter_, *static_cast<const T*>(instance))));
    }
    bool CanSet() const override { return !std::is_same_v<S, std::nullptr_t>; }
    void Set(void* instance, const std::any& value) const override {
      if constexpr (std::is_same_v<S, std::nullptr_t>)
        throw std::logic_error("TypeRegistry: the property is read-only");
      else
        std::invoke(setter_, *static_cast<T*>(instance), std::any_cast<const V&>(value));
    }
    void* Address(void*) const override { return nullptr; }
    bool HasAddress() const override { return false; }

   private:
    G getter_;
    S setter_;
  };

  template <class... I>
  void BindDerived(InterfaceList<I...>) {
    (BindIfDerived<I>(), ...);
  }
  template <class I>
  void BindIfDerived() {
    // Unambiguous, public derivation only: a cast to a repeated base could not be made.
    if constexpr (!std::is_same_v<I, T> && std::is_convertible_v<T*, I*>) Interface<I>();
  }
  /// Binds the interfaces the container drives that `T` derives from.
  void BindAutomaticInterfaces() {
    BindDerived(InterfaceList<IDisposable, IStartEntryPoint, ITickEntryPoint, ILateTickEntryPoint, IFixedTickEntryPoint,
                              IDisposeEntryPoint>{});
    if constexpr (requires(T * p) { AutoBoundInterfaces(p); })
      BindDerived(decltype(AutoBoundInterfaces(static_cast<T*>(nullptr))){});
  }

  template <class B>
  static BaseLink MakeLink(bool isInterface) {
    BaseLink link;
    link.type = TypeId::Of<B>();
    link.isInterface = isInterface;
    link.castShared = [](const std::shared_ptr<void>& p) -> std::shared_ptr<void> {
      return std::static_pointer_cast<B>(std::static_pointer_cast<T>(p));
    };
    link.cast = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    return link;
  }

  template <class... Deps, class F, std::size_t... I>
  static auto CallWith(F& f, ArgumentList args, std::index_sequence<I...>) {
    return f(std::static_pointer_cast<Deps>(args[I])...);
  }
  template <class... Deps, class F, std::size_t... I>
  static auto CallWith(const F& f, ArgumentList args, std::index_sequence<I...>) {
    return f(std::static_pointer_cast<Deps>(args[I])...);
  }

  template <class V>
  MemberInfo NewMember(std::string name, MemberKind kind) {
    MemberInfo m;
    m.name = std::move(name);
    m.declaredType = TypeId::Of<V>();
    m.declaringType = info_->id;
    m.kind = kind;
    return m;
  }

  TypeInfo* info_;
  TypeRegistry* registry_;
};

template <class T>
TypeBuilder<T> TypeRegistry::Start(TypeInfo& info) {
  info.isAbstract = std::is_abstract_v<T>;
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.createDefault = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
    info.constructor = ConstructorInfo{{}, [](ArgumentList) -> std::shared_ptr<void> { return std::make_shared<T>(); }};
  }
  if constexpr (std::is_copy_assignable_v<T> && !std::is_abstract_v<T>)
    info.copyAssign = [](const void* from, void* to) { *static_cast<T*>(to) = *static_cast<const T*>(from); };
  TypeBuilder<T> builder(info, this);
  builder.BindAutomaticInterfaces();
  return builder;
}

template <class T>
TypeBuilder<T> TypeRegistry::Register() {
  static_assert(std::is_class_v<T>, "Register<T>: T must be a class or struct");
  return Start<T>(AddNamed(TypeId::Of<T>()));
}

template <class T>
TypeBuilder<T> TypeRegistry::Register(std::string simpleName) {
  static_assert(std::is_class_v<T>, "Register<T>: T must be a class or struct");
  return Start<T>(Add(TypeId::Of<T>(), std::move(simpleName), {}, false));
}

}  // namespace platform
