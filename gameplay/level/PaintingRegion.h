#pragma once
/// A part's painting region: a mask sprite cut to the part's outline minus its holes, the paint point
/// that paints inside it, and the grid of required points that painting strikes off.

#include <string>
#include <string_view>
#include <vector>

#include "gameplay/level/GeneratePaintingRegionJob.h"
#include "gameplay/level/PaintingPoint.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/Renderers.h"
#include "platform/paths/VertexPath.h"

namespace gameplay {

class PaintingRegion : public platform::Behaviour {
 public:
  /// Pixels per world unit of the region's texture.
  static constexpr float kPixelsPerUnit = 100.f;

  static void AddRequiredComponents(platform::GameObject& obj);

  /// Address of the paint point's template.
  static constexpr const char* kPaintingPointTemplate = "PaintingPoint";

  /// Spawns the pooled paint point under `parent`: `IGameAssets` of the current scene's container loads
  /// the "PaintingPoint" template (released with the active scene) and the object pool spawns it. Throws
  /// std::runtime_error naming "PaintingPoint" when the container, the assets service, the pool manager,
  /// the template or its component is missing.
  static PaintingPoint* SpawnPooledPaintingPoint(platform::Transform* parent);

  platform::SpriteMask* SpriteMask();
  platform::SpriteRenderer* SpriteRenderer();
  /// The region as a renderer (its sprite renderer), or null.
  platform::Renderer* AsRenderer() { return SpriteRenderer(); }

  PaintingPoint* paintingPoint() { return GetOrCreatePaintingPoint(true); }
  platform::Color Color();
  void setColor(platform::Color c);

  /// The paint point, spawned from the pool when there is no live one, (de)activated as `active` says,
  /// sorted and masked like the region.
  PaintingPoint* GetOrCreatePaintingPoint(bool active);
  /// Rasterises `path` minus `excludes`, centres the region on the outline and lays its required points.
  void Init(int idx, const platform::VertexPath& path, const std::vector<const platform::VertexPath*>& excludes);
  [[nodiscard]] static PaintingRegionRaster CreateTextureByPoints(
      const std::vector<platform::Vector2>& points, const std::vector<std::vector<platform::Vector2>>& holes) {
    return GeneratePaintingRegionJob::Generate(points, holes);
  }

  /// A region's raster made ahead of `Init`, touching no engine object: regions of one level are prepared
  /// side by side on the worker pool. The texture is not yet uploaded.
  struct Prepared {
    platform::Vector2 min, max;                   // the outline's bounds, world units
    std::vector<platform::Vector2> pixelOutline;  // the outline in the texture's pixels
    PaintingRegionRaster raster;
    bool fromBake = false;    // the raster came from the stored runs
    std::string bakeProblem;  // why stored runs were given but not used
  };
  /// Safe on any thread while the paths are not changed. `baked`: the part's stored raster
  /// (`RegionBake`), used when it was made from this very geometry; otherwise the outline is rasterised.
  [[nodiscard]] static Prepared Prepare(const platform::VertexPath& path,
                                        const std::vector<const platform::VertexPath*>& excludes,
                                        std::string_view baked = {});

  /// The rasteriser's input: the outline and the holes in the texture's pixels, with the outline's
  /// world bounds.
  struct PixelGeometry {
    platform::Vector2 min, max;
    std::vector<platform::Vector2> outline;
    std::vector<std::vector<platform::Vector2>> holes;
  };
  [[nodiscard]] static PixelGeometry PixelGeometryOf(const platform::VertexPath& path,
                                                     const std::vector<const platform::VertexPath*>& excludes);
  /// `Prepare` from the rasteriser's input; touches no path, so it may outlive the picture.
  [[nodiscard]] static Prepared Prepare(const PixelGeometry& geometry, std::string_view baked = {});
  /// `Init` from a prepared raster (main thread): the same region as `Init(idx, path, excludes)`.
  void Init(int idx, Prepared prepared);

  /// Every required point, world x and y, in the order found.
  std::vector<platform::Vector2> LocalRequiredPoints;

 private:
  /// One warning line for an outline that cannot be painted (empty, a point, flat, under a pixel) or a
  /// region without required points.
  void WarnIfUnpaintable(const std::vector<platform::Vector2>& pixelOutline, platform::Vector2 size);

  bool warned_ = false;
  platform::Ref<PaintingPoint> paintingPoint_;
  platform::Ref<platform::SpriteMask> spriteMask_;
  platform::Ref<platform::SpriteRenderer> spriteRenderer_;
};

}  // namespace gameplay
