#pragma once
/// The brush: the sprite the player touches. Presses, drags and releases on its collider call the
/// handlers the current game state installs; idle, it eases back to its rest corner.

#include <functional>
#include <memory>
#include <vector>

#include "gameplay/common/GameSignals.h"
#include "gameplay/screens/IGameplayScreens.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Collider2D.h"
#include "platform/graphics/Renderers.h"
#include "platform/ui/EventSystem.h"

namespace foundation {
class IGameAssets;
class SignalBus;
}  // namespace foundation
namespace playerdata {
class ScaffaItemBlueprint;
}
namespace screenflow {
class IScreenManager;
}

namespace gameplay {

enum class BrushType { None = 0, Soft = 1, Hard = 2 };

class Brush : public platform::Behaviour, public platform::IWorldPointerHandler {
 public:
  ~Brush() override;

  BrushType type = BrushType::None;
  platform::Quaternion onUseRotation = platform::Quaternion::identity();
  platform::Quaternion onIdleRotation = platform::Quaternion::identity();
  platform::Ref<platform::Camera> targetCamera;
  platform::Vector2 idlePositionOnViewport{0.85f, 0.12f};
  bool IsIdle = true;
  platform::Ref<platform::SpriteRenderer> baseRenderer;
  platform::Ref<platform::SpriteRenderer> coloredRenderer;
  std::function<void()> OnDrag, OnDown, OnUp;
  /// Where the pointer holding the brush is, in screen pixels and in world space (set before each handler).
  platform::Vector2 PointerScreenPosition{};
  platform::Vector3 PointerWorldPosition{};

  std::shared_ptr<playerdata::ScaffaItemBlueprint> ItemBlueprint;
  std::shared_ptr<foundation::IGameAssets> GameAssets;
  std::shared_ptr<screenflow::IScreenManager> IScreenManager;
  std::shared_ptr<foundation::SignalBus> SignalBus;
  std::shared_ptr<IGameplayScreens> Screens;

  BrushType GetBrushType() const { return type; }
  /// Shows the brush, or hides it for None; the same value changes nothing.
  void SetBrushType(BrushType value);
  /// The tip: top centre of the base sprite's local bounds, in world space.
  platform::Vector3 DrawPosition();
  void SetDrawPosition(platform::Vector3 value);
  /// The tip lands on (x, y); the brush's z becomes 0.
  void SetTargetPosition(platform::Vector3 position);
  void SetBrushColor(platform::Color colour);
  void SetBrushData(std::shared_ptr<platform::Sprite> coloredSprite, std::shared_ptr<platform::Sprite> baseSprite);
  void WaitPickColor();
  platform::Task<void> OnChangeBrushSignal(ChangeBrushSignal signal);
  bool IsValidToUse() const;
  std::vector<platform::RaycastResult> GetMouseRaycastResults(platform::Vector2 screenPosition) const;
  platform::Task<bool> IsCompleteButtonClicked(std::vector<platform::RaycastResult> results);

  /// The press with the UI hits under the pointer: a press on the complete button starts no stroke.
  void HandlePress(std::vector<platform::RaycastResult> hits);
  void OnWorldPointerDown(const platform::WorldPointerEventData& data) override;
  void OnWorldPointerDrag(const platform::WorldPointerEventData& data) override;
  void OnWorldPointerUp(const platform::WorldPointerEventData& data) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  platform::Task<void> Press(std::vector<platform::RaycastResult> hits);
  void OnChangeBrush(const ChangeBrushSignal& signal);
  bool subscribed_ = false;
  platform::CancellationTokenSource lifetime_;
};

/// Brush with its template fields.
void RegisterBrushComponents(platform::ComponentRegistry& registry);

}  // namespace gameplay
