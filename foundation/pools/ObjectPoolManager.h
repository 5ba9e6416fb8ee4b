#pragma once
/// Owns every object pool: spawn from and recycle into pools by template or by asset key.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "foundation/assets/IGameAssets.h"
#include "foundation/pools/ObjectPool.h"
#include "foundation/pools/PoolTemplate.h"

namespace foundation {

namespace detail {
struct PoolManagerLink {
  ObjectPoolManager* manager;
};
}  // namespace detail

class ObjectPoolManager {
 public:
  explicit ObjectPoolManager(std::shared_ptr<IGameAssets> gameAssets);
  ~ObjectPoolManager();
  ObjectPoolManager(const ObjectPoolManager&) = delete;
  ObjectPoolManager& operator=(const ObjectPoolManager&) = delete;

  /// The last manager made, while it lives; null otherwise.
  static ObjectPoolManager* Instance();

  /// The template's pool, made with `initialPoolSize` idle copies when it has none; null for no template.
  ObjectPool* CreatePool(const PoolTemplate& tpl, int initialPoolSize, platform::Transform* root = nullptr);
  platform::Task<platform::Ref<ObjectPool>> CreatePool(std::string templateName, int initialPoolSize,
                                                       platform::Transform* root = nullptr);

  platform::GameObject* Spawn(const PoolTemplate& tpl, platform::Transform* parent = nullptr,
                              platform::Vector3 position = {}, platform::Quaternion rotation = {});
  platform::Task<platform::Ref<platform::GameObject>> Spawn(std::string templateName,
                                                            platform::Transform* parent = nullptr,
                                                            platform::Vector3 position = {},
                                                            platform::Quaternion rotation = {});
  /// The matching component of a copy of the component's object.
  template <class T>
  requires std::is_base_of_v<platform::Component, T> T* Spawn(const T* component,
                                                              platform::Transform* parent = nullptr) {
    if (!component) return nullptr;
    auto* obj = Spawn(PoolTemplate(component->gameObject()), parent, {}, {});
    return obj ? obj->template GetComponent<T>() : nullptr;
  }
  template <class T>
  platform::Task<platform::Ref<T>> Spawn(std::string templateName) {
    auto obj = co_await Spawn(std::move(templateName), nullptr, {}, {});
    co_return platform::Ref<T>(obj ? obj->template GetComponent<T>() : nullptr);
  }

  /// Throws std::runtime_error("Can't recycle object <path>, maybe you already recycled it!") for an object
  /// that was not spawned here or is already back.
  void Recycle(platform::GameObject* obj, platform::Transform* parent = nullptr);
  void Recycle(const platform::Ref<platform::GameObject>& obj, platform::Transform* parent = nullptr);
  template <class T>
  requires std::is_base_of_v<platform::Component, T>
  void Recycle(T* component) { Recycle(component ? component->gameObject() : nullptr); }

  /// Recycles every live copy spawned from the template; copies destroyed elsewhere are forgotten.
  void RecycleAll(const PoolTemplate& tpl);
  template <class T>
  requires std::is_base_of_v<platform::Component, T>
  void RecycleAll(const T* component) {
    if (component) RecycleAll(PoolTemplate(component->gameObject()));
  }
  void CleanUpPooled(const PoolTemplate& tpl);
  /// Recycles, destroys the idle copies, releases a template loaded by key and forgets the pool.
  void CleanUpAll(const PoolTemplate& tpl);

  /// The template's pool, or null.
  ObjectPool* GetPool(const PoolTemplate& tpl) const;
  bool IsSpawned(const platform::GameObject* obj) const;
  bool IsSpawned(const platform::Ref<platform::GameObject>& obj) const { return spawnedObjToObjectPool.contains(obj); }
  /// Handed-out copies the manager tracks. Copies destroyed elsewhere (with a parent overlay, say) are
  /// forgotten in batches as spawning goes on, so a few of those may still be counted.
  std::size_t SpawnedCount() const { return spawnedObjToObjectPool.size(); }
  platform::GameObject* defaultRoot() const { return defaultRoot_.get(); }

 private:
  friend class ObjectPool;
  platform::Task<PoolTemplate> LoadTemplate(std::string key);
  void RecycleAllOf(ObjectPool& pool);
  /// CleanUpAll for a pool whose object is being destroyed (its handle already reads as empty).
  void ForgetDestroyedPool(ObjectPool& pool);
  /// Releases the template's loaded asset (when it came by key) and forgets its pool.
  void ForgetTemplate(const PoolTemplate& tpl);
  /// Drops the entries of spawned copies destroyed elsewhere; run when the map doubles, so spawning stays O(1).
  void ForgetDestroyedSpawned();

  std::shared_ptr<IGameAssets> gameAssets;
  std::vector<platform::Ref<platform::GameObject>> tempList;
  std::map<PoolTemplate::Key, platform::Ref<ObjectPool>> templateToObjectPool;
  std::unordered_map<platform::Ref<platform::GameObject>, platform::Ref<ObjectPool>> spawnedObjToObjectPool;
  std::unordered_map<std::string, PoolTemplate> cachedLoadedTemplate;
  std::map<PoolTemplate::Key, std::string> mapTemplateToKey;
  platform::Ref<platform::GameObject> defaultRoot_;
  std::shared_ptr<detail::PoolManagerLink> link_;
  static constexpr std::size_t kForgetDestroyedFloor = 64;
  std::size_t forgetDestroyedAt_ = kForgetDestroyedFloor;
};

/// For code without a reference to the manager; each goes through ObjectPoolManager::Instance().
namespace ObjectPoolExtensions {
ObjectPool* CreatePool(const PoolTemplate& tpl, int initialPoolSize, platform::Transform* root = nullptr);
platform::GameObject* Spawn(const PoolTemplate& tpl, platform::Vector3 position, platform::Quaternion rotation);
platform::GameObject* Spawn(const PoolTemplate& tpl, platform::Vector3 position);
platform::GameObject* Spawn(const PoolTemplate& tpl, platform::Transform* parent);
platform::GameObject* Spawn(const PoolTemplate& tpl);
void Recycle(platform::GameObject* obj);
template <class T>
requires std::is_base_of_v<platform::Component, T>
void Recycle(T* component) {
  if (auto* m = ObjectPoolManager::Instance()) m->Recycle(component);
}
void RecycleAll(const PoolTemplate& tpl);
/// (So spelled.) The manager's CleanUpAll.
void CleaUpAll(const PoolTemplate& tpl);
}  // namespace ObjectPoolExtensions

}  // namespace foundation
