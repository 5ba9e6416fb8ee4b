/*
 * Fits root canvases to the screen, resolves which sorting order a nested canvas uses, and folds
 * canvas groups up the hierarchy into one alpha or one yes or no. FitToScreen takes its scale from
 * an enabled CanvasScaler on the same object and is called repeatedly, so it must give the same
 * result when nothing changed. The static group queries share one upward walk.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Screen.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Canvas::AddRequiredComponents(GameObject& obj) { obj.GetOrAddComponent<RectTransform>(); }

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

bool Canvas::isRootCanvas() const {
  Transform* p = transform()->parent();
  // The search starts at the parent because a search from this object would find this canvas
  // itself.
  return !p || !p->gameObject()->GetComponentInParent<Canvas>(true);
}

int Canvas::effectiveSortingOrder() const {
  if (isRootCanvas() || overrideSorting) return sortingOrder;
  // isRootCanvas() returned false, so a parent with a canvas above it exists and this chain meets
  // no null. The recursion stops at the first overriding or root canvas.
  return transform()->parent()->gameObject()->GetComponentInParent<Canvas>(true)->effectiveSortingOrder();
}

void Canvas::FitToScreen() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  if (isRootCanvas()) {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    auto* scaler = GetComponent<CanvasScaler>();
    float scale = scaler && scaler->enabled() ? scaler->scaleFactor() : 1.f;
    // The canvas is `size` units wide and high, scaled up to cover the screen.
    Vector2 size{w / scale, h / scale};
    // On a 1080x1920 screen with the default 540x960 reference the scale is 2 and the size
    // 540x960. Anchors and size are rewritten only when they differ.
    if (rt->sizeDelta() != size || rt->anchorMin() != Vector2{0.5f, 0.5f} || rt->anchorMax() != Vector2{0.5f, 0.5f}) {
      rt->setAnchorMin({0.5f, 0.5f});
      rt->setAnchorMax({0.5f, 0.5f});
      rt->setSizeDelta(size);
    }
    rt->setPivot({0.5f, 0.5f});
    transform()->setLocalScale({scale, scale, 1});
    transform()->setLocalRotation(Quaternion::identity());
    rt->setAnchoredPosition({w / 2, h / 2});
  }
  // Nested canvases skip the sizing above but still get their layout rebuilt.
  LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

float CanvasScaler::scaleFactor() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  float logW = std::log2(w / referenceResolution.x), logH = std::log2(h / referenceResolution.y);
  // Blending logarithms averages ratios: with width ratio 2, height ratio 1 and a match of 0.5 the
  // result is 2^0.5, about 1.41.
  return std::exp2(logW + (logH - logW) * m);
}

void CanvasScaler::Register(ComponentRegistry& registry) {
  registry.Register<CanvasScaler>()
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

void Canvas::Register(ComponentRegistry& registry) {
  registry.Register<Canvas>()
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting);
}

namespace {
// Visits enabled groups from the object upwards and returns false as soon as a visit does. A group
// that ignores its parents is itself visited before the walk ends. A disabled group is skipped
// together with its ignore flag. A null object visits nothing and gives true.
template <class F>
bool WalkGroups(const GameObject* obj, F&& visit) {
  for (const Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent()) {
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!visit(*g)) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* obj) {
  float a = 1;
  WalkGroups(obj, [&](const CanvasGroup& g) {
    a *= g.alpha;
    return true;
  });
  return a;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* obj) {
  return WalkGroups(obj, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

bool CanvasGroup::AllowsInteraction(const GameObject* obj) {
  return WalkGroups(obj, [](const CanvasGroup& g) { return g.interactable; });
}

void CanvasGroup::Register(ComponentRegistry& registry) {
  registry.Register<CanvasGroup>()
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace platform
