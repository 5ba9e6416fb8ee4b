#pragma once
/// Rectangular clipping for UI: every graphic under a RectMask2D (its own included) is drawn only inside the
/// mask's rectangle, and pointer hits outside it do not reach them. Nested masks intersect.
///
/// The clip is an axis-aligned screen rectangle (drawn with the scissor test, so clipped graphics still
/// batch): a rotated mask clips to the axis-aligned bounds of its corners, as pointer hits of a rotated
/// rect transform already do. A nested canvas that sorts on its own starts afresh: masks above it do not clip
/// its subtree.

#include <optional>

#include "platform/core/Math.h"
#include "platform/engine/Component.h"

namespace platform {

class ComponentRegistry;
class GameObject;
class RectTransform;

class RectMask2D : public Behaviour {
 public:
  static void AddRequiredComponents(GameObject& obj);
  /// Insets of the clip from the rectangle's edges, in canvas units: x left, y bottom, z right, w top.
  Vector4 padding;

  RectTransform* rectTransform() const;
  /// This mask's own clip rectangle in screen space.
  Rect clipRect() const;
  /// The intersection of the enabled masks from `obj` up to the canvas that draws it; none when no mask
  /// applies. An empty intersection is a rectangle of zero size (nothing shows).
  static std::optional<Rect> ClipRectFor(const GameObject* obj);
  /// Whether a screen point is inside the clip of `obj` (true when no mask applies).
  static bool IsVisibleAt(const GameObject* obj, Vector2 screenPoint);

  static void Register(ComponentRegistry& registry);
};

}  // namespace platform
