/*
 * Lays out a row in two passes: the first collects the active children with a rect and sums their
 * widths and gaps, the second places them around the parent's centre. Child scale is not counted.
 */
#include "gamescreens/common/RowLayout.h"

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

namespace gamescreens {

void HorizontalLayoutGroup::RebuildLayout() {
  platform::Transform* t = transform();
  if (!t) return;
  std::vector<platform::RectTransform*> rects;
  float width = 0;
  for (int i = 0; i < t->childCount(); ++i) {
    platform::Transform* child = t->GetChild(i);
    if (!child->gameObject()->activeSelf()) continue;
    auto* rect = child->gameObject()->GetComponent<platform::RectTransform>();
    if (!rect) continue;
    if (!rects.empty()) width += spacing;
    width += rect->sizeDelta().x;
    rects.push_back(rect);
  }
  // x is the left edge of the next child. Widths 100 and 50 with spacing 16 total 166, so x starts
  // at -83 and the centres land at -33 and 58.
  float x = -width / 2;
  for (auto* rect : rects) {
    rect->setAnchorMin({0.5f, 0.5f});
    rect->setAnchorMax({0.5f, 0.5f});
    rect->setPivot({0.5f, 0.5f});
    rect->setAnchoredPosition({x + rect->sizeDelta().x / 2, rect->anchoredPosition().y});
    x += rect->sizeDelta().x + spacing;
  }
}

void HorizontalLayoutGroup::Register(platform::ComponentRegistry& registry) {
  registry.Register<HorizontalLayoutGroup>().Field("spacing", &HorizontalLayoutGroup::spacing);
}

}  // namespace gamescreens
