#pragma once
/// Rasterises a closed outline with holes into a mask texture and its grid of required points.

#include <functional>
#include <memory>
#include <vector>

#include "gameplay/level/MyNativeArray.h"
#include "platform/core/Math.h"
#include "platform/graphics/Texture2D.h"

namespace gameplay {

/// A new region texture and the required points found on it, in pixel coordinates and index order.
struct PaintingRegionRaster {
  std::shared_ptr<platform::Texture2D> texture;
  std::vector<platform::Vector2> points;
};

/// The inside runs of a region's raster row by row, before the grid marks: row y holds the runs k in
/// [rowStart[y], rowStart[y + 1]), each the pixels [runs[2k], runs[2k + 1]). Deterministic in the outline
/// and its holes, so a picture can ship them (see `RegionBake`).
struct RegionSpans {
  int width = 0, height = 0;
  std::vector<int> rowStart{0};  // height + 1 entries
  std::vector<int> runs;         // begin, end pairs; ascending and apart within a row
  /// Whether the runs are well formed for the size (a decoded bake is checked before use).
  [[nodiscard]] bool Valid() const;
  bool operator==(const RegionSpans&) const = default;
};

struct GeneratePaintingRegionJob {
  /// Grid spacing of the required points, in pixels.
  static constexpr int RequiredPointsOffset = 20;
  /// Runs `body(i)` for every i in [begin, end), in batches of `batch`; returns once all have run.
  using ParallelRunner = std::function<void(int begin, int end, int batch, const std::function<void(int)>& body)>;

  MyNativeArray<MyNativeArray<platform::Vector2>> holes;
  /// The pixel-space point that pixel (0, 0) samples.
  platform::Vector2 origin;
  platform::Color32* pixels = nullptr;
  MyNativeArray<platform::Vector2> points;
  int width = 0;

  /// The job body for one pixel: opaque white inside the outline and outside every hole, transparent
  /// black otherwise, and transparent black on the inside grid marks.
  void Execute(int index) const;

  /// Even-odd test; fewer than 3 vertices contain nothing.
  static bool IsPointInPolygon(platform::Vector2 p, MyNativeArray<platform::Vector2> polygon);

  /// The region of `points` (pixel space) minus `holes`: a texture of the outline's bounding size and the
  /// grid points whose two neighbours in the pixel buffer are inside. Rows are rasterised in parallel on
  /// `runner` (the worker pool when none is given). With `upload` the texture is applied at once;
  /// without, the caller applies it (on the main thread, when the raster was made on a worker).
  [[nodiscard]] static PaintingRegionRaster Generate(const std::vector<platform::Vector2>& points,
                                                     const std::vector<std::vector<platform::Vector2>>& holes,
                                                     const ParallelRunner& runner = {}, bool upload = true);

  /// The inside runs of `points` minus `holes` (the costly part of `Generate`), rows in parallel as there.
  [[nodiscard]] static RegionSpans ComputeSpans(const std::vector<platform::Vector2>& points,
                                                const std::vector<std::vector<platform::Vector2>>& holes,
                                                const ParallelRunner& runner = {});
  /// The raster `Generate` gives, from the outline's runs: the texture filled, the marks laid, the
  /// required points found. Throws std::invalid_argument when `spans` do not fit the outline's size.
  [[nodiscard]] static PaintingRegionRaster FromSpans(const std::vector<platform::Vector2>& points,
                                                      const RegionSpans& spans, const ParallelRunner& runner = {},
                                                      bool upload = true);

  /// The runner used when none is given.
  static ParallelRunner DefaultRunner();
};

}  // namespace gameplay
