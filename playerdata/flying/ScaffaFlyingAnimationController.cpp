#include "playerdata/flying/ScaffaFlyingAnimationController.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "foundation/pools/ObjectPoolManager.h"
#include "platform/async/Awaiters.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/RectTransform.h"
#include "screenflow/screens/TemplateSprites.h"

namespace playerdata {

namespace {

platform::Vector3 RandomPointInBounds(const platform::Bounds& bounds, std::mt19937& random) {
  auto axis = [&random](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  platform::Vector3 lo = bounds.min(), hi = bounds.max();
  return {axis(lo.x, hi.x), axis(lo.y, hi.y), axis(lo.z, hi.z)};
}

/// An item at the end of its flight goes back to its pool, unless other code took it back already.
void Arrive(const platform::Ref<platform::GameObject>& flying) {
  platform::GameObject* item = flying.get();
  if (!item) return;
  // A punch that outlasts a short flight must not keep writing into the pooled copy (or into its next use).
  platform::TweenManager::Instance().Kill(item->transform());
  auto* pools = foundation::ObjectPoolManager::Instance();
  if (pools && pools->IsSpawned(flying)) pools->Recycle(flying);
}

}  // namespace

platform::Bounds TempBoxCollider::bounds() const {
  platform::RectTransform* rect = area.get();
  if (!rect) return {};
  platform::Transform* t = rect->transform();
  platform::Vector3 half{size.x * 0.5f, size.y * 0.5f, 0};
  platform::Vector3 center = t->position();
  platform::Bounds b{center, {}};
  for (float sx : {-1.f, 1.f})
    for (float sy : {-1.f, 1.f}) b.Encapsulate(center + t->TransformVector({half.x * sx, half.y * sy, 0}));
  return b;
}

ScaffaFlyingAnimationController::ScaffaFlyingAnimationController(
    std::shared_ptr<screenflow::IScreenManager> screenManager, std::shared_ptr<foundation::IGameAssets> gameAssets)
    : screenManager(std::move(screenManager)), gameAssets(std::move(gameAssets)) {}

platform::Transform* ScaffaFlyingAnimationController::OverlayRoot() const {
  auto* canvas = screenManager ? screenManager->RootUICanvas() : nullptr;
  return canvas ? canvas->RootUIOverlayTransform() : nullptr;
}

TempBoxCollider ScaffaFlyingAnimationController::CreateTempBoxCollider(platform::RectTransform* startPointRect) {
  if (!startPointRect) return {};
  platform::GameObject* temp = platform::GameObject::Create("TempBoxCollider", OverlayRoot());
  temp->transform()->setLocalScale({1, 1, 1});
  auto* area = temp->AddComponent<platform::RectTransform>();
  area->setSizeDelta(startPointRect->sizeDelta());
  temp->transform()->setPosition(startPointRect->transform()->position());
  // The box is the start's real rectangle: a stretched start has a size delta unlike its size.
  return {platform::Ref<platform::RectTransform>(area), startPointRect->rect().size()};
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
  // Without a root canvas the items would land under the pool's holder, off every screen: nothing to fly.
  if (!end || !startPointRect || !OverlayRoot()) co_return;
  if (!gameAssets) throw std::logic_error("ScaffaFlyingAnimationController needs an IGameAssets");

  // From minAmount up to, not including, maxAmount; an empty range gives minAmount.
  int count = maxAmount > minAmount ? std::uniform_int_distribution<int>(minAmount, maxAmount - 1)(random_) : minAmount;
  const std::string address = templateName.empty() ? std::string(TemplateName) : templateName;
  const std::weak_ptr<int> alive = alive_;
  const float punchTime = FlyPunchTime;
  const float gap = DelayFlyTargetTimePerItem;

  std::shared_ptr<platform::ObjectTemplate> tpl =
      co_await gameAssets->LoadAssetAsync<platform::ObjectTemplate>(address, true, "");
  // The controller (with its scope) or the start went away while loading: nothing to fly.
  if (alive.expired() || !startPointRect || !OverlayRoot()) co_return;

  TempBoxCollider box = CreateTempBoxCollider(startPointRect.get());
  const platform::Bounds bounds = box.bounds();
  foundation::PoolTemplate poolTemplate{platform::ObjectTemplatePtr(tpl)};
  platform::Transform* overlay = OverlayRoot();
  std::vector<platform::Ref<platform::GameObject>> items;
  try {
    for (int i = 0; i < count; ++i) {
      platform::Vector3 point = RandomPointInBounds(bounds, random_);
      platform::GameObject* item = foundation::ObjectPoolExtensions::Spawn(poolTemplate, overlay);
      if (!item) continue;
      // The item template names its picture by address; a pooled item keeps the sprite it got the first time.
      screenflow::ResolveTemplateSprites(item, *gameAssets);
      platform::Transform* t = item->transform();
      t->setLocalRotation(platform::Quaternion::identity());
      t->setLocalScale({1, 1, 1});
      t->setPosition(point);
      platform::Tweens::PunchPosition(t, t->position() * flyPunchPositionFactor, FlyPunchTime, FlyPunchVibrator,
                                      FlyElasticPositionScale)
          ->SetUpdate(true);
      items.emplace_back(item);
    }
  } catch (...) {
    if (box) platform::Object::Destroy(box.area->gameObject());
    throw;
  }
  if (box) platform::Object::Destroy(box.area->gameObject());

  co_await platform::Delay(punchTime * 0.5f, platform::DelayType::Unscaled);
  FlyItems(std::move(items), gap, *end, timeAnim).Forget();
  co_await platform::Delay(gap + timeAnim, platform::DelayType::Unscaled);
}

platform::Task<void> ScaffaFlyingAnimationController::DoFlyingItems(
    std::vector<platform::Ref<platform::GameObject>> listItem, float delayFlyingTime, platform::Vector3 endUiPos,
    float timeAnim) {
  return FlyItems(std::move(listItem), delayFlyingTime, endUiPos, timeAnim);
}

platform::Task<void> ScaffaFlyingAnimationController::FlyItems(
    std::vector<platform::Ref<platform::GameObject>> listItem, float delayFlyingTime, platform::Vector3 endUiPos,
    float timeAnim) {
  using platform::DelayType;
  using platform::MainThreadScheduler;
  // Launch times count from the start, so waits that end on frame boundaries do not add up along the list.
  const double start = MainThreadScheduler::ClockSeconds(DelayType::Unscaled);
  constexpr double kEpsilon = 1e-6;
  for (std::size_t i = 0; i < listItem.size(); ++i) {
    const double due = start + static_cast<double>(delayFlyingTime) * static_cast<double>(i + 1);
    const double left = due - MainThreadScheduler::ClockSeconds(DelayType::Unscaled);
    if (left > kEpsilon) co_await platform::Delay(static_cast<float>(left), DelayType::Unscaled);
    platform::GameObject* item = listItem[i].get();
    if (!item) continue;  // destroyed before its turn
    platform::Ref<platform::GameObject> flying = listItem[i];
    platform::Tweens::Move(item->transform(), endUiPos, timeAnim)
        ->SetEase(platform::Ease::InBack)
        .SetUpdate(true)
        .OnComplete([flying] { Arrive(flying); });
  }
}

void ScaffaFlyingAnimationController::Register(platform::TypeRegistry& r) {
  r.Register<ScaffaFlyingAnimationController>().Constructor<screenflow::IScreenManager, foundation::IGameAssets>();
}

}  // namespace playerdata
