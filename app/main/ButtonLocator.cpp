#include "app/main/ButtonLocator.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace app {

namespace {
/// A view loaded from its template is named after it with "(Clone)" added; the home view placed in the
/// scene keeps the bare name.
bool IsView(const std::string& objectName, const std::string& view) {
  return objectName == view || objectName == view + "(Clone)";
}

}  // namespace

bool IsUnderView(const platform::GameObject* obj, const std::string& view) {
  for (auto* t = obj->transform()->parent(); t; t = t->parent())
    if (IsView(t->gameObject()->name(), view)) return true;
  return false;
}

std::optional<platform::Vector2> PressPoint(const platform::Selectable& control) {
  auto* obj = control.gameObject();
  if (!obj->activeInHierarchy() || !control.IsInteractable()) return std::nullopt;
  if (platform::CanvasGroup::EffectiveAlpha(obj) < 0.5f || !platform::CanvasGroup::AllowsInteraction(obj))
    return std::nullopt;
  auto* rect = obj->GetComponent<platform::RectTransform>();
  if (!rect) return std::nullopt;
  platform::Rect r = rect->worldRect();
  const platform::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
  // A cell scrolled out of its list is there but cannot be tapped.
  if (centre.x < 0 || centre.y < 0 || centre.x >= static_cast<float>(platform::Screen::width()) ||
      centre.y >= static_cast<float>(platform::Screen::height()))
    return std::nullopt;
  return centre;
}

std::optional<platform::Vector2> FindPressableButton(const std::string& name, const std::string& underView) {
  for (auto* button : platform::Object::FindObjectsOfType<platform::Button>()) {
    auto* obj = button->gameObject();
    if (obj->name() != name) continue;
    if (!underView.empty() && !IsUnderView(obj, underView)) continue;
    if (auto at = PressPoint(*button)) return at;
  }
  return std::nullopt;
}

}  // namespace app
