/*
 * Keeps one heap record per registered type and answers lookups, casts and member walks from it.
 * RegisterModule opens a module, its callback adds types through Add, and the close checks the
 * names that were left open. Writers take the mutex exclusively and readers share it, but builders
 * fill in a record after Add has released the lock, so registration must finish before other
 * threads read. Casts follow the base links stored in the records, one step at a time.
 */
#include "platform/di/TypeRegistry.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/TypeName.h"

namespace platform {

// Searches the type's own members; those of base classes come from AllMembers.
const MemberInfo* TypeInfo::FindMember(std::string_view memberName) const {
  for (const auto& m : members)
    if (m.name == memberName) return &m;
  return nullptr;
}

TypeRegistry::TypeRegistry() = default;
TypeRegistry::~TypeRegistry() = default;

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

bool TypeRegistry::RegisterModule(std::string name, const std::function<void(TypeRegistry&)>& registerTypes,
                                  bool dynamic) {
  {
    // The lock covers just this block: the callback below calls Add, which takes the same
    // non-recursive mutex and would deadlock if it were still held.
    std::unique_lock lock(mutex_);
    if (currentModule_)
      throw TypeRegistryError("TypeRegistry: module " + name + " registered inside module " +
                              modules_[*currentModule_].name);
    for (const auto& m : modules_)
      if (m.name == name) return false;
    modules_.push_back(ModuleInfo{name, dynamic});
    currentModule_ = modules_.size() - 1;
  }
  try {
    registerTypes(*this);
  } catch (...) {
    std::unique_lock lock(mutex_);
    currentModule_.reset();
    throw;
  }
  std::unique_lock lock(mutex_);
  // The index is saved and the module closed before the check, so a name clash that throws doesn't
  // leave the module open and block the next registration.
  std::size_t module = *currentModule_;
  currentModule_.reset();
  CheckModuleNamesLocked(module);
  return true;
}

bool TypeRegistry::HasModule(std::string_view name) const { return ModuleIndex(name).has_value(); }

std::vector<ModuleInfo> TypeRegistry::Modules() const {
  std::shared_lock lock(mutex_);
  return modules_;
}

std::optional<std::size_t> TypeRegistry::ModuleIndex(std::string_view name) const {
  std::shared_lock lock(mutex_);
  for (std::size_t i = 0; i < modules_.size(); ++i)
    if (modules_[i].name == name) return i;
  return std::nullopt;
}

// The checks come before the type is stored, so a rejected type leaves no trace. The returned
// reference stays valid as the deque grows, because each record has its own heap allocation.
TypeInfo& TypeRegistry::Add(TypeId id, std::string simpleName, std::string nameSpace, bool nameIsFinal) {
  std::unique_lock lock(mutex_);
  if (!currentModule_)
    throw TypeRegistryError("TypeRegistry: type " + simpleName + " must be registered inside RegisterModule");
  if (byId_.count(id))
    throw TypeRegistryError("TypeRegistry: type " + simpleName + " is already registered (as " + byId_[id]->FullName() +
                            ")");
  auto info = std::make_unique<TypeInfo>();
  info->id = id;
  info->name = std::move(simpleName);
  info->nameSpace = std::move(nameSpace);
  // An explicit name may still get its namespace, or turn out to close a generic family: the module's end checks it.
  if (nameIsFinal) {
    std::string fullName = info->FullName();
    if (auto owner = byFullName_.find(fullName); owner != byFullName_.end())
      throw TypeRegistryError("TypeRegistry: the name " + fullName + " of " + id.RawName() +
                              " is already registered for " + owner->second->id.RawName());
    byFullName_.emplace(std::move(fullName), info.get());
  }
  info->module = *currentModule_;
  // Taken before the push, so it equals the record's position: the first type gets 0.
  info->order = types_.size();
  TypeInfo& ref = *info;
  types_.push_back(std::move(info));
  byId_.emplace(id, &ref);
  return ref;
}

TypeInfo& TypeRegistry::AddNamed(TypeId id) {
  QualifiedTypeName name = SplitTypeName(*id.Info());
  return Add(id, std::move(name.name), std::move(name.nameSpace), true);
}

void TypeRegistry::SetNamespace(TypeInfo& info, std::string ns) {
  std::unique_lock lock(mutex_);
  auto old = byFullName_.find(info.FullName());
  // A type registered under an explicit name isn't in the name index until its module ends, so
  // there is no entry to move yet.
  const bool indexed = old != byFullName_.end() && old->second == &info;
  if (!indexed) {
    info.nameSpace = std::move(ns);  // checked at the module's end
    return;
  }
  std::string fullName = ns.empty() ? info.name : ns + "." + info.name;
  if (auto owner = byFullName_.find(fullName); owner != byFullName_.end() && owner->second != &info) {
    // The message is built first because DropLocked frees the record that info refers to; after
    // the throw, the caller's reference is dead.
    std::string message = "TypeRegistry: the name " + fullName + " of " + info.id.RawName() +
                          " is already registered for " + owner->second->id.RawName();
    DropLocked(&info);
    throw TypeRegistryError(message);
  }
  // Erase comes before insert: when the namespace is unchanged both use the same key, and the
  // reverse order would delete the new entry.
  byFullName_.erase(old);
  info.nameSpace = std::move(ns);
  byFullName_[std::move(fullName)] = &info;
}

void TypeRegistry::DropLocked(const TypeInfo* info) {
  auto it = std::find_if(types_.begin(), types_.end(), [&](const auto& t) { return t.get() == info; });
  if (it == types_.end()) return;
  // The owner is compared because the name may belong to another type, whose entry must survive.
  // Both index entries go before the record is freed, since their keys are read from it.
  if (auto named = byFullName_.find(info->FullName()); named != byFullName_.end() && named->second == info)
    byFullName_.erase(named);
  byId_.erase(info->id);
  types_.erase(it);
  // Closes the gap so that order matches the position again: dropping 1 from 0, 1, 2 leaves 0, 1.
  for (std::size_t i = 0; i < types_.size(); ++i) types_[i]->order = i;
}

void TypeRegistry::CheckModuleNamesLocked(std::size_t module) {
  std::vector<const TypeInfo*> added;
  // One module is open at a time, so its types sit together at the tail. Walking back collects
  // them last first, and the next loop reverses that, so the earlier registration claims a name
  // and the later one fails.
  for (auto it = types_.rbegin(); it != types_.rend() && (*it)->module == module; ++it) added.push_back(it->get());
  for (auto it = added.rbegin(); it != added.rend(); ++it) {
    const TypeInfo* type = *it;
    // A closed generic shares its family's name ("Box`1"); its definition and arguments tell it apart.
    if (!type->genericDefinition.IsEmpty()) continue;
    // emplace leaves an existing entry alone. Finding the type itself there is normal: Add already
    // indexed it when its name was final.
    auto [owner, fresh] = byFullName_.emplace(type->FullName(), type);
    if (fresh || owner->second == type) continue;
    // The later registration is the wrong one: drop it so the registry stays as it was before it.
    std::string message = "TypeRegistry: the name " + type->FullName() + " of " + type->id.RawName() +
                          " is already registered for " + owner->second->id.RawName();
    DropLocked(type);
    throw TypeRegistryError(message);
  }
}

// The caller must hold the mutex. Locked methods use this instead of Find, which would lock it a
// second time.
const TypeInfo* TypeRegistry::FindLocked(TypeId id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(TypeId id) const {
  std::shared_lock lock(mutex_);
  return FindLocked(id);
}

const TypeInfo& TypeRegistry::Get(TypeId id) const {
  if (const TypeInfo* info = Find(id)) return *info;
  throw TypeRegistryError(std::string("TypeRegistry: type ") + id.RawName() + " is not registered");
}

std::vector<const TypeInfo*> TypeRegistry::FindByName(std::string_view simpleName) const {
  std::shared_lock lock(mutex_);
  std::vector<const TypeInfo*> result;
  for (const auto& t : types_)
    if (t->name == simpleName) result.push_back(t.get());
  return result;
}

const TypeInfo* TypeRegistry::FindByFullName(std::string_view fullName) const {
  std::shared_lock lock(mutex_);
  auto it = byFullName_.find(std::string(fullName));
  return it == byFullName_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::Types() const {
  std::shared_lock lock(mutex_);
  std::vector<const TypeInfo*> result;
  result.reserve(types_.size());
  for (const auto& t : types_) result.push_back(t.get());
  return result;
}

std::vector<const TypeInfo*> TypeRegistry::TypesOf(std::size_t module) const {
  std::shared_lock lock(mutex_);
  std::vector<const TypeInfo*> result;
  for (const auto& t : types_)
    if (t->module == module) result.push_back(t.get());
  return result;
}

std::vector<std::string> TypeRegistry::DuplicateNames(std::span<const TypeInfo* const> types) {
  std::vector<std::string> seen;
  std::vector<std::string> duplicates;
  for (const TypeInfo* t : types) {
    if (!t) continue;
    // A name is reported at its second occurrence and not again: A, B, B, A, A gives B, A.
    if (std::find(seen.begin(), seen.end(), t->name) == seen.end())
      seen.push_back(t->name);
    else if (std::find(duplicates.begin(), duplicates.end(), t->name) == duplicates.end())
      duplicates.push_back(t->name);
  }
  return duplicates;
}

// Depth-first over bases then interfaces; the first path found is used for casts. With non-virtual
// diamond interfaces every path gives a valid subobject of the target type.
bool TypeRegistry::FindPath(TypeId from, TypeId to, std::vector<const BaseLink*>& path) const {
  // Equal ids need no links, so this succeeds with an empty path even for an unregistered type.
  if (from == to) return true;
  const TypeInfo* info = FindLocked(from);
  if (!info) return false;
  for (const BaseLink& link : info->bases) {
    path.push_back(&link);
    if (FindPath(link.type, to, path)) return true;
    // Undoes the failed branch, so on success the path holds just the links that lead to the
    // target, in cast order.
    path.pop_back();
  }
  return false;
}

bool TypeRegistry::IsAssignable(TypeId from, TypeId to) const {
  // Two empty ids compare equal, so FindPath would call them assignable without this test.
  if (from.IsEmpty() || to.IsEmpty()) return false;
  std::shared_lock lock(mutex_);
  std::vector<const BaseLink*> path;
  return FindPath(from, to, path);
}

std::shared_ptr<void> TypeRegistry::Cast(const std::shared_ptr<void>& object, TypeId from, TypeId to) const {
  if (!object) return nullptr;
  std::vector<const BaseLink*> path;
  {
    std::shared_lock lock(mutex_);
    if (!FindPath(from, to, path)) return nullptr;
  }
  std::shared_ptr<void> p = object;
  // Each step must start from the exact type the link was made for, since a void pointer carries
  // no type and the address may shift at each base. With D deriving from B and B from I, the path
  // is D to B, then B to I. The result shares ownership with the original object.
  for (const BaseLink* link : path) p = link->castShared(p);
  return p;
}

void* TypeRegistry::Cast(void* object, TypeId from, TypeId to) const {
  if (!object) return nullptr;
  std::vector<const BaseLink*> path;
  {
    std::shared_lock lock(mutex_);
    if (!FindPath(from, to, path)) return nullptr;
  }
  for (const BaseLink* link : path) object = link->cast(object);
  return object;
}

std::vector<const TypeInfo*> TypeRegistry::BaseChain(TypeId type) const {
  std::shared_lock lock(mutex_);
  std::vector<const TypeInfo*> chain;
  // Stops at a root class, or early at a base that isn't registered.
  for (const TypeInfo* t = FindLocked(type); t; t = t->baseType.IsEmpty() ? nullptr : FindLocked(t->baseType))
    chain.push_back(t);
  return chain;
}

std::vector<TypeRegistry::BoundMember> TypeRegistry::AllMembers(TypeId type, void* instance) const {
  std::vector<BoundMember> result;
  auto chain = BaseChain(type);
  void* address = instance;
  std::vector<void*> addresses;
  // Addresses are worked out from the derived class upwards, as each cast needs the one before it,
  // while members are listed from the root down. For a chain C, B, A the casts run C to B to A and
  // the output starts with A's members.
  for (std::size_t i = 0; i < chain.size(); ++i) {
    addresses.push_back(address);
    if (i + 1 < chain.size()) {
      // A further chain entry means baseType is set, so bases isn't empty; Base puts its link at
      // the front even when interfaces were bound earlier.
      const BaseLink& link = chain[i]->bases.front();  // the base class link comes first
      address = link.cast(address);
    }
  }
  // The test reads i before the decrement, so the unsigned index visits size - 1 down to 0 and an
  // empty chain is skipped.
  for (std::size_t i = chain.size(); i-- > 0;)
    for (const auto& m : chain[i]->members) result.push_back(BoundMember{&m, addresses[i]});
  return result;
}

std::vector<const MemberInfo*> TypeRegistry::AllMembers(TypeId type) const {
  std::vector<const MemberInfo*> result;
  auto chain = BaseChain(type);
  for (std::size_t i = chain.size(); i-- > 0;)
    for (const auto& m : chain[i]->members) result.push_back(&m);
  return result;
}

std::shared_ptr<void> TypeRegistry::CreateInstance(TypeId type) const {
  const TypeInfo& info = Get(type);
  // Both tests are needed: marking a type abstract in its builder leaves an earlier default
  // factory in place.
  if (info.isAbstract || !info.createDefault)
    throw TypeRegistryError("TypeRegistry: type " + info.FullName() + " has no parameterless constructor");
  return info.createDefault();
}

std::string TypeRegistry::NameOf(TypeId id) const {
  if (const TypeInfo* info = Find(id)) return info->name;
  // Must precede the last line, where an empty id would mean dereferencing a null Info pointer.
  if (id.IsEmpty()) return id.RawName();
  // An unregistered class is named as written in code, without its namespaces, not by its mangled form.
  return SplitTypeName(*id.Info()).name;
}

}  // namespace platform
