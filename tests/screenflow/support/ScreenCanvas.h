#pragma once
/// The root canvas a test world shows its screens into.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "screenflow/screens/RootUICanvas.h"
#include "tests/support/UiKit.h"

namespace screenflow::testkit {

/// "Show", "Closed" and "Overlay" stretched under one canvas with a raycaster, wired to a `RootUICanvas`
/// that wakes with its three roots in place.
struct ScreenCanvas {
  static ScreenCanvas Make() {
    ScreenCanvas c;
    c.object = platform::GameObject::Create("Canvas");
    c.object->AddComponent<platform::Canvas>();
    c.object->AddComponent<platform::GraphicRaycaster>();
    c.show = c.Root("Show");
    c.closed = c.Root("Closed");
    c.overlay = c.Root("Overlay");
    c.object->SetActive(false);
    auto* root = c.object->AddComponent<RootUICanvas>();
    root->rootUIShowTransform = platform::Ref<platform::Transform>(c.show);
    root->rootUIClosedTransform = platform::Ref<platform::Transform>(c.closed);
    root->rootUIOverlayTransform = platform::Ref<platform::Transform>(c.overlay);
    c.object->SetActive(true);
    return c;
  }
  /// A new stretched child of the canvas.
  [[nodiscard]] platform::Transform* Root(const std::string& name) const {
    return testsupport::StretchedChild(name, object->transform());
  }

  platform::GameObject* object = nullptr;
  platform::Transform* show = nullptr;
  platform::Transform* closed = nullptr;
  platform::Transform* overlay = nullptr;
};

}  // namespace screenflow::testkit
