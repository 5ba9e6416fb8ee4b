#pragma once
/// The dotted guide: a copy of a small dot mesh every `Spacing` world units along a path.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/Renderers.h"
#include "platform/paths/PathComponent.h"

namespace gameplay {

class MeshFromPath;

class DotFromPath : public platform::Behaviour {
 public:
  static void AddRequiredComponents(platform::GameObject& obj);

  platform::PathComponent* PathSource();
  platform::MeshRenderer* MeshRenderer();
  platform::MeshFilter* MeshFilter();

  const std::shared_ptr<platform::Mesh>& DotMesh() const { return dotMesh_; }
  void setDotMesh(std::shared_ptr<platform::Mesh> m);
  const std::shared_ptr<platform::Material>& Material() const { return material_; }
  void setMaterial(std::shared_ptr<platform::Material> m);
  float Spacing() const { return spacing_; }
  /// Not below 0; 0 gives no dots.
  void setSpacing(float s);
  float LowLimit() const { return lowLimit_; }
  void setLowLimit(float v);
  float HighLimit() const { return highLimit_; }
  void setHighLimit(float v);

  /// Shares the stroke's Bézier path (later edits show in both) and takes its limits.
  void Configure(MeshFromPath& meshFromPath, std::shared_ptr<platform::Mesh> mesh,
                 std::shared_ptr<platform::Material> dotMaterial);
  void UpdateMesh();

  bool isDirty = true;

 protected:
  void Update() override;

 private:
  platform::Ref<platform::MeshFilter> meshFilter_;
  platform::Ref<platform::MeshRenderer> meshRenderer_;
  platform::Ref<platform::PathComponent> pathSource_;
  std::shared_ptr<platform::Mesh> dotMesh_;
  std::shared_ptr<platform::Material> material_;
  float spacing_ = 0.2f;
  float lowLimit_ = 0;
  float highLimit_ = 1;
  const platform::BezierPath* watchedPath_ = nullptr;
  std::uint64_t watchedVersion_ = 0;
};

}  // namespace gameplay
