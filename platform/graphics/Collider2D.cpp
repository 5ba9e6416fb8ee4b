/*
 * Answers which 2D colliders lie under a world point, and turns pointer events into press, drag
 * and release calls on the object hit. Most shapes test the point in local space, while the circle
 * works in world space. A press stays bound to the object it began on: `Process` records it on
 * Down and updates it on Move, `DeliverDrags` reports it for as long as it is held, and Up or
 * Cancel removes it. Hits are ordered front to back by the renderer's sorting values and then by
 * z.
 */
#include "platform/graphics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/BoxCollider.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Renderers.h"

namespace platform {

Vector2 Collider2D::ToLocal(Vector2 worldPoint) const {
  const Transform* t = transform();
  // The point takes the object's own z so that it lies in the object's plane; a depth difference
  // would otherwise leak into local x and y on a tilted object. Subtracting `offset` then puts the
  // shape's centre at zero.
  Vector3 local = t->InverseTransformPoint({worldPoint.x, worldPoint.y, t->position().z});
  return Vector2{local.x, local.y} - offset;
}

Bounds Collider2D::LocalBoxToWorld(Vector2 mn, Vector2 mx) const {
  const Transform* t = transform();
  // All four corners are needed once the object is rotated: at 45 degrees, two opposite corners of
  // a square can share the same x and would give a box of no width.
  Vector2 corners[4] = {mn, {mx.x, mn.y}, mx, {mn.x, mx.y}};
  // The box starts at a real corner, so the world origin is not drawn into it.
  Bounds b{t->TransformPoint(Vector3(corners[0] + offset)), {}};
  for (Vector2 c : corners) b.Encapsulate(t->TransformPoint(Vector3(c + offset)));
  return b;
}

bool BoxCollider2D::OverlapPoint(Vector2 worldPoint) const {
  Vector2 p = ToLocal(worldPoint);
  // Edges count as inside, and a negative size acts like a positive one. With size (2, 1), the
  // point (1, 0) is a hit.
  return std::fabs(p.x) <= std::fabs(size.x) * 0.5f && std::fabs(p.y) <= std::fabs(size.y) * 0.5f;
}

Bounds BoxCollider2D::bounds() const {
  Vector2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
  return LocalBoxToWorld(-h, h);
}

Vector2 CircleCollider2D::worldCenter() const { return Vector2(transform()->TransformPoint(Vector3(offset))); }

float CircleCollider2D::worldRadius() const {
  Vector3 s = transform()->lossyScale();
  // The larger axis scale wins, so the shape stays a circle: radius 0.5 under scale (2, 3) gives
  // 1.5.
  return std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::OverlapPoint(Vector2 worldPoint) const {
  float r = worldRadius();
  // Comparing squares avoids a square root, and the rim itself counts as a hit.
  return (worldPoint - worldCenter()).sqrMagnitude() <= r * r;
}

Bounds CircleCollider2D::bounds() const {
  float r = worldRadius();
  Vector2 c = worldCenter();
  return {{c.x, c.y, transform()->position().z}, {r, r, 0}};
}

PolygonCollider2D::PolygonCollider2D() {
  // The default shape: a unit square, so a fresh collider is usable.
  paths_.push_back({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
  if (index < 0) return;
  auto i = static_cast<std::size_t>(index);
  // Gaps are filled with empty paths: index 3 on a single path leaves 1 and 2 empty, and
  // `OverlapPoint` skips those.
  if (i >= paths_.size()) paths_.resize(i + 1);
  paths_[i] = std::move(points);
}

const std::vector<Vector2>& PolygonCollider2D::GetPath(int index) const {
  // Static, so the reference returned for a bad index stays valid. References to real paths last
  // only until the path list is resized.
  static const std::vector<Vector2> kNone;
  if (index < 0 || static_cast<std::size_t>(index) >= paths_.size()) return kNone;
  return paths_[static_cast<std::size_t>(index)];
}

// At least one path is kept. Shrinking drops paths from the end, growing adds empty ones.
void PolygonCollider2D::setPathCount(int count) { paths_.resize(static_cast<std::size_t>(std::max(1, count))); }

namespace {
bool OnSegment(Vector2 p, Vector2 a, Vector2 b) {
  Vector2 ab = b - a, ap = p - a;
  float cross = ab.x * ap.y - ab.y * ap.x;
  float len2 = ab.sqrMagnitude();
  // The cross product is the distance from the line times the segment's length, so scaling by
  // length keeps the tolerance at 1e-5 units for segments longer than 1.
  if (std::fabs(cross) > 1e-5f * std::max(1.f, std::sqrt(len2))) return false;
  float t = len2 > 0 ? Vector2::Dot(ap, ab) / len2 : 0;
  return t >= 0 && t <= 1;
}

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
  Vector2 ab = b - a;
  float len2 = ab.sqrMagnitude();
  // Clamping measures a point past an end to that end: for (0, 0) to (4, 0) and p (6, 0), t goes
  // from 1.5 to 1 and the distance is 2. A segment of zero length is measured to `a`.
  float t = len2 > 0 ? std::clamp(Vector2::Dot(p - a, ab) / len2, 0.f, 1.f) : 0;
  return Vector2::Distance(p, a + ab * t);
}
}  // namespace

bool PolygonCollider2D::OverlapPoint(Vector2 worldPoint) const {
  Vector2 p = ToLocal(worldPoint);
  // One flag is shared by all paths and flipped at each crossing, so a path drawn inside another
  // cuts a hole in it.
  bool inside = false;
  for (const auto& path : paths_) {
    std::size_t n = path.size();
    if (n < 3) continue;
    // `j` trails `i` and starts at the last vertex, which brings in the closing edge.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      Vector2 a = path[i], b = path[j];
      // Borders are settled first because the crossing count below is ambiguous for points on an
      // edge.
      if (OnSegment(p, a, b)) return true;
      // Counts edges crossed by a ray towards +x. The uneven comparison skips horizontal edges, so
      // the division is never by zero, and a vertex shared by a rising pair of edges counts once.
      // From the centre of the default square only the right edge is crossed, so the point is
      // inside.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
  }
  return inside;
}

Bounds PolygonCollider2D::bounds() const {
  bool any = false;
  Vector2 mn, mx;
  for (const auto& path : paths_)
    for (Vector2 v : path) {
      // The first vertex seeds both corners, whichever path it comes from.
      if (!any) mn = mx = v, any = true;
      mn = {std::min(mn.x, v.x), std::min(mn.y, v.y)};
      mx = {std::max(mx.x, v.x), std::max(mx.y, v.y)};
    }
  return LocalBoxToWorld(mn, mx);
}

bool EdgeCollider2D::SetPoints(std::vector<Vector2> p) {
  // A line needs two points; with fewer, the old ones stay and the caller gets false.
  if (p.size() < 2) return false;
  points = std::move(p);
  return true;
}

bool EdgeCollider2D::OverlapPoint(Vector2 worldPoint) const {
  Vector2 p = ToLocal(worldPoint);
  Vector3 s = transform()->lossyScale();
  float scale = std::max(std::fabs(s.x), std::fabs(s.y));
  // The radius is taken in world units and brought into local space: 0.2 under scale 2 becomes
  // 0.1. The small floor lets a line of zero radius still be hit.
  float r = scale > 0 ? std::max(edgeRadius / scale, 1e-5f) : 1e-5f;
  for (std::size_t i = 1; i < points.size(); ++i)
    if (SegmentDistance(p, points[i - 1], points[i]) <= r) return true;
  return false;
}

Bounds EdgeCollider2D::bounds() const {
  if (points.empty()) return LocalBoxToWorld({}, {});
  Vector2 mn = points[0], mx = points[0];
  for (Vector2 v : points) {
    mn = {std::min(mn.x, v.x), std::min(mn.y, v.y)};
    mx = {std::max(mx.x, v.x), std::max(mx.y, v.y)};
  }
  Vector2 e{edgeRadius, edgeRadius};
  return LocalBoxToWorld(mn - e, mx + e);
}

namespace {
// Sort key for a hit; a collider with no renderer on itself or above it keeps layer 0 and order 0.
struct Rank {
  int layer = 0, order = 0;
  float z = 0;
};

Rank RankOf(const Collider2D* c) {
  Rank r;
  r.z = c->transform()->position().z;
  // The nearest renderer, on the object or an ancestor, decides layer and order, so a collider on
  // a child ranks with the picture it belongs to. The z is still the collider's own.
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    if (auto* renderer = t->GetComponent<Renderer>()) {
      r.layer = renderer->sortingLayerID();
      r.order = renderer->sortingOrder();
      break;
    }
  }
  return r;
}
}  // namespace

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 worldPoint) {
  std::vector<std::pair<Collider2D*, Rank>> hits;
  for (Collider2D* c : Object::FindObjectsOfType<Collider2D>())
    if (c->isActiveAndEnabled() && !c->isTrigger && c->OverlapPoint(worldPoint)) hits.push_back({c, RankOf(c)});
  // Higher layer first, then higher order, then smaller z; full ties keep the order of the search.
  // Ranks were taken once per hit, so the comparison does not walk the hierarchy again.
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
    if (a.second.layer != b.second.layer) return a.second.layer > b.second.layer;
    if (a.second.order != b.second.order) return a.second.order > b.second.order;
    return a.second.z < b.second.z;
  });
  std::vector<Collider2D*> out;
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(h.first);
  return out;
}

Collider2D* Physics2D::OverlapPoint(Vector2 worldPoint) {
  auto all = OverlapPointAll(worldPoint);
  return all.empty() ? nullptr : all.front();
}

WorldPointer& WorldPointer::Instance() {
  static WorldPointer w;
  return w;
}

// The pointer leads into `presses_` and is stale after any insertion or removal there.
WorldPointer::Press* WorldPointer::Find(int id) {
  for (auto& p : presses_)
    if (p.data.pointerId == id) return &p;
  return nullptr;
}

GameObject* WorldPointer::pressed(int pointerId) const {
  for (auto& p : presses_)
    if (p.data.pointerId == pointerId) return p.target.get();
  return nullptr;
}

namespace {
template <class Fn>
void ForHandlers(GameObject* target, Fn&& fn) {
  if (!target) return;
  // `GetComponents` returns a separate list, and the active check comes just before each call, so
  // a handler disabled by an earlier one is skipped. A handler that is not a `Behaviour` has no
  // enabled state and is called regardless.
  for (IWorldPointerHandler* h : target->GetComponents<IWorldPointerHandler>()) {
    auto* b = dynamic_cast<Behaviour*>(h);
    if (b && !b->isActiveAndEnabled()) continue;
    fn(*h);
  }
}
}  // namespace

// Returns true only for a Down that hits a collider.
bool WorldPointer::Process(const PointerEvent& e) {
  Camera* cam = Camera::main();
  Press* p = Find(e.pointerId);
  Vector3 world = cam ? cam->ScreenToWorldPoint({e.position.x, e.position.y, 0}) : Vector3{};
  switch (e.phase) {
    case PointerPhase::Down: {
      // A second Down for a held id replaces the old press without an Up call, which keeps one
      // press per id.
      if (p) std::erase_if(presses_, [&](const Press& x) { return x.data.pointerId == e.pointerId; });
      if (!cam) return false;
      Collider2D* hit = Physics2D::OverlapPoint(Vector2(world));
      if (!hit) return false;
      Press press;
      press.data = {e.pointerId, e.position, world, world, Ref<Collider2D>(hit)};
      press.target = Ref<GameObject>(hit->gameObject());
      // Stored before the handlers run, so `pressed()` already reports the object to them. They
      // get a copy of the data, as they may change `presses_`.
      presses_.push_back(press);
      WorldPointerEventData data = press.data;
      ForHandlers(hit->gameObject(), [&](IWorldPointerHandler& h) { h.OnWorldPointerDown(data); });
      return true;
    }
    case PointerPhase::Move:
      if (p) {
        // Moves are only recorded here; several between two `DeliverDrags` calls become one drag
        // with the latest position.
        p->data.screenPosition = e.position;
        if (cam) p->data.worldPosition = world;
      }
      return false;
    case PointerPhase::Up:
    case PointerPhase::Cancel: {
      if (!p) return false;
      p->data.screenPosition = e.position;
      if (cam) p->data.worldPosition = world;
      // Data and target are copied because the erase below invalidates `p`. With the press gone
      // first, `pressed()` no longer reports it during the handlers.
      WorldPointerEventData data = p->data;
      Ref<GameObject> target = p->target;
      std::erase_if(presses_, [&](const Press& x) { return x.data.pointerId == e.pointerId; });
      ForHandlers(target.get(), [&](IWorldPointerHandler& h) { h.OnWorldPointerUp(data); });
      return false;
    }
  }
  return false;
}

void WorldPointer::DeliverDrags() {
  // Iterates over a copy because a handler may start or end presses. A held pointer gets a drag
  // even if it has not moved.
  auto snapshot = presses_;
  for (auto& p : snapshot) {
    if (!p.target) continue;  // destroyed while held: the press ends silently
    WorldPointerEventData data = p.data;
    ForHandlers(p.target.get(), [&](IWorldPointerHandler& h) { h.OnWorldPointerDrag(data); });
  }
  std::erase_if(presses_, [](const Press& x) { return !x.target; });
}

void RegisterColliderComponents(ComponentRegistry& registry) {
  Camera::Register(registry);
  registry.Register<BoxCollider>()
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size)
      .Field("isTrigger", &BoxCollider::isTrigger);
  registry.Register<BoxCollider2D>()
      .Field("offset", &BoxCollider2D::offset)
      .Field("isTrigger", &BoxCollider2D::isTrigger)
      .Field("size", &BoxCollider2D::size);
  registry.Register<CircleCollider2D>()
      .Field("offset", &CircleCollider2D::offset)
      .Field("isTrigger", &CircleCollider2D::isTrigger)
      .Field("radius", &CircleCollider2D::radius);
  registry.Register<PolygonCollider2D>()
      .Field("offset", &PolygonCollider2D::offset)
      .Field("isTrigger", &PolygonCollider2D::isTrigger)
      .Field("points", [](PolygonCollider2D& c, const nlohmann::json& v, const FieldContext& ctx) {
        std::vector<Vector2> pts;
        // Reads into a temporary, so a value that fails to parse leaves the current shape
        // unchanged.
        if (!FieldTraits<std::vector<Vector2>>::Read(v, pts, ctx)) return false;
        c.setPoints(std::move(pts));
        return true;
      });
  registry.Register<EdgeCollider2D>()
      .Field("offset", &EdgeCollider2D::offset)
      .Field("edgeRadius", &EdgeCollider2D::edgeRadius)
      .Field("points", &EdgeCollider2D::points);
}

}  // namespace platform
