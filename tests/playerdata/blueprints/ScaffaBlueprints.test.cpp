/*
 * Checks the game's data tables at two levels: the shipped CSV texts, for the relations the game
 * data must keep, and small inline CSV texts, for how cells turn into typed members. Tables are
 * found through reflection by their reader interface or built directly, then filled by
 * DeserializeFromCsv before a row is looked up. The shipped checks pin real content, so an edit to
 * the data can fail them without any code change.
 */
#include "playerdata/blueprints/ScaffaBlueprints.h"

#include <gtest/gtest.h>

#include "foundation/utils/Reflection.h"
#include "tests/playerdata/support/PlayerDataTestSupport.h"

namespace playerdata {
namespace {

using testkit::ShippedTable;

class ScaffaBlueprintsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testkit::RegisterModules(); }
};

TEST_F(ScaffaBlueprintsTest, EveryTableNamesItsCsvAndReadsFromResources) {
  // Each pair is a table's class name and the CSV name its attribute must carry. A new table has
  // to be added here to be covered.
  const std::pair<const char*, const char*> expected[] = {
      {"ScaffaCategoryItemBlueprint", "ScaffaCategoryItem"},
      {"ScaffaCurrencyBlueprint", "ScaffaCurrency"},
      {"ScaffaDailyRewardBlueprint", "ScaffaDailyReward"},
      {"ScaffaFTUEBlueprint", "ScaffaFTUE"},
      {"ScaffaItemBlueprint", "ScaffaItem"},
      {"ScaffaLevelBlueprint", "ScaffaLevel"},
      {"ScaffaMiscParamBlueprint", "ScaffaMiscParam"},
      {"ScaffaNotificationBlueprint", "ScaffaNotification"},
      {"ScaffaNotificationDataBlueprint", "ScaffaNotificationData"},
      {"ScaffaShopBlueprint", "ScaffaShop"},
  };
  // The search goes by the reader interface, so a table that reflection does not list under it
  // counts as missing.
  auto tables =
      foundation::ReflectionExtensions::GetDerivedTypes(platform::TypeId::Of<datatables::IGenericBlueprintReader>());
  for (const auto& [name, csv] : expected) {
    auto found = std::find_if(tables.begin(), tables.end(), [&](auto* t) { return t->name == name; });
    // Stops the test before the end iterator is dereferenced below.
    ASSERT_NE(found, tables.end()) << name;
    const auto* attribute = (*found)->attributes.Get<datatables::BlueprintReaderAttribute>();
    ASSERT_NE(attribute, nullptr) << name;
    EXPECT_EQ(attribute->DataPath, csv);
    EXPECT_TRUE(attribute->IsLoadFromResource);
    EXPECT_EQ(attribute->BlueprintScope, datatables::BlueprintScope::Both);
    // The shipped text reads without an error (every number and boolean cell filled).
    auto table = platform::TypeRegistry::Instance().CreateInstance<datatables::IGenericBlueprintReader>((*found)->id);
    EXPECT_NO_THROW(table->DeserializeFromCsv(testkit::ShippedCsv(csv))) << csv;
  }
}

TEST_F(ScaffaBlueprintsTest, ShippedLevelsAreNineWithRewardsAtSegmentEnds) {
  auto levels = ShippedTable<ScaffaLevelBlueprint>("ScaffaLevel");
  ASSERT_EQ(levels->Count(), 9u);
  // Counts along with the iteration, so the keys must come in ascending order, from 1 and without
  // gaps.
  int n = 1;
  for (const auto& [key, row] : *levels) {
    EXPECT_EQ(key, n);
    EXPECT_EQ(row->TemplateName, "Level_" + std::to_string(n));
    bool segmentEnd = n % 3 == 0;
    // Checked both ways: levels 3, 6 and 9 must have rewards and the others must have none.
    EXPECT_EQ(!row->Rewards.empty(), segmentEnd) << n;  // an empty cell gives an empty list
    if (segmentEnd) {
      // Levels 3 and 6 give 100 coins and level 9 gives 150.
      EXPECT_EQ(row->AltReward.at("Coin"), n == 9 ? 150 : 100);
    }
    ++n;
  }
}

TEST_F(ScaffaBlueprintsTest, ShippedItemsAreBrushesWithOneDefaultAndAShopRowEach) {
  auto items = ShippedTable<ScaffaItemBlueprint>("ScaffaItem");
  auto shop = ShippedTable<ScaffaShopBlueprint>("ScaffaShop");
  auto currencies = ShippedTable<ScaffaCurrencyBlueprint>("ScaffaCurrency");
  // Counted over the whole table, so that both no default and a second default fail the check
  // after the loop.
  int defaults = 0;
  for (const auto& [id, row] : *items) {
    EXPECT_EQ(row->Category, "Brush");
    defaults += row->IsDefaultItem ? 1 : 0;
    // An assertion rather than an expectation, because the next line looks the same id up and a
    // missing row throws.
    ASSERT_TRUE(shop->ContainsKey(id)) << id;
    // The currency named in a shop row must itself have a row in the currency table.
    EXPECT_TRUE(currencies->ContainsKey(shop->GetDataById(id).CurrencyID)) << id;
  }
  EXPECT_EQ(defaults, 1);
  EXPECT_EQ(items->GetDataById("Brush_1").Description, "A soft, round tip");  // a quoted cell with a comma
  EXPECT_EQ(currencies->GetDataById("Coin").FlyingObject, "ScaffaFlyingAnimationItem");
  EXPECT_GT(currencies->GetDataById("Coin").Max, 0);
}

TEST_F(ScaffaBlueprintsTest, CellsReadIntoTypedMembers) {
  ScaffaShopBlueprint shop;
  // A quoted cell with a comma is one cell that lists several flags, and they are combined: row A
  // can be unlocked by soft currency or by ads.
  shop.DeserializeFromCsv("Id,UnlockType,CurrencyID,Price\nA,\"SoftCurrency,Ads\",Coin,3\nB,Progression,Coin,0\n");
  EXPECT_EQ(shop.GetDataById("A").UnlockType, ScaffaUnlockType::SoftCurrency | ScaffaUnlockType::Ads);
  EXPECT_EQ(shop.GetDataById("B").UnlockType, ScaffaUnlockType::Progression);

  ScaffaDailyRewardBlueprint daily;
  // A row with an empty Day continues the day above it. The first three rows make up day 1 with
  // three rewards, and the fourth starts day 2.
  daily.DeserializeFromCsv(
      "Day,PackImage,RewardId,RewardValue,RewardImage,Position,Size,SpoilReward,ShowValue\n"
      "1,Pack,Coin,50,I,1|2,,true,false\n"
      ",,Brush_2,1,I,,,false,true\n"
      ",,Gem,5,I,,,false,true\n"
      "2,,Coin,80,I,,,false,true\n");
  ASSERT_EQ(daily.Count(), 2u);
  const auto& day1 = *daily.GetDataById(1).Reward;
  // The keys keep the order of the rows; sorted, Brush_2 would come before Coin.
  EXPECT_EQ(day1.Keys(), (std::vector<std::string>{"Coin", "Brush_2", "Gem"}));
  // The two parts of a vector cell are split at the bar, so 1|2 reads as (1, 2).
  EXPECT_EQ(day1.TryGetValue("Coin")->Position, platform::Vector2(1, 2));
  // An empty cell leaves the optional member without a value instead of a zero vector.
  EXPECT_FALSE(day1.TryGetValue("Coin")->Size.has_value());
  EXPECT_EQ(daily.GetDataById(2).Reward->Count(), 1u);

  ScaffaFTUEBlueprint ftue;
  ftue.DeserializeFromCsv(testkit::ShippedCsv("ScaffaFTUE"));
  const auto& step = ftue.GetDataById("FTUE_TapToStart");
  EXPECT_EQ(step.NextStepId, "FTUE_Paint");
  // The condition is kept as text, so the check looks for a piece of it, with plain quotes,
  // instead of parsing it.
  EXPECT_NE(step.RequireCondition.find("\"RequireId\":\"Level\""), std::string::npos);
  EXPECT_EQ(ftue.GetDataById("FTUE_Paint").PreviousSteps, (std::vector<std::string>{"FTUE_TapToStart"}));

  ScaffaMiscParamBlueprint misc;
  // This table's values are members of the table itself, so they are read without a row lookup.
  misc.DeserializeFromCsv(testkit::ShippedCsv("ScaffaMiscParam"));
  EXPECT_FALSE(misc.PolicyAddress.empty());
  EXPECT_FALSE(misc.TermsAddress.empty());

  auto notifications = ShippedTable<ScaffaNotificationBlueprint>("ScaffaNotification");
  EXPECT_EQ(notifications->GetDataById("daily_reward").HourRangeShow, (std::vector<int>{8, 22}));
  EXPECT_EQ(notifications->GetDataById("daily_reward").TimeToShow, (std::vector<int>{24, 0, 0}));
}

TEST_F(ScaffaBlueprintsTest, MissingRowNamesTableAndKey) {
  auto items = ShippedTable<ScaffaItemBlueprint>("ScaffaItem");
  // Caught by hand because the message is compared too; FAIL covers the case that nothing is
  // thrown.
  try {
    (void)items->GetDataById("Nope");
    FAIL();
  } catch (const datatables::BlueprintDataInvalid& e) {
    // The message names the table's class, not its CSV file.
    EXPECT_STREQ(e.what(), "Blueprint ScaffaItemBlueprint doesn't contain Id Nope");
  }
}

}  // namespace
}  // namespace playerdata
