/*
 * Supplies the parent transforms for shown, closed and overlay views, using the component's own
 * transform for any root the scene leaves unset.
 */
#include "screenflow/screens/RootUICanvas.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"

namespace screenflow {

void RootUICanvas::Awake() {
  platform::Ref<platform::Transform> own(transform());
  if (!rootUIShowTransform) rootUIShowTransform = own;
  if (!rootUIClosedTransform) rootUIClosedTransform = own;
  if (!rootUIOverlayTransform) rootUIOverlayTransform = own;
}

// The camera has no fallback in Awake, so UICamera() is null when the scene sets none.
void RootUICanvas::Register(platform::ComponentRegistry& registry) {
  registry.Register<RootUICanvas>()
      .Field("rootUIShowTransform", &RootUICanvas::rootUIShowTransform)
      .Field("rootUIClosedTransform", &RootUICanvas::rootUIClosedTransform)
      .Field("rootUIOverlayTransform", &RootUICanvas::rootUIOverlayTransform)
      .Field("uiCamera", &RootUICanvas::uiCamera);
}

}  // namespace screenflow
