#include "platform/graphics/Sprite.h"

#include <stdexcept>

namespace platform {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
  if (!texture) throw std::invalid_argument("Sprite.Create: texture is missing");
  if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 || rect.xMax() > static_cast<float>(texture->width()) ||
      rect.yMax() > static_cast<float>(texture->height()))
    throw std::invalid_argument("Sprite.Create: rect lies outside the texture");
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
  Vector3 center{(0.5f - pivot_.x) * size.x, (0.5f - pivot_.y) * size.y, 0};
  return {center, size * 0.5f};
}

}  // namespace platform
