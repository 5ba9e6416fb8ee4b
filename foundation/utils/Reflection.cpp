/*
 * Answers questions about types by scanning the registry passed in, and copies fields between
 * described objects. The derived-type searches walk the modules in order, skip dynamic ones and
 * collect matches into a new list. Field listing, copying and the raw-generic test work on the
 * members or base chain that the registry reports.
 */
#include "foundation/utils/Reflection.h"

#include <algorithm>

namespace foundation {

using platform::TypeId;
using platform::TypeInfo;
using platform::TypeRegistry;

TypeList ReflectionUtils::GetAllDerivedTypes(TypeId baseType, bool sameAssembly, const TypeRegistry& registry) {
  const TypeInfo* base = registry.Find(baseType);
  auto modules = registry.Modules();
  TypeList result;
  for (std::size_t m = 0; m < modules.size(); ++m) {
    if (modules[m].dynamic) continue;
    // An unregistered base has no module to compare with, so with sameAssembly set the result is
    // empty.
    if (sameAssembly && (!base || base->module != m)) continue;
    for (const TypeInfo* t : GetTypesSafely(m, registry))
      if (t->IsClass() && !t->isAbstract && registry.IsAssignable(t->id, baseType)) result.push_back(t);
  }
  return result;
}

TypeList ReflectionUtils::GetTypesSafely(std::size_t module, const TypeRegistry& registry) {
  return registry.TypesOf(module);
}

TypeList ReflectionExtensions::GetDerivedTypes(TypeId baseType, const TypeRegistry& registry) {
  auto modules = registry.Modules();
  TypeList result;
  for (std::size_t m = 0; m < modules.size(); ++m) {
    if (modules[m].dynamic) continue;
    auto part = GetDerivedTypes(baseType, m, registry);
    result.insert(result.end(), part.begin(), part.end());
  }
  return result;
}

// Has no IsClass test, unlike GetAllDerivedTypes, and does not check whether the module is
// dynamic; the overload over all modules does that before calling.
TypeList ReflectionExtensions::GetDerivedTypes(TypeId baseType, std::size_t module, const TypeRegistry& registry) {
  TypeList result;
  for (const TypeInfo* t : registry.TypesOf(module))
    if (!t->isAbstract && registry.IsAssignable(t->id, baseType)) result.push_back(t);
  return result;
}

const TypeInfo& ReflectionExtensions::GetSingleDerivedType(TypeId type, const TypeRegistry& registry) {
  auto found = GetDerivedTypes(type, registry);
  if (found.empty()) throw InvalidOperationException("No derived type found for " + registry.NameOf(type));
  if (found.size() > 1) throw InvalidOperationException("Multiple derived types found for " + registry.NameOf(type));
  // The reference is to the TypeInfo itself, not to the local list, so it stays usable after the
  // list is gone.
  return *found.front();
}

std::vector<const platform::MemberInfo*> ReflectionExtensions::GetAllFields(TypeId type, BindingFlags bindingFlags,
                                                                            const TypeRegistry& registry) {
  std::vector<const platform::MemberInfo*> result;
  // Without the Instance flag nothing can match, so Public alone gives an empty list.
  if (!HasFlag(bindingFlags, BindingFlags::Instance)) return result;
  for (const platform::MemberInfo* m : registry.AllMembers(type)) {
    if (m->kind != platform::MemberKind::Field) continue;
    // Each field is tested only against the flag for its own visibility: Public | Instance is 5,
    // which keeps public fields and drops the rest.
    if (m->isPublic ? HasFlag(bindingFlags, BindingFlags::Public) : HasFlag(bindingFlags, BindingFlags::NonPublic))
      result.push_back(m);
  }
  return result;
}

void ReflectionExtensions::CopyTo(platform::ObjectRef from, platform::ObjectRef to, const TypeRegistry& registry) {
  if (!from.type || !to.type || !from.address || !to.address || from.address == to.address) return;
  // Copy assignment handles the whole object at once, so the field loop below serves differing
  // types and types without a copyAssign.
  if (from.type == to.type && from.type->copyAssign) {
    from.type->copyAssign(from.address, to.address);
    return;
  }
  auto sourceFields = registry.AllMembers(from.type->id, from.address);
  auto targetFields = registry.AllMembers(to.type->id, to.address);
  for (const auto& source : sourceFields) {
    if (source.member->kind != platform::MemberKind::Field || source.member->IsReadOnly()) continue;
    // Fields match by the identity of their member record, not by name, so equally named fields
    // declared in two unrelated classes are not copied.
    auto target = std::find_if(targetFields.begin(), targetFields.end(),
                               [&](const TypeRegistry::BoundMember& t) { return t.member == source.member; });
    if (target == targetFields.end()) continue;
    // Reads and writes go through the instance bound to each member, not the address of the whole
    // object.
    source.member->set(target->instance, source.member->get(source.instance));
  }
}

bool TypeExtension::IsSubclassOfRawGeneric(TypeId toCheck, TypeId baseType, const TypeRegistry& registry) {
  for (const TypeInfo* t : registry.BaseChain(toCheck)) {
    // A closed generic is compared through its open definition, so a class derived from Base<int>
    // matches the open Base.
    TypeId definition = t->genericDefinition.IsEmpty() ? t->id : t->genericDefinition;
    if (definition == baseType) return true;
  }
  return false;
}

}  // namespace foundation
