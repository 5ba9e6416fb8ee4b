#pragma once
/// The settings asset with the dot mesh of dotted guides, the dot and line materials and the coins a level pays.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "gameplay/common/SingletonScriptableObject.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"

namespace gameplay {

class GameGlobalConfiguration : public SingletonScriptableObject<GameGlobalConfiguration> {
 public:
  /// The "type" of the asset's JSON file in the resources folder.
  static constexpr const char* kAssetType = "GameGlobalConfiguration";
  static std::string FullName() { return "gameplay.GameGlobalConfiguration"; }
  /// Throws std::invalid_argument naming the member that does not fit.
  static std::shared_ptr<GameGlobalConfiguration> FromJson(const nlohmann::json& j);

  std::shared_ptr<platform::Mesh> DotMesh;
  std::shared_ptr<platform::Material> DotMaterial;
  std::shared_ptr<platform::Material> LineMaterial;
  /// Coins paid the first time a level is finished ("LevelCompleteCoins"; 0 pays nothing).
  int LevelCompleteCoins = kDefaultLevelCompleteCoins;

  static constexpr int kDefaultLevelCompleteCoins = 25;
};

}  // namespace gameplay
