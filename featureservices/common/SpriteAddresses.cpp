/*
 * Turns sprite addresses into loaded pictures before returning. The walk over an object tree calls
 * the single-address loader for each image that still needs a picture and turns its exception into
 * a log line, so one bad address does not stop the rest.
 */
#include "featureservices/common/SpriteAddresses.h"

#include <stdexcept>

#include "foundation/assets/IGameAssets.h"
#include "foundation/di/DIExtensions.h"
#include "platform/assets/AddressLoader.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Sprite.h"
#include "platform/ui/Graphic.h"

namespace featureservices {

std::shared_ptr<platform::Sprite> LoadSpriteByAddress(const std::string& address) {
  std::shared_ptr<foundation::IGameAssets> assets;
  try {
    assets = foundation::DIExtensions::GetCurrentContainer()->Resolve<foundation::IGameAssets>();
  } catch (const std::exception&) {
    assets = nullptr;  // no scene scope, or none with an asset library: the loader itself
  }
  std::shared_ptr<platform::Sprite> sprite =
      assets ? assets->ForceLoadAsset<platform::Sprite>(address)
             : platform::AddressLoader::Instance().LoadAssetAsync<platform::Sprite>(address).WaitForCompletion();
  if (!sprite) throw std::runtime_error("no sprite has the address '" + address + "'");
  return sprite;
}

void ResolveImageSprites(platform::GameObject* root) {
  if (!root) return;
  for (platform::Image* image : root->GetComponentsInChildren<platform::Image>(true)) {
    // An image that already has a sprite keeps it, even when it also names an address.
    if (image->sprite || image->spriteAddress.empty()) continue;
    try {
      image->sprite = LoadSpriteByAddress(image->spriteAddress);
    } catch (const std::exception& e) {
      platform::Console::LogError("Sprite '" + image->spriteAddress + "' for " + image->gameObject()->name() +
                                  " is missing: " + e.what());
      // With the address empty, the check at the top of the loop skips this image on later walks.
      image->spriteAddress.clear();
    }
  }
}

}  // namespace featureservices
