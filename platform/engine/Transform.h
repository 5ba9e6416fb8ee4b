#pragma once
/// Placement of a scene object (local position, rotation, scale) and its place in the hierarchy.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/engine/GameObject.h"

namespace platform {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  Transform() { markKind(kKindTransform); }

  Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vector3 p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(Quaternion q) { localRotation_ = q; }
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(Vector3 s) { localScale_ = s; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }
  void SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    localPosition_ = p;
    localRotation_ = q;
  }

  Vector3 position() const;
  void setPosition(Vector3 worldPosition);
  Quaternion rotation() const;
  void setRotation(Quaternion worldRotation);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q) {
    setPosition(p);
    setRotation(q);
  }
  /// World scale, ignoring the skew that rotated, non-uniformly scaled parents cause.
  Vector3 lossyScale() const;

  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 forward() const { return rotation() * Vector3::forward(); }

  /// Local point to world (scale, rotation, position, then the parents').
  Vector3 TransformPoint(Vector3 localPoint) const;
  Vector3 InverseTransformPoint(Vector3 worldPoint) const;
  /// Direction: rotation only.
  Vector3 TransformDirection(Vector3 localDirection) const { return rotation() * localDirection; }
  Vector3 InverseTransformDirection(Vector3 worldDirection) const { return rotation().Inverse() * worldDirection; }
  /// Vector: rotation and scale, no position.
  Vector3 TransformVector(Vector3 localVector) const;
  Vector3 InverseTransformVector(Vector3 worldVector) const;

  void Translate(Vector3 delta, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);

  Transform* parent() const { return parent_; }
  /// Same as SetParent(parent, true).
  void setParent(Transform* parent) { SetParent(parent, true); }
  /// Null makes the object a root of its scene. With `worldPositionStays` the world placement is kept,
  /// otherwise the local one. Parenting under itself or a descendant is refused with an error line.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;

  int childCount() const { return static_cast<int>(children_.size()); }
  /// Null when out of range.
  Transform* GetChild(int index) const;
  std::vector<Transform*> children() const;
  /// Descendant by "/"-separated path of child names ("Panel/Button"); "" or "." is this transform,
  /// ".." the parent. Inactive children are found too. Null when nothing matches.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  /// True for itself and for any descendant of `parent`.
  bool IsChildOf(const Transform* parent) const;
  void DetachChildren();

 private:
  friend class detail::EngineAccess;
  friend class GameObject;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
};

}  // namespace platform

// Component, GameObject and Transform are defined in that order (each header includes the one before it
// first and the one after it last), so including any one of them gives all three and the shared template
// bodies.
#include "platform/engine/detail/SceneObjectTemplates.h"
