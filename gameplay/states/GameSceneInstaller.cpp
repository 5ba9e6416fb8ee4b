/*
 * Fills the main scene's scope with the state machine, the scene's components and the services
 * they use. Both lambdas run after this function: the factory when the machine is resolved, the
 * build callback when the container is built. The callback hands GameManager and Brush their
 * services, since those two come from the scene and are not constructed by the container. Several
 * types resolved here, such as IGameplayScreens and SignalBus, are not registered here and must be
 * available to the scope from elsewhere.
 */
#include "gameplay/states/GameSceneInstaller.h"

#include <functional>
#include <memory>
#include <vector>

#include "analytics/connectivity/InternetService.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/audio/SoundSetting.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "gameplay/brush/Brush.h"
#include "gameplay/camera/CameraManager.h"
#include "gameplay/common/UserLocalData.h"
#include "gameplay/effects/Effects.h"
#include "gameplay/manager/GameManager.h"
#include "gameplay/screens/IGameplayScreens.h"
#include "gameplay/screens/ScreenHandler.h"
#include "gameplay/states/GameStates.h"
#include "platform/di/ComponentRegistration.h"
#include "platform/di/TypeRegistry.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "screenflow/screens/ScreenManager.h"

namespace gameplay {

void InstallGameScene(platform::ContainerBuilder& b, platform::Scene scene) {
  using platform::Container;
  using platform::Lifetime;
  // Every concrete game state found in the type registry, made through this scope when the machine is.
  b.Register<GameStateMachine>(std::function<std::shared_ptr<GameStateMachine>(Container&)>([](Container& c) {
                                 auto& registry = platform::TypeRegistry::Instance();
                                 std::vector<std::shared_ptr<IGameState>> states;
                                 // Going through the registry means a new state needs its type
                                 // registration and no change here, but it must be registered
                                 // before the machine is resolved.
                                 for (platform::TypeId t : GameStateMachine::DiscoverStateTypes(registry))
                                   states.push_back(registry.CastTo<IGameState>(c.Instantiate(t), t));
                                 // GameManager is handed over as a raw pointer, which passes no
                                 // ownership, while the other services are shared.
                                 return std::make_shared<GameStateMachine>(
                                     std::move(states), c.Resolve<foundation::ILogService>(),
                                     c.Resolve<foundation::SignalBus>(), c.Resolve<GameManager>().get(),
                                     c.Resolve<UserLocalData>());
                               }),
                               Lifetime::Singleton)
      .As<foundation::IInitializable>()
      .As<foundation::ITickable>()
      .AsSelf();
  // These three are taken from the given scene's hierarchy, so they have to be placed in it.
  platform::RegisterComponentInHierarchy<GameManager>(b, scene);
  platform::RegisterComponentInHierarchy<Brush>(b, scene);
  platform::RegisterComponentInHierarchy<CameraManager>(b, scene);
  // No factory is given for these four: the constructor arguments are those listed in
  // RegisterTypes, so UseGameplay has to run before they are resolved.
  b.Register<ScreenHandler>(Lifetime::Singleton).AsSelf();
  b.Register<highlight::HighlightController>(Lifetime::Singleton).AsSelf();
  b.Register<VFXManager>(Lifetime::Singleton).AsSelf();
  b.Register<MarkManager>(Lifetime::Singleton).AsSelf();
  // The scene's components take their services before the machine's start loads the first level.
  b.RegisterBuildCallback([](Container& c) {
    auto gm = c.Resolve<GameManager>();
    auto camera = c.Resolve<CameraManager>();
    // The arguments go by position, so a change to Inject has to be matched here.
    gm->Inject(c.Resolve<foundation::IGameAssets>(), c.Resolve<foundation::SignalBus>(),
               c.Resolve<playerdata::ScaffaLevelDataController>(), c.Resolve<screenflow::IScreenManager>(),
               camera.get(), c.Resolve<playerdata::ScaffaLevelBlueprint>(), c.Resolve<foundation::SoundSetting>(),
               c.Resolve<analytics::IInternetService>(), c.Resolve<ScreenHandler>(), c.Resolve<UserLocalData>(),
               c.Resolve<IGameplayScreens>());
    auto brush = c.Resolve<Brush>();
    // Brush takes its services as plain members and not through an Inject call, so a new one needs
    // its own line here.
    brush->SignalBus = c.Resolve<foundation::SignalBus>();
    brush->IScreenManager = c.Resolve<screenflow::IScreenManager>();
    brush->Screens = c.Resolve<IGameplayScreens>();
    brush->GameAssets = c.Resolve<foundation::IGameAssets>();
    brush->ItemBlueprint = c.Resolve<playerdata::ScaffaItemBlueprint>();
  });
}

}  // namespace gameplay
