#pragma once
/// The UI placement of a scene object: anchors in the parent's rectangle, a pivot and a size.
///
/// It sits beside the object's Transform and drives its local position: the anchored position is the
/// pivot's offset from the anchor point in the parent's rectangle. Moving the Transform directly (a tween,
/// a re-parent keeping the world position) is picked up the next time the rect transform is read. That holds
/// for a fresh copy too: its anchored position from the template or original waits for the first read, and
/// a move through the Transform before that read wins over it. One added to an object keeps it where it is.

#include <array>
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace platform {

class ComponentRegistry;

class RectTransform : public Component {
 public:
  Vector2 anchorMin() const { return anchorMin_; }
  void setAnchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void setAnchorMax(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  void setPivot(Vector2 v);
  /// Size beyond the anchors' span (the whole size when both anchors coincide).
  Vector2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(Vector2 v);
  Vector2 anchoredPosition() const;
  void setAnchoredPosition(Vector2 v);
  /// Lower-left and upper-right corners relative to the anchors.
  Vector2 offsetMin() const;
  void setOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void setOffsetMax(Vector2 v);
  void SetSizeWithCurrentAnchors(bool horizontal, float size);

  /// The rectangle in local space, around the pivot.
  Rect rect() const;
  /// Lower-left, upper-left, upper-right, lower-right in world space.
  std::array<Vector3, 4> GetWorldCorners() const;
  /// Axis-aligned world bounds of the corners (screen pixels on an overlay canvas).
  Rect worldRect() const;
  bool ContainsScreenPoint(Vector2 p) const;

  /// The parent's rect transform, or null at a root.
  RectTransform* parentRect() const;
  /// Writes the local position from the anchored position (parents first when `recursive`).
  void ForceUpdateRectTransforms(bool recursive = true);

  static void Register(ComponentRegistry& registry);

 private:
  enum class State : std::uint8_t {
    Unseen,   // the Transform has not been read yet: its place is the truth
    Pending,  // anchored_ (read or copied) is newer than the Transform, unless it moved off applied_ since
    Synced,   // applied_ is where the Transform was last seen
  };

  Vector2 AnchorReference() const;
  /// Tells the object's dimension listeners when the size differs from `before`.
  void NotifyIfResized(Vector2 before);
  void Sync() const;
  void Apply() const;
  /// Takes the Transform's place as the anchored position.
  void Adopt(Vector2 local) const;
  /// Marks anchored_ as still to be applied, remembering where the Transform is now.
  void Defer() const;

  Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f}, sizeDelta_{100, 100};
  mutable Vector2 anchored_;
  mutable Vector2 applied_;
  mutable State state_ = State::Unseen;
};

struct LayoutRebuilder {
  /// Rebuilds placement of a subtree right now (parents before children).
  static void ForceRebuildLayoutImmediate(RectTransform* root);
  /// Runs the layout controllers (platform/ui/Layout.h) of the subtree from `rect`'s layout root after this
  /// frame's late updates, before drawing; marked while a rebuild runs, it waits for the next frame's pass.
  static void MarkLayoutForRebuild(RectTransform* rect);
  /// Runs every controller of the subtree now (the objects' own rectangles first, parents before children):
  /// all horizontal passes, then all vertical ones; then re-places the subtree.
  static void RebuildLayout(RectTransform* root);
  /// True while a rebuild pass runs.
  static bool IsRebuildingLayout();
  /// Rebuilds every marked layout now.
  static void RebuildPending();
  static std::size_t PendingCount();
};

}  // namespace platform
