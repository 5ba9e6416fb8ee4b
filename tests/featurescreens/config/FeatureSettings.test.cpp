/*
 * Checks the feature settings asset and the remote feature switches. The settings tests hold a
 * freshly constructed object and the shipped asset against one list of defaults, then fill an
 * object from JSON to show how dictionaries, enums and absent members are read. The switch tests
 * give ScaffaFeatureConfig a recording remote, so that the test decides when a fetch delivers
 * values, and step the engine afterwards so that they can arrive.
 */
#include "featurescreens/config/FeatureSettings.h"

#include <gtest/gtest.h>

#include "platform/async/MainThreadScheduler.h"
#include "platform/data/SettingsAssets.h"
#include "platform/engine/Engine.h"
#include "tests/featurescreens/support/FeatureTestKit.h"
#include "tests/support/EngineFixture.h"

namespace featurescreens::testkit {
namespace {

class FeatureSettingsTest : public ::testsupport::SchedulerFixture {
 protected:
  static void SetUpTestSuite() { RegisterModules(); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) platform::Engine::Step(1.0f / 60);
  }
};

// Run on both the constructed object and the loaded asset, so a default changed in one place but
// not in the other fails one of the two calls.
void ExpectNewAssetDefaults(const GameFeaturesSetting& s) {
  EXPECT_EQ(s.clickButtonSound, "click_button");
  EXPECT_TRUE(s.enableInitHomeScreenManually);
  EXPECT_TRUE(s.enableScaleAnimationOnCLicked);
  EXPECT_EQ(s.cheatActiveBy, OrlaviCheatActiveType::DrawTripleCircle);
  EXPECT_EQ(s.vibrationPresetType, VibrationPresetType::Selection);
  EXPECT_EQ(s.DailyRewardConfig().dailyRewardAdPlacementId, "DailyReward");
  EXPECT_EQ(s.DailyRewardConfig().notificationId, "daily_reward");
  EXPECT_FALSE(s.DailyRewardConfig().showOnFirstOpen);
  EXPECT_EQ(s.RacingConfig().RacingScoreMax, 1000);
  EXPECT_FLOAT_EQ(s.RacingConfig().RacingMaxProgressionPercent, 0.8f);
  EXPECT_EQ(s.RacingConfig().RacingDay, 7);
  EXPECT_EQ(s.NoInternetConfig().SessionToShow, 2);
  EXPECT_EQ(s.NoInternetConfig().ContinuesFailToShow, 3);
  EXPECT_FLOAT_EQ(s.NoInternetConfig().DelayToCheck, 30);
  EXPECT_TRUE(s.RateUsConfig().isUsingCommonLogic);
  EXPECT_EQ(s.RateUsConfig().DelayInSecondsTillShow, 60);
  EXPECT_EQ(s.QuestSystemConfig().showNotificationAfterSession, 0);
}

TEST_F(FeatureSettingsTest, NewAssetAndShippedAssetCarryTheDefaults) {
  ExpectNewAssetDefaults(GameFeaturesSetting{});
  auto shipped = platform::LoadSettingsAsset<GameFeaturesSetting>(GameFeaturesSetting::ResourcePath);
  ExpectNewAssetDefaults(*shipped);
}

TEST_F(FeatureSettingsTest, AssetReadsRecordsAndDictionaries) {
  platform::JsonSerializer json(platform::TypeRegistry::Instance());
  GameFeaturesSetting s;
  // A dictionary is written as two parallel arrays paired by index: here 2 to true, 3 to false,
  // then 2 again to false. The enum is given by its number, and 0 reads as TripleTap.
  json.Populate(R"({"dailyRewardConfig": {"isCustomScreenTrigger": true, "screenTriggerIds": ["HomeScreenPresenter"],
                     "preReceiveConfig": {"keys": [2, 3, 2], "values": [true, false, false]}},
                    "racingConfig": {"RewardValue": {"keys": ["Coin"], "values": [50]}},
                    "cheatActiveBy": 0})",
                platform::TypeId::Of<GameFeaturesSetting>(), &s);
  EXPECT_TRUE(s.DailyRewardConfig().isCustomScreenTrigger);
  EXPECT_EQ(s.DailyRewardConfig().screenTriggerIds, (std::vector<std::string>{"HomeScreenPresenter"}));
  // TryGet gives an optional, and an empty one does not equal false, so this also proves that the
  // key is present.
  EXPECT_EQ(s.DailyRewardConfig().preReceiveConfig.TryGet(2), false);  // a later key wins
  EXPECT_EQ(s.DailyRewardConfig().preReceiveConfig.TryGet(3), false);
  EXPECT_FALSE(s.DailyRewardConfig().preReceiveConfig.TryGet(4).has_value());
  EXPECT_EQ(s.RacingConfig().RewardValue.TryGet("Coin"), 50);
  EXPECT_EQ(s.cheatActiveBy, OrlaviCheatActiveType::TripleTap);
  EXPECT_EQ(s.clickButtonSound, "click_button");  // members absent from the text keep their defaults
}

TEST_F(FeatureSettingsTest, SwitchesStayOnUntilAFetchTurnsThemOff) {
  auto remote = std::make_shared<RecordingRemoteConfig>();
  ScaffaFeatureConfig config(remote);
  config.Initialize();
  ASSERT_EQ(remote->requests.size(), 8u);
  std::vector<std::string> keys;
  for (auto& r : remote->requests) {
    keys.push_back(r.key);
    EXPECT_TRUE(r.defaultValue);
  }
  // Comparing whole vectors fixes the order of the requests as well as their names.
  EXPECT_EQ(keys, (std::vector<std::string>{"IsDailyRewardEnable", "IsLeaderboardEnable", "IsLuckySpinEnable",
                                            "IsChestRoomEnable", "IsSuggestionEnable", "IsBuildingEnable",
                                            "IsVFXEnable", "IsSFXEnable"}));
  EXPECT_TRUE(config.IsDailyRewardEnable());
  Frames(5);
  EXPECT_TRUE(config.IsDailyRewardEnable());  // no fetch yet
  // The fetch names two of the eight switches; the other ones must keep their true default.
  remote->Fetch({{"IsDailyRewardEnable", false}, {"IsSFXEnable", false}});
  Frames(2);
  EXPECT_FALSE(config.IsDailyRewardEnable());
  EXPECT_FALSE(config.IsSFXEnable());
  EXPECT_TRUE(config.IsLeaderboardEnable());
  EXPECT_TRUE(config.IsVFXEnable());
}

TEST_F(FeatureSettingsTest, ALateFetchAfterTheConfigIsGoneChangesNothing) {
  auto remote = std::make_shared<RecordingRemoteConfig>();
  {
    // The inner scope destroys config while remote lives on with the requests it recorded.
    ScaffaFeatureConfig config(remote);
    config.Initialize();
  }
  remote->Fetch({{"IsDailyRewardEnable", false}});  // must not write into the destroyed object
  Frames(2);
  // No value is left to compare once config is gone, so reaching this line is the check.
  SUCCEED();
}

}  // namespace
}  // namespace featurescreens::testkit
