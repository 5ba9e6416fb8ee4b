#pragma once
/// Interface objects placed by pixel rectangle, for the UI tests and the render benchmark (no test framework).

#include <string>

#include "platform/core/Math.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace testsupport {

/// A child of `parent` whose rectangle is `r` in the parent's, placed by its bottom-left corner.
inline platform::GameObject* BoxAt(const std::string& name, platform::Rect r, platform::Transform* parent) {
  platform::GameObject* go = platform::GameObject::Create(name, parent);
  auto* rt = go->AddComponent<platform::RectTransform>();
  rt->setAnchorMin({0, 0});
  rt->setAnchorMax({0, 0});
  rt->setPivot({0, 0});
  rt->setSizeDelta({r.width, r.height});
  rt->setAnchoredPosition({r.x, r.y});
  return go;
}

}  // namespace testsupport
