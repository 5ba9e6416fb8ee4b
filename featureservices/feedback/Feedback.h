#pragma once
/// The feature framework's small feedback services: the fixed sounds, haptic presets behind the player's
/// vibration switch, the watch-ad / free-reward swap animation, the effect keys and two helpers.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "featureservices/feedback/VibrationPresetType.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Math.h"
#include "platform/engine/Ref.h"
#include "platform/sdk/haptics/HapticsSimulator.h"
#include "platform/tween/Tween.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"

namespace platform {
class GameObject;
}

namespace featureservices {

/// The framework's win, lose and click sounds by key; a subclass changes a sound by overriding its key.
class ScaffaSoundServices {
 public:
  virtual ~ScaffaSoundServices() = default;
  virtual std::string KeySoundWin() const { return "victory"; }
  virtual std::string KeySoundLose() const { return "lose"; }
  virtual std::string KeySoundClick() const { return "click_button"; }
  virtual void PlaySoundWin() { PlaySound(KeySoundWin()); }
  virtual void PlaySoundLose() { PlaySound(KeySoundLose()); }
  virtual void PlaySoundClick() { PlaySound(KeySoundClick()); }
  /// Once, through the audio service's single instance; nothing when there is none.
  void PlaySound(const std::string& key);
  /// Stops every playing sound; the key is not consulted.
  void StopSound(const std::string& key);
};

class IVibrationService {
 public:
  virtual ~IVibrationService() = default;
  virtual void PlayPresetType(VibrationPresetType vibrationPresetType) = 0;
};

class ScaffaVibrationService : public IVibrationService {
 public:
  explicit ScaffaVibrationService(std::shared_ptr<playerdata::ScaffaSettingDataController> settingDataController);
  /// Nothing while the player's vibration switch is off (the value is then not examined).
  void PlayPresetType(VibrationPresetType vibrationPresetType) override;
  /// Identity on -1 to 8; ArgumentOutOfRangeError ("vibrationPresetType") for anything else.
  static platform::sdk::HapticPatterns GetHapticPatternsPresetType(VibrationPresetType vibrationPresetType);

 private:
  std::shared_ptr<playerdata::ScaffaSettingDataController> settingDataController;
};

/// Swaps a watch-ad button and a free-reward object with scale animations and brings the no-thanks button
/// in late. A new call supersedes a running one.
class ScaffaAnimationHelper {
 public:
  static constexpr float kScaleDuration = 0.5f;
  static constexpr float kNoThanksDelay = 2.0f;

  ~ScaffaAnimationHelper();
  void SetActiveFreeObject(bool isActive, platform::GameObject* watchAdButton, platform::GameObject* freeObject,
                           platform::GameObject* noThanksButton, bool force);

 private:
  platform::Task<void> Run(bool isActive, platform::Ref<platform::GameObject> watchAd,
                           platform::Ref<platform::GameObject> free, platform::Ref<platform::GameObject> noThanks,
                           bool force, platform::CancellationToken token);
  void ScaleTo(const platform::Ref<platform::GameObject>& target, float scale, platform::Ease ease);

  std::vector<platform::TweenPtr> tweens;
  std::unique_ptr<platform::CancellationTokenSource> cancellationTokenSource;
};

/// The keys of the framework's encourage and combo effects.
class ScaffaVFXSpawnService {
 public:
  ScaffaVFXSpawnService(std::shared_ptr<foundation::SignalBus> signalBus,
                        std::shared_ptr<foundation::IGameAssets> gameAssets);
  const std::vector<std::string> ListEncourageVFX{"amazing", "perfect", "toohot", "youregood"};
  const std::vector<std::string> ListComboVFX{"x2", "x3", "x4"};

 private:
  std::shared_ptr<foundation::IGameAssets> gameAssets;
};

class ScaffaExtension {
 public:
  static bool IsNullOrEmpty(const std::string* text) { return text == nullptr || text->empty(); }
  static bool IsNullOrEmpty(const std::string& text) { return text.empty(); }
  /// x, y and z drawn independently and uniformly inside the box, in that order.
  static platform::Vector3 RandomPointInBounds(const platform::Bounds& bounds, std::mt19937& random);
  static platform::Vector3 RandomPointInBounds(const platform::Bounds& bounds);
};

}  // namespace featureservices
