/*
 * Builds sprites from a checked texture rectangle and derives their local box and fitted borders.
 * Create rejects bad input before it allocates anything, and bounds relies on the positive scale
 * checked there for its divisions.
 */
#include "platform/graphics/Sprite.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
  if (!texture) throw std::invalid_argument("Sprite.Create: texture is missing");
  if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 ||
      rect.xMax() > static_cast<float>(texture->width()) || rect.yMax() > static_cast<float>(texture->height()))
    throw std::invalid_argument("Sprite.Create: rect lies outside the texture");
  // The negated comparison also rejects NaN.
  if (!(pixelsPerUnit > 0)) throw std::invalid_argument("Sprite.Create: pixelsPerUnit must be above 0");
  auto sprite = std::make_shared<Sprite>();
  sprite->texture_ = std::move(texture);
  sprite->rect_ = rect;
  sprite->pivot_ = pivot;
  sprite->pixelsPerUnit_ = pixelsPerUnit;
  sprite->name = sprite->texture_->name;
  return sprite;
}

Bounds Sprite::bounds() const {
  Vector3 size{rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_, 0};
  // The pivot is the local origin: 200 pixels at 100 per unit with pivot x 0 give width 2 and
  // centre x 1.
  Vector3 center{(0.5f - pivot_.x) * size.x, (0.5f - pivot_.y) * size.y, 0};
  return {center, size * 0.5f};
}

void Sprite::SetBorder(Vector4 b) {
  b = {std::max(b.x, 0.f), std::max(b.y, 0.f), std::max(b.z, 0.f), std::max(b.w, 0.f)};
  auto fit = [](float& lo, float& hi, float span) {
    // Scaling both sides keeps their ratio: 30 and 90 in a span of 60 become 15 and 45.
    if (lo + hi > span && lo + hi > 0) {
      float s = span / (lo + hi);
      lo *= s;
      hi *= s;
    }
  };
  fit(b.x, b.z, rect_.width);
  fit(b.y, b.w, rect_.height);
  border_ = b;
}

}  // namespace platform
