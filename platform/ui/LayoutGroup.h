#pragma once
/// A small layout notion: `RowLayoutGroup` lines its children up left to right with `spacing`
/// between them; a child with a `LayoutElement` marked `ignoreLayout` is left where it is and not counted.

#include <vector>

#include "platform/engine/Component.h"

namespace platform {

class ComponentRegistry;
class RectTransform;

/// Per-child layout settings; a negative preferred size means "use the rectangle's own".
class LayoutElement : public Behaviour {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1;
  float preferredHeight = -1;

  static void Register(ComponentRegistry& registry);
};

class RowLayoutGroup : public Behaviour {
 public:
  float spacing = 0;
  float paddingLeft = 0;

  /// The children that take part, in order: active ones without an ignoring layout element.
  [[nodiscard]] std::vector<RectTransform*> LaidOutChildren() const;
  /// Places the children: each one's left edge after the previous one's right edge plus `spacing`.
  void SetLayoutHorizontal();
  void LateUpdate() override { SetLayoutHorizontal(); }

  static void Register(ComponentRegistry& registry);
};

}  // namespace platform
