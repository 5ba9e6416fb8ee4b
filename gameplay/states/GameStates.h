#pragma once
/// The game state machine and its seven states: the road of a level (load, wait for the start, trace the
/// lines, paint the parts, finish) and of a gallery (paint its parts, finish).

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "analytics/connectivity/InternetService.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/signals/SignalBus.h"
#include "gameplay/common/DisposableAction.h"
#include "gameplay/common/GameSignals.h"
#include "gameplay/common/UserLocalData.h"
#include "gameplay/states/GameFlowScreens.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Math.h"
#include "platform/engine/Ref.h"
#include "playerdata/signals/ScaffaSignals.h"
#include "playerdata/statemachine/StateMachine.h"

namespace analytics {
class ScaffaAnalyticHandler;
}
namespace foundation {
class IAudioService;
class ILogService;
}  // namespace foundation
namespace platform {
class TypeRegistry;
}
namespace playerdata {
class ScaffaInventoryDataController;
class ScaffaLevelDataController;
class ScaffaLevelBlueprint;
class ScaffaSettingDataController;
}  // namespace playerdata

namespace gameplay {

class Brush;
enum class BrushType;
class CameraManager;
class GameManager;
class Gallery;
class GalleryPart;
class IGameplayScreens;
class LevelPart;
class MarkManager;
class VFXManager;
namespace highlight {
class HighlightController;
}

class GameStateMachine;

class IGameState : public playerdata::IState {
 public:
  virtual GameStateMachine* StateMachine() const = 0;
  virtual void StateMachine(GameStateMachine* machine) = 0;
};

/// Holds the machine pointer for every concrete state.
class GameStateBase : public IGameState, public std::enable_shared_from_this<GameStateBase> {
 public:
  GameStateMachine* StateMachine() const override { return stateMachine_; }
  void StateMachine(GameStateMachine* machine) override { stateMachine_ = machine; }

 private:
  GameStateMachine* stateMachine_ = nullptr;
};

class GameStateMachine : public playerdata::StateMachine, public foundation::IInitializable {
 public:
  GameStateMachine(std::vector<std::shared_ptr<IGameState>> listState,
                   std::shared_ptr<foundation::ILogService> logService,
                   std::shared_ptr<foundation::SignalBus> signalBus, gameplay::GameManager* gameManager,
                   std::shared_ptr<gameplay::UserLocalData> userLocalData);
  ~GameStateMachine() override;
  GameStateMachine(const GameStateMachine&) = delete;
  GameStateMachine& operator=(const GameStateMachine&) = delete;

  void Initialize() override;

  gameplay::GameManager* GameManager() const { return gameManager_.get(); }
  const std::shared_ptr<gameplay::UserLocalData>& UserLocalData() const { return userLocalData_; }
  /// The states in the order they were given.
  const std::vector<std::shared_ptr<IGameState>>& States() const { return states_; }

  /// The concrete types implementing IGameState, in discovery order (abstract ones skipped).
  static std::vector<platform::TypeId> DiscoverStateTypes(const platform::TypeRegistry& registry);

 private:
  void OnLevelStarted(const playerdata::LevelStartedSignal& signal);
  void OnGalleryStarted();
  void OnEnterVoid();
  /// True while the player traces or paints a level they started and have not finished.
  bool IsLevelInPlay() const;

  platform::Ref<gameplay::GameManager> gameManager_;
  std::shared_ptr<gameplay::UserLocalData> userLocalData_;
  std::vector<std::shared_ptr<IGameState>> states_;
  /// The level last announced and the game time it started at, for the loss an abandon reports.
  int startedLevel_ = 0;
  double startedAt_ = 0;
};

class GameVoidState : public GameStateBase {
 public:
  void Enter() override {}
  void Exit() override {}
};

class GameWaitingStateState : public GameStateBase {
 public:
  GameWaitingStateState(std::shared_ptr<foundation::SignalBus> signalBus,
                        std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController,
                        std::shared_ptr<IGameFlowScreens> flowScreens,
                        std::shared_ptr<analytics::IInternetService> internetService,
                        std::shared_ptr<IGameplayScreens> screens);
  void Enter() override;
  void Exit() override;
  void OnTapToStart();
  bool FirstTime() const { return firstTime; }

  const std::shared_ptr<foundation::SignalBus> SignalBus;
  const std::shared_ptr<playerdata::ScaffaInventoryDataController> InventoryDataController;
  const std::shared_ptr<IGameFlowScreens> FlowScreens;

 private:
  platform::Task<void> CheckInternet();
  std::shared_ptr<analytics::IInternetService> internetService;
  std::shared_ptr<IGameplayScreens> screens;
  bool firstTime = true;
  bool subscribed_ = false;
};

class GameLevelCompletedState : public GameStateBase {
 public:
  GameLevelCompletedState(std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController,
                          std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController,
                          std::shared_ptr<playerdata::ScaffaLevelBlueprint> levelBlueprint,
                          std::shared_ptr<IGameFlowScreens> flowScreens,
                          std::shared_ptr<gameplay::UserLocalData> userLocalData);
  void Enter() override;
  void Exit() override {}
  /// (previous reward level, next reward level); (0, 0) when no record carries rewards.
  std::pair<int, int> GetCurrentRewardSegment();

  const std::shared_ptr<playerdata::ScaffaLevelDataController> LevelDataController;
  const std::shared_ptr<playerdata::ScaffaInventoryDataController> InventoryDataController;
  const std::shared_ptr<playerdata::ScaffaLevelBlueprint> LevelBlueprint;
  const std::shared_ptr<IGameFlowScreens> FlowScreens;
  const std::shared_ptr<gameplay::UserLocalData> UserLocalData;
};

class GameGalleryCompletedState : public GameStateBase {
 public:
  GameGalleryCompletedState(std::shared_ptr<IGameFlowScreens> flowScreens,
                            std::shared_ptr<gameplay::UserLocalData> userLocalData);
  void Enter() override;
  void Exit() override {}

  const std::shared_ptr<IGameFlowScreens> FlowScreens;
  const std::shared_ptr<gameplay::UserLocalData> UserLocalData;
};

/// The services the tracing and painting states share.
struct GameStateServices {
  GameStateServices(const std::shared_ptr<gameplay::GameManager>& gameManager,
                    const std::shared_ptr<gameplay::Brush>& brush,
                    const std::shared_ptr<gameplay::CameraManager>& cameraManager,
                    std::shared_ptr<foundation::SignalBus> signalBus = {},
                    std::shared_ptr<foundation::IAudioService> audioService = {},
                    std::shared_ptr<IGameVibration> vibrationService = {},
                    std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler = {},
                    std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController = {});

  platform::Ref<gameplay::GameManager> GameManager;
  platform::Ref<gameplay::Brush> Brush;
  platform::Ref<gameplay::CameraManager> CameraManager;
  std::shared_ptr<foundation::SignalBus> SignalBus;
  std::shared_ptr<foundation::IAudioService> AudioService;
  std::shared_ptr<IGameVibration> VibrationService;
  std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler;
  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController;
  void Track(const char* eventName, const char* key, int value) const;
  void SoftImpact() const;
  /// The part at `index` of the level on the board; null without a level or outside its parts.
  LevelPart* LevelPartAt(int index) const;
  /// Shows the brush as `type`, at rest, with the state's press, drag and release handlers.
  void TakeBrush(BrushType type, std::function<void()> onDown, std::function<void()> onDrag,
                 std::function<void()> onUp) const;
  /// Hides the brush, at rest and without handlers.
  void ReleaseBrush() const;
};

/// The element at `index` of a list of handles, or null outside it.
template <class Parts>
auto PartAt(const Parts& parts, int index) -> decltype(parts.front().get()) {
  if (index < 0 || index >= static_cast<int>(parts.size())) return nullptr;
  return parts[static_cast<std::size_t>(index)].get();
}

/// The brush leaves its rest to follow the pointer; gives where the pointer holds it, from the tip.
platform::Vector2 HoldBrush(Brush& brush);
/// Eases the brush tip towards the pointer (minus the hold offset), kept inside the main camera's view.
void DragBrushTowardsPointer(Brush& brush, platform::Vector2 offset);

/// Cancels a pending request (a colour wait, a complete button) and forgets its source, when there is one.
inline void CancelRequest(std::unique_ptr<platform::CancellationTokenSource>& source) {
  if (!source) return;
  source->Cancel();
  source.reset();
}

/// Ends a running feedback loop (a tracing or painting sound), when there is one.
inline void StopFeedback(std::shared_ptr<DisposableAction>& running) {
  if (!running) return;
  running->Dispose();
  running.reset();
}

class GameDrawingState : public GameStateBase {
 public:
  static constexpr float DrawingSpeed = 2.0f;
  static constexpr float AutoCompleteDistance = 0.3f;

  GameDrawingState(std::shared_ptr<gameplay::GameManager> gameManager, std::shared_ptr<gameplay::Brush> brush,
                   std::shared_ptr<gameplay::CameraManager> cameraManager,
                   std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<MarkManager> markManager,
                   std::shared_ptr<VFXManager> vfxManager, std::shared_ptr<foundation::IAudioService> audioService,
                   std::shared_ptr<IGameVibration> vibrationService,
                   std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler,
                   std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController)
      : services_(gameManager, brush, cameraManager, std::move(signalBus), std::move(audioService),
                  std::move(vibrationService), std::move(analyticHandler), std::move(levelDataController)),
        MarkManager_(std::move(markManager)),
        VFXManager_(std::move(vfxManager)) {}
  void Enter() override;
  void Exit() override;
  void OnBrushDown();
  void OnBrushDrag();
  void OnBrushUp();
  void OnUndo();

  int CurrentPartIdx() const { return currentPartIdx; }
  void CurrentPartIdx(int value) {
    currentPartIdx = value;
    isCurrentPartChanged = true;
  }
  LevelPart* CurrentPart() const { return services_.LevelPartAt(currentPartIdx); }

 private:
  void ResetDrawing();
  void StartDrawing();
  platform::Task<void> FocusLater(int frames);

  GameStateServices services_;
  std::shared_ptr<MarkManager> MarkManager_;
  std::shared_ptr<VFXManager> VFXManager_;
  int currentPartIdx = 0;
  std::shared_ptr<DisposableAction> hapticDisposable;
  bool isCurrentPartChanged = false;
  bool subscribed_ = false;
  /// Cancels the delayed focus of a part that was left.
  platform::CancellationTokenSource partCts_;
};

class GamePaintingState : public GameStateBase, public foundation::ITickable {
 public:
  static constexpr double kCompleteFillRate = 0.7;

  GamePaintingState(std::shared_ptr<gameplay::GameManager> gameManager, std::shared_ptr<gameplay::Brush> brush,
                    std::shared_ptr<gameplay::CameraManager> cameraManager,
                    std::shared_ptr<foundation::SignalBus> signalBus,
                    std::shared_ptr<highlight::HighlightController> highlightController,
                    std::shared_ptr<foundation::IAudioService> audioService,
                    std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler,
                    std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController,
                    std::shared_ptr<gameplay::UserLocalData> userLocalData)
      : services_(gameManager, brush, cameraManager, std::move(signalBus), std::move(audioService), nullptr,
                  std::move(analyticHandler), std::move(levelDataController)),
        HighlightController(std::move(highlightController)),
        UserLocalData(std::move(userLocalData)) {}
  void Enter() override;
  void Exit() override;
  void Tick() override;
  void OnBrushDown();
  void OnBrushDrag();
  void OnBrushUp();
  void OnUndo();

  int CurrentPartIdx() const { return currentPartIdx; }
  LevelPart* CurrentPart() const { return services_.LevelPartAt(currentPartIdx); }
  const std::optional<platform::Color>& SelectedColor() const { return selectedColor; }
  bool IsAskingForComplete() const { return askForCompleteCts != nullptr; }

 private:
  void StartPainting();
  void LevelEnded();
  platform::Task<void> WaitColor(int generation);
  platform::Task<void> AskComplete(int generation);
  void CancelAsk() { CancelRequest(askForCompleteCts); }

  GameStateServices services_;
  std::shared_ptr<highlight::HighlightController> HighlightController;
  std::shared_ptr<gameplay::UserLocalData> UserLocalData;
  std::unique_ptr<platform::CancellationTokenSource> askForCompleteCts;
  /// Cancels the colour wait of a part that was restarted or left; the wait's answer is then dropped.
  std::unique_ptr<platform::CancellationTokenSource> colorCts_;
  int currentPartIdx = 0;
  platform::Vector2 dragOffset{};
  std::shared_ptr<DisposableAction> hapticDisposable;
  bool isDragging = false;
  std::optional<platform::Color> selectedColor;
  bool subscribed_ = false;
  /// Bumped whenever a part (re)starts or the state is left: answers of older asks are dropped.
  int generation_ = 0;
};

class GameGalleryModeState : public GameStateBase, public foundation::ITickable {
 public:
  GameGalleryModeState(std::shared_ptr<gameplay::GameManager> gameManager, std::shared_ptr<gameplay::Brush> brush,
                       std::shared_ptr<gameplay::CameraManager> cameraManager,
                       std::shared_ptr<highlight::HighlightController> highlightController,
                       std::shared_ptr<gameplay::UserLocalData> userLocalData,
                       std::shared_ptr<IGameFlowScreens> flowScreens,
                       std::shared_ptr<analytics::IInternetService> internetService,
                       std::shared_ptr<IGameplayScreens> screens,
                       std::shared_ptr<playerdata::ScaffaSettingDataController> settingDataController)
      : services_(gameManager, brush, cameraManager),
        HighlightController(std::move(highlightController)),
        UserLocalData(std::move(userLocalData)),
        FlowScreens(std::move(flowScreens)),
        internetService(std::move(internetService)),
        screens(std::move(screens)),
        settingDataController(std::move(settingDataController)) {}
  void Enter() override;
  void Exit() override;
  void Tick() override;
  void OnBrushDown();
  void OnBrushDrag();
  void OnBrushUp();

  gameplay::Gallery* Gallery() const;
  GalleryPart* CurrentPart() const;
  /// The number in the picture object's name "Gallery_<n>"; throws std::runtime_error without one.
  int GalleryID() const;
  int CurrentPartIdx() const { return currentPartIdx; }

 private:
  void StartPainting();
  void LevelEnded();
  platform::Task<void> OpenScreenThenPaint(int generation);
  platform::Task<void> AskComplete(int generation);
  platform::Task<void> CheckInternetStatus();
  void CancelAsk() { CancelRequest(askForCompleteCts); }

  GameStateServices services_;
  std::shared_ptr<highlight::HighlightController> HighlightController;
  std::shared_ptr<gameplay::UserLocalData> UserLocalData;
  std::shared_ptr<IGameFlowScreens> FlowScreens;
  std::shared_ptr<analytics::IInternetService> internetService;
  std::shared_ptr<IGameplayScreens> screens;
  std::shared_ptr<playerdata::ScaffaSettingDataController> settingDataController;
  std::unique_ptr<platform::CancellationTokenSource> askForCompleteCts;
  int currentPartIdx = 0;
  platform::Vector2 dragOffset{};
  bool isDragging = false;
  int generation_ = 0;
};

/// Registers IGameState, the machine and the seven states.
void RegisterGameStateTypes(platform::TypeRegistry& registry);

}  // namespace gameplay
