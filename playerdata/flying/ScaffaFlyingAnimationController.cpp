#include "playerdata/flying/ScaffaFlyingAnimationController.h"

#include "foundation/pools/ObjectPoolManager.h"
#include "platform/async/Awaiters.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/RectTransform.h"

namespace playerdata {

ScaffaFlyingAnimationController::ScaffaFlyingAnimationController(
    std::shared_ptr<screenflow::IScreenManager> screenManager, std::shared_ptr<foundation::IGameAssets> gameAssets)
    : screenManager(std::move(screenManager)), gameAssets(std::move(gameAssets)) {}

platform::Transform* ScaffaFlyingAnimationController::OverlayRoot() const {
  auto* canvas = screenManager ? screenManager->RootUICanvas() : nullptr;
  return canvas ? canvas->RootUIOverlayTransform() : nullptr;
}

platform::Ref<platform::RectTransform> ScaffaFlyingAnimationController::CreateTempBoxCollider(
    platform::RectTransform* startPointRect) {
  if (!startPointRect) return {};
  platform::GameObject* temp = platform::GameObject::Create("TempBoxCollider", OverlayRoot());
  temp->transform()->setLocalScale({1, 1, 1});
  auto* area = temp->AddComponent<platform::RectTransform>();
  area->setSizeDelta(startPointRect->sizeDelta());
  temp->transform()->setPosition(startPointRect->transform()->position());
  return platform::Ref<platform::RectTransform>(area);
}

platform::Task<void> ScaffaFlyingAnimationController::Play(platform::Ref<platform::RectTransform> startPointRect,
                                                           int minAmount, int maxAmount, float timeAnim,
                                                           platform::Ref<platform::RectTransform> target,
                                                           TargetFinder findTarget, std::string templateName,
                                                           float flyPunchPositionFactor) {
  std::optional<platform::Vector3> end;
  if (target)
    end = target->transform()->position();
  else if (platform::Transform* found = findTarget ? findTarget() : nullptr)
    end = found->position();
  if (!end || !startPointRect) co_return;

  // From minAmount up to, not including, maxAmount; an empty range gives minAmount.
  int count = maxAmount > minAmount ? std::uniform_int_distribution<int>(minAmount, maxAmount - 1)(random_) : minAmount;
  const std::string address = templateName.empty() ? std::string(TemplateName) : templateName;
  std::shared_ptr<platform::ObjectTemplate> tpl =
      co_await gameAssets->LoadAssetAsync<platform::ObjectTemplate>(address, true, "");
  if (!startPointRect) co_return;  // the start went away while loading

  platform::Ref<platform::RectTransform> area = CreateTempBoxCollider(startPointRect.get());
  platform::Rect bounds = area->worldRect();
  foundation::PoolTemplate poolTemplate{platform::ObjectTemplatePtr(tpl)};
  std::vector<platform::Ref<platform::GameObject>> items;
  for (int i = 0; i < count; ++i) {
    float x = std::uniform_real_distribution<float>(bounds.xMin(), bounds.xMax())(random_);
    float y = std::uniform_real_distribution<float>(bounds.yMin(), bounds.yMax())(random_);
    platform::GameObject* item = foundation::ObjectPoolExtensions::Spawn(poolTemplate, OverlayRoot());
    if (!item) continue;
    item->transform()->setLocalRotation(platform::Quaternion::identity());
    item->transform()->setLocalScale({1, 1, 1});
    item->transform()->setPosition({x, y, area->transform()->position().z});
    platform::Tweens::PunchPosition(item->transform(), item->transform()->position() * flyPunchPositionFactor,
                                    FlyPunchTime, FlyPunchVibrator, FlyElasticPositionScale)
        ->SetUpdate(true);
    items.emplace_back(item);
  }
  if (area) platform::Object::Destroy(area->gameObject());

  co_await platform::Delay(FlyPunchTime * 0.5f, platform::DelayType::Unscaled);
  DoFlyingItems(items, DelayFlyTargetTimePerItem, *end, timeAnim).Forget();
  co_await platform::Delay(DelayFlyTargetTimePerItem + timeAnim, platform::DelayType::Unscaled);
}

platform::Task<void> ScaffaFlyingAnimationController::DoFlyingItems(
    std::vector<platform::Ref<platform::GameObject>> listItem, float delayFlyingTime, platform::Vector3 endUiPos,
    float timeAnim) {
  for (const auto& item : listItem) {
    co_await platform::Delay(delayFlyingTime, platform::DelayType::Unscaled);
    if (!item) continue;
    platform::Ref<platform::GameObject> flying = item;
    platform::Tweens::Move(item->transform(), endUiPos, timeAnim)
        ->SetEase(platform::Ease::InBack)
        .SetUpdate(true)
        .OnComplete([flying] {
          if (flying) foundation::ObjectPoolExtensions::Recycle(flying.get());
        });
  }
}

void ScaffaFlyingAnimationController::Register(platform::TypeRegistry& r) {
  r.Register<ScaffaFlyingAnimationController>("ScaffaFlyingAnimationController")
      .Namespace("playerdata")
      .Constructor<screenflow::IScreenManager, foundation::IGameAssets>();
}

}  // namespace playerdata
