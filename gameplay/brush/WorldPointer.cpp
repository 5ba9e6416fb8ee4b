/*
 * Routes pointer events to objects in the world. A press that the UI does not take goes to the
 * nearest box collider under it, and pressed_ remembers that object, so later moves and the
 * release reach it even when the pointer has left the box. Each event looks up the handler again
 * from the object's components.
 */
#include "gameplay/brush/WorldPointer.h"

#include <limits>

#include "gameplay/camera/OrthographicCamera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/EventSystem.h"

namespace gameplay {

using platform::Vector2;
using platform::Vector3;

// Tests in local space, with the edges counting as inside. For size (2, 1) and offset (0.5, 0),
// the local point (1.4, 0) is 0.9 from the centre and lies within the half width of 1.
bool BoxCollider2D::OverlapPoint(Vector2 worldPoint) const {
  Vector3 local = transform()->InverseTransformPoint({worldPoint.x, worldPoint.y, transform()->position().z});
  Vector2 d{local.x - offset.x, local.y - offset.y};
  return std::abs(d.x) <= size.x / 2 && std::abs(d.y) <= size.y / 2;
}

// The listener captures this, so the destructor must remove it, and copying is deleted to keep one
// owner per subscription.
WorldPointerInput::WorldPointerInput() {
  subscription_ = platform::InputEvents::Instance().pointer().Add([this](const platform::PointerEvent& e) { Handle(e); });
}

WorldPointerInput::~WorldPointerInput() { platform::InputEvents::Instance().pointer().Remove(subscription_); }

BoxCollider2D* WorldPointerInput::ColliderAt(Vector2 screenPosition) {
  auto* camera = OrthographicCamera::main();
  if (!camera) return nullptr;
  Vector3 w = camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, 0});
  BoxCollider2D* best = nullptr;
  float bestZ = std::numeric_limits<float>::infinity();
  for (auto* c : platform::Object::FindObjectsOfType<BoxCollider2D>()) {
    if (!c->isActiveAndEnabled() || !c->OverlapPoint({w.x, w.y})) continue;
    const float z = c->transform()->position().z;  // the camera looks along +z: smaller z is nearer
    // The strict comparison keeps the first collider found when two share the same z.
    if (z < bestZ) {
      bestZ = z;
      best = c;
    }
  }
  return best;
}

void WorldPointerInput::Handle(const platform::PointerEvent& e) {
  auto handlerOf = [](platform::GameObject* obj) -> IWorldPointerHandler* {
    if (!obj) return nullptr;
    for (auto* c : obj->GetComponents<platform::Component>())
      if (auto* h = dynamic_cast<IWorldPointerHandler*>(c)) return h;
    return nullptr;
  };
  switch (e.phase) {
    case platform::PointerPhase::Down: {
      // Forgets the previous object first, so a press that the UI takes or that hits nothing
      // leaves no old object to receive the following moves.
      pressed_.Reset();
      // What the UI takes does not reach the world.
      if (auto* events = platform::EventSystem::current(); events && events->ClickTargetAt(e.position)) return;
      auto* collider = ColliderAt(e.position);
      if (!collider) return;
      pressed_ = platform::Ref<platform::GameObject>(collider->gameObject());
      if (auto* h = handlerOf(pressed_.get())) h->OnWorldPointerDown(e.position);
      break;
    }
    case platform::PointerPhase::Move:
      if (auto* h = handlerOf(pressed_.get())) h->OnWorldPointerDrag(e.position);
      break;
    case platform::PointerPhase::Up:
    // A cancelled pointer ends like a release, so the handler can finish what the press began. The
    // object is forgotten only after its handler has run.
    case platform::PointerPhase::Cancel:
      if (auto* h = handlerOf(pressed_.get())) h->OnWorldPointerUp(e.position);
      pressed_.Reset();
      break;
  }
}

}  // namespace gameplay
