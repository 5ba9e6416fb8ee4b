/*
 * Follows quest data from table cell to saved progress: cell text becomes reward, condition and
 * target objects, rows become records, and a record's progress goes through JSON and back. The
 * cell tests call the registered converters directly, the row tests go through DeserializeFromCsv,
 * and one test runs the shipped table through the loader that reads on a worker thread. The
 * converters live in a shared registry, so the fixture ensures them before each test.
 */
#include <gtest/gtest.h>

#include <thread>

#include "datatables/loading/BlueprintReaderManager.h"
#include "datatables/loading/BlueprintsInstaller.h"
#include "foundation/log/LogService.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/engine/Engine.h"
#include "quests/data/ScaffaQuestBlueprint.h"
#include "quests/module/QuestsModule.h"
#include "quests/runtime/ScaffaQuestRuntime.h"
#include "tests/quests/support/QuestTestWorld.h"
#include "tests/support/EngineFixture.h"

namespace quests::testkit {
namespace {

class QuestTableTest : public ::testsupport::EngineFixture {
 protected:
  void SetUp() override {
    UseQuests();
    ScaffaQuestBlueprint::EnsureConverters();
  }
  // Looks the converter up by type, as registered for the table, and unwraps its result. any_cast
  // needs the exact type, so a converter that returned a related but different type would throw
  // here.
  template <class T>
  static T Convert(const std::string& cell) {
    auto converter = datatables::CsvHelper::Converters().GetConverter(platform::TypeId::Of<T>());
    std::any value = converter->ConvertFromString(cell, platform::TypeId::Of<T>());
    return std::any_cast<T>(value);
  }
};

// A cell holds entries split by ";", each a key, a colon and a JSON object. The key picks the
// class, which is why the casts below check types as well as values.
TEST_F(QuestTableTest, CellGrammar) {
  // A colon inside a JSON string belongs to the object: only the first one splits key and object.
  auto rewards = Convert<std::vector<std::shared_ptr<IReward>>>(
      R"(Currency:{"Id":"Coin","Value":5,"Image":"http://x:1/a"};Currency:{"Id":"Brush_2"})");
  ASSERT_EQ(rewards.size(), 2u);
  EXPECT_NE(dynamic_cast<CurrencyReward*>(rewards[0].get()), nullptr);
  EXPECT_EQ(rewards[0]->Image(), "http://x:1/a");
  EXPECT_EQ(rewards[0]->Value(), 5);
  EXPECT_EQ(rewards[1]->Id(), "Brush_2");
  EXPECT_EQ(rewards[1]->Value(), 0);  // absent members keep their defaults

  auto conditions =
      Convert<ConditionList>(R"(NewDay:{};ReachLevel:{"Level":3,"Other":true};CompleteQuestCount:{"Count":2})");
  // The unknown member "Other" is ignored rather than refused, while the optional Tag stays empty
  // when the object leaves it out.
  ASSERT_EQ(conditions.size(), 3u);
  EXPECT_NE(dynamic_cast<NewDayCondition*>(conditions[0].get()), nullptr);
  EXPECT_EQ(dynamic_cast<ReachLevelCondition&>(*conditions[1]).Level, 3);
  EXPECT_FALSE(dynamic_cast<CompleteQuestCountCondition&>(*conditions[2]).Tag.has_value());

  auto inRange = Convert<ConditionList>(R"(InTimeRange:{"Begin":"2026-03-07T10:00:00Z","End":"2026-03-08T10:00:00Z"})");
  EXPECT_EQ(dynamic_cast<InTimeRangeCondition&>(*inRange.at(0)).Begin, Utc(2026, 3, 7, 10));

  auto targets = Convert<std::vector<std::shared_ptr<IRedirectTarget>>>(R"(OpenScreen:{"PresenterName":"A:B"})");
  EXPECT_EQ(dynamic_cast<OpenScreenRedirectTarget&>(*targets.at(0)).PresenterName, "A:B");

  // Empty cells differ by type: a condition list has no entries, but a string set has one empty
  // string. HasTag("") on a row without tags relies on the second.
  EXPECT_TRUE(Convert<ConditionList>("").empty());
  EXPECT_EQ(Convert<std::set<std::string>>(""), std::set<std::string>{""});
  EXPECT_EQ(Convert<std::set<std::string>>("Daily;Chest"), (std::set<std::string>{"Daily", "Chest"}));

  struct Bad {
    const char* cell;
    const char* why;
  };
  // One bad entry refuses the whole cell. In the case with the blank, NewDay:{} is valid by
  // itself, yet the conversion throws instead of returning a list of one.
  for (const Bad& bad :
       {Bad{R"(reachLevel:{"Level":1})", "a key in the wrong case"}, Bad{R"(Sparkle:{})", "an unknown key"},
        Bad{R"(ReachLevel:{"Level":})", "JSON that does not parse"},
        Bad{R"(ReachLevel:{"Level":"five"})", "a member of the wrong kind"}, Bad{"NewDay", "no colon"},
        Bad{"NewDay:", "no object after the colon"},
        Bad{R"(NewDay:{}; ReachLevel:{"Level":1})", "a blank after a \";\""},
        Bad{R"(ReachLevel:[1])", "not an object"}}) {
    EXPECT_THROW((void)Convert<ConditionList>(bad.cell), datatables::ConversionError) << bad.why;
  }
}

TEST_F(QuestTableTest, TypeMapHoldsOnlyRegisteredConcreteClassesByShortKey) {
  // The converter takes a base type and a name suffix, so NewDayCondition is found under "NewDay".
  ScaffaQuestBlueprint::JsonConverter conditions(platform::TypeId::Of<ICondition>(), "Condition");
  std::vector<std::string> keys;
  for (const auto& [key, type] : conditions.TypeMap()) keys.push_back(key);
  // These keys must be present but others may join them, so a new condition class does not fail
  // this loop. The redirect targets below are pinned to an exact count and need the number changed
  // when one is added.
  for (const char* key :
       {"AfterTime", "BeforeTime", "CollectCurrency", "CompleteQuest", "CompleteQuestCount", "InTimeRange", "NewDay",
        "NewMonth", "NewWeek", "ReachLevel", "WatchAdCount", "WinLevelCount"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
  EXPECT_EQ(std::find(keys.begin(), keys.end(), "Base"), keys.end());
  ScaffaQuestBlueprint::JsonConverter targets(platform::TypeId::Of<IRedirectTarget>(), "RedirectTarget");
  EXPECT_EQ(targets.TypeMap().size(), 2u);
}

TEST_F(QuestTableTest, RowsKeepTableOrderAndQuotedJson) {
  ScaffaQuestBlueprint table;
  table.DeserializeFromCsv(
      QuestCsv({R"(b|Chest|Currency:{"Id":"Coin","Value":3}||NewDay:{}|)", R"(a|||ReachLevel:{"Level":2}|||)"}));
  // The ids are deliberately out of alphabetical order, so a sorted container behind Keys would
  // fail this.
  ASSERT_EQ(table.Keys(), (std::vector<std::string>{"b", "a"}));
  const QuestRecord& b = table.GetDataById("b");
  EXPECT_TRUE(b.HasTag("Chest"));
  EXPECT_FALSE(b.HasTag("chest"));
  EXPECT_EQ(b.Rewards.at(0)->Value(), 3);
  EXPECT_TRUE(b.StartConditions.empty());
  EXPECT_EQ(b.ShowConditions.size(), 1u);
  EXPECT_FALSE(table.GetDataById("a").HasTag("Chest"));
  EXPECT_TRUE(table.GetDataById("a").HasTag(""));  // an empty Tags cell is one empty tag

  ScaffaQuestBlueprint broken;
  // A single unknown key in the start column makes the whole table fail to load, instead of
  // leaving a quest without its condition.
  EXPECT_ANY_THROW(broken.DeserializeFromCsv(QuestCsv({"x|||Nope:{}|||"})));
}

TEST_F(QuestTableTest, ShippedTableLoadsOnTheWorkerThreadLoader) {
  ::testsupport::ResetEngine();
  auto log = std::make_shared<playerdata::testkit::RecordingLog>();
  auto scope = platform::Container::CreateRoot([&](platform::ContainerBuilder& b) {
    foundation::SignalBusInstaller::RegisterSignalBus(b);
    // The signals are declared while the scope is being built, before the manager receives the
    // bus.
    foundation::SignalList<datatables::ReadBlueprintProgressSignal, datatables::LoadBlueprintDataProgressSignal,
                           datatables::LoadBlueprintDataSucceedSignal>::Declare(b);
  });
  auto table = std::make_shared<ScaffaQuestBlueprint>();
  datatables::BlueprintReaderManager manager(scope->Resolve<foundation::SignalBus>(), log, nullptr,
                                             std::make_shared<datatables::BlueprintConfig>(), nullptr, nullptr,
                                             {table});
  // The CSV text is handed over in memory under its file name, so the reader has the content
  // without fetching it.
  auto raw = std::make_shared<const datatables::RawBlueprints>(
      datatables::RawBlueprints{{"ScaffaQuest.csv", playerdata::testkit::ShippedCsv("ScaffaQuest")}});
  auto reading = manager.ReadAllBlueprint(raw, true);
  // The reading happens on another thread, so stepping frames alone could run out before it is
  // done. The sleep gives the worker real time, and the bound of 2000 rounds, at least two
  // seconds, keeps a stuck load from hanging the suite.
  for (int i = 0; i < 2000 && !reading.IsCompleted(); ++i) {
    platform::Engine::Step(0.016f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(reading.IsCompleted());
  reading.Result();
  EXPECT_TRUE(manager.IsBlueprintLoaded(*table));
  // A lower bound lets rows be added to the shipped table, but the first key is fixed, so putting
  // a new row on top fails the next check.
  ASSERT_GE(table->Count(), 8u);
  const auto keys = table->Keys();
  EXPECT_EQ(keys.front(), "daily_colour_level");
  const QuestRecord& chest = table->GetDataById("daily_chest");
  EXPECT_TRUE(chest.HasTag("Chest") && chest.HasTag("Daily"));
  // This is a rule for the shipped data: a row with two rewards or two complete conditions parses
  // correctly but fails here.
  for (const QuestRecord* record : table->Values()) {
    EXPECT_EQ(record->Rewards.size(), 1u) << record->Id;  // the popup and toast read exactly one reward
    EXPECT_EQ(record->CompleteConditions.size(), 1u) << record->Id;
  }
  scope->Dispose();
  ::testsupport::ResetEngine();
}

TEST_F(QuestTableTest, SavedProgressKeepsClassesAndNulls) {
  ScaffaQuestBlueprint table;
  // The row fills the show, complete and reset lists with different classes, so each list has to
  // bring back its own types.
  table.DeserializeFromCsv(QuestCsv(
      {R"(q||||NewDay:{};WatchAdCount:{"Count":1}|CollectCurrency:{"CurrencyId":"Coin","Count":5}|NewWeek:{})"}));
  const QuestRecord& record = table.GetDataById("q");
  ScaffaQuestProgress saved;
  auto entry = std::make_shared<ScaffaQuestProgress::Quest>(record);
  EXPECT_EQ(entry->Status, QuestStatus::Started);  // no start list; a show list
  // The values differ from a fresh progress object's, so they can only come back if they were
  // really written and read.
  dynamic_cast<CollectCurrencyCondition::Progress&>(*entry->CompleteProgress[0]).Count = 4;
  dynamic_cast<NewWeekCondition::Progress&>(*entry->ResetProgress[0]).StartTime = Utc(2026, 3, 7, 23, 59);
  saved.Storage["q"] = entry;

  platform::JsonSerializer json;
  const std::string text = json.Serialize(saved);
  const platform::Json doc = platform::Json::parse(text);
  // The show conditions were never served, so their start values are unset. They are written as
  // explicit nulls and must come back unset, not as zero or as the current time.
  EXPECT_TRUE(doc["Storage"]["q"]["ShowProgress"][0]["StartTime"].is_null()) << text;
  EXPECT_TRUE(doc["Storage"]["q"]["ShowProgress"][1]["StartCount"].is_null()) << text;
  // Status is saved as its number, so renumbering the enum would change the meaning of existing
  // saves.
  EXPECT_EQ(doc["Storage"]["q"]["Status"], 1);

  ScaffaQuestProgress back;
  // Populate has only base-class pointers to fill, so it picks the concrete class of each progress
  // object from a tag in the text. The dynamic casts below prove that choice.
  ASSERT_TRUE(json.Populate(text, back));
  const auto& q = *back.Storage.at("q");
  EXPECT_EQ(q.Status, QuestStatus::Started);
  ASSERT_EQ(q.ShowProgress.size(), 2u);
  auto* day = dynamic_cast<NewDayCondition::Progress*>(q.ShowProgress[0].get());
  auto* ads = dynamic_cast<WatchAdCountCondition::Progress*>(q.ShowProgress[1].get());
  ASSERT_TRUE(day && ads);
  EXPECT_FALSE(day->StartTime.has_value());
  EXPECT_FALSE(ads->StartCount.has_value());
  EXPECT_EQ(dynamic_cast<CollectCurrencyCondition::Progress&>(*q.CompleteProgress.at(0)).Count, 4);
  EXPECT_EQ(dynamic_cast<NewWeekCondition::Progress&>(*q.ResetProgress.at(0)).StartTime, Utc(2026, 3, 7, 23, 59));
  EXPECT_TRUE(q.Matches(record));

  // A tag naming a class that is not a progress class is refused, not built.
  std::string forged = text;
  const std::string tag = "quests.NewDayCondition.Progress";
  // The tag must be found before it is replaced, because replacing at npos would throw and hide
  // the real cause. Only the first occurrence is changed, which is enough to spoil the document.
  ASSERT_NE(forged.find(tag), std::string::npos) << text;
  forged.replace(forged.find(tag), tag.size(), "quests.ScaffaQuestManager");
  ScaffaQuestProgress rejected;
  // Refusal is an exception, not a false return, so callers of Populate have to be ready for both.
  EXPECT_THROW(json.Populate(forged, rejected), platform::JsonReadError);
}

}  // namespace
}  // namespace quests::testkit
