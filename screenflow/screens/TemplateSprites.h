#pragma once
/// Templates name sprites by asset address (`Image.spriteAddress`); this gives each image its sprite.

namespace foundation {
class IGameAssets;
}
namespace platform {
class GameObject;
}

namespace screenflow {

/// Loads the sprite of every image under `root` (inactive ones too) that has an address and no sprite yet.
/// A missing sprite is one error line naming the address and the object; the image keeps its flat colour
/// and forgets the address, so the line is not repeated. Returns how many sprites were missing.
int ResolveTemplateSprites(platform::GameObject* root, foundation::IGameAssets& assets);

}  // namespace screenflow
