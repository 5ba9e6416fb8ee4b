#pragma once
/// A stroke along a path up to a share of its length, with optional rounded caps.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Renderers.h"
#include "platform/paths/PathComponent.h"

namespace platform {
class ComponentRegistry;
}

namespace gameplay {

class MeshFromPath : public platform::Behaviour {
 public:
  using Sample = std::pair<platform::Vector3, platform::Vector3>;  // point, unit direction

  static void AddRequiredComponents(platform::GameObject& obj);

  /// The samples, made on first need after a change (a picture's strokes are sampled when they are first
  /// drawn, not when the picture loads).
  const std::vector<Sample>& CachedPoints();
  /// What `CachedPoints().back()` is (none when there are no samples), without sampling the whole stretch.
  std::optional<Sample> LastSample();
  platform::PathComponent* PathSource();
  platform::MeshRenderer* MeshRenderer();
  platform::MeshFilter* MeshFilter();
  /// Path length × (highLimit − lowLimit).
  float LimitedLength();

  const std::shared_ptr<platform::Material>& Material() const { return material_; }
  void setMaterial(std::shared_ptr<platform::Material> m);
  float Width() const { return width_; }
  void setWidth(float w);
  float Percent() const { return percent_; }
  void setPercent(float p);
  /// Steps below this are raised to it: a tiny step (1e-6 on a short path) would make millions of vertices.
  static constexpr float kMinDelta = 0.001f;
  float Delta() const { return delta_; }
  void setDelta(float d);
  bool RoundedCap() const { return roundedCap_; }
  void setRoundedCap(bool on);
  bool SmoothRounded() const { return smoothRounded_; }
  void setSmoothRounded(bool on);
  float LowLimit() const { return lowLimit_; }
  void setLowLimit(float v);
  float HighLimit() const { return highLimit_; }
  void setHighLimit(float v);

  /// Samples of the used stretch every `delta` world units; none when `delta` is not above 0.
  void GenerateCacheData();
  /// The path's point at a distance: loop on a closed path, stop on an open one.
  platform::Vector3 GetPoint(float dst);
  platform::Vector3 GetDirection(float dst);
  /// The point at share p of the used stretch.
  platform::Vector3 GetPointAtPercent(float p);
  platform::Vector3 GetPointAtPercent() { return GetPointAtPercent(percent_); }
  float RemainingDistance() { return LimitedLength() * (1 - percent_); }
  void UpdateMesh();

  /// Marks the mesh (and with `cache` the sample cache) for rebuild at the next update.
  void MarkDirty(bool cache = false) {
    isDirty = true;
    if (cache) isCacheDirty = true;
  }

  bool isCacheDirty = true;
  bool isDirty = true;

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  friend void RegisterLevelComponents(platform::ComponentRegistry& registry);
  void WatchPath();
  void EnsureCache();

  platform::Ref<platform::MeshFilter> meshFilter_;
  platform::Ref<platform::MeshRenderer> meshRenderer_;
  platform::Ref<platform::PathComponent> pathSource_;
  std::vector<Sample> CachedPoints_;
  float percent_ = 1;
  float delta_ = 0.01f;
  /// The sampling step used: `delta_` floored at `kMinDelta`, warning once about a step that is changed or 0.
  float UsedDelta();
  bool warnedDelta_ = false;
  float width_ = 0.1f;
  std::shared_ptr<platform::Material> material_;
  bool roundedCap_ = true;
  bool smoothRounded_ = false;
  float lowLimit_ = 0;
  float highLimit_ = 1;
  const platform::BezierPath* watchedPath_ = nullptr;
  std::uint64_t watchedVersion_ = 0;
};

}  // namespace gameplay
