#include "app/main/ButtonLocator.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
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

bool IsUnder(const platform::GameObject* obj, const std::string& name) {
  for (auto* t = obj->transform()->parent(); t; t = t->parent())
    if (IsView(t->gameObject()->name(), name)) return true;
  return false;
}
}  // namespace

std::optional<platform::Vector2> FindPressableButton(const std::string& name, const std::string& underView) {
  for (auto* button : platform::Object::FindObjectsOfType<platform::Button>()) {
    auto* obj = button->gameObject();
    if (obj->name() != name || !obj->activeInHierarchy() || !button->IsInteractable()) continue;
    if (!underView.empty() && !IsUnder(obj, underView)) continue;
    if (platform::CanvasGroup::EffectiveAlpha(obj) < 0.5f || !platform::CanvasGroup::AllowsInteraction(obj)) continue;
    auto* rect = obj->GetComponent<platform::RectTransform>();
    if (!rect) continue;
    platform::Rect r = rect->worldRect();
    return platform::Vector2{r.x + r.width / 2, r.y + r.height / 2};
  }
  return std::nullopt;
}

}  // namespace app
