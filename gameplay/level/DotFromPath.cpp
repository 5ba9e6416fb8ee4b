#include "gameplay/level/DotFromPath.h"

#include <algorithm>

#include "gameplay/common/EngineUtils.h"
#include "gameplay/level/MeshFromPath.h"

namespace gameplay {

using platform::Vector2;
using platform::Vector3;

void DotFromPath::AddRequiredComponents(platform::GameObject& obj) {
  obj.GetOrAddComponent<platform::PathComponent>();
  obj.GetOrAddComponent<platform::MeshFilter>();
  obj.GetOrAddComponent<platform::MeshRenderer>();
}

platform::PathComponent* DotFromPath::PathSource() { return EngineUtils::GOS(this, pathSource_); }
platform::MeshRenderer* DotFromPath::MeshRenderer() { return EngineUtils::GOS(this, meshRenderer_); }
platform::MeshFilter* DotFromPath::MeshFilter() { return EngineUtils::GOS(this, meshFilter_); }

void DotFromPath::setDotMesh(std::shared_ptr<platform::Mesh> m) {
  dotMesh_ = std::move(m);
  isDirty = true;
}
void DotFromPath::setMaterial(std::shared_ptr<platform::Material> m) {
  material_ = std::move(m);
  isDirty = true;
}
void DotFromPath::setSpacing(float s) {
  spacing_ = std::max(0.f, s);
  isDirty = true;
}
void DotFromPath::setLowLimit(float v) {
  lowLimit_ = std::clamp(v, 0.f, 1.f);
  isDirty = true;
}
void DotFromPath::setHighLimit(float v) {
  highLimit_ = std::clamp(v, 0.f, 1.f);
  isDirty = true;
}

void DotFromPath::Configure(MeshFromPath& meshFromPath, std::shared_ptr<platform::Mesh> mesh,
                            std::shared_ptr<platform::Material> dotMaterial) {
  // The same Bézier path object (later edits show in both) and the same polyline as the stroke, so the
  // dots lie on the line the player draws.
  if (auto* own = PathSource(); own && meshFromPath.PathSource()) own->ShareWith(*meshFromPath.PathSource());
  lowLimit_ = std::clamp(meshFromPath.LowLimit(), 0.f, 1.f);
  highLimit_ = std::clamp(meshFromPath.HighLimit(), 0.f, 1.f);
  dotMesh_ = std::move(mesh);
  material_ = std::move(dotMaterial);
  isDirty = true;
}

void DotFromPath::UpdateMesh() {
  if (!dotMesh_) return;
  auto* filter = MeshFilter();
  auto* source = PathSource();
  if (!filter || !source) return;
  if (!filter->sharedMesh()) filter->setSharedMesh(platform::Mesh::Create());
  auto& mesh = filter->sharedMesh();
  const auto& path = source->path();
  const float len = path.length();
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<Vector3> normals;
  std::vector<int> triangles;
  const auto& dotVertices = dotMesh_->vertices();
  const auto& dotTriangles = dotMesh_->triangles();
  const int dotCount = dotMesh_->vertexCount();
  if (spacing_ > 0) {  // a spacing of 0 has no finite set of dots
    const float end = len * highLimit_;
    std::size_t dots = 0;
    for (float d = len * lowLimit_; d < end; ++dots) {
      const float next = d + spacing_;
      if (next == d) {
        ++dots;
        break;
      }
      d = next;
    }
    const std::size_t perDot = static_cast<std::size_t>(dotCount);
    // One dot's triangles, both faces: the dot's own, then the same reversed. Each dot adds its offset.
    std::vector<int> pattern(dotTriangles.begin(), dotTriangles.end());
    pattern.insert(pattern.end(), dotTriangles.rbegin(), dotTriangles.rend());
    // Written in place rather than pushed: the guide of a long part has hundreds of dots.
    vertices.resize(dots * perDot);
    triangles.resize(dots * pattern.size());
    uv.reserve(dots * dotMesh_->uv().size());
    normals.reserve(dots * dotMesh_->normals().size());
    std::size_t dot = 0;
    for (float d = len * lowLimit_; d < end && dot < dots; ++dot) {
      const Vector3 q = path.GetPointAtDistance(d, platform::EndOfPathRule::Loop);
      Vector3* v = vertices.data() + dot * perDot;
      for (std::size_t k = 0; k < perDot; ++k) v[k] = dotVertices[k] + q;
      uv.insert(uv.end(), dotMesh_->uv().begin(), dotMesh_->uv().end());
      normals.insert(normals.end(), dotMesh_->normals().begin(), dotMesh_->normals().end());
      const int offset = static_cast<int>(dot * perDot);
      int* t = triangles.data() + dot * pattern.size();
      for (std::size_t k = 0; k < pattern.size(); ++k) t[k] = pattern[k] + offset;
      float next = d + spacing_;
      if (next == d) {  // the step is lost in the distance's precision
        ++dot;
        break;
      }
      d = next;
    }
    vertices.resize(dot * perDot);
    triangles.resize(dot * pattern.size());
  }
  mesh->Clear();
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles));
  // Only lists that match the vertices are kept (a dot mesh without them gives none).
  if (uv.size() == mesh->vertices().size()) mesh->SetUVs(std::move(uv));
  if (normals.size() == mesh->vertices().size()) mesh->SetNormals(std::move(normals));
  mesh->RecalculateBounds();
  if (auto* renderer = MeshRenderer()) renderer->setSharedMaterial(material_);
}

void DotFromPath::Update() {
  if (auto* source = PathSource()) {
    const auto* bezier = source->bezierPath().get();
    if (bezier != watchedPath_ || bezier->Version() != watchedVersion_) {
      isDirty = true;
      watchedPath_ = bezier;
      watchedVersion_ = bezier->Version();
    }
  }
  if (isDirty) {
    UpdateMesh();
    isDirty = false;
  }
}

}  // namespace gameplay
