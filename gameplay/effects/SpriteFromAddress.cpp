/*
 * Looks a sprite up through the current container's asset library and puts it on the object's
 * renderer. An empty address or a missing renderer fails silently, and each failure leaves the
 * renderer as it was.
 */
#include "gameplay/effects/SpriteFromAddress.h"

#include "foundation/assets/IGameAssets.h"
#include "foundation/di/DIExtensions.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Renderers.h"
#include "platform/graphics/Sprite.h"

namespace gameplay {

bool SpriteFromAddress::Apply() {
  if (address.empty()) return false;
  auto* renderer = GetComponent<platform::SpriteRenderer>();
  if (!renderer) return false;
  std::shared_ptr<foundation::IGameAssets> assets;
  try {
    // A std::exception here is swallowed, so a failed lookup ends in the error line below instead
    // of escaping from Awake.
    if (auto container = foundation::DIExtensions::GetCurrentContainer()) container->TryResolve(assets);
  } catch (const std::exception&) {
  }
  std::shared_ptr<platform::Sprite> sprite = assets ? assets->ForceLoadAsset<platform::Sprite>(address) : nullptr;
  if (!sprite) {
    platform::Console::LogError("SpriteFromAddress: no sprite \"" + address + "\" for '" + gameObject()->name() + "'");
    return false;
  }
  renderer->setSprite(std::move(sprite));
  if (sortingOrder >= 0) renderer->setSortingOrder(sortingOrder);
  return true;
}

}  // namespace gameplay
