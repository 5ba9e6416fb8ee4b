/*
 * Keeps a Bézier path together with a polyline derived from it on demand. Setters drop the
 * polyline; path() builds it again when it is missing, or when the Bézier object's address or
 * version differs from those noted at the last build. The registration lets templates fill the
 * path from JSON.
 */
#include "platform/paths/PathComponent.h"

#include "platform/engine/ObjectTemplate.h"

namespace platform {

namespace {

std::shared_ptr<BezierPath> DefaultPath() {
  std::vector<Vector3> anchors{{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
  return std::make_shared<BezierPath>(std::span<const Vector3>(anchors), false);
}

}  // namespace

// path() dereferences bezierPath_ without a test, so a component starts with a real path and
// setBezierPath refuses null.
PathComponent::PathComponent() : bezierPath_(DefaultPath()) {}

void PathComponent::setBezierPath(std::shared_ptr<BezierPath> path) {
  if (!path) return;
  bezierPath_ = std::move(path);
  // The address and version test is not enough here: after two replacements a new path can sit at
  // the freed address of the old one with an equal version.
  vertexPath_.reset();
}

void PathComponent::ShareWith(PathComponent& other) {
  if (&other == this) return;
  other.path();  // built, so the copy below is current
  // From here an edit through either component raises the one shared version, and each rebuilds
  // its own polyline at its next path() call.
  bezierPath_ = other.bezierPath_;
  vertexSpacing_ = other.vertexSpacing_;
  vertexPath_ = other.vertexPath_;
  builtFrom_ = other.builtFrom_;
  builtVersion_ = other.builtVersion_;
}

void PathComponent::setVertexSpacing(float spacing) {
  if (spacing == vertexSpacing_) return;
  vertexSpacing_ = spacing;
  vertexPath_.reset();
}

// The reference is into this component; a setter or a later rebuild destroys the vertices behind
// it.
const VertexPath& PathComponent::path() {
  if (!vertexPath_ || builtFrom_ != bezierPath_.get() || builtVersion_ != bezierPath_->Version()) {
    vertexPath_.emplace(*bezierPath_, vertexSpacing_);
    builtFrom_ = bezierPath_.get();
    builtVersion_ = bezierPath_->Version();
  }
  return *vertexPath_;
}

void RegisterPathComponents(ComponentRegistry& registry) {
  registry.Register<PathComponent>()
      .Property("vertexSpacing", &PathComponent::vertexSpacing, &PathComponent::setVertexSpacing)
      .Field(
          "path",
          [](PathComponent& c, const nlohmann::json& v, const FieldContext& ctx) {
            if (!v.is_object()) return false;
            bool closed = v.value("closed", false);
            auto readList = [&](const char* key, std::vector<Vector3>& out) {
              if (!v.contains(key)) return false;
              std::vector<Vector3> list;
              if (!FieldTraits<std::vector<Vector3>>::Read(v.at(key), list, ctx)) return false;
              out = std::move(list);
              return true;
            };
            std::vector<Vector3> pts;
            try {
              // "points" wins over "anchors" when both can be read.
              if (readList("points", pts)) {
                c.setBezierPath(std::make_shared<BezierPath>(BezierPath::FromPoints(pts, closed)));
                return true;
              }
              if (readList("anchors", pts) && !pts.empty()) {
                float control = v.value("autoControlLength", 0.3f);
                c.setBezierPath(std::make_shared<BezierPath>(std::span<const Vector3>(pts), closed, control));
                return true;
              }
            } catch (const std::invalid_argument& e) {
              ctx.Error(e.what());
            }
            return false;
          },
          // A copied object gets its own path: edits of the copy must not move the original.
          [](const PathComponent& s, PathComponent& d) {
            d.setBezierPath(std::make_shared<BezierPath>(*s.bezierPath()));
          });
}

}  // namespace platform
