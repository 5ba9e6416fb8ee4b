/*
 * Queues the game's start-up loads and builds the loading screen inside its scene's container.
 * RegisterLoadingScreenTypes has to fill both registries before the scene is used, so that the
 * scope component and the presenter's constructor types can be looked up. The scope's Configure
 * then hands the presenter to the screen framework, which runs the overridden Preload as part of
 * loading.
 */
#include "gamescreens/loading/LoadingScreen.h"

#include "foundation/di/ContainerWrapper.h"
#include "platform/all/ComponentModule.h"
#include "platform/assets/ObjectTemplateAsset.h"
#include "platform/di/TypeRegistry.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Sprite.h"
#include "screenflow/screens/ScreenManager.h"

namespace gamescreens {

std::vector<std::string> LoadingScreenPresenter::LevelIconKeys() {
  std::vector<std::string> keys;
  // Counts from 1, not 0. Raising the upper bound adds one load, and so one more step of the bar,
  // for each extra level.
  for (int i = 1; i <= 9; ++i) keys.push_back("Level_" + std::to_string(i) + ".icon");
  return keys;
}

platform::Task<void> LoadingScreenPresenter::Preload() {
  // One call per key, so each load is its own step of the bar; a missing sprite fails its own handle only.
  for (const auto& key : LevelIconKeys()) PreloadAssets<platform::Sprite>({key}).Forget();
  // Not awaited, like the icons above, so a slow icon cannot hold back the start of this load.
  PreloadAssets<platform::Material>({MaskMaterialKey}).Forget();
  co_return;
}

void LoadingScreenPresenter::Register(platform::TypeRegistry& r) {
  // The type list must follow the parameter order of the base constructor, which the class takes
  // over with a using declaration.
  r.Register<LoadingScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, featurescreens::ILoadingAdService,
                   datatables::BlueprintReaderManager, playerdata::UserDataManager, foundation::IGameAssets,
                   foundation::ObjectPoolManager, featurescreens::IFeatureAnalytics>()
      .Attribute(screenflow::ScreenInfoAttribute("LoadingScreenView"));
}

void LoadingSceneScope::Configure(platform::ContainerBuilder& builder) {
  builder.Register<foundation::ContainerWrapper>(platform::Lifetime::Scoped).AsImplementedInterfaces();
  screenflow::ExtensionMethod::InitScreenManually<LoadingScreenPresenter>(builder, false);
}

void LoadingSceneScope::Register(platform::ComponentRegistry& registry) { registry.Register<LoadingSceneScope>(); }

namespace {
// Serves only as the template argument of RegisterComponentModule; no object of it is made here.
struct LoadingScreenModule {};
}  // namespace

void RegisterLoadingScreenTypes(platform::TypeRegistry& types, platform::ComponentRegistry& components) {
  types.RegisterModule("gamescreens.loading", [](platform::TypeRegistry& r) { LoadingScreenPresenter::Register(r); });
  platform::RegisterComponentModule<LoadingScreenModule>(components, "module:gamescreens.loading",
                                                         LoadingSceneScope::Register);
}

}  // namespace gamescreens
