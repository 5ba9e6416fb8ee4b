/*
 * Describes the state machine, its states and two service interfaces to the type registry, so that
 * they can be found by base type and built from their dependencies. Each state is linked to
 * GameStateBase, which links to IGameState, and that chain is what
 * GameStateMachine::DiscoverStateTypes searches. A new state needs an entry here to be discovered.
 */
#include "analytics/connectivity/InternetService.h"
#include "analytics/handler/ScaffaAnalyticHandler.h"
#include "foundation/audio/AudioService.h"
#include "gameplay/brush/Brush.h"
#include "gameplay/camera/CameraManager.h"
#include "gameplay/effects/Effects.h"
#include "gameplay/manager/GameManager.h"
#include "gameplay/screens/IGameplayScreens.h"
#include "gameplay/states/GameStates.h"
#include "platform/di/TypeRegistry.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"

namespace gameplay {

void RegisterGameStateTypes(platform::TypeRegistry& registry) {
  using highlight::HighlightController;
  using playerdata::ScaffaInventoryDataController;
  using playerdata::ScaffaLevelDataController;
  registry.Register<IGameFlowScreens>().AsInterface();
  registry.Register<IGameVibration>().AsInterface();
  registry.Register<IGameState>().AsInterface().Interface<playerdata::IState>();
  // Joins the concrete states to IGameState; they name only this base, so without this link they
  // would not count as derived from the interface.
  registry.Register<GameStateBase>().Interface<IGameState>();
  registry.Register<GameStateMachine>().Base<playerdata::StateMachine>().Interface<foundation::IInitializable>();
  // The seven states, in the order the machine lists them.
  registry.Register<GameVoidState>().Base<GameStateBase>();
  registry.Register<GameWaitingStateState>()
      .Base<GameStateBase>()
      .Constructor<foundation::SignalBus, ScaffaInventoryDataController, IGameFlowScreens, analytics::IInternetService,
                   IGameplayScreens>();
  // The constructor types follow the parameter order in GameStates.h; a parameter added, removed
  // or moved there has to change here too. The same holds for the other states with a constructor
  // list.
  registry.Register<GameDrawingState>()
      .Base<GameStateBase>()
      .Constructor<GameManager, Brush, CameraManager, foundation::SignalBus, MarkManager, VFXManager,
                   foundation::IAudioService, IGameVibration, analytics::ScaffaAnalyticHandler,
                   ScaffaLevelDataController>();
  // Painting and gallery mode are the two states that implement ITickable, and the interface is
  // declared beside the base because GameStateBase does not carry it.
  registry.Register<GamePaintingState>()
      .Base<GameStateBase>()
      .Interface<foundation::ITickable>()
      .Constructor<GameManager, Brush, CameraManager, foundation::SignalBus, HighlightController,
                   foundation::IAudioService, analytics::ScaffaAnalyticHandler, ScaffaLevelDataController,
                   UserLocalData>();
  registry.Register<GameLevelCompletedState>()
      .Base<GameStateBase>()
      .Constructor<ScaffaLevelDataController, ScaffaInventoryDataController, playerdata::ScaffaLevelBlueprint,
                   IGameFlowScreens, UserLocalData>();
  registry.Register<GameGalleryModeState>()
      .Base<GameStateBase>()
      .Interface<foundation::ITickable>()
      .Constructor<GameManager, Brush, CameraManager, HighlightController, UserLocalData, IGameFlowScreens,
                   analytics::IInternetService, IGameplayScreens, playerdata::ScaffaSettingDataController>();
  registry.Register<GameGalleryCompletedState>().Base<GameStateBase>().Constructor<IGameFlowScreens, UserLocalData>();
}

}  // namespace gameplay
