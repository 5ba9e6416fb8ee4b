/*
 * Validates triangle indices and derives the mesh's box from its vertices. SetTriangles checks
 * against the vertices present at that moment, so they have to be set first, and the box stays as
 * it was until RecalculateBounds runs.
 */
#include "platform/graphics/Mesh.h"

#include <stdexcept>
#include <string>

namespace platform {

void Mesh::SetTriangles(std::vector<int> t) {
  // One pass without an early exit, which compiles to a tight loop; only a failure looks for the culprit.
  const auto count = static_cast<unsigned>(vertexCount());
  bool bad = false;
  // A negative index wraps to a huge unsigned value, so one comparison covers both ends: with 3
  // vertices, -1 and 3 both fail.
  for (int i : t) bad |= static_cast<unsigned>(i) >= count;
  if (bad) {
    for (int i : t)
      if (i < 0 || i >= vertexCount())
        throw std::out_of_range("Mesh.SetTriangles: index " + std::to_string(i) + " is outside the " +
                                std::to_string(vertexCount()) + " vertices");
  }
  triangles_ = std::move(t);
}

void Mesh::Clear() {
  vertices_.clear();
  triangles_.clear();
  uv_.clear();
  normals_.clear();
  bounds_ = {};
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex keeps the origin out of the box.
  Vector3 mn = vertices_.front(), mx = vertices_.front();
  for (const auto& v : vertices_) {
    mn = {std::min(mn.x, v.x), std::min(mn.y, v.y), std::min(mn.z, v.z)};
    mx = {std::max(mx.x, v.x), std::max(mx.y, v.y), std::max(mx.z, v.z)};
  }
  bounds_ = Bounds::FromMinMax(mn, mx);
}

}  // namespace platform
