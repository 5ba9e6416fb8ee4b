/*
 * Turns anchors, pivot, size and anchored position into the local position of the Transform beside
 * them, and back again when something else moved that Transform. anchoredPosition() and the
 * setters that keep it start with Sync, which compares the Transform with the place last seen and
 * either adopts the move or writes a waiting placement. Apply does the writing. Sizes come from
 * rect(), which works up through the parents' rectangles, so a placement depends on the parent's
 * current size.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"

namespace platform {

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform()->parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::AnchorReference() const {
  RectTransform* parent = parentRect();
  // Without a parent rectangle the reference is the origin, so the anchored position equals the
  // local one.
  if (!parent) return {};
  Rect pr = parent->rect();
  // Split anchors give a point between them, weighted by the pivot: in a 200x100 parent rectangle
  // starting at (-100, -50), anchors (0, 0) and (1, 1) with pivot (0.5, 0.5) give (0, 0).
  Vector2 anchor{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                 anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return {pr.x + pr.width * anchor.x, pr.y + pr.height * anchor.y};
}

namespace {

Vector2 LocalXY(const Transform* t) {
  Vector3 p = t->localPosition();
  return {p.x, p.y};
}

}  // namespace

void RectTransform::Sync() const {
  Vector2 now = LocalXY(transform());
  // Defer copied applied_ from this same position, so equality means the Transform has not moved
  // since.
  if (state_ == State::Pending && now == applied_) {
    Apply();
    return;
  }
  // Unseen, or moved through the Transform since last seen (before a pending placement too): it wins.
  if (state_ == State::Unseen || now != applied_) Adopt(now);
}

void RectTransform::Adopt(Vector2 local) const {
  anchored_ = local - AnchorReference();
  applied_ = local;
  state_ = State::Synced;
}

void RectTransform::Defer() const {
  applied_ = LocalXY(transform());
  state_ = State::Pending;
}

void RectTransform::Apply() const {
  Vector2 p = AnchorReference() + anchored_;
  // The local z is read back and kept, as placement covers x and y.
  Vector3 local = transform()->localPosition();
  transform()->setLocalPosition({p.x, p.y, local.z});
  applied_ = p;
  state_ = State::Synced;
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchored_;
}

void RectTransform::setAnchoredPosition(Vector2 v) {
  // No Sync first: the new value replaces whatever a moved Transform or a waiting placement would
  // have given.
  anchored_ = v;
  Apply();
}

// Anchors, pivot and size keep the anchored position and re-place the Transform.
void RectTransform::setAnchorMin(Vector2 v) {
  // Must run before the anchor changes: Adopt measures a moved Transform against AnchorReference,
  // which has to use the old anchors.
  Sync();
  const Vector2 before = rect().size();
  anchorMin_ = v;
  Apply();
  NotifyIfResized(before);
}
void RectTransform::setAnchorMax(Vector2 v) {
  Sync();
  const Vector2 before = rect().size();
  anchorMax_ = v;
  Apply();
  NotifyIfResized(before);
}
void RectTransform::setPivot(Vector2 v) {
  Sync();
  // rect() takes no size from the pivot, so there is no resize to report here.
  pivot_ = v;
  Apply();
}
void RectTransform::setSizeDelta(Vector2 v) {
  Sync();
  const Vector2 before = rect().size();
  sizeDelta_ = v;
  Apply();
  NotifyIfResized(before);
}

Vector2 RectTransform::offsetMin() const {
  Vector2 a = anchoredPosition();
  return {a.x - sizeDelta_.x * pivot_.x, a.y - sizeDelta_.y * pivot_.y};
}
Vector2 RectTransform::offsetMax() const {
  Vector2 a = anchoredPosition();
  return {a.x + sizeDelta_.x * (1 - pivot_.x), a.y + sizeDelta_.y * (1 - pivot_.y)};
}
void RectTransform::setOffsetMin(Vector2 v) {
  // Moves the lower-left corner and leaves the upper-right in place. With width 100, pivot 0.5 and
  // anchored x 0, going from -50 to -30 gives d = 20, width 80 and anchored x 10; the right edge
  // stays at 50. offsetMin() has already synced anchored_.
  Vector2 d = v - offsetMin();
  sizeDelta_ = sizeDelta_ - d;
  anchored_ = anchored_ + Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
  Apply();
}
void RectTransform::setOffsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  sizeDelta_ = sizeDelta_ + d;
  anchored_ = anchored_ + Vector2{d.x * pivot_.x, d.y * pivot_.y};
  Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
  RectTransform* parent = parentRect();
  Rect pr = parent ? parent->rect() : Rect{};
  Vector2 s = sizeDelta_;
  // Solves rect() for the size delta: in a parent 200 wide with anchors 0 and 1, a size of 150
  // needs a delta of -50.
  if (horizontal)
    s.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
  else
    s.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
  setSizeDelta(s);
}

Rect RectTransform::rect() const {
  RectTransform* parent = parentRect();
  Rect pr = parent ? parent->rect() : Rect{};
  float w = pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
  float h = pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  // The pivot is the local origin, so a width of 100 with pivot 0.5 starts at x = -50.
  return {-pivot_.x * w, -pivot_.y * h, w, h};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  // Writes a waiting placement to the Transform before TransformPoint reads it.
  Sync();
  Rect r = rect();
  Transform* t = transform();
  return {t->TransformPoint({r.x, r.y, 0}), t->TransformPoint({r.x, r.y + r.height, 0}),
          t->TransformPoint({r.x + r.width, r.y + r.height, 0}), t->TransformPoint({r.x + r.width, r.y, 0})};
}

Rect RectTransform::worldRect() const {
  auto c = GetWorldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const {
  Rect r = worldRect();
  // Edges count as inside, so a point on a shared edge is in both rectangles.
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

void RectTransform::ForceUpdateRectTransforms(bool recursive) {
  // Sync keeps a direct move of the Transform; Apply then places it against the parent's present
  // size, which Sync alone does not do once the state is Synced. The descent stops at a child that
  // has no RectTransform.
  Sync();
  Apply();
  if (!recursive) return;
  for (Transform* child : transform()->children())
    if (auto* rt = child->gameObject()->GetComponent<RectTransform>()) rt->ForceUpdateRectTransforms(true);
}

void RectTransform::NotifyIfResized(Vector2 before) {
  if (rect().size() == before) return;
  for (auto* listener : gameObject()->GetComponents<IRectTransformDimensionsListener>())
    if (detail::IsHandlerLive(dynamic_cast<Component*>(listener))) listener->OnRectTransformDimensionsChange();
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (root) root->ForceUpdateRectTransforms(true);
}

void RectTransform::Register(ComponentRegistry& registry) {
  // What a template or an original gives is applied at the first read, once the parents are in place;
  // a move through the Transform before then takes precedence.
  auto placement = [](Vector2 RectTransform::*member) {
    return [member](RectTransform& rt, const nlohmann::json& v, const FieldContext& ctx) {
      if (!FieldTraits<Vector2>::Read(v, rt.*member, ctx)) return false;
      rt.Defer();
      return true;
    };
  };
  auto copied = [](Vector2 RectTransform::*member) {
    return [member](const RectTransform& s, RectTransform& d) { d.*member = s.*member; };
  };
  registry.Register<RectTransform>()
      .Field("anchorMin", placement(&RectTransform::anchorMin_), copied(&RectTransform::anchorMin_))
      .Field("anchorMax", placement(&RectTransform::anchorMax_), copied(&RectTransform::anchorMax_))
      .Field("pivot", placement(&RectTransform::pivot_), copied(&RectTransform::pivot_))
      .Field("sizeDelta", placement(&RectTransform::sizeDelta_), copied(&RectTransform::sizeDelta_))
      .Field("anchoredPosition", placement(&RectTransform::anchored_), [](const RectTransform& s, RectTransform& d) {
        // Reading through the getter syncs the source first, so a move of its Transform is copied
        // too. Defer here marks the whole copy as waiting, which is why the other copied fields
        // set no state.
        d.anchored_ = s.anchoredPosition();
        d.Defer();
      });
}

}  // namespace platform
