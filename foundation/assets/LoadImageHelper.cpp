/*
 * Tries the requested sprite first and turns both an exception and a null result into a second
 * load, that of the fallback key.
 */
#include "foundation/assets/LoadImageHelper.h"

namespace foundation {

LoadImageHelper::LoadImageHelper(std::shared_ptr<IGameAssets> gameAssets_, std::shared_ptr<ILogService> logger_,
                                 std::shared_ptr<ObjectPoolManager> objectPoolManager_)
    : gameAssets(std::move(gameAssets_)),
      logger(std::move(logger_)),
      objectPoolManager(std::move(objectPoolManager_)) {}

platform::Task<std::shared_ptr<platform::Sprite>> LoadImageHelper::LoadLocalSprite(std::string key) {
  // Keep the asset library alive across the waits even if the helper goes first.
  auto assets = gameAssets;
  std::shared_ptr<platform::Sprite> sprite;
  try {
    sprite = co_await assets->LoadAssetAsync<platform::Sprite>(key, true, "");
  } catch (const std::exception&) {
    // A coroutine may not co_await inside a catch handler, so the failure becomes null here and
    // the fallback is awaited after the block.
    sprite = nullptr;
  }
  if (sprite) co_return sprite;
  co_return co_await assets->LoadAssetAsync<platform::Sprite>(kFallbackKey, true, "");
}

}  // namespace foundation
