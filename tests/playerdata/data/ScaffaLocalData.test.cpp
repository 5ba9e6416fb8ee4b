/*
 * Pins down how the player documents look when new and when saved. The tests serialize a document
 * and either populate a second object from the text or parse the text and inspect its members, so
 * both directions of the format are covered. Member names and enumeration numbers are compared
 * with literals, because existing saves contain exactly those. The date tests cover the limits of
 * DateTime, and the last test covers the sort order of inventory items.
 */
#include "playerdata/data/ScaffaLocalData.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/data/JsonSerializer.h"
#include "tests/playerdata/support/PlayerDataTestSupport.h"

namespace playerdata {
namespace {

class ScaffaLocalDataTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, before its first test, so the tests share what it registers.
  static void SetUpTestSuite() { testkit::RegisterModules(); }
  platform::JsonSerializer json;
};

TEST_F(ScaffaLocalDataTest, FirstRunDefaults) {
  ScaffaUserLevelData level;
  EXPECT_EQ(level.CurrentLevel, 1);
  // Compared as a number because the number itself is what the save stores.
  EXPECT_EQ(static_cast<int>(level.UnlockedFeature), 318);
  EXPECT_TRUE(ScaffaUserSettingData{}.IsVibrationEnable);
  EXPECT_EQ(ScaffaGameSessionData{}.OpenTime, 0);
  ScaffaDailyRewardData daily;
  EXPECT_TRUE(daily.RewardStatus.empty());
  EXPECT_EQ(daily.LastRewardedDate, DateTime::MinValue());
}

TEST_F(ScaffaLocalDataTest, SmallestDateSurvivesNowMinusIt) {
  // 1,700,000,000 seconds after the Unix epoch is 2023-11-14 22:13:20 UTC, the first-opened date
  // expected below.
  platform::FakeClock clock(std::chrono::system_clock::time_point{std::chrono::seconds(1'700'000'000)});
  ScaffaDailyRewardData daily(clock);
  // 2023-11-14 minus 0001-01-01: 738 837 days, no overflow.
  EXPECT_EQ(TotalDays(daily.FirstTimeOpenedDate - daily.LastRewardedDate), 738'837);
  EXPECT_EQ(daily.FirstTimeOpenedDate.ToString(), "2023-11-14T22:13:20.0000000");
  // Both ends of the system clock fit: the range 1677..2262 lies inside 0001..9999.
  EXPECT_EQ(DateTime::FromTimePoint(std::chrono::system_clock::time_point::min()).ToString().substr(0, 4), "1677");
  EXPECT_EQ(DateTime::FromTimePoint(std::chrono::system_clock::time_point::max()).ToString().substr(0, 4), "2262");
  // Seven fractional digits are parsed exactly, so the text of either limit gives the limit
  // itself.
  EXPECT_EQ(DateTime::Parse("0001-01-01T00:00:00.0000000"), DateTime::MinValue());
  EXPECT_EQ(DateTime::Parse("9999-12-31T23:59:59.9999999"), DateTime::MaxValue());
  // 2024 is a leap year, but February still ends on the 29th. The result is empty and does not
  // roll over into March.
  EXPECT_FALSE(DateTime::Parse("2024-02-30T00:00:00").has_value());
}

TEST_F(ScaffaLocalDataTest, DocumentsRoundTripAndOlderDocumentsKeepDefaults) {
  ScaffaDailyRewardData daily(platform::FakeClock{});
  daily.RewardStatus = {RewardStatus::Claimed, RewardStatus::Unlocked};
  // A leap day two seconds before midnight, so a slip in the calendar or the time of day would
  // show.
  daily.LastRewardedDate = DateTime::FromDate(2024, 2, 29, 23, 59, 58);
  // This object already has dates of its own, so Populate must overwrite them with the stored
  // ones.
  ScaffaDailyRewardData back;
  json.Populate(json.Serialize(daily), back);
  EXPECT_EQ(back.RewardStatus, daily.RewardStatus);
  EXPECT_EQ(back.LastRewardedDate, daily.LastRewardedDate);
  EXPECT_EQ(back.FirstTimeOpenedDate, daily.FirstTimeOpenedDate);  // the stored date, not the load time

  ScaffaUserLevelData level;
  // Populate writes the members found in the text and leaves the rest as they were, which is how
  // new members get their defaults from an old save.
  json.Populate(R"({"CurrentLevel":12})", level);  // an older save without the other members
  EXPECT_EQ(level.CurrentLevel, 12);
  EXPECT_EQ(level.UnlockedFeature, ScaffaUnlockType::Default);

  auto doc = platform::Json::parse(json.Serialize(ScaffaAdsData{}));
  EXPECT_EQ(doc["ControllerType"], "playerdata.ScaffaAdsController");
  EXPECT_EQ(doc["WatchedRewardedAds"], 0);
}

TEST_F(ScaffaLocalDataTest, InventoryEntriesComeBackWithoutTableRows) {
  ScaffaInventoryData inventory;
  // The arguments are value, maximum and total earned. The three numbers differ, so swapped
  // members would be noticed after loading.
  inventory.IDToCurrencyData["Coin"] = std::make_shared<ScaffaCurrencyData>("Coin", 70, 1000, 90);
  ScaffaShopRecord adsRow{"Brush_3", ScaffaUnlockType::Ads, "Coin", 3};
  inventory.IDToItemData["Brush_3"] =
      std::make_shared<ScaffaItemData>("Brush_3", adsRow, std::nullopt, ScaffaItemStatus::InProgress);
  EXPECT_EQ(inventory.IDToItemData["Brush_3"]->RemainingAdsProgress, 3);  // an ads item starts at its price
  // Moved away from the price, so a loaded 1 must come from the save and cannot have been worked
  // out again from the shop row.
  inventory.IDToItemData["Brush_3"]->RemainingAdsProgress = 1;
  inventory.CategoryToChosenItem["Brush"] = "Brush_3";

  ScaffaInventoryData back;
  json.Populate(json.Serialize(inventory), back);
  const auto& coin = *back.IDToCurrencyData.at("Coin");
  EXPECT_EQ(std::tie(coin.Value, coin.MaxValue, coin.TotalEarned), std::make_tuple(70, 1000, 90));
  const auto& item = *back.IDToItemData.at("Brush_3");
  EXPECT_EQ(item.Id(), "Brush_3");
  EXPECT_EQ(item.CurrentStatus, ScaffaItemStatus::InProgress);
  EXPECT_EQ(item.RemainingAdsProgress, 1);
  // The shop row is not part of the saved entry, so a loaded item has none.
  EXPECT_FALSE(item.ShopBlueprintRecord.has_value());
  EXPECT_EQ(back.CategoryToChosenItem.at("Brush"), "Brush_3");
}

TEST_F(ScaffaLocalDataTest, EveryDocumentCarriesExactlyItsSavedMemberNames) {
  // Collects the top-level names only; nested entries get their own rows in the table below.
  // Comparing whole sets catches an added name as well as a missing or renamed one.
  auto members = [this](const auto& data) {
    std::set<std::string> names;
    auto doc = platform::Json::parse(json.Serialize(data));
    for (const auto& [key, value] : doc.items()) names.insert(key);
    return names;
  };
  ScaffaUserLevelData level;
  // The last three arguments are losses, wins and stars, in that order, as the checks on
  // LoseCount, WinCount and StarCount below confirm.
  level.LevelToLevelData[7] = std::make_shared<LevelData>(7, LevelData::Status::Skipped, 1, 2, 3);
  ScaffaInventoryData inventory;
  // Here 1 is the value, 2 the maximum and 3 the total earned.
  inventory.IDToCurrencyData["Coin"] = std::make_shared<ScaffaCurrencyData>("Coin", 1, 2, 3);
  inventory.IDToItemData["A"] =
      std::make_shared<ScaffaItemData>("A", std::nullopt, std::nullopt, ScaffaItemStatus::Unlocked);
  const struct {
    const char* name;
    std::set<std::string> actual;
    std::set<std::string> expected;
  } cases[] = {
      {"inventory", members(inventory), {"ControllerType", "CategoryToChosenItem", "IDToItemData", "IDToCurrencyData"}},
      {"level",
       members(level),
       {"ControllerType", "UnlockedFeature", "CurrentLevel", "LevelToLevelData", "LastUnlockRewardLevel"}},
      {"ads", members(ScaffaAdsData{}), {"ControllerType", "WatchedInterstitialAds", "WatchedRewardedAds"}},
      {"tutorial", members(ScaffaFTUEData{}), {"ControllerType", "FinishedStep"}},
      {"settings", members(ScaffaUserSettingData{}), {"ControllerType", "IsVibrationEnable", "IsFlashLightEnable"}},
      {"common", members(ScaffaCommonData{}), {"ControllerType"}},
      {"session", members(ScaffaGameSessionData{}), {"ControllerType", "OpenTime"}},
      {"daily",
       members(ScaffaDailyRewardData(platform::FakeClock{})),
       {"ControllerType", "RewardStatus", "LastRewardedDate", "FirstTimeOpenedDate"}},
      {"currency entry", members(*inventory.IDToCurrencyData["Coin"]), {"Value", "TotalEarned", "MaxValue"}},
      {"item entry", members(*inventory.IDToItemData["A"]), {"Id", "CurrentStatus", "RemainingAdsProgress"}},
      {"level record",
       members(*level.LevelToLevelData[7]),
       {"Level", "LevelStatus", "StarCount", "LoseCount", "WinCount"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;

  // Integer keys as decimal text, enumerations as their numbers.
  auto doc = platform::Json::parse(json.Serialize(level));
  EXPECT_EQ(doc["UnlockedFeature"], 318);
  // Skipped is saved as 2. Renumbering the enumeration would change the meaning of existing saves.
  EXPECT_EQ(doc["LevelToLevelData"]["7"]["LevelStatus"], 2);
  EXPECT_EQ(doc["LevelToLevelData"]["7"]["LoseCount"], 1);
  EXPECT_EQ(doc["LevelToLevelData"]["7"]["WinCount"], 2);
  EXPECT_EQ(doc["LevelToLevelData"]["7"]["StarCount"], 3);
  auto inv = platform::Json::parse(json.Serialize(inventory));
  EXPECT_EQ(inv["IDToItemData"]["A"]["CurrentStatus"], 1);
  EXPECT_EQ(inv["IDToCurrencyData"]["Coin"]["MaxValue"], 2);
  EXPECT_EQ(inv["IDToCurrencyData"]["Coin"]["TotalEarned"], 3);
}

TEST_F(ScaffaLocalDataTest, DefaultComparerOrdersByStatusAdsThenId) {
  auto make = [](const char* id, ScaffaItemStatus status, int ads) {
    auto item = std::make_shared<ScaffaItemData>(id, std::nullopt, std::nullopt, status);
    item->RemainingAdsProgress = ads;
    return item;
  };
  // Each pair is separated by a different rule. The locked b comes last despite its id, c leads
  // the owned items because -1 ads sorts before 0, and a precedes z by id, which gives "cazb".
  std::vector<std::shared_ptr<ScaffaItemData>> items = {
      make("b", ScaffaItemStatus::Locked, 0), make("z", ScaffaItemStatus::Owned, 0),
      make("a", ScaffaItemStatus::Owned, 0), make("c", ScaffaItemStatus::Owned, -1)};
  const auto& cmp = ScaffaItemData::DefaultComparerInstance;
  // Compare returns a three-way result; testing it for less than zero turns it into the strict
  // ordering that the sort requires.
  std::stable_sort(items.begin(), items.end(), [&](auto& x, auto& y) { return cmp.Compare(x.get(), y.get()) < 0; });
  std::string order;
  for (auto& i : items) order += i->Id();
  EXPECT_EQ(order, "cazb");
  EXPECT_EQ(cmp.Compare(items[0].get(), items[0].get()), 0);
  // Null sorts before any item and the answer flips with the arguments, so the order stays
  // consistent.
  EXPECT_EQ(cmp.Compare(items[0].get(), nullptr), 1);
  EXPECT_EQ(cmp.Compare(nullptr, items[0].get()), -1);
}

}  // namespace
}  // namespace playerdata
