/*
 * Copies the width and height of an object's rectangle into the box collider on that same object,
 * at start and then on each update while `autoSizeOnUpdate` is set.
 */
#include "featureservices/collider/ScaffaAutoSizeCollider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/graphics/Collider2D.h"
#include "platform/ui/RectTransform.h"

namespace featureservices {

void ScaffaAutoSizeBox2DColliderWithRectTransform::Resize() {
  auto* rect = gameObject()->GetComponent<platform::RectTransform>();
  auto* box = gameObject()->GetComponent<platform::BoxCollider2D>();
  // Both components are looked up again on each call, so one added later counts from the next
  // resize.
  if (!rect || !box) return;
  const platform::Rect r = rect->rect();
  box->size = platform::Vector2{r.width, r.height};
}

void ScaffaAutoSizeBox2DColliderWithRectTransform::Register(platform::ComponentRegistry& registry) {
  registry.Register<ScaffaAutoSizeBox2DColliderWithRectTransform>().Field(
      "autoSizeOnUpdate", &ScaffaAutoSizeBox2DColliderWithRectTransform::autoSizeOnUpdate);
}

}  // namespace featureservices
