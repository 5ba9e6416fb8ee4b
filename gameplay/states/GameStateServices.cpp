#include "analytics/handler/ScaffaAnalyticHandler.h"
#include "gameplay/brush/Brush.h"
#include "gameplay/camera/CameraManager.h"
#include "gameplay/level/Level.h"
#include "gameplay/manager/GameManager.h"
#include "gameplay/states/GameStates.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"

namespace gameplay {

GameStateServices::GameStateServices(const std::shared_ptr<gameplay::GameManager>& gameManager,
                                     const std::shared_ptr<gameplay::Brush>& brush,
                                     const std::shared_ptr<gameplay::CameraManager>& cameraManager,
                                     std::shared_ptr<foundation::SignalBus> signalBus,
                                     std::shared_ptr<foundation::IAudioService> audioService,
                                     std::shared_ptr<IGameVibration> vibrationService,
                                     std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler,
                                     std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController)
    : GameManager(gameManager.get()),
      Brush(brush.get()),
      CameraManager(cameraManager.get()),
      SignalBus(std::move(signalBus)),
      AudioService(std::move(audioService)),
      VibrationService(std::move(vibrationService)),
      analyticHandler(std::move(analyticHandler)),
      levelDataController(std::move(levelDataController)) {}

void GameStateServices::Track(const char* eventName, const char* key, int value) const {
  if (!analyticHandler) return;
  analytics::ParamMap properties;
  properties.Add("level", levelDataController ? levelDataController->CurrentLevel() : 0);
  properties.Add(key, value);
  analyticHandler->Track(std::make_shared<analytics::CustomEvent>(eventName, std::move(properties)));
}

void GameStateServices::SoftImpact() const {
  if (VibrationService) VibrationService->SoftImpact();
}

LevelPart* GameStateServices::LevelPartAt(int index) const {
  auto* manager = GameManager.get();
  return manager && manager->CurrentLevel ? PartAt(manager->CurrentLevel->LevelParts, index) : nullptr;
}

void GameStateServices::TakeBrush(BrushType type, std::function<void()> onDown, std::function<void()> onDrag,
                                  std::function<void()> onUp) const {
  auto* brush = Brush.get();
  if (!brush) return;
  brush->SetBrushType(type);
  brush->OnDown = std::move(onDown);
  brush->OnDrag = std::move(onDrag);
  brush->OnUp = std::move(onUp);
  brush->IsIdle = true;
}

void GameStateServices::ReleaseBrush() const { TakeBrush(BrushType::None, nullptr, nullptr, nullptr); }

}  // namespace gameplay
