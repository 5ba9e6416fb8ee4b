#pragma once
/// Templates name their images' sprites by asset address; a view loads them once it is made.

namespace foundation {
class IGameAssets;
}
namespace platform {
class GameObject;
}

namespace screenflow {

/// Loads the sprite of every image under `root` (inactive ones too) that names an address and has none yet;
/// a missing sprite is one error line and the image keeps drawing without it.
void ResolveImageSprites(platform::GameObject* root, foundation::IGameAssets& assets);

}  // namespace screenflow
