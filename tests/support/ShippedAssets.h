#pragma once
/// A scope's asset library over the shipped catalogue, and the object pools over it, as the game's scenes
/// register them. Needs foundation.

#include <functional>
#include <memory>

#include "foundation/assets/GameAssets.h"
#include "foundation/pools/ObjectPoolManager.h"
#include "platform/assets/AddressLoader.h"
#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/AssetPaths.h"
#include "platform/di/Container.h"

namespace testsupport {

/// A loader over the catalogue of the shipped assets folder.
inline std::shared_ptr<platform::IAssetLoader> ShippedLoader() {
  return std::make_shared<platform::AddressLoader>(platform::AssetCatalogue::Build(platform::AssetsRoot()));
}

/// The asset library, one per scope, over `loader`.
inline void RegisterGameAssets(platform::ContainerBuilder& b,
                               std::shared_ptr<platform::IAssetLoader> loader = ShippedLoader()) {
  b.Register<foundation::IGameAssets>(
      std::function<std::shared_ptr<foundation::IGameAssets>(platform::Container&)>(
          [loader](platform::Container&) { return std::make_shared<foundation::GameAssets>(loader); }),
      platform::Lifetime::Singleton);
}

/// The object pools over the scope's asset library.
inline void RegisterObjectPools(platform::ContainerBuilder& b) {
  b.Register<foundation::ObjectPoolManager>(
      std::function<std::shared_ptr<foundation::ObjectPoolManager>(platform::Container&)>([](platform::Container& c) {
        return std::make_shared<foundation::ObjectPoolManager>(c.Resolve<foundation::IGameAssets>());
      }),
      platform::Lifetime::Singleton);
}

}  // namespace testsupport
