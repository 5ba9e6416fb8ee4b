#include "screenflow/screens/TemplateSprites.h"

#include <exception>
#include <string>

#include "foundation/assets/IGameAssets.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Sprite.h"
#include "platform/ui/Graphic.h"

namespace screenflow {

int ResolveTemplateSprites(platform::GameObject* root, foundation::IGameAssets& assets) {
  if (!root) return 0;
  int missing = 0;
  for (platform::Image* image : root->GetComponentsInChildren<platform::Image>(true)) {
    if (image->sprite || image->spriteAddress.empty()) continue;
    std::string reason;
    try {
      image->sprite = assets.ForceLoadAsset<platform::Sprite>(image->spriteAddress);
    } catch (const std::exception& e) {
      reason = std::string(": ") + e.what();
    }
    if (image->sprite) continue;
    ++missing;
    platform::Console::LogError("No sprite at '" + image->spriteAddress + "' for the image on '" +
                                image->gameObject()->name() + "'" + reason);
    image->spriteAddress.clear();
  }
  return missing;
}

}  // namespace screenflow
