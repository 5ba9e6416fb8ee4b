#pragma once
/// The interface tests' scene: a canvas with a raycaster and an event system at 1000 x 1000, and controls
/// placed by pixel rectangle.

#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/UiBoxes.h"

namespace platform::testkit {

class CanvasFixture : public ::testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ComponentRegistry::Instance().Clear();
    RegisterUiComponents(ComponentRegistry::Instance());
    Screen::SetResolution(1000, 1000);
    canvasObject = GameObject::Create("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<GraphicRaycaster>();
    events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    ComponentRegistry::Instance().Clear();
  }
  /// A child (of the canvas by default) placed by its bottom-left corner in the parent's rectangle.
  GameObject* Box(const std::string& name, Rect r, Transform* parent = nullptr) {
    return ::testsupport::BoxAt(name, r, parent ? parent : canvasObject->transform());
  }
  /// A box with an Image, so that it takes pointer hits.
  GameObject* Panel(const std::string& name, Rect r, Transform* parent = nullptr) {
    GameObject* go = Box(name, r, parent);
    go->AddComponent<Image>();
    return go;
  }
  /// A button over a panel that counts its clicks in `clicks`.
  Button* MakeButton(const std::string& name, Rect r, int* clicks, Transform* parent = nullptr) {
    auto* b = Panel(name, r, parent)->AddComponent<Button>();
    b->onClick().Add([clicks] { ++*clicks; });
    return b;
  }

  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  EventSystem* events = nullptr;
};

}  // namespace platform::testkit
