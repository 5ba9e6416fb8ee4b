#pragma once
/// Keeps a 2D box collider on an interface object as large as the object's rectangle.

#include "platform/engine/Component.h"

namespace platform {
class ComponentRegistry;
}

namespace featureservices {

class ScaffaAutoSizeBox2DColliderWithRectTransform : public platform::Behaviour {
 public:
  bool autoSizeOnUpdate = false;
  /// The collider's size = the rect's size; the offset stays. Nothing without both components.
  void Resize();
  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Start() override { Resize(); }
  void Update() override {
    if (autoSizeOnUpdate) Resize();
  }
};

}  // namespace featureservices
