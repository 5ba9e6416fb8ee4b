/*
 * Feeds pointer events into the input queue, steps the engine and checks who hears them: an
 * overlay, the UI or a world object with a collider. A press on a world object is held by
 * WorldPointer until the release, and the tests follow that hold when the pointer leaves, an
 * overlay appears or the target is destroyed. Screen places convert at 100 pixels per unit, with
 * (500, 500) at the world's origin.
 */
#include "platform/ui/PointerInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Collider2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

/// Records what the world pointer delivers to its object.
class PointerProbe final : public Behaviour, public IWorldPointerHandler {
 public:
  std::vector<std::string> log;
  Vector3 lastWorld;
  void OnWorldPointerDown(const WorldPointerEventData& d) override { Note("down", d); }
  void OnWorldPointerDrag(const WorldPointerEventData& d) override { Note("drag", d); }
  void OnWorldPointerUp(const WorldPointerEventData& d) override { Note("up", d); }

 private:
  void Note(const char* what, const WorldPointerEventData& d) {
    log.emplace_back(what);
    lastWorld = d.worldPosition;
  }
};

class PointerFixture : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::SetResolution(1000, 1000);
    PointerInput::Install();
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->setTag("MainCamera");
    camObject->transform()->setPosition({0, 0, -10});
    camObject->AddComponent<Camera>()->orthographicSize = 5;  // 100 pixels per unit
  }

  PointerProbe* WorldObject(const char* name, Vector3 at) {
    GameObject* go = GameObject::Create(name);
    go->transform()->setPosition(at);
    go->AddComponent<BoxCollider2D>()->size = {1, 1};
    return go->AddComponent<PointerProbe>();
  }
  // Queues one event and runs one frame to deliver it. A press still held in that frame also gets
  // a drag, so a single Down on a probe logs both "down" and "drag".
  void Send(PointerPhase phase, Vector2 at) {
    InputEvents::Instance().Enqueue({0, phase, at});
    Engine::Step(1 / 60.f);
  }
};

TEST_F(PointerFixture, PressOnColliderKeepsDragAndReleaseWhenThePointerLeaves) {
  PointerProbe* brush = WorldObject("Brush", {0, 0, 0});
  PointerProbe* other = WorldObject("Other", {3, 0, 0});
  Send(PointerPhase::Down, {520, 510});  // world (0.2, 0.1)
  EXPECT_EQ(WorldPointer::Instance().pressed(), brush->gameObject());
  Send(PointerPhase::Move, {800, 500});  // over the other object
  Engine::Step(1 / 60.f);                // held still: still a drag this frame
  Send(PointerPhase::Up, {800, 500});
  // The three drags come from the frames of the Down, the Move and the idle step; the Up frame
  // adds none. The pressed object gets them all, though the pointer ends at world (3, 0), over the
  // other one.
  EXPECT_EQ(brush->log, (std::vector<std::string>{"down", "drag", "drag", "drag", "up"}));
  EXPECT_NEAR(brush->lastWorld.x, 3.f, 1e-3f);
  EXPECT_TRUE(other->log.empty());
  EXPECT_EQ(WorldPointer::Instance().pressed(), nullptr);
  Send(PointerPhase::Down, {100, 100});  // nothing there
  EXPECT_EQ(WorldPointer::Instance().pressed(), nullptr);
}

TEST_F(PointerFixture, UiTakesThePressBeforeTheWorld) {
  PointerProbe* world = WorldObject("UnderButton", {0, 0, 0});
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>();
  canvasObject->AddComponent<GraphicRaycaster>();
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  GameObject* buttonObject = GameObject::Create("Button", canvasObject->transform());
  auto* rt = buttonObject->AddComponent<RectTransform>();
  rt->setAnchorMin({0, 0});
  rt->setAnchorMax({0, 0});
  rt->setPivot({0, 0});
  rt->setSizeDelta({100, 100});
  // With anchors and pivot at the lower left, this is the button's corner in pixels. It covers 450
  // to 550 on both axes, the same square as the one-unit collider.
  rt->setAnchoredPosition({450, 450});
  buttonObject->AddComponent<Image>();
  int clicks = 0;
  buttonObject->AddComponent<Button>()->onClick().Add([&] { ++clicks; });

  Send(PointerPhase::Down, {500, 500});
  Send(PointerPhase::Up, {500, 500});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(world->log.empty()) << "a press on a button never reaches the world object under it";

  // Off the button (still on the collider, which spans 450..550) the world gets it.
  buttonObject->SetActive(false);
  Send(PointerPhase::Down, {500, 500});
  Send(PointerPhase::Up, {500, 500});
  EXPECT_EQ(world->log.front(), "down");
  EXPECT_EQ(world->log.back(), "up");
}

TEST_F(PointerFixture, AnOverlayHearsEveryEventAndNothingBehindItHearsAPress) {
  PointerProbe* world = WorldObject("Behind", {0, 0, 0});
  Send(PointerPhase::Down, {500, 500});  // held from before the overlay came up
  std::vector<PointerPhase> heard;
  // The handler removes itself from inside its own call, so SetOverlay has to cope with being
  // called while the overlay runs.
  PointerInput::SetOverlay([&](const PointerEvent& e) {
    heard.push_back(e.phase);
    if (e.phase == PointerPhase::Up) PointerInput::SetOverlay(nullptr);  // closes itself on the tap
  });
  Send(PointerPhase::Up, {500, 500});
  // The overlay hears this Up too, yet the world object still gets it because its press began
  // earlier; without it the object would stay pressed.
  EXPECT_EQ(world->log.back(), "up") << "the held press ends";
  PointerInput::SetOverlay([&](const PointerEvent& e) { heard.push_back(e.phase); });
  const auto before = world->log.size();
  Send(PointerPhase::Down, {500, 500});
  Send(PointerPhase::Up, {500, 500});
  EXPECT_EQ(world->log.size(), before) << "a press under the overlay never reaches the world";
  EXPECT_EQ(heard, (std::vector<PointerPhase>{PointerPhase::Up, PointerPhase::Down, PointerPhase::Up}));
  // Cleared so that the next press can reach the world, and because the handler refers to a local
  // vector.
  PointerInput::SetOverlay(nullptr);
  Send(PointerPhase::Down, {500, 500});
  EXPECT_EQ(world->log.back(), "drag");
}

TEST_F(PointerFixture, DestroyedTargetEndsThePressQuietly) {
  PointerProbe* probe = WorldObject("Gone", {0, 0, 0});
  Send(PointerPhase::Down, {500, 500});
  Object::Destroy(probe->gameObject());
  Engine::Step(1 / 60.f);
  // The object is gone by now, so the probe is not read again; the Up just has to leave nothing
  // pressed.
  Send(PointerPhase::Up, {500, 500});
  EXPECT_EQ(WorldPointer::Instance().pressed(), nullptr);
}

TEST_F(PointerFixture, RouteComesBackAfterAnEngineReset) {
  // Install is not called again after this, so the route has to come back by itself, while the
  // resolution and the camera are set up anew.
  Engine::Reset();
  EXPECT_TRUE(PointerInput::installed());
  Screen::SetResolution(1000, 1000);
  GameObject* camObject = GameObject::Create("Main Camera");
  camObject->setTag("MainCamera");
  // The default size is enough here, because the screen's centre maps to the camera's own x and y
  // at any size.
  camObject->AddComponent<Camera>();
  PointerProbe* probe = WorldObject("After", {0, 0, 0});
  Send(PointerPhase::Down, {500, 500});
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down", "drag"}));
}

}  // namespace
}  // namespace platform
