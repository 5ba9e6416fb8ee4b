#pragma once
/// World pointer input: a 2D box collider, and the dispatch that gives a press the UI did not take to the
/// top-most collider under the pointer; that collider's object keeps the drags and the release.

#include <vector>

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Input.h"
#include "platform/engine/Ref.h"

namespace gameplay {

class OrthographicCamera;

/// What an object with a collider does with the pointer; positions are screen pixels.
class IWorldPointerHandler {
 public:
  virtual ~IWorldPointerHandler() = default;
  virtual void OnWorldPointerDown(platform::Vector2 screenPosition) = 0;
  virtual void OnWorldPointerDrag(platform::Vector2 screenPosition) = 0;
  virtual void OnWorldPointerUp(platform::Vector2 screenPosition) = 0;
};

class BoxCollider2D : public platform::Behaviour {
 public:
  platform::Vector2 size{1, 1};
  platform::Vector2 offset;
  /// Whether the world point lies in the box, taken through the object's transform (rotation and scale).
  bool OverlapPoint(platform::Vector2 worldPoint) const;
};

class WorldPointerInput {
 public:
  /// Listens to the input queue until destroyed.
  WorldPointerInput();
  ~WorldPointerInput();
  WorldPointerInput(const WorldPointerInput&) = delete;
  WorldPointerInput& operator=(const WorldPointerInput&) = delete;

  /// The press, drag or release now (the queue's listener calls it; tests may too).
  void Handle(const platform::PointerEvent& e);
  /// The top-most enabled collider under the screen point (highest z first is furthest; nearest wins).
  static BoxCollider2D* ColliderAt(platform::Vector2 screenPosition);

 private:
  platform::Ref<platform::GameObject> pressed_;
  std::uint64_t subscription_ = 0;
};

}  // namespace gameplay
