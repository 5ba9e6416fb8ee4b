#pragma once
/// One pool per template: idle copies ready for reuse and the copies handed out.

#include <cstddef>
#include <memory>
#include <vector>

#include "foundation/pools/PoolTemplate.h"
#include "platform/engine/Component.h"

namespace foundation {

class ObjectPoolManager;
namespace detail {
struct PoolManagerLink;
}

class ObjectPool : public platform::Behaviour {
 public:
  /// Takes the last idle copy that still exists, or makes a new one; places it under `parent` (or the pool).
  platform::GameObject* Spawn(platform::Transform* parent, platform::Vector3 position, platform::Quaternion rotation);
  /// Deactivates and keeps `obj`; one that no longer exists is only forgotten.
  void Recycle(platform::GameObject* obj);
  void Recycle(const platform::Ref<platform::GameObject>& obj);

  PoolTemplate template_;
  std::vector<platform::Ref<platform::GameObject>> pooledObjects;
  std::vector<platform::Ref<platform::GameObject>> spawnedObjects;
  bool isDestroying = false;

 protected:
  void OnDestroy() override;

 private:
  friend class ObjectPoolManager;
  std::weak_ptr<detail::PoolManagerLink> manager_;
  /// spawnedObjects drops copies destroyed elsewhere whenever it reaches this size (then twice what is left).
  static constexpr std::size_t kForgetDestroyedFloor = 64;
  std::size_t forgetDestroyedAt_ = kForgetDestroyedFloor;
};

}  // namespace foundation
