/*
 * Keeps one cached instance per saved data class and moves it to and from JSON text stored under a
 * key built from the class name. Loading asks the back-end for texts, fills a default-made
 * instance from each or calls `Init()` on it, then caches it; later loads of that key return the
 * same object. Saving first updates the cache, then serializes by run-time class and hands key and
 * text pairs to the back-end. The base class holds this logic and reaches storage through
 * `SaveJsons` and `LoadJsons`, which the preference-store class supplies. Saved classes must be in
 * the registry before a store is constructed for the duplicate-name check to cover them.
 */
#include "foundation/userdata/HandleUserDataServices.h"

#include <set>
#include <stdexcept>

namespace foundation {

using platform::TypeId;
using platform::TypeInfo;

namespace {
const platform::Color kGreen{0, 1, 0, 1};
}

BaseHandleUserDataServices::BaseHandleUserDataServices(std::shared_ptr<ILogService> logService,
                                                       const platform::TypeRegistry& registry)
    : logService(std::move(logService)), registry_(&registry), serializer_(registry) {
  // This check runs before anything is read or written, so a name clash stops construction. The
  // parameter `logService` hides the member here and has been moved from, so code added to this
  // body must use `this->logService`.
  auto classes = SavedClasses(registry);
  auto duplicates = platform::TypeRegistry::DuplicateNames(classes);
  if (!duplicates.empty()) {
    std::string names;
    for (const auto& n : duplicates) names += (names.empty() ? "" : ", ") + n;
    throw DuplicateSavedClassError("Saved data classes share a simple name (and so a stored key): " + names);
  }
}

std::vector<const TypeInfo*> BaseHandleUserDataServices::SavedClasses(const platform::TypeRegistry& registry) {
  std::vector<const TypeInfo*> out;
  // Abstract classes and `ILocalData` itself are left out, since neither is a document that gets
  // stored.
  for (const TypeInfo* type : registry.Types())
    if (type->IsClass() && !type->isAbstract && !(type->id == TypeId::Of<ILocalData>()) &&
        registry.IsAssignable(type->id, TypeId::Of<ILocalData>()))
      out.push_back(type);
  return out;
}

std::string BaseHandleUserDataServices::KeyOf(TypeId type, const platform::TypeRegistry& registry) {
  // A class registered with the name `AdsData` gets the key `LD-AdsData`. Renaming a class
  // therefore changes its key, and text stored under the old one is no longer found.
  return "LD-" + registry.Get(type).name;
}

BaseHandleUserDataServices::Entry* BaseHandleUserDataServices::Find(const std::string& key) {
  // The returned pointer points into the vector, so it must not be used after a `push_back`, which
  // may move the entries.
  for (auto& e : userDataCache)
    if (e.key == key) return &e;
  return nullptr;
}
const BaseHandleUserDataServices::Entry* BaseHandleUserDataServices::Find(const std::string& key) const {
  return const_cast<BaseHandleUserDataServices*>(this)->Find(key);
}

void BaseHandleUserDataServices::Green(const std::string& text) const {
  if (logService) logService->LogWithColor(text, kGreen);
}

std::shared_ptr<ILocalData> BaseHandleUserDataServices::Fresh(const TypeInfo& type) const {
  if (!type.createDefault) throw std::logic_error(type.name + " has no constructor without arguments");
  // `Cast` adjusts the address from the concrete class to its `ILocalData` part. Without it the
  // static cast below would be wrong for a class where that part does not sit at the start.
  auto made = registry_->Cast(type.createDefault(), type.id, TypeId::Of<ILocalData>());
  if (!made) throw std::logic_error(type.name + " is not a saved data class (ILocalData)");
  return std::static_pointer_cast<ILocalData>(made);
}

std::shared_ptr<ILocalData> BaseHandleUserDataServices::Read(const TypeInfo& type, const std::string& key,
                                                             const std::string& text) {
  // The instance begins with its constructor's defaults, and the text is then read over them.
  auto instance = Fresh(type);
  std::string problem;
  try {
    void* address = dynamic_cast<void*>(instance.get());  // made as exactly `type`
    if (serializer_.Populate(text, type.id, address)) return instance;
    // JSON null: nothing stored, though the document was there.
    if (logService) logService->Error("Failed to load data " + key + ": the document is null");
    instance->Init();
    return instance;
  } catch (const platform::JsonReadError& e) {
    // Only a read error leads to a replacement; another exception type leaves `Load`, and entries
    // cached earlier in that call stay cached.
    problem = e.what();
  }
  if (logService) logService->Error("Failed to load data " + key + ": " + problem);
  // Keep the player's text where no later save overwrites it; the first kept copy stays.
  const std::string corruptKey = key + ".corrupt";
  // One key was asked for, so `front()` is its answer. A missing or empty text counts as no copy
  // kept yet.
  auto kept = LoadJsons({corruptKey});
  if (!kept.front() || kept.front()->empty()) {
    if (!SaveJsons({{corruptKey, text}}) && logService)
      logService->Error("Could not keep the unreadable " + key + " under " + corruptKey + ": " + LastWriteError());
  }
  // A second instance is made because the failed read may have filled part of the first.
  auto fresh = Fresh(type);
  fresh->Init();
  return fresh;
}

std::vector<std::shared_ptr<ILocalData>> BaseHandleUserDataServices::Load(std::span<const TypeId> types) {
  std::vector<std::string> keys;
  keys.reserve(types.size());
  std::set<std::string> seen;
  // `keys`, `types` and `texts` share one index. Asking for the same uncached class twice is
  // allowed: the second insert fails, but the types match, so nothing is thrown.
  for (TypeId type : types) {
    keys.push_back(KeyOf(type, *registry_));
    if (!seen.insert(keys.back()).second && !Find(keys.back())) {
      // Two different classes asked under one key would silently share a document.
      for (std::size_t i = 0; i + 1 < keys.size(); ++i)
        if (keys[i] == keys.back() && !(types[i] == type))
          throw DuplicateSavedClassError("Saved data classes share the key " + keys.back());
    }
  }
  auto texts = LoadJsons(keys);
  std::vector<std::shared_ptr<ILocalData>> result;
  result.reserve(types.size());
  for (std::size_t i = 0; i < types.size(); ++i) {
    // The lookup is done inside the loop so that a repeated type finds the entry its first
    // occurrence just added. For types {A, A}, index 0 creates and caches the instance and index 1
    // returns that same one. A cached instance wins over the text just read.
    if (Entry* cached = Find(keys[i])) {
      result.push_back(cached->data);
      continue;
    }
    const TypeInfo& type = registry_->Get(types[i]);
    std::shared_ptr<ILocalData> instance;
    const auto& text = texts[i];
    if (!text || text->empty()) {
      instance = Fresh(type);
      instance->Init();
    } else {
      instance = Read(type, keys[i], *text);
    }
    Green("Loaded " + keys[i]);
    userDataCache.push_back({keys[i], instance});
    result.push_back(std::move(instance));
  }
  return result;
}

std::string BaseHandleUserDataServices::Write(const ILocalData& data) const {
  // `typeid` on the reference gives the run-time class, so a derived object is written with its
  // own members. The address passed on must be that of the whole object to match this type.
  const TypeInfo* runtime = registry_->Find(TypeId(typeid(data)));
  if (!runtime) throw platform::JsonWriteError(std::string("saved class not registered: ") + typeid(data).name());
  return serializer_.Serialize(runtime->id, dynamic_cast<const void*>(&data));
}

void BaseHandleUserDataServices::CopyMembers(const TypeInfo& type, const void* from, void* to) const {
  if (type.copyAssign) {
    type.copyAssign(from, to);
    return;
  }
  // A class that cannot be assigned (live values, locks) gets its fields and writable properties one by one.
  auto source = registry_->AllMembers(type.id, const_cast<void*>(from));
  // Both lists come from the same type, so index i names the same member in each. Each entry
  // carries its own instance address, which is why the getter and setter use that and not `from`
  // or `to`.
  auto target = registry_->AllMembers(type.id, to);
  for (std::size_t i = 0; i < source.size() && i < target.size(); ++i) {
    const platform::MemberInfo& member = *source[i].member;
    if (member.IsReadOnly()) continue;
    member.set(target[i].instance, member.get(source[i].instance));
  }
}

bool BaseHandleUserDataServices::SaveData(TypeId type, std::shared_ptr<ILocalData> data, bool force) {
  if (!data) throw std::invalid_argument("data");
  const std::string key = KeyOf(type, *registry_);
  // The cache is changed before any write and is not rolled back, so after a failed forced save
  // `SaveAll` will try the new values again.
  Entry* cached = Find(key);
  if (!cached) {
    userDataCache.push_back({key, data});
  } else if (cached->data != data) {
    // A new instance of a cached class: its values become the cached instance's, which the owners hold.
    const TypeInfo* oldType = registry_->Find(TypeId(typeid(*cached->data)));
    // With A cached and B of the same class passed in, A takes B's values and stays the cached
    // object, so holders of A see them. If the classes differ, the entry is pointed at B instead
    // and holders of A are detached.
    const TypeInfo* newType = registry_->Find(TypeId(typeid(*data)));
    if (oldType && newType && oldType == newType)
      CopyMembers(*oldType, dynamic_cast<const void*>(data.get()), dynamic_cast<void*>(cached->data.get()));
    else
      cached->data = data;
  }
  // Without `force`, true means only that the data is cached.
  if (!force) return true;
  std::string text;
  try {
    text = Write(*data);
  } catch (const std::exception& e) {
    if (logService) logService->Error("Failed to save " + key + ": " + e.what());
    return false;
  }
  if (!SaveJsons({{key, text}})) {
    if (logService) logService->Error("Failed to save " + key + ": " + LastWriteError());
    return false;
  }
  Green("Saved " + key);
  return true;
}

bool BaseHandleUserDataServices::SaveAll() {
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(userDataCache.size());
  std::string skipped;
  for (const auto& entry : userDataCache) {
    try {
      // Serialization is guarded per entry, so one class that fails does not keep the rest out of
      // the batch.
      pairs.emplace_back(entry.key, Write(*entry.data));
    } catch (const std::exception& e) {
      // Its stored document stays as it was; the others are still written.
      if (logService) logService->Error("Failed to save " + entry.key + ": " + e.what());
      skipped += (skipped.empty() ? "" : ", ") + entry.key;
      continue;
    }
    Green("Saved " + entry.key);
  }
  if (!SaveJsons(pairs)) {
    if (logService) logService->Error("Failed to save all data: " + LastWriteError());
    return false;
  }
  if (!skipped.empty()) {
    // The others are written, but the save as a whole did not keep everything.
    if (logService) logService->Error("Failed to save all data: not written: " + skipped);
    return false;
  }
  Green("Saved all data");
  return true;
}

std::shared_ptr<ILocalData> BaseHandleUserDataServices::CachedData(const std::string& key) const {
  const Entry* e = Find(key);
  return e ? e->data : nullptr;
}

// Unlike `SaveData`, this swaps the pointer and copies no values, so whoever holds the previous
// instance no longer shares the cached one.
void BaseHandleUserDataServices::SetCachedData(const std::string& key, std::shared_ptr<ILocalData> data) {
  if (!data) throw std::invalid_argument("data");
  if (Entry* e = Find(key))
    e->data = std::move(data);
  else
    userDataCache.push_back({key, std::move(data)});
}

std::vector<std::string> BaseHandleUserDataServices::CachedKeys() const {
  std::vector<std::string> keys;
  for (const auto& e : userDataCache) keys.push_back(e.key);
  return keys;
}

// ---- preference-store back-end ----

HandleLocalUserDataServices::HandleLocalUserDataServices(std::shared_ptr<ILogService> logService,
                                                         std::shared_ptr<platform::IPreferenceStore> preferences,
                                                         const platform::TypeRegistry& registry)
    : BaseHandleUserDataServices(std::move(logService), registry), preferences_(std::move(preferences)) {
  if (!preferences_) throw std::invalid_argument("preferences");
}

bool HandleLocalUserDataServices::SaveJsons(const std::vector<std::pair<std::string, std::string>>& pairs) {
  // All texts are set first and then saved once, so the result covers the whole batch and not
  // single keys.
  for (const auto& [key, text] : pairs) preferences_->SetString(key, text);
  return preferences_->Save();
}

std::vector<std::optional<std::string>> HandleLocalUserDataServices::LoadJsons(const std::vector<std::string>& keys) {
  std::vector<std::optional<std::string>> texts;
  texts.reserve(keys.size());
  for (const auto& key : keys) texts.push_back(preferences_->GetString(key));
  return texts;
}

void RegisterUserDataTypes(platform::TypeRegistry& registry) {
  // These two interfaces are registered only when absent, while the four types below are
  // registered unconditionally.
  if (!registry.Find<platform::IPreferenceStore>()) registry.Register<platform::IPreferenceStore>().AsInterface();
  if (!registry.Find<ILogService>()) registry.Register<ILogService>().AsInterface();
  registry.Register<ILocalData>().AsInterface();
  registry.Register<IHandleUserDataServices>().AsInterface();
  registry.Register<BaseHandleUserDataServices>().Interface<IHandleUserDataServices>();
  registry.Register<HandleLocalUserDataServices>()
      .Base<BaseHandleUserDataServices>()
      .ConstructWith<ILogService, platform::IPreferenceStore>(
          [](std::shared_ptr<ILogService> log, std::shared_ptr<platform::IPreferenceStore> preferences) {
            // No registry is passed, so the store built here uses the constructor's default,
            // `TypeRegistry::Instance()`.
            return std::make_shared<HandleLocalUserDataServices>(std::move(log), std::move(preferences));
          });
}

}  // namespace foundation
