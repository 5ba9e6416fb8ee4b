/*
 * Keeps a view's frame sized and scaled to the screen, and a pair of objects in step with a
 * toggle. Both components compare the current state with the wanted one on every late update and
 * write only what differs, so an unchanged screen or toggle causes no writes. Awake fits the frame
 * before it resolves the sprites of the parent's objects.
 */
#include "gamescreens/common/DesignScaler.h"

#include <algorithm>

#include "gamescreens/common/GameScreenKit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Screen.h"
#include "platform/ui/RectTransform.h"
#include "screenflow/screens/TemplateSprites.h"

namespace gamescreens {

void DesignScaler::Fit() {
  auto* rect = GetComponent<platform::RectTransform>();
  if (!rect || designSize.x <= 0 || designSize.y <= 0) return;
  const float w = static_cast<float>(platform::Screen::width());
  const float h = static_cast<float>(platform::Screen::height());
  // The smaller ratio keeps the whole design visible. A 1536 x 2048 screen with a 1080 x 1920
  // design gives min(1.422, 1.067), so the rect becomes 1440 x 1920 units.
  const float scale = std::min(w / designSize.x, h / designSize.y);
  // A zero-sized screen would otherwise divide by zero below.
  if (scale <= 0) return;
  const platform::Vector2 size{w / scale, h / scale};
  if (rect->sizeDelta() != size) rect->setSizeDelta(size);
  if (rect->anchorMin() != platform::Vector2{0.5f, 0.5f}) rect->setAnchorMin({0.5f, 0.5f});
  if (rect->anchorMax() != platform::Vector2{0.5f, 0.5f}) rect->setAnchorMax({0.5f, 0.5f});
  if (rect->anchoredPosition() != platform::Vector2{0, 0}) rect->setAnchoredPosition({0, 0});
  const platform::Vector3 s{scale, scale, 1};
  if (rect->transform()->localScale() != s) rect->transform()->setLocalScale(s);
}

void DesignScaler::Awake() {
  Fit();
  // The view's images name their sprites by address in the template.
  if (auto* parent = transform()->parent()) screenflow::ResolveTemplateSprites(parent->gameObject());
}

void DesignScaler::Register(platform::ComponentRegistry& registry) {
  registry.Register<DesignScaler>().Field("designSize", &DesignScaler::designSize);
}

void ToggleSwitchLook::Apply() {
  if (!toggle) return;
  const bool on = toggle->isOn();
  if (onObject && onObject->activeSelf() != on) onObject->SetActive(on);
  // Equal states mean the off object is wrong, since it must be the opposite of the toggle.
  if (offObject && offObject->activeSelf() == on) offObject->SetActive(!on);
}

void ToggleSwitchLook::Register(platform::ComponentRegistry& registry) {
  registry.Register<ToggleSwitchLook>()
      .Field("toggle", &ToggleSwitchLook::toggle)
      .Field("onObject", &ToggleSwitchLook::onObject)
      .Field("offObject", &ToggleSwitchLook::offObject);
}

}  // namespace gamescreens
