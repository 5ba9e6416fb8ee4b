#pragma once
/// Renderer components: mesh filter and mesh renderer, sprite renderer, sprite mask. Headless they hold
/// what a backend draws; their world bounds are known whether or not they are enabled.

#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/Sprite.h"

namespace platform {

class ComponentRegistry;

/// Where masked renderers show: only inside masks, only outside, or regardless.
enum class SpriteMaskInteraction : std::uint8_t { None, VisibleInsideMask, VisibleOutsideMask };

/// Base of everything drawn: material, sorting layer and order, world bounds.
class Renderer : public Behaviour {
 public:
  const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
  void setSharedMaterial(std::shared_ptr<Material> m) {
    sharedMaterial_ = std::move(m);
    ownMaterial_ = false;
  }
  /// The renderer's own copy of its material, made on first use (a new one when it has none).
  const std::shared_ptr<Material>& material();
  void setMaterial(std::shared_ptr<Material> m) { setSharedMaterial(std::move(m)); }

  int sortingLayerID() const { return sortingLayerID_; }
  void setSortingLayerID(int id) { sortingLayerID_ = id; }
  std::string sortingLayerName() const;
  void setSortingLayerName(std::string_view name);
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { sortingOrder_ = order; }

  /// World-space bounds of what is drawn.
  virtual Bounds bounds() const = 0;

 protected:
  /// The local box turned into a world box through the transform (all eight corners).
  Bounds WorldBounds(const Bounds& local) const;

 private:
  std::shared_ptr<Material> sharedMaterial_;
  bool ownMaterial_ = false;
  int sortingLayerID_ = 0;
  int sortingOrder_ = 0;
};

class MeshFilter final : public Component {
 public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void setSharedMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }
  /// The mesh, made when there is none.
  const std::shared_ptr<Mesh>& mesh() {
    if (!mesh_) mesh_ = Mesh::Create();
    return mesh_;
  }
  void setMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }

 private:
  std::shared_ptr<Mesh> mesh_;
};

class MeshRenderer final : public Renderer {
 public:
  SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
  /// The mesh filter's mesh bounds in world space; empty at the object's position without a mesh.
  Bounds bounds() const override;
};

class SpriteRenderer final : public Renderer {
 public:
  SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  Bounds bounds() const override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Color color_ = Color::white();
};

class SpriteMask final : public Renderer {
 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
  /// With a custom range the mask acts on renderers sorted between its back and front (layer, order).
  bool isCustomRangeActive = false;
  int frontSortingLayerID = 0;
  int frontSortingOrder = 0;
  int backSortingLayerID = 0;
  int backSortingOrder = 0;
  Bounds bounds() const override;

 private:
  std::shared_ptr<Sprite> sprite_;
};

/// Registers the renderer components with the template registry.
void RegisterGraphicsComponents(ComponentRegistry& registry);

}  // namespace platform
