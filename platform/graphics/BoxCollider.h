#pragma once
/// A 3D box collider: its size and centre in local space. No 3D physics queries read it yet; UI objects
/// that stand in a 3D world carry it so tools and later physics see their extent.

#include "platform/core/Math.h"
#include "platform/engine/Component.h"

namespace platform {

class BoxCollider final : public Component {
 public:
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};
  bool isTrigger = false;
};

}  // namespace platform
