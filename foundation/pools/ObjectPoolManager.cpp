/*
 * Finds or makes the pool for a template and remembers which pool each handed-out copy came from.
 * `templateToObjectPool` leads from a template's key to its pool and `spawnedObjToObjectPool` from
 * a copy to its pool, so Recycle needs just the object. Spawning by asset key loads the template
 * first, then follows the same path, and the key is recorded so that ForgetTemplate can release
 * the asset. Pools call back through a weak link when they are destroyed. The ObjectPoolExtensions
 * functions here forward to the current manager and throw when there is none.
 */
#include "foundation/pools/ObjectPoolManager.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Console.h"
#include "platform/engine/Transform.h"

namespace foundation {

using platform::GameObject;
using platform::Ref;
using platform::Transform;

namespace {

ObjectPoolManager*& poolManagerSlot() {
  static ObjectPoolManager* instance = nullptr;
  return instance;
}

std::string PathOf(const Ref<GameObject>& ref) {
  const GameObject* obj = ref.get();
  if (!obj) return ref.id() ? "<destroyed object " + std::to_string(ref.id()) + ">" : "null";
  std::string path = obj->name();
  for (Transform* p = obj->transform()->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
  return path;
}

}  // namespace

ObjectPoolManager::ObjectPoolManager(std::shared_ptr<IGameAssets> gameAssets_)
    : gameAssets(std::move(gameAssets_)),
      link_(std::make_shared<detail::PoolManagerLink>(detail::PoolManagerLink{this})) {
  poolManagerSlot() = this;
}

ObjectPoolManager::~ObjectPoolManager() {
  // The pools hold weak pointers to this link; once it is gone, a pool destroyed later skips its
  // call back into the manager.
  link_.reset();
  // A newer manager may have taken the slot: with A made before B, destroying A leaves Instance()
  // at B.
  if (poolManagerSlot() == this) poolManagerSlot() = nullptr;
}

ObjectPoolManager* ObjectPoolManager::Instance() { return poolManagerSlot(); }

ObjectPool* ObjectPoolManager::GetPool(const PoolTemplate& tpl) const {
  auto it = templateToObjectPool.find(tpl.key());
  // A pool that was destroyed can still have an entry, whose handle reads as null here; CreatePool
  // then replaces the entry.
  return it == templateToObjectPool.end() ? nullptr : it->second.get();
}

bool ObjectPoolManager::IsSpawned(const GameObject* obj) const {
  return spawnedObjToObjectPool.contains(Ref<GameObject>(const_cast<GameObject*>(obj)));
}

ObjectPool* ObjectPoolManager::CreatePool(const PoolTemplate& tpl, int initialPoolSize, Transform* root) {
  if (!tpl) return nullptr;
  // An existing pool is returned as it is: `initialPoolSize` and `root` have no effect on it.
  if (auto* pool = GetPool(tpl)) return pool;
  if (!root) {
    if (!defaultRoot_) defaultRoot_ = Ref<GameObject>(GameObject::Create("ObjectPoolManager"));
    root = defaultRoot_->transform();
  }
  GameObject* poolObject = GameObject::Create("[Pool] " + tpl.name(), root);
  auto* pool = poolObject->AddComponent<ObjectPool>();
  pool->manager_ = link_;
  templateToObjectPool[tpl.key()] = Ref<ObjectPool>(pool);
  for (int i = 0; i < initialPoolSize; ++i) {
    GameObject* copy = tpl.Instantiate(poolObject->transform());
    if (!copy) break;
    copy->SetActive(false);
    pool->pooledObjects.emplace_back(copy);
  }
  pool->template_ = tpl;
  return pool;
}

platform::Task<PoolTemplate> ObjectPoolManager::LoadTemplate(std::string key) {
  auto assets = gameAssets;
  auto tpl = co_await assets->LoadAssetAsync<platform::ObjectTemplate>(key, false, "");
  PoolTemplate loaded{platform::ObjectTemplatePtr(tpl)};
  // The first load of a key is recorded in both directions, key to template and template to key;
  // later loads leave the entries alone until ForgetTemplate drops them.
  if (!cachedLoadedTemplate.contains(key)) {
    cachedLoadedTemplate[key] = loaded;
    mapTemplateToKey[loaded.key()] = key;
  }
  co_return loaded;
}

platform::Task<Ref<ObjectPool>> ObjectPoolManager::CreatePool(std::string templateName, int initialPoolSize,
                                                              Transform* root) {
  // A raw pointer could dangle across the co_await, while the handle turns empty. `hadRoot` then
  // tells a destroyed root, which cancels the call, from one never given, which means the default
  // root.
  Ref<Transform> rootRef(root);
  bool hadRoot = root != nullptr;
  PoolTemplate tpl = co_await LoadTemplate(std::move(templateName));
  if (hadRoot && !rootRef) co_return Ref<ObjectPool>();
  co_return Ref<ObjectPool>(CreatePool(tpl, initialPoolSize, rootRef.get()));
}

GameObject* ObjectPoolManager::Spawn(const PoolTemplate& tpl, Transform* parent, platform::Vector3 position,
                                     platform::Quaternion rotation) {
  if (!tpl) return nullptr;
  ObjectPool* pool = GetPool(tpl);
  if (!pool) {
    // One idle copy is made up front, and the repeated call finds the pool and hands out that
    // copy, so the first spawn of a template instantiates one object, not two.
    CreatePool(tpl, 1, nullptr);
    return Spawn(tpl, parent, position, rotation);
  }
  GameObject* obj = pool->Spawn(parent, position, rotation);
  if (!obj) return nullptr;
  spawnedObjToObjectPool[Ref<GameObject>(obj)] = Ref<ObjectPool>(pool);
  if (spawnedObjToObjectPool.size() >= forgetDestroyedAt_) ForgetDestroyedSpawned();
  return obj;
}

void ObjectPoolManager::ForgetDestroyedSpawned() {
  std::erase_if(spawnedObjToObjectPool, [](const auto& entry) { return !entry.first; });
  forgetDestroyedAt_ = std::max(kForgetDestroyedFloor, 2 * spawnedObjToObjectPool.size());
}

platform::Task<Ref<GameObject>> ObjectPoolManager::Spawn(std::string templateName, Transform* parent,
                                                         platform::Vector3 position, platform::Quaternion rotation) {
  Ref<Transform> parentRef(parent);
  bool hadParent = parent != nullptr;
  PoolTemplate tpl = co_await LoadTemplate(templateName);
  if (hadParent && !parentRef) {
    // Spawning at the pool instead would put the object somewhere its caller never asked for.
    platform::Console::LogWarning("[ObjectPoolManager] The parent for '" + templateName +
                                  "' was destroyed while its template loaded; nothing spawned.");
    co_return Ref<GameObject>();
  }
  co_return Ref<GameObject>(Spawn(tpl, parentRef.get(), position, rotation));
}

void ObjectPoolManager::Recycle(GameObject* obj, Transform* parent) { Recycle(Ref<GameObject>(obj), parent); }

void ObjectPoolManager::Recycle(const Ref<GameObject>& obj, Transform* parent) {
  // When there is no entry, a destroyed copy (id set, handle empty) returns quietly, while null
  // (id 0) and a live object that is not handed out both throw.
  auto it = spawnedObjToObjectPool.find(obj);
  // A copy destroyed elsewhere has nothing to take back, and its entry may have been forgotten already.
  if (it == spawnedObjToObjectPool.end() && obj.id() != 0 && !obj) return;
  if (it == spawnedObjToObjectPool.end())
    throw std::runtime_error("Can't recycle object " + PathOf(obj) + ", maybe you already recycled it!");
  if (auto* pool = it->second.get()) pool->Recycle(obj);
  // The pool has just moved the copy under itself, so a requested parent must be applied
  // afterwards; the copy still counts as idle in its pool.
  if (parent)
    if (auto* o = obj.get()) o->transform()->SetParent(parent, true);
  spawnedObjToObjectPool.erase(obj);
}

void ObjectPoolManager::RecycleAll(const PoolTemplate& tpl) {
  if (ObjectPool* pool = GetPool(tpl)) RecycleAllOf(*pool);
}

void ObjectPoolManager::RecycleAllOf(ObjectPool& poolRef) {
  ObjectPool* pool = &poolRef;
  if (pool->spawnedObjects.empty()) return;
  // The pass walks a copy because pool->Recycle erases from `spawnedObjects`, which would
  // invalidate the iterators of a loop over that vector.
  tempList = pool->spawnedObjects;
  for (auto& obj : tempList) {
    if (!obj || !spawnedObjToObjectPool.contains(obj)) {
      // Destroyed (or already taken back) by other code: forget it instead of failing the whole pass.
      spawnedObjToObjectPool.erase(obj);
      std::erase(pool->spawnedObjects, obj);
      continue;
    }
    pool->Recycle(obj);
    spawnedObjToObjectPool.erase(obj);
  }
  tempList.clear();
}

void ObjectPoolManager::ForgetDestroyedPool(ObjectPool& pool) {
  RecycleAllOf(pool);
  // The pass above made the live tracked copies idle without moving them, so this loop also
  // destroys those sitting under other parents, which would not go down with the pool's object.
  for (auto& obj : pool.pooledObjects)
    if (auto* o = obj.get()) platform::Object::Destroy(o);
  pool.pooledObjects.clear();
  ForgetTemplate(pool.template_);
}

// Copies still handed out are untouched, and the pool stays registered for later spawns.
void ObjectPoolManager::CleanUpPooled(const PoolTemplate& tpl) {
  ObjectPool* pool = GetPool(tpl);
  if (!pool) return;
  for (auto& obj : pool->pooledObjects)
    if (auto* o = obj.get()) platform::Object::Destroy(o);
  pool->pooledObjects.clear();
}

// The order matters: recycling turns live copies into idle ones that the next step can destroy,
// and both steps find the pool through the entry that ForgetTemplate erases.
void ObjectPoolManager::CleanUpAll(const PoolTemplate& tpl) {
  RecycleAll(tpl);
  CleanUpPooled(tpl);
  ForgetTemplate(tpl);
}

void ObjectPoolManager::ForgetTemplate(const PoolTemplate& tpl) {
  if (auto it = mapTemplateToKey.find(tpl.key()); it != mapTemplateToKey.end()) {
    // Copied out because erasing the map entry destroys the string, which the release and the
    // cache still need.
    std::string key = it->second;
    mapTemplateToKey.erase(it);
    if (gameAssets) gameAssets->ReleaseAsset(key);
    cachedLoadedTemplate.erase(key);
  }
  templateToObjectPool.erase(tpl.key());
}

namespace ObjectPoolExtensions {

namespace {
ObjectPoolManager& Manager() {
  auto* m = ObjectPoolManager::Instance();
  if (!m) throw std::logic_error("ObjectPoolManager has not been created");
  return *m;
}
}  // namespace

ObjectPool* CreatePool(const PoolTemplate& tpl, int initialPoolSize, Transform* root) {
  return Manager().CreatePool(tpl, initialPoolSize, root);
}
GameObject* Spawn(const PoolTemplate& tpl, platform::Vector3 position, platform::Quaternion rotation) {
  return Manager().Spawn(tpl, nullptr, position, rotation);
}
GameObject* Spawn(const PoolTemplate& tpl, platform::Vector3 position) {
  return Manager().Spawn(tpl, nullptr, position, platform::Quaternion::identity());
}
GameObject* Spawn(const PoolTemplate& tpl, Transform* parent) {
  return Manager().Spawn(tpl, parent, {}, platform::Quaternion::identity());
}
GameObject* Spawn(const PoolTemplate& tpl) {
  return Manager().Spawn(tpl, nullptr, {}, platform::Quaternion::identity());
}
void Recycle(GameObject* obj) { Manager().Recycle(obj); }
void RecycleAll(const PoolTemplate& tpl) { Manager().RecycleAll(tpl); }
void CleaUpAll(const PoolTemplate& tpl) { Manager().CleanUpAll(tpl); }

}  // namespace ObjectPoolExtensions

}  // namespace foundation
