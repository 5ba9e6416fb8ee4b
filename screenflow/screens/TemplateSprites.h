#pragma once
/// Templates name sprites by asset address (`Image.spriteAddress`, a component's address field); these give
/// them their sprites.

#include <memory>
#include <string>

namespace foundation {
class IGameAssets;
}
namespace platform {
class GameObject;
class Sprite;
}  // namespace platform

namespace screenflow {

/// Loads the sprite of every image under `root` (inactive ones too) that has an address and no sprite yet.
/// A missing sprite is one error line naming the address and the object; the image keeps its flat colour
/// and forgets the address, so the line is not repeated. Returns how many sprites were missing.
int ResolveTemplateSprites(platform::GameObject* root, foundation::IGameAssets& assets);
/// The same through the current scene's asset library, or the process-wide loader when no scene scope
/// has one (a template instantiated by a component outside any screen).
int ResolveTemplateSprites(platform::GameObject* root);

/// One sprite by address, found as `ResolveTemplateSprites(root)` finds it. Throws std::runtime_error when
/// the address names no sprite.
std::shared_ptr<platform::Sprite> LoadTemplateSprite(const std::string& address);

}  // namespace screenflow
