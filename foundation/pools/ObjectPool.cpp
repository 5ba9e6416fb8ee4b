/*
 * Hands out copies of one template and takes them back for reuse. Spawn takes a copy from
 * `pooledObjects`, or instantiates one, and lists it in `spawnedObjects`; Recycle moves it back,
 * switched off. Both lists hold handles that read as empty once the object is destroyed elsewhere,
 * so they are checked before use.
 */
#include "foundation/pools/ObjectPool.h"

#include <algorithm>

#include "foundation/pools/ObjectPoolManager.h"
#include "platform/engine/Transform.h"

namespace foundation {

using platform::GameObject;
using platform::Ref;

GameObject* ObjectPool::Spawn(platform::Transform* parent, platform::Vector3 position, platform::Quaternion rotation) {
  GameObject* obj = nullptr;
  while (!pooledObjects.empty() && !obj) {
    obj = pooledObjects.back().get();
    pooledObjects.pop_back();
  }
  if (obj) {
    auto* t = obj->transform();
    t->setLocalPosition(position);
    t->setLocalRotation(rotation);
    t->setLocalScale(template_.localScale());
    obj->SetActive(true);
  } else {
    obj = template_.Instantiate(position, rotation);
    if (!obj) return nullptr;
  }
  obj->transform()->SetParent(parent ? parent : transform(), true);
  spawnedObjects.emplace_back(obj);
  if (spawnedObjects.size() >= forgetDestroyedAt_) {
    // Copies destroyed with a parent never come back through Recycle: forget them in batches.
    std::erase_if(spawnedObjects, [](const Ref<GameObject>& r) { return !r; });
    // With 40 live copies left of 64, the next sweep waits for 80, so sweeping stays cheap per
    // spawn.
    forgetDestroyedAt_ = std::max(kForgetDestroyedFloor, 2 * spawnedObjects.size());
  }
  return obj;
}

void ObjectPool::Recycle(GameObject* obj) { Recycle(Ref<GameObject>(obj)); }

// `ref` must not be an element of `spawnedObjects`, because erase_if shifts that vector while
// still comparing against it.
void ObjectPool::Recycle(const Ref<GameObject>& ref) {
  // A copy destroyed elsewhere is dropped from the list too, so that RecycleAll never meets it again.
  std::erase_if(spawnedObjects, [&](const Ref<GameObject>& r) { return r == ref || !r; });
  GameObject* obj = ref.get();
  if (!obj) return;
  pooledObjects.emplace_back(obj);
  obj->SetActive(false);
  if (!isDestroying) obj->transform()->SetParent(transform(), true);
}

void ObjectPool::OnDestroy() {
  // Set before the manager is called: its recycling pass comes back through Recycle, which must
  // not reparent copies under an object being destroyed.
  isDestroying = true;
  if (auto link = manager_.lock()) link->manager->ForgetDestroyedPool(*this);
}

}  // namespace foundation
