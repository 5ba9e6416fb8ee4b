/*
 * Lines up active children from left to right and registers the fields that templates can set on
 * the row and on its children. The row is placed again on each `LateUpdate`, so changes need no
 * marking.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void LayoutElement::Register(ComponentRegistry& registry) {
  registry.Register<LayoutElement>()
      .Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight);
}

std::vector<RectTransform*> RowLayoutGroup::LaidOutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* child : transform()->children()) {
    if (!child->gameObject()->activeSelf()) continue;
    auto* element = child->gameObject()->GetComponent<LayoutElement>();
    if (element && element->ignoreLayout) continue;
    if (auto* rect = child->gameObject()->GetComponent<RectTransform>()) out.push_back(rect);
  }
  return out;
}

// With `paddingLeft` 10, `spacing` 5 and centred children 50 and 30 wide, the pivots land at 10 +
// 25 = 35 and 65 + 15 = 80.
void RowLayoutGroup::SetLayoutHorizontal() {
  float x = paddingLeft;
  for (RectTransform* child : LaidOutChildren()) {
    auto* element = child->gameObject()->GetComponent<LayoutElement>();
    // Zero counts as a set width; a negative one leaves the size delta alone.
    if (element && element->preferredWidth >= 0)
      child->setSizeDelta({element->preferredWidth, child->sizeDelta().y});
    const float width = child->rect().width;
    // Anchors at the left edge, half way up, make x a distance from that edge.
    child->setAnchorMin({0, 0.5f});
    child->setAnchorMax({0, 0.5f});
    child->setAnchoredPosition({x + width * child->pivot().x, 0});
    x += width + spacing;
  }
}

void RowLayoutGroup::Register(ComponentRegistry& registry) {
  registry.Register<RowLayoutGroup>()
      .Field("spacing", &RowLayoutGroup::spacing)
      .Field("paddingLeft", &RowLayoutGroup::paddingLeft);
}

}  // namespace platform
