#pragma once
/// A rectangle of a texture shown in world space at a given pixels-per-unit scale.

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/graphics/Texture2D.h"

namespace platform {

class Sprite {
 public:
  /// `rect` in texture pixels; `pivot` normalised within the rect ((0.5, 0.5) is the centre).
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                        float pixelsPerUnit = 100.f);

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  /// Pivot in pixels from the rect's bottom-left corner.
  Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
  Vector2 normalizedPivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  /// Local bounds in world units around the pivot.
  Bounds bounds() const;
  /// Nine-slice borders in texture pixels inside the rect: x left, y bottom, z right, w top. Sliced and tiled
  /// UI images keep the corners at their size and stretch or repeat the edges and the centre.
  Vector4 border() const { return border_; }
  /// Negative values count as 0; a pair wider than the rect is scaled down to fit it.
  void SetBorder(Vector4 border);
  bool hasBorder() const { return border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0; }

  std::string name;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_ = 100.f;
  Vector4 border_;
};

}  // namespace platform
