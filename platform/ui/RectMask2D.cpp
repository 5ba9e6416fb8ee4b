/*
 * Works out which part of the screen the masks above an object leave visible, and tests points
 * against it. Each mask gives its world rectangle less its padding; the walk up the parents
 * intersects these until it meets a canvas that bounds the clipping.
 */
#include "platform/ui/RectMask2D.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void RectMask2D::AddRequiredComponents(GameObject& obj) { obj.GetOrAddComponent<RectTransform>(); }

RectTransform* RectMask2D::rectTransform() const { return GetComponent<RectTransform>(); }

Rect RectMask2D::clipRect() const {
  RectTransform* rt = rectTransform();
  if (!rt) return {};
  auto c = rt->GetWorldCorners();
  // Padding is in the rect's own units: scale it by how large one local unit is on screen.
  Rect local = rt->rect();
  // The bottom and left edges as vectors; their lengths stay right under rotation. A rect 200 wide
  // locally and 100 in the world gives scale 0.5, so padding 20 takes off 10.
  Vector3 ex = c[3] - c[0], ey = c[1] - c[0];
  float sx = local.width != 0 ? ex.magnitude() / std::abs(local.width) : 1.f;
  float sy = local.height != 0 ? ey.magnitude() / std::abs(local.height) : 1.f;
  Rect r = rt->worldRect();
  float x0 = r.xMin() + padding.x * sx, x1 = r.xMax() - padding.z * sx;
  float y0 = r.yMin() + padding.y * sy, y1 = r.yMax() - padding.w * sy;
  // Padding wider than the rect gives size zero, not a negative one.
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Starts at the object itself, so its own mask counts. No value means nothing clips, which differs
// from an empty rectangle, where everything is hidden.
std::optional<Rect> RectMask2D::ClipRectFor(const GameObject* obj) {
  std::optional<Rect> clip;
  for (const Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->isActiveAndEnabled()) {
      Rect r = mask->clipRect();
      if (!clip) {
        clip = r;
      } else {
        // Spans 0 to 100 and 150 to 200 do not meet: the width 100 - 150 is raised to 0.
        float x0 = std::max(clip->xMin(), r.xMin()), x1 = std::min(clip->xMax(), r.xMax());
        float y0 = std::max(clip->yMin(), r.yMin()), y1 = std::min(clip->yMax(), r.yMax());
        clip = Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
      }
    }
    // Tested after the mask, so a mask on the canvas object still applies while those above it do
    // not.
    if (auto* canvas = go->GetComponent<Canvas>(); canvas && (canvas->overrideSorting || canvas->isRootCanvas())) break;
  }
  return clip;
}

bool RectMask2D::IsVisibleAt(const GameObject* obj, Vector2 p) {
  auto clip = ClipRectFor(obj);
  if (!clip) return true;
  // Edges count as inside, so the size test is needed to keep an empty clip from accepting a point
  // on its edge.
  return clip->width > 0 && clip->height > 0 && p.x >= clip->xMin() && p.x <= clip->xMax() && p.y >= clip->yMin() &&
         p.y <= clip->yMax();
}

void RectMask2D::Register(ComponentRegistry& registry) {
  registry.Register<RectMask2D>().Field("padding", &RectMask2D::padding);
}

}  // namespace platform
