/*
 * Gives renderers a private material on demand, translates their sorting layer between name and
 * id, and turns local mesh or sprite boxes into world boxes. The mesh, sprite and mask renderers
 * share WorldBounds for this and fall back to a zero-size box at the object's position when they
 * have nothing to show. Registration ties the component types and some of their fields to string
 * names.
 */
#include "platform/graphics/Renderers.h"

#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Collider2D.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/SortingLayer.h"

namespace platform {

const std::shared_ptr<Material>& Renderer::material() {
  if (!ownMaterial_) {
    // Copying first keeps edits made through this accessor away from other holders of the shared
    // material. The flag makes later calls return the same copy until setSharedMaterial resets it.
    sharedMaterial_ = sharedMaterial_ ? Material::Copy(*sharedMaterial_) : std::make_shared<Material>();
    ownMaterial_ = true;
  }
  return sharedMaterial_;
}

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }
// A name not seen before becomes a new layer in NameToID, so this never fails.
void Renderer::setSortingLayerName(std::string_view name) { sortingLayerID_ = SortingLayer::NameToID(name); }

Bounds Renderer::WorldBounds(const Bounds& local) const {
  const Transform* t = transform();
  Vector3 mn = local.min(), mx = local.max();
  Bounds out{t->TransformPoint(mn), {}};
  // Each bit of i picks min or max on one axis: i = 5 takes max x, min y, max z. Under rotation
  // any corner can become the extreme one, so two opposite corners would not be enough.
  for (int i = 0; i < 8; ++i) {
    Vector3 corner{(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
    out.Encapsulate(t->TransformPoint(corner));
  }
  return out;
}

Bounds MeshRenderer::bounds() const {
  auto* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh()) return {transform()->position(), {}};
  // Uses the box stored in the mesh, which follows changed vertices only after RecalculateBounds
  // or SetBounds.
  return WorldBounds(filter->sharedMesh()->bounds());
}

Bounds SpriteRenderer::bounds() const {
  if (!sprite_) return {transform()->position(), {}};
  return WorldBounds(sprite_->bounds());
}

Bounds SpriteMask::bounds() const {
  if (!sprite_) return {transform()->position(), {}};
  return WorldBounds(sprite_->bounds());
}

void RegisterGraphicsComponents(ComponentRegistry& registry) {
  RegisterColliderComponents(registry);
  registry.Register<MeshFilter>();
  registry.Register<MeshRenderer>().Field("maskInteraction", &MeshRenderer::maskInteraction);
  registry.Register<SpriteRenderer>()
      .Field("maskInteraction", &SpriteRenderer::maskInteraction)
      .Property("color", &SpriteRenderer::color, &SpriteRenderer::setColor);
  registry.Register<SpriteMask>()
      .Field("isCustomRangeActive", &SpriteMask::isCustomRangeActive)
      .Field("frontSortingOrder", &SpriteMask::frontSortingOrder)
      .Field("backSortingOrder", &SpriteMask::backSortingOrder);
  registry.Register<ParticleSystem>()
      .Field("startSizeMultiplier", &ParticleSystem::startSizeMultiplier)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("playOnAwake", &ParticleSystem::playOnAwake);
  registry.Register<ParticleSystemRenderer>().Field("maskInteraction", &ParticleSystemRenderer::maskInteraction);
}

}  // namespace platform
