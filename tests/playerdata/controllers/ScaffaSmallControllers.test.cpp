/*
 * Checks the settings, ads and session controllers, partly on bare data objects and partly in
 * launched worlds. Worlds built on the same preference store act as successive runs of the game:
 * the first one saves, and the next one must load what it wrote. That makes the store the link to
 * watch when changing these tests.
 */
#include "playerdata/controllers/ScaffaSmallControllers.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/playerdata/support/World.h"

namespace playerdata {
namespace {

class ScaffaSmallControllersTest : public testkit::FrameFixture {
 protected:
  std::shared_ptr<platform::InMemoryPreferenceStore> preferences =
      std::make_shared<platform::InMemoryPreferenceStore>();
  testkit::Tables tables;
};

TEST_F(ScaffaSmallControllersTest, SoundAndMusicSwitchOffThenOnAtFullVolume) {
  auto sound = std::make_shared<foundation::SoundSetting>();
  ScaffaSettingDataController settings(std::make_shared<ScaffaUserSettingData>(), sound);
  // Any volume such as 0.4 reads as on and 0 as off. Switching keeps no memory of the earlier
  // volume.
  sound->SoundValue = 0.4f;
  sound->MusicValue = 0.0f;
  EXPECT_TRUE(settings.IsSoundOn());
  EXPECT_FALSE(settings.IsMusicOn());
  settings.SetSoundOnOff();
  EXPECT_FLOAT_EQ(sound->SoundValue.Value(), 0.0f);
  settings.SetSoundOnOff();
  EXPECT_FLOAT_EQ(sound->SoundValue.Value(), 1.0f);  // not back to 0.4
  settings.SetMusicOnOff();
  EXPECT_FLOAT_EQ(sound->MusicValue.Value(), 1.0f);
}

TEST_F(ScaffaSmallControllersTest, VibrationAdsAndLaunchesReachTheSavedDocuments) {
  {
    // The first world lives in its own block, so it is gone before the relaunch and its changes
    // can only arrive through preferences.
    testkit::World world(preferences, tables);
    EXPECT_EQ(world.Session()->OpenTime(), 0);  // before loading
    world.Launch();
    EXPECT_EQ(world.Session()->OpenTime(), 1);
    EXPECT_TRUE(world.Settings()->IsVibrationOn());
    world.Settings()->SetVibrationOnOff();
    world.Ads()->UpdateWatchedInterstitialAds();
    world.Ads()->UpdateWatchedInterstitialAds();
    world.Ads()->UpdateWatchedRewardedAds();
    ASSERT_TRUE(world.store->SaveAll());
    auto saved = preferences->Saved();
    EXPECT_NE(saved.at("LD-ScaffaUserSettingData").find("\"IsVibrationEnable\":false"), std::string::npos);
    EXPECT_NE(saved.at("LD-ScaffaAdsData").find("\"WatchedInterstitialAds\":2"), std::string::npos);
  }
  testkit::World relaunch(preferences, tables);
  relaunch.Launch();
  // One launch came from the saved document and one is counted by this launch.
  EXPECT_EQ(relaunch.Session()->OpenTime(), 2);
  EXPECT_EQ(relaunch.Ads()->WatchRewardedAds(), 1);
  EXPECT_FALSE(relaunch.Settings()->IsVibrationOn());
}

TEST_F(ScaffaSmallControllersTest, AdCountersStopAtTheLargestInt) {
  testkit::World world(preferences, tables);
  world.Launch();
  auto ads = world.scope->Resolve<ScaffaAdsData>();
  // One more view would overflow a signed int, so the counters must hold their value.
  ads->WatchedInterstitialAds = INT_MAX;
  ads->WatchedRewardedAds = INT_MAX;
  world.Ads()->UpdateWatchedInterstitialAds();
  world.Ads()->UpdateWatchedRewardedAds();
  EXPECT_EQ(ads->WatchedInterstitialAds, INT_MAX);
  EXPECT_EQ(ads->WatchedRewardedAds, INT_MAX);
}

}  // namespace
}  // namespace playerdata
