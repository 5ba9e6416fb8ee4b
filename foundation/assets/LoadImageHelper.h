#pragma once
/// Loads a sprite by key, falling back to the "None_Texture" sprite when it is missing.

#include <memory>
#include <string>

#include "foundation/assets/IGameAssets.h"
#include "platform/graphics/Sprite.h"

namespace foundation {

class ILogService;
class ObjectPoolManager;

class LoadImageHelper {
 public:
  static constexpr const char* kFallbackKey = "None_Texture";

  LoadImageHelper(std::shared_ptr<IGameAssets> gameAssets, std::shared_ptr<ILogService> logger = nullptr,
                  std::shared_ptr<ObjectPoolManager> objectPoolManager = nullptr);

  /// The sprite at `key`; the fallback sprite when it is missing or fails; a failing fallback fails the task.
  platform::Task<std::shared_ptr<platform::Sprite>> LoadLocalSprite(std::string key);

 private:
  std::shared_ptr<IGameAssets> gameAssets;
  std::shared_ptr<ILogService> logger;
  std::shared_ptr<ObjectPoolManager> objectPoolManager;
};

}  // namespace foundation
