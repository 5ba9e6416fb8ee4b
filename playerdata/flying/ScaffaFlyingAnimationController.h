#pragma once
/// Reward icons that spring out of a screen rectangle, wobble and fly one after another to a target.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/assets/IGameAssets.h"
#include "platform/async/Task.h"
#include "platform/core/Math.h"
#include "platform/engine/Ref.h"
#include "playerdata/flying/ScaffaFlyingAnimationView.h"
#include "screenflow/screens/ScreenManager.h"

namespace platform {
class GameObject;
class RectTransform;
class TypeRegistry;
}  // namespace platform

namespace playerdata {

/// The temporary object that marks where the items start: placed at the start rectangle's position,
/// `size` being that rectangle's width and height.
struct TempBoxCollider {
  platform::Ref<platform::RectTransform> area;
  platform::Vector2 size;

  /// World bounds of the box: centred on the object, scaled with it; empty once the object is gone.
  [[nodiscard]] platform::Bounds bounds() const;
  explicit operator bool() const { return static_cast<bool>(area); }
};

class ScaffaFlyingAnimationController {
 public:
  ScaffaFlyingAnimationController(std::shared_ptr<screenflow::IScreenManager> screenManager,
                                  std::shared_ptr<foundation::IGameAssets> gameAssets);
  // Running animations watch this instance's lifetime; a copy would share it.
  ScaffaFlyingAnimationController(const ScaffaFlyingAnimationController&) = delete;
  ScaffaFlyingAnimationController& operator=(const ScaffaFlyingAnimationController&) = delete;

  /// The default icon template's address.
  static constexpr const char* TemplateName = "ScaffaFlyingAnimationItem";

  /// Flies a random count (from `minAmount` up to, not including, `maxAmount`) of icons from random points
  /// of `startPointRect` to `target`, or to the first active `T` under the root canvas when no target is
  /// given. Does nothing when there is no start or no end. Finishes `FlyPunchTime` / 2 +
  /// `DelayFlyTargetTimePerItem` + `timeAnim` after the template is loaded; the items still in flight
  /// then go back to their pool when they arrive.
  template <class T>
  platform::Task<void> PlayAnimation(platform::Ref<platform::RectTransform> startPointRect, int minAmount = 6,
                                     int maxAmount = 10, float timeAnim = 1.0f,
                                     platform::Ref<platform::RectTransform> target = {}, std::string templateName = "",
                                     float flyPunchPositionFactor = 0.3f) {
    return Play(std::move(startPointRect), minAmount, maxAmount, timeAnim, std::move(target), FirstActive<T>(),
                std::move(templateName), flyPunchPositionFactor);
  }

  /// Launches the items `delayFlyingTime` apart (the first one `delayFlyingTime` after the call), each
  /// moving to `endUiPos` over `timeAnim` and going back to its pool on arrival.
  platform::Task<void> DoFlyingItems(std::vector<platform::Ref<platform::GameObject>> listItem, float delayFlyingTime,
                                     platform::Vector3 endUiPos, float timeAnim);
  /// A temporary object under the overlay root at the position of `startPointRect`, with its size delta,
  /// whose box (the rectangle's width and height) gives the bounds the items start in. The caller destroys it.
  TempBoxCollider CreateTempBoxCollider(platform::RectTransform* startPointRect);

  /// Makes the random choices repeatable.
  void Seed(std::uint32_t seed) { random_.seed(seed); }

  const float FlyPunchTime = 0.5f;
  const float DelayFlyTargetTimePerItem = 0.08f;
  const int FlyPunchVibrator = 2;
  const float FlyElasticPositionScale = 0.5f;

  static void Register(platform::TypeRegistry& registry);

 private:
  using TargetFinder = std::function<platform::Transform*()>;

  template <class T>
  TargetFinder FirstActive() {
    return [this]() -> platform::Transform* {
      auto* canvas = screenManager ? screenManager->RootUICanvas() : nullptr;
      if (!canvas) return nullptr;
      for (T* view : canvas->gameObject()->template GetComponentsInChildren<T>(false))
        if (view && view->isActiveAndEnabled()) return view->TargetFlyingAnimation();
      return nullptr;
    };
  }

  platform::Task<void> Play(platform::Ref<platform::RectTransform> startPointRect, int minAmount, int maxAmount,
                            float timeAnim, platform::Ref<platform::RectTransform> target, TargetFinder findTarget,
                            std::string templateName, float flyPunchPositionFactor);
  /// The flight itself; touches nothing of the controller, so it runs on when the controller is gone.
  static platform::Task<void> FlyItems(std::vector<platform::Ref<platform::GameObject>> listItem, float delayFlyingTime,
                                       platform::Vector3 endUiPos, float timeAnim);
  platform::Transform* OverlayRoot() const;

  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<foundation::IGameAssets> gameAssets;
  std::mt19937 random_{std::random_device{}()};
  /// Read by running animations across their waits: expired once the controller is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace playerdata
