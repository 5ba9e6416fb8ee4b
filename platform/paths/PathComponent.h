#pragma once
/// A scene component holding a Bézier path and the vertex path made from it, rebuilt when the Bézier
/// path changes or is replaced.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/paths/BezierPath.h"
#include "platform/paths/VertexPath.h"

namespace platform {

class ComponentRegistry;

class PathComponent final : public Behaviour {
 public:
  PathComponent();

  /// The Bézier path; may be shared with other path components (edits then show in all of them).
  const std::shared_ptr<BezierPath>& bezierPath() const { return bezierPath_; }
  /// Null is refused (the path stays as it was).
  void setBezierPath(std::shared_ptr<BezierPath> path);
  /// Takes `other`'s Bézier path (shared) and vertex spacing, and its vertex path as built now, so both
  /// follow the very same polyline without building it twice.
  void ShareWith(PathComponent& other);

  /// The current vertex path, in the object's local space.
  const VertexPath& path();

  /// Distance between vertices, world units; changing it rebuilds the vertex path at the next read.
  float vertexSpacing() const { return vertexSpacing_; }
  void setVertexSpacing(float spacing);

 private:
  std::shared_ptr<BezierPath> bezierPath_;
  std::optional<VertexPath> vertexPath_;
  const BezierPath* builtFrom_ = nullptr;
  std::uint64_t builtVersion_ = 0;
  float vertexSpacing_ = 0.05f;
};

/// Registers `PathComponent` with the template registry. Its "path" field is
/// {"anchors": [[x, y], ...], "closed": bool, "autoControlLength": number} or {"points": [...], "closed": bool}.
void RegisterPathComponents(ComponentRegistry& registry);

}  // namespace platform
