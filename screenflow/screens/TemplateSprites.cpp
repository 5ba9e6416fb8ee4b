/*
 * Fills in sprites from their addresses synchronously, so they are in place when a call returns.
 * Both tree overloads share one loop and differ only in the loader they pass to it; the
 * single-sprite call picks its loader by the same rule. The loop logs a failed image and goes on,
 * while the single load throws.
 */
#include "screenflow/screens/TemplateSprites.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "foundation/assets/IGameAssets.h"
#include "foundation/di/DIExtensions.h"
#include "platform/assets/AddressLoader.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Sprite.h"
#include "platform/ui/Graphic.h"

namespace screenflow {

namespace {

template <class Load>
int ResolveWith(platform::GameObject* root, Load&& load) {
  if (!root) return 0;
  int missing = 0;
  for (platform::Image* image : root->GetComponentsInChildren<platform::Image>(true)) {
    if (image->sprite || image->spriteAddress.empty()) continue;
    std::string reason;
    // A load may fail by throwing or by returning null. Both reach the check below, so one bad
    // address does not stop the remaining images; only a throw adds a reason to the log line.
    try {
      image->sprite = load(image->spriteAddress);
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

std::shared_ptr<foundation::IGameAssets> CurrentAssets() {
  try {
    return foundation::DIExtensions::GetCurrentContainer()->Resolve<foundation::IGameAssets>();
  } catch (const std::exception&) {
    return nullptr;  // no scene scope, or none with an asset library: the loader itself
  }
}

}  // namespace

int ResolveTemplateSprites(platform::GameObject* root, foundation::IGameAssets& assets) {
  return ResolveWith(root,
                     [&](const std::string& address) { return assets.ForceLoadAsset<platform::Sprite>(address); });
}

int ResolveTemplateSprites(platform::GameObject* root) {
  if (!root) return 0;
  // The container is asked once per tree, and the shared pointer keeps the library alive for the
  // whole pass.
  if (auto assets = CurrentAssets()) return ResolveTemplateSprites(root, *assets);
  return ResolveWith(root, [](const std::string& address) {
    return platform::AddressLoader::Instance().LoadAssetAsync<platform::Sprite>(address).WaitForCompletion();
  });
}

std::shared_ptr<platform::Sprite> LoadTemplateSprite(const std::string& address) {
  auto assets = CurrentAssets();
  std::shared_ptr<platform::Sprite> sprite =
      assets ? assets->ForceLoadAsset<platform::Sprite>(address)
             : platform::AddressLoader::Instance().LoadAssetAsync<platform::Sprite>(address).WaitForCompletion();
  // Only a null result is turned into this error; an exception from the loader itself passes
  // through unchanged.
  if (!sprite) throw std::runtime_error("no sprite has the address '" + address + "'");
  return sprite;
}

}  // namespace screenflow
