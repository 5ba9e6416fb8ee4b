#pragma once
/// The scene component that holds the three roots under which views live.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform {
class ComponentRegistry;
}

namespace screenflow {

class RootUICanvas : public platform::Behaviour {
 public:
  platform::Transform* RootUIShowTransform() const { return rootUIShowTransform.get(); }
  platform::Transform* RootUIClosedTransform() const { return rootUIClosedTransform.get(); }
  platform::Transform* RootUIOverlayTransform() const { return rootUIOverlayTransform.get(); }
  /// The camera that draws the UI; this engine's overlay canvases need none, so it is any component.
  platform::Component* UICamera() const { return uiCamera.get(); }

  /// Scene values; a root left unset becomes the component's own transform at creation.
  platform::Ref<platform::Transform> rootUIShowTransform;
  platform::Ref<platform::Transform> rootUIClosedTransform;
  platform::Ref<platform::Transform> rootUIOverlayTransform;
  platform::Ref<platform::Component> uiCamera;

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Awake() override;
};

}  // namespace screenflow
