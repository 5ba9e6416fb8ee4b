/*
 * Two independent sources decide how a feature behaves. GameFeaturesSetting carries option blocks
 * whose member initialisers serve as defaults and lends them out by const reference, while
 * ScaffaFeatureConfig holds on/off flags and takes a remote configuration service. The daily
 * reward code reads both: the settings say which screens trigger the popup and how locked days are
 * offered, and the flag can still suppress the popup afterwards. Maps inside the settings are
 * SerializableDictionary values, which are searched in place with TryGet or copied out with ToMap.
 */
#pragma once
/// The feature framework's configuration: run-time switches that remote configuration may turn off, and the
/// settings asset shipped with the game ("GameConfigs/GameFeaturesSetting").

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "analytics/remoteconfig/RemoteConfig.h"
#include "featurescreens/contracts/FeatureContracts.h"
#include "featureservices/feedback/VibrationPresetType.h"
#include "foundation/di/Lifecycle.h"

namespace platform {
class TypeRegistry;
}

namespace featurescreens {

/// A map that settings assets store as two parallel arrays, `keys` and `values`.
template <class TKey, class TValue>
class SerializableDictionary {
 public:
  // A vector of bools has no element references to read JSON into.
  using ValueList = std::conditional_t<std::is_same_v<TValue, bool>, std::list<bool>, std::vector<TValue>>;
  SerializableDictionary() = default;
  // Entry i pairs keys[i] with the i-th value. The lengths may differ, and lookups stop at the
  // shorter one.
  std::vector<TKey> keys;
  ValueList values;

  /// The value of the last entry with `key` (a later duplicate wins, as a rebuilt map keeps it). Keys past
  /// the end of `values` have no value.
  [[nodiscard]] std::optional<TValue> TryGet(const TKey& key) const {
    // The scan runs to the end instead of stopping at the first match: with keys {1, 2, 1} and
    // values {a, b, c}, TryGet(1) first finds a, then replaces it with c.
    std::optional<TValue> found;
    auto v = values.begin();
    // Both iterators advance together because a std::list of bools has no indexing.
    for (auto k = keys.begin(); k != keys.end() && v != values.end(); ++k, ++v)
      if (*k == key) found = *v;
    return found;
  }
  [[nodiscard]] bool ContainsKey(const TKey& key) const { return TryGet(key).has_value(); }
  [[nodiscard]] std::map<TKey, TValue> ToMap() const {
    std::map<TKey, TValue> m;
    auto v = values.begin();
    // Assignment through operator[] overwrites an earlier duplicate, which keeps this in step with
    // TryGet; insert would keep the first value instead.
    for (auto k = keys.begin(); k != keys.end() && v != values.end(); ++k, ++v) m[*k] = *v;
    return m;
  }
};

class IntToBooleanSerializable : public SerializableDictionary<std::int32_t, bool> {};
class StringToIntDictionary : public SerializableDictionary<std::string, std::int32_t> {};

using VibrationPresetType = featureservices::VibrationPresetType;

enum class OrlaviCheatActiveType : std::int32_t { TripleTap = 0, DrawTripleCircle = 1 };
// The popup reads these as follows: None offers no locked day for an ad and closes itself after a
// claim, NextDay offers the first locked day, Custom consults preReceiveConfig. Another number
// makes SetUpItemCanPreReceiveWithAds throw.
enum class PreReceiveDailyRewardStrategy : std::int32_t { None = 0, NextDay = 1, Custom = 2 };

struct GameEventRacingConfig {
  std::string RacingCurrency;
  std::int32_t RacingScoreMax = 1000;
  float RacingMaxProgressionPercent = 0.8f;
  std::int32_t RacingDay = 7;
  StringToIntDictionary RewardValue;
  std::vector<std::string> IconAddressableSet;
};

struct DailyRewardConfig {
  // When true, screenTriggerIds replaces the stock home screen test rather than adding to it, so
  // an empty list triggers on no screen.
  bool isCustomScreenTrigger = false;
  std::vector<std::string> screenTriggerIds;
  PreReceiveDailyRewardStrategy preReceiveDailyRewardStrategy = PreReceiveDailyRewardStrategy::None;
  // When false, an unforced popup is held back for the run in which OpenTime() is 1.
  bool showOnFirstOpen = false;
  // Keyed by the 1-based day number and read under the Custom strategy; a day without an entry
  // keeps its current ad flag.
  IntToBooleanSerializable preReceiveConfig;
  std::string dailyRewardAdPlacementId = "DailyReward";
  std::string notificationId = "daily_reward";
};

struct NoInternetConfig {
  bool isCustomScreenTrigger = false;
  std::vector<std::string> screenTriggerIds;
  std::int32_t SessionToShow = 2;
  std::int32_t ContinuesFailToShow = 3;
  float DelayToCheck = 30;
  float CheckInterval = 1;
};

struct RateUsConfig {
  bool isUsingCommonLogic = true;
  bool isCustomScreenTrigger = false;
  std::vector<std::string> screenTriggerIds;
  std::int32_t SessionToShow = 2;
  std::int32_t DelayInSecondsTillShow = 60;
};

struct QuestSystemConfig {
  std::int32_t showNotificationAfterSession = 0;
  bool enableQuestClaimSound = false;
  std::string questClaimSoundKey;
  bool enableQuestNotificationSoundKey = false;
  std::string questNotificationSoundKey;
};

class GameFeaturesSetting {
 public:
  static constexpr const char* ResourcePath = "GameConfigs/GameFeaturesSetting";

  bool enableRacingEvent = false;
  bool enableDailyReward = false;
  bool enableNoInternet = false;
  bool enableRateUs = false;
  bool enableNotification = false;
  bool enableBadgeNotify = false;
  bool enableQuestSystem = false;
  bool enableInitHomeScreenManually = true;
  bool showBottomBarWithBanner = false;
  VibrationPresetType vibrationPresetType = VibrationPresetType::Selection;
  std::string clickButtonSound = "click_button";
  bool enableScaleAnimationOnCLicked = true;
  bool enableFirebaseAuth = false;
  bool enableDailyQueueReward = false;
  OrlaviCheatActiveType cheatActiveBy = OrlaviCheatActiveType::DrawTripleCircle;

  const GameEventRacingConfig& RacingConfig() const { return racingConfig; }
  // The return type is qualified because, inside this class, the bare name means the method and
  // not the struct.
  const featurescreens::DailyRewardConfig& DailyRewardConfig() const { return dailyRewardConfig; }
  const featurescreens::NoInternetConfig& NoInternetConfig() const { return noInternetConfig; }
  const featurescreens::RateUsConfig& RateUsConfig() const { return rateUsConfig; }
  const featurescreens::QuestSystemConfig& QuestSystemConfig() const { return questSystemConfig; }

  static void Register(platform::TypeRegistry& registry);

 private:
  GameEventRacingConfig racingConfig;
  featurescreens::DailyRewardConfig dailyRewardConfig;
  featurescreens::NoInternetConfig noInternetConfig;
  featurescreens::RateUsConfig rateUsConfig;
  featurescreens::QuestSystemConfig questSystemConfig;
};

/// Run-time feature switches: all on until the first successful remote fetch says otherwise.
class ScaffaFeatureConfig : public foundation::IInitializable {
 public:
  explicit ScaffaFeatureConfig(std::shared_ptr<analytics::IRemoteConfig> remoteConfig);

  // Checked after the day status has been updated, so switching it off hides the popup while days
  // go on unlocking.
  bool IsDailyRewardEnable() const { return isDailyRewardEnable_; }
  bool IsLeaderboardEnable() const { return isLeaderboardEnable_; }
  bool IsLuckySpinEnable() const { return isLuckySpinEnable_; }
  bool IsChestRoomEnable() const { return isChestRoomEnable_; }
  bool IsSuggestionEnable() const { return isSuggestionEnable_; }
  bool IsBuildingEnable() const { return isBuildingEnable_; }
  bool IsVFXEnable() const { return isVFXEnable_; }
  bool IsSFXEnable() const { return isSFXEnable_; }

  void Initialize() override;

  static void Register(platform::TypeRegistry& registry);

 private:
  std::shared_ptr<analytics::IRemoteConfig> remoteConfig_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool isDailyRewardEnable_ = true, isLeaderboardEnable_ = true, isLuckySpinEnable_ = true, isChestRoomEnable_ = true,
       isSuggestionEnable_ = true, isBuildingEnable_ = true, isVFXEnable_ = true, isSFXEnable_ = true;
};

}  // namespace featurescreens
