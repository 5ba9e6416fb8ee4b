#pragma once
/// 2D colliders (box, circle, polygon, edge) in the plane z = const of their object, point queries over
/// them, and the world half of pointer dispatch: a press that the UI did not take goes to the topmost
/// collider under the pointer, and that collider's object keeps the drags and the release.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/engine/Ref.h"

namespace platform {

class ComponentRegistry;
class Camera;

class Collider2D : public Behaviour {
 public:
  /// Centre offset in the object's local units.
  Vector2 offset;
  bool isTrigger = false;

  /// Whether the world point (x, y) lies inside (edges count as inside).
  virtual bool OverlapPoint(Vector2 worldPoint) const = 0;
  /// World-space bounds in x and y.
  virtual Bounds bounds() const = 0;

 protected:
  /// World point to the collider's local plane, offset removed.
  Vector2 ToLocal(Vector2 worldPoint) const;
  Bounds LocalBoxToWorld(Vector2 min, Vector2 max) const;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vector2 size{1, 1};
  bool OverlapPoint(Vector2 worldPoint) const override;
  Bounds bounds() const override;
};

/// The radius scales with the larger of the object's x and y scale, so the circle stays round.
class CircleCollider2D final : public Collider2D {
 public:
  float radius = 0.5f;
  Vector2 worldCenter() const;
  float worldRadius() const;
  bool OverlapPoint(Vector2 worldPoint) const override;
  Bounds bounds() const override;
};

/// One or more closed paths, filled by the even-odd rule (a path inside another is a hole).
class PolygonCollider2D final : public Collider2D {
 public:
  PolygonCollider2D();
  int pathCount() const { return static_cast<int>(paths_.size()); }
  /// The points of the first path.
  const std::vector<Vector2>& points() const { return paths_.front(); }
  void setPoints(std::vector<Vector2> points) { SetPath(0, std::move(points)); }
  /// Grows the path list when `index` is past its end.
  void SetPath(int index, std::vector<Vector2> points);
  const std::vector<Vector2>& GetPath(int index) const;
  void setPathCount(int count);
  bool OverlapPoint(Vector2 worldPoint) const override;
  Bounds bounds() const override;

 private:
  std::vector<std::vector<Vector2>> paths_;
};

/// An open polyline; a point overlaps it within `edgeRadius`.
class EdgeCollider2D final : public Collider2D {
 public:
  std::vector<Vector2> points{{-0.5f, 0}, {0.5f, 0}};
  float edgeRadius = 0;
  /// False for fewer than two points.
  bool SetPoints(std::vector<Vector2> p);
  bool OverlapPoint(Vector2 worldPoint) const override;
  Bounds bounds() const override;
};

class Physics2D {
 public:
  /// The topmost enabled collider at the world point, or null (see OverlapPointAll for the order).
  static Collider2D* OverlapPoint(Vector2 worldPoint);
  /// Every enabled, non-trigger collider at the point, topmost first: the higher sorting layer and order of
  /// the renderer on the collider's object (or its nearest parent with one), then the smaller z.
  static std::vector<Collider2D*> OverlapPointAll(Vector2 worldPoint);
};

/// What a world object gets from the pointer: where it is in world space and on screen.
struct WorldPointerEventData {
  int pointerId = 0;
  Vector2 screenPosition;
  Vector3 worldPosition;
  Vector3 pressWorldPosition;
  Ref<Collider2D> collider;
};

/// Implemented by a behaviour on the collider's object: the press on its collider, one drag per frame
/// while the pointer is held (wherever it is), and the release.
class IWorldPointerHandler {
 public:
  virtual ~IWorldPointerHandler() = default;
  virtual void OnWorldPointerDown(const WorldPointerEventData& data) = 0;
  virtual void OnWorldPointerDrag(const WorldPointerEventData& data) = 0;
  virtual void OnWorldPointerUp(const WorldPointerEventData& data) = 0;
};

/// The world half of pointer dispatch. Screen points go to world space through the main camera's
/// ScreenToWorldPoint (no camera: nothing is hit).
class WorldPointer {
 public:
  static WorldPointer& Instance();
  /// One pointer event the UI did not take. A Down picks the target; Move updates the position; Up and
  /// Cancel release it. Returns whether a world object took a Down.
  bool Process(const PointerEvent& e);
  /// Delivers one drag to every held target; the frame loop calls it once per frame after input.
  void DeliverDrags();
  /// The object held by `pointerId`, or null.
  GameObject* pressed(int pointerId = 0) const;
  /// Forgets every held press without calls (engine reset).
  void Clear() { presses_.clear(); }

 private:
  struct Press {
    WorldPointerEventData data;
    Ref<GameObject> target;
  };
  Press* Find(int id);
  std::vector<Press> presses_;
};

/// Registers the collider and camera components with the template registry.
void RegisterColliderComponents(ComponentRegistry& registry);

}  // namespace platform
