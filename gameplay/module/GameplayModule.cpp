/*
 * Puts the gameplay layer's types and component types into the two global registries at start-up.
 * UseGameplay runs the entries of the layers below first, then hands each registry to its Register
 * function, which passes RegisterTypes or RegisterComponents on as a callback. The callbacks
 * mostly delegate to one function per area and add directly a few types and components of their
 * own.
 */
#include "gameplay/module/GameplayModule.h"

#include "analytics/module/AnalyticsModule.h"
#include "featurescreens/module/FeatureScreensModule.h"
#include "gameplay/brush/Brush.h"
#include "gameplay/camera/CameraManager.h"
#include "gameplay/common/UserLocalData.h"
#include "gameplay/effects/Effects.h"
#include "gameplay/gallery/Gallery.h"
#include "gameplay/level/Level.h"
#include "gameplay/level/LevelComponents.h"
#include "gameplay/manager/GameManager.h"
#include "gameplay/screens/ScreenHandler.h"
#include "gameplay/states/GameStates.h"
#include "platform/all/ComponentModule.h"
#include "platform/engine/FieldTraits.h"

namespace gameplay {

namespace {
// Has no members: it serves as the template argument that stands for this module in
// RegisterComponentModule below.
struct GameplayModule {};

void RegisterTypes(platform::TypeRegistry& registry) {
  GameplaySignals::Register(registry);
  RegisterUserLocalData(registry);
  RegisterGalleryTypes(registry);
  // Services the main scene's scope makes; SpecialLevelService is built but registered in no scope.
  registry.Register<ScreenHandler>().Constructor<screenflow::IScreenManager>();
  // The template argument names the service the constructor takes, so a changed constructor needs
  // the same change here.
  registry.Register<highlight::HighlightController>().Constructor<foundation::IGameAssets>();
  registry.Register<MarkManager>().Constructor<foundation::IGameAssets>();
  registry.Register<VFXManager>().Constructor<foundation::IGameAssets>();
  // InstallGameScene looks the states up in the global registry to build the machine, so a state
  // missing from it takes no part in the game.
  RegisterGameStateTypes(registry);
}

void RegisterComponents(platform::ComponentRegistry& registry) {
  RegisterLevelComponents(registry);
  RegisterLevelModelComponents(registry);
  RegisterGalleryComponents(registry);
  RegisterEffectComponents(registry);
  RegisterBrushComponents(registry);
  // The strings are separate from the C++ names: renaming a member does not change the name it is
  // registered under.
  registry.Register<CameraManager>().Field("GameplayCamera", &CameraManager::GameplayCamera);
  registry.Register<GameManager>()
      .Field("DrawingAudioSource", &GameManager::DrawingAudioSource)
      .Field("BgmAudioSource", &GameManager::BgmAudioSource)
      .Field("PaintingAudioSource", &GameManager::PaintingAudioSource)
      .Field("BGMGalleryAudioSource", &GameManager::BGMGalleryAudioSource)
      .Field("CameraManager", &GameManager::CameraManager);
}

}  // namespace

void RegisterGameplayModuleTypes(platform::TypeRegistry& registry) {
  registry.RegisterModule("gameplay", RegisterTypes);
}

void RegisterGameplayModuleComponents(platform::ComponentRegistry& registry) {
  platform::RegisterComponentModule<GameplayModule>(registry, "module:gameplay", RegisterComponents);
}

void UseGameplay() {
  // The feature screens' entry brings the player data and the analytics types the game states take.
  featurescreens::UseFeatureScreens();
  analytics::UseAnalytics();
  RegisterGameplayModuleTypes(platform::TypeRegistry::Instance());
  RegisterGameplayModuleComponents(platform::ComponentRegistry::Instance());
}

}  // namespace gameplay
