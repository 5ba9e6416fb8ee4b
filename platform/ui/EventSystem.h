#pragma once
/// Pointer input for the UI: the event data, the handler interfaces, the graphic raycaster and the event
/// system that turns pointer events into down, up, click, drag, enter and exit calls on UI objects.
///
/// Pointer events reach the current event system from the engine's input queue (InputEvents) or from a
/// direct call (headless tests: Click(position)); both go through the same raycast. While the event
/// system is disabled, nothing of the UI receives input.

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/engine/Ref.h"

namespace platform {

class ComponentRegistry;
class Graphic;
class Canvas;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  int sortingOrder = 0;
  int depth = 0;  // draw order within its canvas; higher is on top
  Vector2 screenPosition;
};

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;
  Vector2 pressPosition;
  Vector2 delta;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  /// The object that took the press (its down handler), the one eligible for the click, and the drag one.
  Ref<GameObject> pointerPress;
  Ref<GameObject> pointerClick;
  Ref<GameObject> pointerDrag;
  /// The object the pointer is over (the top raycast hit), as the enter and exit calls last saw it.
  Ref<GameObject> pointerEnter;
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
  /// Set by a handler to say it used the event.
  bool used = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
/// Enter and exit go to every object from the hit up to the first parent shared with the previous hit.
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};

/// Finds the graphics of its canvas under a screen point.
class GraphicRaycaster : public Behaviour {
 public:
  /// Appends the hits of this raycaster's canvas, unsorted.
  void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) const;
  static void Register(ComponentRegistry& registry);
};

class EventSystem : public Behaviour {
 public:
  /// The enabled event system last made current (null when none).
  static EventSystem* current();
  /// Pixels a pressed pointer must move before a drag begins.
  float pixelDragThreshold = 10;

  /// Every hit of every enabled raycaster, top-most first (canvas order, then draw order).
  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
  /// Handles one pointer event now; ignored while the event system is not active and enabled. Returns
  /// whether the UI took it: a press over any raycast hit, and the moves and release of such a press.
  bool ProcessPointer(const PointerEvent& e);
  void PointerDown(Vector2 position, int pointerId = 0) { ProcessPointer({pointerId, PointerPhase::Down, position}); }
  void PointerMove(Vector2 position, int pointerId = 0) { ProcessPointer({pointerId, PointerPhase::Move, position}); }
  void PointerUp(Vector2 position, int pointerId = 0) { ProcessPointer({pointerId, PointerPhase::Up, position}); }
  /// Down then up at one place.
  void Click(Vector2 position, int pointerId = 0);
  /// The top-most object under the point that would receive a click, or null.
  GameObject* ClickTargetAt(Vector2 position) const;
  bool IsPointerOverGameObject() const;

  /// The object up from `start` (itself first) that has an enabled handler of interface H, or null.
  template <class H>
  static H* FindHandler(GameObject* start);

  static void Register(ComponentRegistry& registry);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Pointer {
    PointerEventData data;
    bool down = false;
    bool taken = false;  // the press landed on the UI
    Ref<GameObject> hovered;
  };
  Pointer& PointerFor(int id);
  /// Sends exit and enter calls when the pointer moved onto another object (null: off the UI).
  void UpdateHover(Pointer& pointer, GameObject* hit);
  /// A deque: a handler may bring in a new pointer while another one's record is in use.
  std::deque<Pointer> pointers_;
};

namespace detail {
bool IsHandlerLive(Component* c);
}

template <class H>
H* EventSystem::FindHandler(GameObject* start) {
  for (GameObject* g = start; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
    for (H* h : g->GetComponents<H>())
      if (detail::IsHandlerLive(dynamic_cast<Component*>(h))) return h;
  }
  return nullptr;
}

}  // namespace platform
