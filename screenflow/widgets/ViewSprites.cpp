/*
 * Walks the images under a view's root and fills in sprites by address through the asset service,
 * handling each failure per image so the rest still load.
 */
#include "screenflow/widgets/ViewSprites.h"

#include "foundation/assets/IGameAssets.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Sprite.h"
#include "platform/ui/Graphic.h"

namespace screenflow {

void ResolveImageSprites(platform::GameObject* root, foundation::IGameAssets& assets) {
  if (!root) return;
  for (platform::Image* image : root->GetComponentsInChildren<platform::Image>(true)) {
    if (image->sprite || image->spriteAddress.empty()) continue;
    try {
      image->sprite = assets.ForceLoadAsset<platform::Sprite>(image->spriteAddress);
    } catch (const std::exception& e) {
      platform::Console::LogError("Sprite '" + image->spriteAddress + "' for " + image->gameObject()->name() +
                                  " is missing: " + e.what());
      // The log text above needs the address, so it is cleared afterwards; a later call then skips
      // this image.
      image->spriteAddress.clear();  // one line per image
    }
  }
}

}  // namespace screenflow
