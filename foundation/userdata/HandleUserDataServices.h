#pragma once
/// The saved user-data store: every saved data class is one JSON document in the preference store under
/// "LD-" + its simple name, and every instance loaded or saved is cached so `SaveAll` writes them together.
///
/// A saved data class:
///   - derives from `foundation::ILocalData` and has a public constructor without arguments setting its defaults;
///   - is registered in the type registry with `.Interface<foundation::ILocalData>()` (or through a base that is)
///     and its saved members through `platform::JsonType(...)` (see platform/data/JsonSerializer.h);
///   - gets `Init()` called when it was made fresh because nothing usable was stored.
///
///     struct ScaffaAdsData : foundation::ILocalData { int WatchedInterstitialAds = 0; };
///     platform::JsonType(r.Register<ScaffaAdsData>()
///                            .Interface<foundation::ILocalData>())
///         .Member("WatchedInterstitialAds", &ScaffaAdsData::WatchedInterstitialAds);
///
///     auto ads = store->Load<ScaffaAdsData>();        // read once, then the cached instance
///     store->Save(ads);                               // cached; written by the next SaveAll
///     (void)store->Save(std::make_shared<BlueprintInfoData>(info), /*force*/ true);  // written now
///     if (!store->SaveAll()) { ... }                  // one transaction for every cached class
///
/// Everything completes before the call returns (the preference store is synchronous). Main thread only.
///
/// Bad stored data never stops the game: a document that does not read is logged as an error naming its key,
/// kept as it was under key + ".corrupt" (the first one kept is never overwritten) and replaced by a fresh
/// instance; a document that is JSON null counts as nothing stored.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "foundation/log/LogService.h"
#include "platform/data/JsonSerializer.h"
#include "platform/data/PreferenceStore.h"
#include "platform/di/TypeRegistry.h"

namespace foundation {

/// Every saved data class.
class ILocalData {
 public:
  virtual ~ILocalData() = default;
  /// Called on an instance made fresh because nothing was stored for its class.
  virtual void Init() {}
};

/// Two saved data classes with one simple name would share a stored document.
class DuplicateSavedClassError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class IHandleUserDataServices {
 public:
  virtual ~IHandleUserDataServices() = default;

  /// Caches `data` under the key of `T` (the type argument, not its run-time class). When another instance is
  /// cached already, its values are replaced by those of `data`, so a later `SaveAll` cannot write older values.
  /// With `force`, writes the document now; false when that write failed (logged).
  template <class T>
  bool Save(const std::shared_ptr<T>& data, bool force = false) {
    return SaveData(platform::TypeId::Of<T>(), std::static_pointer_cast<ILocalData>(data), force);
  }
  /// The cached instance of `T`, else the stored one, else a fresh one (`Init()`-ed). Null only when `T` is
  /// not a registered saved data class.
  template <class T>
  std::shared_ptr<T> Load() {
    platform::TypeId type = platform::TypeId::Of<T>();
    auto loaded = Load(std::span<const platform::TypeId>(&type, 1));
    return std::dynamic_pointer_cast<T>(loaded.front());
  }
  /// One instance per type, in the same order.
  virtual std::vector<std::shared_ptr<ILocalData>> Load(std::span<const platform::TypeId> types) = 0;
  /// Writes every cached instance in one transaction; logs "Saved all data" only when that succeeded.
  [[nodiscard]] virtual bool SaveAll() = 0;
  virtual bool SaveData(platform::TypeId type, std::shared_ptr<ILocalData> data, bool force) = 0;
};

/// The store's logic over an abstract back-end of JSON texts by key.
class BaseHandleUserDataServices : public IHandleUserDataServices {
 public:
  /// Throws DuplicateSavedClassError when two registered saved data classes share a simple name.
  explicit BaseHandleUserDataServices(std::shared_ptr<ILogService> logService,
                                      const platform::TypeRegistry& registry = platform::TypeRegistry::Instance());

  /// "LD-" followed by the class's simple name.
  static std::string KeyOf(platform::TypeId type,
                           const platform::TypeRegistry& registry = platform::TypeRegistry::Instance());
  template <class T>
  static std::string KeyOf() {
    return KeyOf(platform::TypeId::Of<T>());
  }

  using IHandleUserDataServices::Load;
  std::vector<std::shared_ptr<ILocalData>> Load(std::span<const platform::TypeId> types) override;
  [[nodiscard]] bool SaveAll() override;
  bool SaveData(platform::TypeId type, std::shared_ptr<ILocalData> data, bool force) override;

  /// The cached instance under `key`, or null. The user-data manager rebinds entries to the live instances.
  [[nodiscard]] std::shared_ptr<ILocalData> CachedData(const std::string& key) const;
  /// Puts `data` in the cache under `key` in place of what was there (keeping the key's position).
  void SetCachedData(const std::string& key, std::shared_ptr<ILocalData> data);
  /// The cached keys, in the order they entered the cache.
  [[nodiscard]] std::vector<std::string> CachedKeys() const;

  /// Every registered concrete saved data class, in discovery order.
  static std::vector<const platform::TypeInfo*> SavedClasses(const platform::TypeRegistry& registry);

 protected:
  /// Writes all pairs in one go; false when nothing was written.
  [[nodiscard]] virtual bool SaveJsons(const std::vector<std::pair<std::string, std::string>>& pairs) = 0;
  /// One text per key; empty when nothing is stored.
  [[nodiscard]] virtual std::vector<std::optional<std::string>> LoadJsons(const std::vector<std::string>& keys) = 0;
  /// Why the last write failed, for the error line.
  virtual std::string LastWriteError() const { return {}; }

  std::shared_ptr<ILogService> logService;

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<ILocalData> data;
  };
  Entry* Find(const std::string& key);
  const Entry* Find(const std::string& key) const;
  std::shared_ptr<ILocalData> Fresh(const platform::TypeInfo& type) const;
  std::shared_ptr<ILocalData> Read(const platform::TypeInfo& type, const std::string& key, const std::string& text);
  /// The JSON text of a cached instance, by its run-time class.
  std::string Write(const ILocalData& data) const;
  /// Copies a saved object into another of the same class: whole when it can be assigned, else member by member.
  void CopyMembers(const platform::TypeInfo& type, const void* from, void* to) const;
  void Green(const std::string& text) const;

  const platform::TypeRegistry* registry_;
  platform::JsonSerializer serializer_;
  std::vector<Entry> userDataCache;
};

/// The back-end over the preference store: one `Save` of the store per write.
class HandleLocalUserDataServices : public BaseHandleUserDataServices {
 public:
  HandleLocalUserDataServices(std::shared_ptr<ILogService> logService,
                              std::shared_ptr<platform::IPreferenceStore> preferences,
                              const platform::TypeRegistry& registry = platform::TypeRegistry::Instance());

 protected:
  [[nodiscard]] bool SaveJsons(const std::vector<std::pair<std::string, std::string>>& pairs) override;
  [[nodiscard]] std::vector<std::optional<std::string>> LoadJsons(const std::vector<std::string>& keys) override;
  [[nodiscard]] std::string LastWriteError() const override { return preferences_ ? preferences_->LastError() : ""; }

 private:
  std::shared_ptr<platform::IPreferenceStore> preferences_;
};

/// Registers ILocalData, IHandleUserDataServices and HandleLocalUserDataServices (constructor
/// <ILogService, IPreferenceStore>) in the registry; the log and preference store interfaces too when missing.
void RegisterUserDataTypes(platform::TypeRegistry& registry);

}  // namespace foundation
