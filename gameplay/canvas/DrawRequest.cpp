/*
 * Sorts the canvas pixels around one brush dab into an inner disc and a surrounding ring, kept as
 * index lists that DrawOnCanvasJob paints from. The job calls CalculateDrawRequest on the
 * scheduling thread before its workers start, and the lists then stay as they are until Dispose.
 * The canvas pixels are only read here.
 */
#include "gameplay/canvas/DrawRequest.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gameplay {

// The remaining radius starts as the width of the ring: radius 5 and spreadRadius 20 leave 15
// pixels, which last 0.75 seconds at a speed of 20.
DrawRequest::DrawRequest(platform::Vector2 position_, float radius_, float spreadRadius_, float spreadSpeed_,
                         platform::Color32 color_)
    : remainingRadius(spreadRadius_ - radius_),
      color(color_),
      position(position_),
      radius(radius_),
      spreadRadius(spreadRadius_),
      spreadSpeed(spreadSpeed_) {
  // A NaN or infinite centre or radius would turn into pixel bounds far outside the canvas.
  for (float v : {position_.x, position_.y, radius_, spreadRadius_, spreadSpeed_}) {
    if (!std::isfinite(v)) throw std::invalid_argument("dab position, radii and speed must be finite numbers");
  }
  // Equal radii pass. They leave nothing to spread, so the job finishes such a dab in its first
  // step.
  if (radius_ > spreadRadius_) throw std::invalid_argument("radius must be smaller than spreadRadius");
}

void DrawRequest::CalculateDrawRequest(const BitmapCanvasData& data) {
  if (isCalculated) return;
  // Set before the size check, so a dab on an empty canvas still counts as calculated and the job
  // can run it to its end with empty lists.
  isCalculated = true;
  if (data.width <= 0 || data.height <= 0) return;
  const float x = position.x, y = position.y, s = spreadRadius, r = radius;
  // Bounds in double so a far-off centre cannot overflow the int conversion.
  auto lo = [](double v) { return static_cast<int>(std::clamp(std::floor(v), 0.0, 2147483647.0)); };
  auto hi = [](double v, int limit) {
    return static_cast<int>(std::clamp(std::ceil(v), -1.0, static_cast<double>(limit)));
  };
  // A dab wholly outside gives an empty range: y = -10 with s = 5 yields rows 0 to -1, so the loop
  // does not run.
  const int rowMin = lo(static_cast<double>(y) - s), rowMax = hi(static_cast<double>(y) + s, data.height - 1);
  const int colMin = lo(static_cast<double>(x) - s), colMax = hi(static_cast<double>(x) + s, data.width - 1);
  for (int row = rowMin; row <= rowMax; ++row) {
    for (int col = colMin; col <= colMax; ++col) {
      int index = row * data.width + col;
      platform::Color32 p = data.colors[static_cast<std::size_t>(index)];
      if (p.a < 128) continue;
      if (p.r == color.r && p.g == color.g && p.b == color.b) continue;
      float dx = static_cast<float>(col) - x, dy = static_cast<float>(row) - y;
      float d2 = dx * dx + dy * dy;
      // Comparing squares avoids a root for each pixel. A pixel exactly on the edge belongs to the
      // inner disc: offset (3, 4) with r = 5 gives 25 <= 25.
      if (d2 <= r * r)
        innerMapIds.push_back(index);
      else if (d2 <= s * s)
        outerMapIds.push_back(index);
    }
  }
}

void DrawRequest::Dispose() {
  std::vector<int>().swap(innerMapIds);
  std::vector<int>().swap(outerMapIds);
}

}  // namespace gameplay
