/*
 * Describes the feature settings to the JSON layer and applies on/off switches from remote
 * configuration. The two halves are separate: `GameFeaturesSetting` and its nested configs are
 * plain data mapped member by member, while `ScaffaFeatureConfig` asks the remote service for its
 * flags in `Initialize` and receives them through callbacks. Until a callback has run, a flag
 * keeps the value it had before, so early readers see the defaults.
 */
#include "featurescreens/config/FeatureSettings.h"

#include "platform/data/JsonSerializer.h"
#include "platform/di/TypeRegistry.h"

namespace featurescreens {

namespace {
// Dictionaries are mapped as two members, `keys` and `values`, instead of one JSON object with a
// property for each entry. Both instantiations must therefore have fields with exactly these
// names.
template <class D>
void RegisterDictionary(platform::TypeRegistry& r) {
  platform::JsonType(r.Register<D>()).Member("keys", &D::keys).Member("values", &D::values);
}
}  // namespace

// Registers the nested types first and the setting that contains them last. The strings are the
// names used in the JSON and are independent of the C++ fields: a field can be renamed freely, but
// changing a string stops existing data from matching. A new field needs a `Member` line here to
// take part in serialization.
void GameFeaturesSetting::Register(platform::TypeRegistry& r) {
  RegisterDictionary<IntToBooleanSerializable>(r);
  RegisterDictionary<StringToIntDictionary>(r);
  platform::JsonType(r.Register<GameEventRacingConfig>())
      .Member("RacingCurrency", &GameEventRacingConfig::RacingCurrency)
      .Member("RacingScoreMax", &GameEventRacingConfig::RacingScoreMax)
      .Member("RacingMaxProgressionPercent", &GameEventRacingConfig::RacingMaxProgressionPercent)
      .Member("RacingDay", &GameEventRacingConfig::RacingDay)
      .Member("RewardValue", &GameEventRacingConfig::RewardValue)
      .Member("IconAddressableSet", &GameEventRacingConfig::IconAddressableSet);
  platform::JsonType(r.Register<featurescreens::DailyRewardConfig>())
      .Member("isCustomScreenTrigger", &DailyRewardConfig::isCustomScreenTrigger)
      .Member("screenTriggerIds", &DailyRewardConfig::screenTriggerIds)
      .Member("preReceiveDailyRewardStrategy", &DailyRewardConfig::preReceiveDailyRewardStrategy)
      .Member("showOnFirstOpen", &DailyRewardConfig::showOnFirstOpen)
      .Member("preReceiveConfig", &DailyRewardConfig::preReceiveConfig)
      .Member("dailyRewardAdPlacementId", &DailyRewardConfig::dailyRewardAdPlacementId)
      .Member("notificationId", &DailyRewardConfig::notificationId);
  platform::JsonType(r.Register<featurescreens::NoInternetConfig>())
      .Member("isCustomScreenTrigger", &NoInternetConfig::isCustomScreenTrigger)
      .Member("screenTriggerIds", &NoInternetConfig::screenTriggerIds)
      .Member("SessionToShow", &NoInternetConfig::SessionToShow)
      .Member("ContinuesFailToShow", &NoInternetConfig::ContinuesFailToShow)
      .Member("DelayToCheck", &NoInternetConfig::DelayToCheck)
      .Member("CheckInterval", &NoInternetConfig::CheckInterval);
  platform::JsonType(r.Register<featurescreens::RateUsConfig>())
      .Member("isUsingCommonLogic", &RateUsConfig::isUsingCommonLogic)
      .Member("isCustomScreenTrigger", &RateUsConfig::isCustomScreenTrigger)
      .Member("screenTriggerIds", &RateUsConfig::screenTriggerIds)
      .Member("SessionToShow", &RateUsConfig::SessionToShow)
      .Member("DelayInSecondsTillShow", &RateUsConfig::DelayInSecondsTillShow);
  platform::JsonType(r.Register<featurescreens::QuestSystemConfig>())
      .Member("showNotificationAfterSession", &QuestSystemConfig::showNotificationAfterSession)
      .Member("enableQuestClaimSound", &QuestSystemConfig::enableQuestClaimSound)
      .Member("questClaimSoundKey", &QuestSystemConfig::questClaimSoundKey)
      .Member("enableQuestNotificationSoundKey", &QuestSystemConfig::enableQuestNotificationSoundKey)
      .Member("questNotificationSoundKey", &QuestSystemConfig::questNotificationSoundKey);
  // Names must match the data letter for letter, including the unusual capitals in
  // `enableScaleAnimationOnCLicked`. The feature configs are members next to their enable flags,
  // so a disabled feature still carries its settings.
  platform::JsonType(r.Register<GameFeaturesSetting>())
      .Member("enableRacingEvent", &GameFeaturesSetting::enableRacingEvent)
      .Member("racingConfig", &GameFeaturesSetting::racingConfig)
      .Member("enableDailyReward", &GameFeaturesSetting::enableDailyReward)
      .Member("dailyRewardConfig", &GameFeaturesSetting::dailyRewardConfig)
      .Member("enableNoInternet", &GameFeaturesSetting::enableNoInternet)
      .Member("noInternetConfig", &GameFeaturesSetting::noInternetConfig)
      .Member("enableRateUs", &GameFeaturesSetting::enableRateUs)
      .Member("rateUsConfig", &GameFeaturesSetting::rateUsConfig)
      .Member("enableNotification", &GameFeaturesSetting::enableNotification)
      .Member("enableBadgeNotify", &GameFeaturesSetting::enableBadgeNotify)
      .Member("enableQuestSystem", &GameFeaturesSetting::enableQuestSystem)
      .Member("questSystemConfig", &GameFeaturesSetting::questSystemConfig)
      .Member("enableInitHomeScreenManually", &GameFeaturesSetting::enableInitHomeScreenManually)
      .Member("showBottomBarWithBanner", &GameFeaturesSetting::showBottomBarWithBanner)
      .Member("vibrationPresetType", &GameFeaturesSetting::vibrationPresetType)
      .Member("clickButtonSound", &GameFeaturesSetting::clickButtonSound)
      .Member("enableScaleAnimationOnCLicked", &GameFeaturesSetting::enableScaleAnimationOnCLicked)
      .Member("enableFirebaseAuth", &GameFeaturesSetting::enableFirebaseAuth)
      .Member("enableDailyQueueReward", &GameFeaturesSetting::enableDailyQueueReward)
      .Member("cheatActiveBy", &GameFeaturesSetting::cheatActiveBy);
}

ScaffaFeatureConfig::ScaffaFeatureConfig(std::shared_ptr<analytics::IRemoteConfig> remoteConfig)
    : remoteConfig_(std::move(remoteConfig)) {}

// Sends one request for each switch and returns without waiting for the answers. With no remote
// configuration service the flags simply keep their defaults.
void ScaffaFeatureConfig::Initialize() {
  if (!remoteConfig_) return;
  // Pairs a remote key with a pointer to the flag it controls, so one loop serves every switch. To
  // add a switch, add a row to the table and a `bool` member.
  struct Switch {
    const char* key;
    bool ScaffaFeatureConfig::*field;
  };
  static constexpr Switch kSwitches[] = {
      {"IsDailyRewardEnable", &ScaffaFeatureConfig::isDailyRewardEnable_},
      {"IsLeaderboardEnable", &ScaffaFeatureConfig::isLeaderboardEnable_},
      {"IsLuckySpinEnable", &ScaffaFeatureConfig::isLuckySpinEnable_},
      {"IsChestRoomEnable", &ScaffaFeatureConfig::isChestRoomEnable_},
      {"IsSuggestionEnable", &ScaffaFeatureConfig::isSuggestionEnable_},
      {"IsBuildingEnable", &ScaffaFeatureConfig::isBuildingEnable_},
      {"IsVFXEnable", &ScaffaFeatureConfig::isVFXEnable_},
      {"IsSFXEnable", &ScaffaFeatureConfig::isSFXEnable_},
  };
  // The callbacks hold this token weakly on purpose. A shared copy inside a callback would keep
  // the token alive by itself, and the check would pass even after the object was destroyed.
  std::weak_ptr<bool> alive = alive_;
  for (const auto& s : kSwitches) {
    // The member pointer is copied into a local so that each callback carries its own target and
    // does not depend on the loop variable.
    auto field = s.field;
    // The fetch may come after this object is gone (a test scope, a rebuilt root): the setter checks first.
    remoteConfig_->GetRemoteConfigBoolValueAsync(
        s.key,
        [this, alive, field](bool value) {
          // Writes whatever arrives, true or false. If false comes back for "IsVFXEnable", `field`
          // points to `isVFXEnable_` and only that flag is cleared; the other switches wait for
          // their own answers.
          if (alive.lock()) this->*field = value;
        },
        true);
  }
}

// The declared constructor lets the container supply the remote configuration service; its type
// list must match the constructor's parameters.
void ScaffaFeatureConfig::Register(platform::TypeRegistry& r) {
  r.Register<ScaffaFeatureConfig>().Constructor<analytics::IRemoteConfig>();
}

}  // namespace featurescreens
