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

  std::string name;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_ = 100.f;
};

}  // namespace platform
