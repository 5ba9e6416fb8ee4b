#pragma once
/// Registration of the level's components with the template registry.

namespace platform {
class ComponentRegistry;
}

namespace gameplay {

/// MeshFromPath, DotFromPath, PaintingRegion and PaintingPoint, with their template fields.
void RegisterLevelComponents(platform::ComponentRegistry& registry);

}  // namespace gameplay
