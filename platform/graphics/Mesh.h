#pragma once
/// Triangle mesh data: vertices, indices, texture coordinates and normals.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Mesh {
 public:
  static std::shared_ptr<Mesh> Create() { return std::make_shared<Mesh>(); }

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  Bounds bounds() const { return bounds_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  void SetVertices(std::vector<Vector3> v) { vertices_ = std::move(v); }
  /// Indices must refer to existing vertices; throws std::out_of_range otherwise.
  void SetTriangles(std::vector<int> t);
  void SetUVs(std::vector<Vector2> uv) { uv_ = std::move(uv); }
  void SetNormals(std::vector<Vector3> n) { normals_ = std::move(n); }
  void SetBounds(Bounds b) { bounds_ = b; }
  /// Empties every list; the bounds become empty at the origin.
  void Clear();
  /// Bounds of the vertices (empty at the origin without any).
  void RecalculateBounds();

  std::string name;

 private:
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
  std::vector<Vector2> uv_;
  std::vector<Vector3> normals_;
  Bounds bounds_;
};

}  // namespace platform
