#pragma once
/// Sprites that templates name by address, loaded for the feature services' own components.

#include <memory>
#include <string>

namespace platform {
class GameObject;
class Sprite;
}  // namespace platform

namespace featureservices {

/// Through the current scene's asset library, or the process-wide loader when no scene scope is loaded.
/// Throws when the address names no sprite.
std::shared_ptr<platform::Sprite> LoadSpriteByAddress(const std::string& address);
/// Gives every image under `root` (inactive ones too) that names a sprite address but has no sprite its
/// picture; a missing one is logged once and its address cleared.
void ResolveImageSprites(platform::GameObject* root);

}  // namespace featureservices
