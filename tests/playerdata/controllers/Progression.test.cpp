// A long progression played through the controllers, with and without a relaunch every ten levels.

#include <gtest/gtest.h>

#include "tests/playerdata/support/World.h"

namespace playerdata {
namespace {

class ProgressionTest : public testkit::FrameFixture {
 protected:
  /// One level: coins in, sometimes out, a brush at each segment end, an ad now and then, then passed.
  static void PlayOneLevel(testkit::World& world) {
    auto levels = world.Levels();
    auto inventory = world.Inventory();
    int level = levels->CurrentLevel();
    (void)inventory->AddCurrency(10 + level % 7);
    if (level % 5 == 0) (void)inventory->AddCurrency(-35);
    const ScaffaLevelRecord& record = levels->GetLevelRecord(level);
    for (const auto& reward : record.Rewards) {
      inventory->UpdateStatusItemData(reward, ScaffaItemData::Status::Owned);
      inventory->UpdateCurrentSelectedItem("Brush", reward);
    }
    if (level % 3 == 0) world.Ads()->UpdateWatchedRewardedAds();
    if (level % 4 == 0) world.Settings()->SetVibrationOnOff();
    levels->PassCurrentLevel(0);
  }

  /// The saved documents that do not depend on launches or on the clock.
  static std::map<std::string, std::string> Comparable(std::map<std::string, std::string> saved) {
    saved.erase("LD-ScaffaGameSessionData");
    saved.erase("LD-ScaffaDailyRewardData");
    return saved;
  }

  testkit::Tables tables;
};

TEST_F(ProgressionTest, TwoHundredLevelsWithRelaunchesEndLikeOneRun) {
  constexpr int kLevels = 200;
  auto straightStore = std::make_shared<platform::InMemoryPreferenceStore>();
  {
    testkit::World world(straightStore, tables);
    world.Launch();
    for (int i = 0; i < kLevels; ++i) PlayOneLevel(world);
    ASSERT_TRUE(world.store->SaveAll());
  }

  auto relaunchedStore = std::make_shared<platform::InMemoryPreferenceStore>();
  for (int start = 0; start < kLevels; start += 10) {
    testkit::World world(relaunchedStore, tables);
    world.Launch();
    ASSERT_EQ(world.Levels()->CurrentLevel(), start + 1);
    for (int i = 0; i < 10; ++i) PlayOneLevel(world);
    ASSERT_TRUE(world.store->SaveAll());
  }

  auto straight = Comparable(straightStore->Saved());
  auto relaunched = Comparable(relaunchedStore->Saved());
  EXPECT_EQ(straight, relaunched);

  testkit::World last(relaunchedStore, tables);
  last.Launch();
  EXPECT_EQ(last.Levels()->CurrentLevel(), kLevels + 1);
  EXPECT_EQ(last.Levels()->MaxLevel(), kLevels);
  EXPECT_EQ(last.Session()->OpenTime(), kLevels / 10 + 1);
  EXPECT_EQ(last.Inventory()->GetCurrentItemSelected("Brush"), "Brush_5");  // level 198 repeats row 9
  EXPECT_GT(last.Inventory()->GetCurrencyValue(), 0);
}

TEST_F(ProgressionTest, TablesReadBeforeTheSavedDataStillOwnAndChooseTheDefaults) {
  // The saved data is copied over the live one when it loads; the reconciliation of a table load that ended
  // first must not be lost with it, on a fresh profile or on a saved one.
  auto store = std::make_shared<platform::InMemoryPreferenceStore>();
  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE(launch == 0 ? "fresh profile" : "saved profile");
    testkit::World world(store, tables);
    world.Launch(/*tablesFirst=*/true);
    auto inventory = world.Inventory();
    EXPECT_EQ(inventory->GetCurrentItemSelected("Brush"), "Brush_1");
    std::shared_ptr<ScaffaItemData> item;
    ASSERT_TRUE(inventory->TryGetItemData("Brush_1", item));
    EXPECT_EQ(item->CurrentStatus, ScaffaItemData::Status::Owned);
    EXPECT_EQ(inventory->GetAllItems("Brush").size(), tables.items->Count());
    ASSERT_TRUE(world.store->SaveAll());
  }
}

}  // namespace
}  // namespace playerdata
