/*
 * Only local placement is stored; world values are worked out on demand by walking `parent_` up to
 * the root, so moving a parent moves its subtree with no update pass. World setters run the same
 * path backwards and store the result in the parent's space. Hierarchy changes move the owning
 * `shared_ptr` between a parent's `children_` and a scene's roots, and the upward walks end only
 * because `SetParent` refuses cycles.
 */
#include "platform/engine/Transform.h"

#include "platform/core/Console.h"
#include "platform/engine/EngineInternal.h"

namespace platform {

using detail::EngineAccess;

namespace {

// An axis scaled to zero has no inverse; giving 0 keeps infinities and NaN out of stored
// positions. Dividing 6 by a scale of 2 gives 3, by 0 gives 0.
float SafeInverse(float v) { return std::fabs(v) < 1e-12f ? 0.f : 1.f / v; }
Vector3 Divide(Vector3 a, Vector3 b) {
  return {a.x * SafeInverse(b.x), a.y * SafeInverse(b.y), a.z * SafeInverse(b.z)};
}

}  // namespace

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::setPosition(Vector3 p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

// World rotation is parent times local, so the parent's inverse must be multiplied on the left.
void Transform::setRotation(Quaternion q) { localRotation_ = parent_ ? parent_->rotation().Inverse() * q : q; }

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  // The order is scale, rotate, then move: with scale 2, no rotation and position (10, 0, 0), the
  // point (1, 0, 0) becomes (12, 0, 0).
  Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 w) const {
  // Undoes `TransformPoint` from the outside in: the ancestors first, then this position, rotation
  // and scale.
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(w) : w;
  return Divide(localRotation_.Inverse() * (inParent - localPosition_), localScale_);
}

Vector3 Transform::TransformVector(Vector3 v) const {
  Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(inParent) : inParent;
}

Vector3 Transform::InverseTransformVector(Vector3 w) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformVector(w) : w;
  return Divide(localRotation_.Inverse() * inParent, localScale_);
}

void Transform::Translate(Vector3 d, Space relativeTo) {
  // A Self delta is turned but not scaled, so its length stays in world units.
  setPosition(position() + (relativeTo == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(Vector3 e, Space relativeTo) {
  Quaternion q = Quaternion::Euler(e);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (relativeTo == Space::Self)
    localRotation_ = localRotation_ * q;
  else
    setRotation(q * rotation());
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* g = gameObject();
  if (!g || g->isDestroyed() || newParent == parent_) return;
  if (newParent && newParent->isDestroyed()) {
    Console::LogError("SetParent: the new parent of '" + name() + "' is destroyed");
    return;
  }
  // `IsChildOf` is also true for the transform itself, so one test covers both kinds of cycle.
  if (newParent && newParent->IsChildOf(this)) {
    Console::LogError("SetParent: cannot put '" + name() + "' under itself or its descendant '" + newParent->name() +
                      "'");
    return;
  }
  // World placement, active state and scene must be read while the old parent is still in place.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  bool wasActive = g->activeInHierarchy();
  int scene = EngineAccess::RootSceneHandle(g);
  // `self` keeps the object owned while it is in neither list.
  auto self = EngineAccess::Detach(g);
  if (!self) return;
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
  } else {
    auto* s = EngineAccess::FindScene(scene);
    if (!s) s = &EngineAccess::SceneForNewObjects();
    EngineAccess::SetSceneHandle(g, s->handle);
    s->roots.push_back(std::move(self));
  }
  // Local values are solved against the new parent. A world scale of 6 under a parent scaled by 2
  // is stored as 3.
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    localScale_ = newParent ? Divide(ws, newParent->lossyScale()) : ws;
  }
  bool nowActive = g->activeInHierarchy();
  // Runs last, and only if the move changed the effective active state.
  if (wasActive != nowActive) EngineAccess::RefreshSubtree(g, nowActive);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)]->transform();
}

std::vector<Transform*> Transform::children() const {
  std::vector<Transform*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c->transform());
  return out;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (t && !path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // Without the `npos` test, `slash + 1` would wrap to 0 and the last name would be searched for
    // endlessly.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      t = t->parent_;
      continue;
    }
    const Transform* next = nullptr;
    // The first live child with the name is taken, with no backtracking: if only a second "Panel"
    // holds "Button", "Panel/Button" gives null.
    for (auto& c : t->children_)
      if (!c->isDestroyed() && c->name() == part) {
        next = c->transform();
        break;
      }
    t = next;
  }
  return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
  GameObject* g = gameObject();
  auto& list = EngineAccess::Siblings(g);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == g) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  GameObject* g = gameObject();
  auto& list = EngineAccess::Siblings(g);
  int from = GetSiblingIndex();
  int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from == to) return;
  auto self = std::move(list[static_cast<std::size_t>(from)]);
  // Erasing first makes `to` the final index: moving A to 2 in [A, B, C] leaves [B, C], then gives
  // [B, C, A].
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, std::move(self));
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(static_cast<int>(EngineAccess::Siblings(gameObject()).size()) - 1);
}

bool Transform::IsChildOf(const Transform* parent) const {
  if (!parent) return false;
  for (const Transform* t = this; t; t = t->parent_)
    if (t == parent) return true;
  return false;
}

void Transform::DetachChildren() {
  // `children()` returns a copy, which is needed because `SetParent` takes entries out of
  // `children_` during the loop.
  for (Transform* c : children()) c->SetParent(nullptr, true);
}

}  // namespace platform
