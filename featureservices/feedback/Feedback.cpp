/*
 * Gates sounds and haptics, animates the swap between a watch-ad button and a free reward, and
 * draws random points in a box. The sound and vibration calls pass straight on to the audio
 * service and the haptics simulator. The swap is a coroutine that nobody awaits; its shared state
 * is the list of tweens it started and one cancellation source. A new swap and the destructor both
 * stop the tweens and cancel the source.
 */
#include "featureservices/feedback/Feedback.h"

#include <string>

#include "ads/permissions/PermissionServices.h"
#include "foundation/audio/AudioService.h"
#include "platform/async/Awaiters.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenTargets.h"

namespace featureservices {

void ScaffaSoundServices::PlaySound(const std::string& key) {
  if (auto* audio = foundation::AudioService::Instance()) audio->PlaySound(key, false, 1.0f, 1.0f, false);
}

void ScaffaSoundServices::StopSound(const std::string&) {
  if (auto* audio = foundation::AudioService::Instance()) audio->StopAllSound();
}

ScaffaVibrationService::ScaffaVibrationService(std::shared_ptr<playerdata::ScaffaSettingDataController> settings)
    : settingDataController(std::move(settings)) {}

void ScaffaVibrationService::PlayPresetType(VibrationPresetType vibrationPresetType) {
  // The switch is read on every call, so a change by the player counts from the next preset.
  if (!settingDataController->IsVibrationOn()) return;
  platform::sdk::HapticsSimulator::Current().PlayPreset(GetHapticPatternsPresetType(vibrationPresetType));
}

platform::sdk::HapticPatterns ScaffaVibrationService::GetHapticPatternsPresetType(VibrationPresetType value) {
  const auto v = static_cast<std::int32_t>(value);
  // A cast can put any number into the enum, hence the check: -1 and 8 pass, -2 and 9 throw.
  if (v < -1 || v > 8)
    throw ads::ArgumentOutOfRangeError(
        "vibrationPresetType",
        "Specified argument was out of the range of valid values. Actual value was " + std::to_string(v) + ".");
  return static_cast<platform::sdk::HapticPatterns>(v);
}

// A waiting swap still refers to this object's `tweens`, so its delay is cancelled before the
// members are destroyed.
ScaffaAnimationHelper::~ScaffaAnimationHelper() {
  if (cancellationTokenSource) cancellationTokenSource->Cancel();
  for (auto& t : tweens) t->Kill(false);
}

void ScaffaAnimationHelper::SetActiveFreeObject(bool isActive, platform::GameObject* watchAdButton,
                                                platform::GameObject* freeObject, platform::GameObject* noThanksButton,
                                                bool force) {
  // Tweens of the previous swap would otherwise go on changing the same scales as the new ones.
  for (auto& t : tweens) t->Kill(false);
  tweens.clear();
  if (cancellationTokenSource) cancellationTokenSource->Cancel();
  cancellationTokenSource = std::make_unique<platform::CancellationTokenSource>();
  // The swap outlives this call, so the pointers travel as `Ref`; `ScaleTo` and `SetScale` test
  // each one when its step comes.
  Run(isActive, platform::Ref<platform::GameObject>(watchAdButton), platform::Ref<platform::GameObject>(freeObject),
      platform::Ref<platform::GameObject>(noThanksButton), force, cancellationTokenSource->Token())
      .Forget();
}

void ScaffaAnimationHelper::ScaleTo(const platform::Ref<platform::GameObject>& target, float scale,
                                    platform::Ease ease) {
  if (!target) return;
  auto tween = platform::Tweens::Scale(target->transform(), scale, kScaleDuration);
  tween->SetEase(ease);
  // Kept so that a later swap or the destructor can kill it.
  tweens.push_back(tween);
}

namespace {
void SetScale(const platform::Ref<platform::GameObject>& target, float scale) {
  if (target) target->transform()->setLocalScale(platform::Vector3{scale, scale, scale});
}
}  // namespace

platform::Task<void> ScaffaAnimationHelper::Run(bool isActive, platform::Ref<platform::GameObject> watchAd,
                                                platform::Ref<platform::GameObject> free,
                                                platform::Ref<platform::GameObject> noThanks, bool force,
                                                platform::CancellationToken token) {
  using platform::Ease;
  // Forced swaps set the end scales at once. Only the no-thanks button still comes in late, and
  // only when the free object is hidden.
  if (force) {
    SetScale(watchAd, isActive ? 0.f : 1.f);
    SetScale(free, isActive ? 1.f : 0.f);
    SetScale(noThanks, 0.f);
    if (!isActive) {
      co_await platform::Delay(kNoThanksDelay, token);
      ScaleTo(noThanks, 1.f, Ease::OutBack);
    }
    co_return;
  }
  if (isActive) {
    ScaleTo(watchAd, 0.f, Ease::InBack);
    ScaleTo(noThanks, 0.f, Ease::InBack);
    // Waits as long as the shrinking takes, so the free object starts to grow when the button is
    // gone.
    co_await platform::Delay(kScaleDuration, token);
    ScaleTo(free, 1.f, Ease::OutBack);
    co_return;
  }
  ScaleTo(free, 0.f, Ease::InBack);
  co_await platform::Delay(kScaleDuration, token);
  ScaleTo(watchAd, 1.f, Ease::OutBack);
  // Counted after the first wait: the watch-ad button starts to grow at 0.5 s and no-thanks at 0.5
  // + 2.0 = 2.5 s.
  co_await platform::Delay(kNoThanksDelay, token);
  ScaleTo(noThanks, 1.f, Ease::OutBack);
}

ScaffaVFXSpawnService::ScaffaVFXSpawnService(std::shared_ptr<foundation::SignalBus>,
                                             std::shared_ptr<foundation::IGameAssets> assets)
    : gameAssets(std::move(assets)) {}

platform::Vector3 ScaffaExtension::RandomPointInBounds(const platform::Bounds& b, std::mt19937& random) {
  auto axis = [&random](float centre, float extent) {
    // The extent is half the box's size and must not be negative: centre 2 with extent 0.5 draws
    // from 1.5 up to 2.5.
    std::uniform_real_distribution<float> d(centre - extent, centre + extent);
    return d(random);
  };
  // Each draw advances the generator, so another order would give other points for the same seed.
  const float x = axis(b.center.x, b.extents.x);
  const float y = axis(b.center.y, b.extents.y);
  const float z = axis(b.center.z, b.extents.z);
  return {x, y, z};
}

platform::Vector3 ScaffaExtension::RandomPointInBounds(const platform::Bounds& b) {
  static std::mt19937 random{std::random_device{}()};
  return RandomPointInBounds(b, random);
}

}  // namespace featureservices
