#pragma once
/// The game's side of start-up: the loading scene's scope and the game's loading screen, which adds the game's
/// preloads (the first nine level icons and the part mask material) to the framework's start-up sequence.

#include <string>
#include <vector>

#include "featurescreens/loading/ScaffaLoadingScreen.h"
#include "foundation/di/SceneScope.h"

namespace platform {
class ComponentRegistry;
class TypeRegistry;
}  // namespace platform

namespace gamescreens {

class LoadingScreenPresenter : public featurescreens::ScaffaLoadingScreenPresenter {
 public:
  using ScaffaLoadingScreenPresenter::ScaffaLoadingScreenPresenter;

  /// The keys `Preload` asks for, in order: "Level_1.icon" to "Level_9.icon".
  static std::vector<std::string> LevelIconKeys();
  /// The material the level parts load when a part is completed.
  static constexpr const char* MaskMaterialKey = "maskSptire";

  /// Starts the ten preloads and returns at once; the base counts each load as one step of the bar.
  platform::Task<void> Preload() override;

  static void Register(platform::TypeRegistry& registry);
};

/// The scope of the scene "0.LoadingScene": builds the loading screen by hand over the view named
/// "LoadingScreenView" under the scene's root canvas, without binding data first.
class LoadingSceneScope : public foundation::SceneScope {
 public:
  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Configure(platform::ContainerBuilder& builder) override;
};

/// The loading screen's types and component types in the global registries. Idempotent.
void RegisterLoadingScreenTypes(platform::TypeRegistry& types, platform::ComponentRegistry& components);

}  // namespace gamescreens
