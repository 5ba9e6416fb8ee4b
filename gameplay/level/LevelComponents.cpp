/*
 * Ties the level's component classes to the template registry, giving fields as getter and setter
 * pairs. A value written through a setter therefore gets that setter's clamping and dirty marks,
 * which direct access to the member would skip.
 */
#include "gameplay/level/LevelComponents.h"

#include "gameplay/level/DotFromPath.h"
#include "gameplay/level/MeshFromPath.h"
#include "gameplay/level/PaintingPoint.h"
#include "gameplay/level/PaintingRegion.h"
#include "platform/engine/ObjectTemplate.h"

namespace gameplay {

void RegisterLevelComponents(platform::ComponentRegistry& registry) {
  using M = MeshFromPath;
  // Percent and width only make the mesh stale, while delta and the two limits also make the
  // samples stale.
  registry.Register<MeshFromPath>()
      .Property("percent", &M::Percent, &M::setPercent)
      .Property("delta", &M::Delta, &M::setDelta)
      .Property("width", &M::Width, &M::setWidth)
      .Property("roundedCap", &M::RoundedCap, &M::setRoundedCap)
      .Property("smoothRounded", &M::SmoothRounded, &M::setSmoothRounded)
      .Property("lowLimit", &M::LowLimit, &M::setLowLimit)
      .Property("highLimit", &M::HighLimit, &M::setHighLimit)
      .Copies(&M::Material, &M::setMaterial);
  using D = DotFromPath;
  registry.Register<DotFromPath>()
      .Property("spacing", &D::Spacing, &D::setSpacing)
      .Copies(&D::DotMesh, &D::setDotMesh)
      .Copies(&D::Material, &D::setMaterial)
      .Property("lowLimit", &D::LowLimit, &D::setLowLimit)
      .Property("highLimit", &D::HighLimit, &D::setHighLimit);
  // These two are registered without any fields.
  registry.Register<PaintingPoint>();
  registry.Register<PaintingRegion>();
}

}  // namespace gameplay
