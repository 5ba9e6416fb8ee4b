#pragma once
/// Type discovery and small reflection chores over the type registry: the concrete implementers of a
/// marker type in discovery order (modules in registration order, then declaration order), attribute
/// lookup, raw-generic tests and field copies. Nothing is cached: every call scans again.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/utils/Exceptions.h"
#include "platform/di/TypeRegistry.h"

namespace foundation {

using TypeList = std::vector<const platform::TypeInfo*>;

class ReflectionUtils {
 public:
  /// The concrete classes assignable to `T` (value types and interfaces never), over every non-dynamic
  /// module, or only over the module that declares `T`.
  template <class T>
  static TypeList GetAllDerivedTypes(bool sameAssembly = false,
                                     const platform::TypeRegistry& registry = platform::TypeRegistry::Instance()) {
    return GetAllDerivedTypes(platform::TypeId::Of<T>(), sameAssembly, registry);
  }
  static TypeList GetAllDerivedTypes(platform::TypeId baseType, bool sameAssembly,
                                     const platform::TypeRegistry& registry = platform::TypeRegistry::Instance());
  /// The module's full type list, in declaration order.
  static TypeList GetTypesSafely(std::size_t module,
                                 const platform::TypeRegistry& registry = platform::TypeRegistry::Instance());
};

/// Which fields `GetAllFields` returns (every registered member is an instance member).
enum class BindingFlags : std::uint8_t { Public = 1, NonPublic = 2, Instance = 4, Static = 8, Default = 7 };
constexpr BindingFlags operator|(BindingFlags a, BindingFlags b) {
  return static_cast<BindingFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(BindingFlags flags, BindingFlags flag) {
  return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(flag)) != 0;
}

class ReflectionExtensions {
 public:
  /// The non-abstract types assignable to `baseType` over every non-dynamic module (value types included).
  static TypeList GetDerivedTypes(platform::TypeId baseType,
                                  const platform::TypeRegistry& registry = platform::TypeRegistry::Instance());
  /// The same over one module.
  static TypeList GetDerivedTypes(platform::TypeId baseType, std::size_t module,
                                  const platform::TypeRegistry& registry = platform::TypeRegistry::Instance());
  /// The one type `GetDerivedTypes` yields; throws `InvalidOperationException` "No derived type found for X"
  /// or "Multiple derived types found for X" (X the simple name of `type`).
  static const platform::TypeInfo& GetSingleDerivedType(
      platform::TypeId type, const platform::TypeRegistry& registry = platform::TypeRegistry::Instance());
  /// The fields of `type` and its base classes, root class first, filtered by visibility.
  static std::vector<const platform::MemberInfo*> GetAllFields(
      platform::TypeId type, BindingFlags bindingFlags = BindingFlags::Default,
      const platform::TypeRegistry& registry = platform::TypeRegistry::Instance());

  /// Copies the field values of `from` into `to` (shallow). For one class the whole object is copied
  /// (its copy assignment when it has one, else every registered field); for different classes only the
  /// fields declared on a class both have in their chains. Returns false when a type is not registered.
  template <class From, class To>
  static bool CopyTo(const From& from, To& to,
                     const platform::TypeRegistry& registry = platform::TypeRegistry::Instance()) {
    platform::ObjectRef source = registry.Describe(const_cast<From&>(from));
    platform::ObjectRef target = registry.Describe(to);
    if (!source.type || !target.type) return false;
    CopyTo(source, target, registry);
    return true;
  }
  static void CopyTo(platform::ObjectRef from, platform::ObjectRef to,
                     const platform::TypeRegistry& registry = platform::TypeRegistry::Instance());
};

class TypeExtension {
 public:
  /// The attribute `A` of the instance's run-time class, its base classes' inherited attributes included;
  /// null when there is none (or the class is not registered).
  template <class A, class T>
  static const A* GetCustomAttribute(const T& instance,
                                     const platform::TypeRegistry& registry = platform::TypeRegistry::Instance()) {
    platform::ObjectRef ref = registry.Describe(const_cast<T&>(instance));
    return ref.type ? GetCustomAttribute<A>(ref.type->id, registry) : nullptr;
  }
  /// The same for a type.
  template <class A>
  static const A* GetCustomAttribute(platform::TypeId type,
                                     const platform::TypeRegistry& registry = platform::TypeRegistry::Instance()) {
    bool own = true;
    for (const platform::TypeInfo* t : registry.BaseChain(type)) {
      if (const A* a = t->attributes.Get<A>(!own)) return a;
      own = false;
    }
    return nullptr;
  }
  /// True when `toCheck` or one of its base classes is `baseType`, or closes the open generic `baseType`.
  /// Interfaces are not examined.
  static bool IsSubclassOfRawGeneric(platform::TypeId toCheck, platform::TypeId baseType,
                                     const platform::TypeRegistry& registry = platform::TypeRegistry::Instance());
};

}  // namespace foundation
