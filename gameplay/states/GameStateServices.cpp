/*
 * Gives the playing states shared access to the board, the brush, vibration and analytics, and
 * moves the brush under the pointer. A state takes the brush with its own handlers, calls
 * HoldBrush on a press to get an offset, passes that offset to DragBrushTowardsPointer while
 * dragging, and releases the brush when done. Services that are absent turn the matching call into
 * a no-op.
 */
#include <algorithm>

#include "analytics/handler/ScaffaAnalyticHandler.h"
#include "gameplay/brush/Brush.h"
#include "gameplay/camera/CameraManager.h"
#include "gameplay/level/Level.h"
#include "gameplay/manager/GameManager.h"
#include "gameplay/states/GameStates.h"
#include "platform/core/Time.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Camera.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"

namespace gameplay {

// The scene components are kept as Ref handles made from the raw pointers, without copying the
// shared pointers; the services are held by shared ownership and may be null.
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

// Sends the current level, or 0 without a level controller, plus one pair: key "part" with value 2
// on level 7 gives level 7, part 2.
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

// Handlers are replaced, not added, so the last state to take the brush is the one that hears it.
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

// With the pointer at (3, 2) and the tip at (1, 1) the offset is (2, 1). Subtracting it from the
// pointer gives the tip again, so the brush does not jump on the press.
platform::Vector2 HoldBrush(Brush& brush) {
  const platform::Vector3 pointer = brush.PointerWorldPosition, tip = brush.DrawPosition();
  brush.IsIdle = false;
  return {pointer.x - tip.x, pointer.y - tip.y};
}

void DragBrushTowardsPointer(Brush& brush, platform::Vector2 offset) {
  // The share of the remaining way covered this frame: 0.16 at 0.016 s. A 0.2 s frame would give 2
  // and overshoot, so it is capped at 1.
  const float t = std::clamp(10 * platform::Time::deltaTime(), 0.f, 1.f);
  const platform::Vector3 tip = brush.DrawPosition();
  const platform::Vector3 pointer = brush.PointerWorldPosition;
  const float tx = pointer.x - offset.x, ty = pointer.y - offset.y;
  float x = tip.x + (tx - tip.x) * t;
  float y = tip.y + (ty - tip.y) * t;
  if (auto* cam = platform::Camera::main()) {
    const platform::Vector3 c = cam->transform()->position();
    const float s = cam->orthographicSize;
    // Half the view's width from its half height: 1080 by 1920 with size 5 gives 2.8125. The tip
    // is clamped around the camera's centre, so the bounds move with the camera.
    const float h = static_cast<float>(platform::Screen::width()) / static_cast<float>(platform::Screen::height()) * s;
    x = c.x + std::clamp(x - c.x, -h, h);
    y = c.y + std::clamp(y - c.y, -s, s);
  }
  brush.SetDrawPosition({x, y, tip.z});
}

void GameStateServices::ReleaseBrush() const { TakeBrush(BrushType::None, nullptr, nullptr, nullptr); }

}  // namespace gameplay
