#pragma once
/// The settings (sound, music, vibration), session count, ad counters and common record controllers.

#include <memory>

#include "foundation/audio/SoundSetting.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/signals/SignalBus.h"
#include "playerdata/controllers/OwnedData.h"
#include "playerdata/data/ScaffaLocalData.h"
#include "playerdata/signals/ScaffaSignals.h"

namespace playerdata {

class ScaffaSettingDataController : public IScaffaControllerData {
 public:
  ScaffaSettingDataController(std::shared_ptr<ScaffaUserSettingData> userSettingData,
                              std::shared_ptr<foundation::SoundSetting> soundSetting);

  /// Any volume above 0 counts as on.
  [[nodiscard]] bool IsSoundOn() const;
  [[nodiscard]] bool IsMusicOn() const;
  [[nodiscard]] bool IsVibrationOn() const { return userSettingData->IsVibrationEnable; }
  /// Off sets 0; on always sets full volume 1.
  void SetSoundOnOff();
  void SetMusicOnOff();
  void SetVibrationOnOff();

  static void Register(platform::TypeRegistry& registry);

 private:
  std::shared_ptr<ScaffaUserSettingData> userSettingData;
  std::shared_ptr<foundation::SoundSetting> soundSetting;
};

class ScaffaGameSessionDataController : public IScaffaControllerData, public foundation::IInitializable {
 public:
  ScaffaGameSessionDataController(std::shared_ptr<ScaffaGameSessionData> gameSessionData,
                                  std::shared_ptr<foundation::SignalBus> signalBus);
  ~ScaffaGameSessionDataController() override;

  /// Application launches, the current one included (once the saved data is loaded).
  [[nodiscard]] int OpenTime() const { return gameSessionData->OpenTime; }
  /// Counts this launch when the saved data has been loaded.
  void Initialize() override;
  void OnUserDataLoadedHandler();

  static void Register(platform::TypeRegistry& registry);

 private:
  std::shared_ptr<ScaffaGameSessionData> gameSessionData;
  std::shared_ptr<foundation::SignalBus> signalBus;
  bool subscribed_ = false;
};

class ScaffaAdsController : public IScaffaControllerData {
 public:
  explicit ScaffaAdsController(std::shared_ptr<ScaffaAdsData> adsData);

  [[nodiscard]] int WatchRewardedAds() const { return adsData->WatchedRewardedAds; }
  [[nodiscard]] int WatchedInterstitialAds() const { return adsData->WatchedInterstitialAds; }
  void UpdateWatchedInterstitialAds() { SaturatingIncrement(adsData->WatchedInterstitialAds); }
  void UpdateWatchedRewardedAds() { SaturatingIncrement(adsData->WatchedRewardedAds); }

  static void Register(platform::TypeRegistry& registry);

 private:
  std::shared_ptr<ScaffaAdsData> adsData;
};

class ScaffaCommonController : public IScaffaControllerData {
 public:
  explicit ScaffaCommonController(std::shared_ptr<ScaffaCommonData> commonData) : commonData(std::move(commonData)) {}

  static void Register(platform::TypeRegistry& registry);

 private:
  std::shared_ptr<ScaffaCommonData> commonData;
};

}  // namespace playerdata
