/*
 * Drives the level controller inside a launched test world and checks what reaches the records,
 * the message bus and the preference store. The fixture keeps both the controller and the
 * ScaffaUserLevelData it works on, so a test can change state through one and read it through the
 * other. Signals for ended levels are collected as they are published, together with the current
 * level at that moment, which exposes the order of counting, announcing, moving on and saving. The
 * table tests check how an unbounded level number is folded onto a finite number of rows.
 */
#include "playerdata/controllers/ScaffaLevelDataController.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/playerdata/support/World.h"

namespace playerdata {
namespace {

class ScaffaLevelDataControllerTest : public testkit::FrameFixture {
 protected:
  // The world is launched before anything is resolved from it, so levels and data stand for the
  // loaded state. The handler reads CurrentLevel while the signal is being published, which is the
  // value a subscriber would see.
  void SetUp() override {
    FrameFixture::SetUp();
    world = std::make_unique<testkit::World>(preferences, tables);
    world->Launch();
    levels = world->Levels();
    data = world->scope->Resolve<ScaffaUserLevelData>();
    world->bus->Subscribe<LevelEndedSignal>([this](const LevelEndedSignal& s) {
      ended.push_back(s);
      currentDuringSignal = data->CurrentLevel;
    });
  }
  // The world is dropped while the base fixture is still set up. The test holds its own share of
  // preferences, so the store outlives the world.
  void TearDown() override {
    world.reset();
    FrameFixture::TearDown();
  }
  int Saves() const { return preferences->SaveCount(); }

  std::shared_ptr<platform::InMemoryPreferenceStore> preferences =
      std::make_shared<platform::InMemoryPreferenceStore>();
  testkit::Tables tables;
  std::unique_ptr<testkit::World> world;
  std::shared_ptr<ScaffaLevelDataController> levels;
  std::shared_ptr<ScaffaUserLevelData> data;
  std::vector<LevelEndedSignal> ended;
  // Overwritten by each signal, so it holds the level seen during the latest one.
  int currentDuringSignal = 0;
};

TEST_F(ScaffaLevelDataControllerTest, FirstRunReadsLevelOneAndMakesItsRecord) {
  EXPECT_EQ(levels->CurrentLevel(), 1);
  // Reading the current level also writes: a record for it is in the map afterwards.
  ASSERT_TRUE(data->LevelToLevelData.contains(1));
  const LevelData& record = *data->LevelToLevelData.at(1);
  EXPECT_EQ(record.LevelStatus, LevelData::Status::Locked);
  EXPECT_EQ(record.WinCount + record.LoseCount + record.StarCount, 0);
}

TEST_F(ScaffaLevelDataControllerTest, PassingCountsWinsSignalsMovesOnAndSaves) {
  levels->SelectLevel(3);
  // Any record for level 3 is removed, so passing has to make a new one and count the win on it.
  data->LevelToLevelData.erase(3);
  // Read after SelectLevel because selecting a level saves too; the pass must then add exactly one
  // save.
  int savesBefore = Saves();
  levels->PassCurrentLevel(0);
  const LevelData& three = *levels->GetLevelData(3);
  EXPECT_EQ(std::make_tuple(three.Level, three.LevelStatus, three.WinCount, three.LoseCount, three.StarCount),
            std::make_tuple(3, LevelData::Status::Passed, 1, 0, 0));
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].Level, 3);
  EXPECT_TRUE(ended[0].IsWin);
  EXPECT_EQ(ended[0].Time, 0);
  EXPECT_FALSE(ended[0].CurrentIdToValue.has_value());
  EXPECT_EQ(currentDuringSignal, 3);  // subscribers run before the level changes
  EXPECT_EQ(levels->CurrentLevel(), 4);
  EXPECT_EQ(Saves(), savesBefore + 1);
  // The saved text already holds level 4, so the save comes after the move. Saving before it would
  // have stored 3.
  EXPECT_NE(preferences->Saved().at("LD-ScaffaUserLevelData").find("\"CurrentLevel\":4"), std::string::npos);

  // Again, after selecting it back: two wins, still passed.
  levels->SelectLevel(3);
  EXPECT_EQ(Saves(), savesBefore + 2);
  levels->PassCurrentLevel(7);
  EXPECT_EQ(levels->GetLevelData(3)->WinCount, 2);
  EXPECT_EQ(levels->GetLevelData(3)->LevelStatus, LevelData::Status::Passed);
  EXPECT_EQ(ended.back().Time, 7);
}

TEST_F(ScaffaLevelDataControllerTest, PassingTheLastIntLevelStaysThere) {
  // Adding one to INT_MAX would overflow a signed int, so both the level and the win count must
  // stop there.
  levels->SelectLevel(INT_MAX);
  levels->GetLevelData(INT_MAX)->WinCount = INT_MAX;
  levels->PassCurrentLevel(0);
  EXPECT_EQ(data->CurrentLevel, INT_MAX);
  EXPECT_EQ(levels->GetLevelData(INT_MAX)->WinCount, INT_MAX);
}

// A query keeps a missing record only for a level the player has reached or the table holds; any other
// level is answered with a locked, empty record that the save never sees.
TEST_F(ScaffaLevelDataControllerTest, QueriesKeepRecordsOnlyForReachedOrTableLevels) {
  levels->SelectLevel(12);  // past the nine rows of the table
  // With nine rows and the player on 12, level 12 is kept because it is reached, 7 because it
  // satisfies both conditions, and 13 is dropped because it satisfies neither. Zero and negative
  // levels lie below the current level, yet are not kept.
  const struct {
    int level;
    bool kept;
  } cases[] = {{1, true},  {12, true},  {7, true},        {13, false},     {500, false},
               {0, false}, {-3, false}, {INT_MIN, false}, {INT_MAX, false}};
  // Launching and selecting may have left records behind; the cases must start without them.
  data->LevelToLevelData.clear();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    auto record = levels->GetLevelData(c.level);
    ASSERT_TRUE(record);
    EXPECT_EQ(
        std::make_tuple(record->Level, record->LevelStatus, record->WinCount, record->LoseCount, record->StarCount),
        std::make_tuple(c.level, LevelData::Status::Locked, 0, 0, 0));
    EXPECT_EQ(data->LevelToLevelData.contains(c.level), c.kept);
    // The first answer is still held here, so a second, separate record cannot turn up at the same
    // address and look equal.
    EXPECT_EQ(levels->GetLevelData(c.level) == record, c.kept) << "a kept record is the same one each time";
  }
  // A stored null for a level outside is dropped, not filled.
  data->LevelToLevelData[40] = nullptr;
  EXPECT_EQ(levels->GetLevelData(40)->Level, 40);
  EXPECT_FALSE(data->LevelToLevelData.contains(40));
  // Level 12 is now above the current level and past the table, so a new query would no longer
  // store it.
  levels->SelectLevel(2);
  EXPECT_TRUE(data->LevelToLevelData.contains(12)) << "a record once made stays";
}

TEST_F(ScaffaLevelDataControllerTest, PassingALevelBelowOneMakesNoRecordAndMovesOn) {
  levels->SelectLevel(0);
  // The signal goes out for level 0 and the level becomes 0 + 1 = 1; just the record is left out.
  // LoseLevel differs: for such a level it does nothing.
  levels->PassCurrentLevel(0);
  EXPECT_FALSE(data->LevelToLevelData.contains(0));
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].Level, 0);
  EXPECT_EQ(levels->CurrentLevel(), 1);
}

TEST_F(ScaffaLevelDataControllerTest, LosingCountsOnceBeforeTheSignalAndSaves) {
  levels->SelectLevel(3);
  std::vector<int> countsSeen;
  // Reads the stored count during publication, so 1 and then 2 prove that each loss is counted
  // before it is announced. The handler refers to a local vector, so no level may end after the
  // test body returns.
  world->bus->Subscribe<LevelEndedSignal>(
      [&](const LevelEndedSignal& s) { countsSeen.push_back(data->LevelToLevelData.at(s.Level)->LoseCount); });
  const int savesBefore = Saves();
  levels->LoseLevel(3, 12);
  levels->LoseLevel(3, 5);
  EXPECT_EQ(countsSeen, (std::vector<int>{1, 2}));
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(std::make_tuple(ended[0].Level, ended[0].IsWin, ended[0].Time), std::make_tuple(3, false, 12));
  EXPECT_EQ(levels->GetLevelData(3)->WinCount, 0);
  EXPECT_EQ(levels->GetLevelData(3)->LevelStatus, LevelData::Status::Locked);
  EXPECT_EQ(levels->CurrentLevel(), 3);
  EXPECT_EQ(Saves(), savesBefore + 2);
  EXPECT_NE(preferences->Saved().at("LD-ScaffaUserLevelData").find("\"LoseCount\":2"), std::string::npos);

  // No level, no loss: nothing is counted, announced or saved.
  for (int level : {0, -3}) levels->LoseLevel(level, 1);
  EXPECT_EQ(ended.size(), 2u);
  EXPECT_FALSE(data->LevelToLevelData.contains(0));
  EXPECT_FALSE(data->LevelToLevelData.contains(-3));
  EXPECT_EQ(Saves(), savesBefore + 2);
}

TEST_F(ScaffaLevelDataControllerTest, MaxLevelIsTheHighestPassed) {
  EXPECT_EQ(levels->MaxLevel(), 0);
  // Levels 4 and 5 have records above 2 but are not Passed. Taking the highest key would give 5,
  // and counting Skipped as passed would give 4.
  for (auto [level, status] : {std::pair{1, LevelData::Status::Passed},
                               {2, LevelData::Status::Passed},
                               {5, LevelData::Status::Locked},
                               {4, LevelData::Status::Skipped}})
    levels->GetLevelData(level)->LevelStatus = status;
  EXPECT_EQ(levels->MaxLevel(), 2);
}

TEST_F(ScaffaLevelDataControllerTest, AllLevelsFollowTheTableAndFeaturesAddUp) {
  auto all = levels->GetAllLevels();
  ASSERT_EQ(all.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(all[i]->Level, i + 1);
  // Listing the levels leaves a stored record for each of the nine rows.
  EXPECT_EQ(data->LevelToLevelData.size(), 9u);
  levels->UnlockFeature(ScaffaUnlockType::DailyReward);
  // The first-run value is 318, and 382 - 318 = 64, a bit that 318 does not contain. The features
  // unlocked earlier are kept.
  EXPECT_EQ(static_cast<int>(levels->UnlockedFeature()), 382);
}

TEST(LevelTableKeyTest, LevelsRepeatTheTableWithANonNegativeModulo) {
  const struct {
    int level;
    std::size_t count;
    // The key is (level - 1) modulo count, made non-negative, plus 1. Level 200 of 9 gives 199 mod
    // 9 = 1, so key 2; level 0 gives -1, which wraps to 8, so key 9. For INT_MIN the subtraction
    // does not fit in an int.
    int key;
  } cases[] = {{1, 9, 1},  {9, 9, 9},  {10, 9, 1},      {200, 9, 2},    {0, 9, 9},
               {-1, 9, 8}, {-9, 9, 9}, {INT_MIN, 9, 7}, {INT_MAX, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(LevelTableKey(c.level, c.count), c.key) << c.level << " of " << c.count;
  // Caught by hand instead of with EXPECT_THROW because the message is checked as well.
  try {
    (void)LevelTableKey(1, 0);
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("no rows"), std::string::npos);
  }
}

TEST_F(ScaffaLevelDataControllerTest, LevelRecordRepeatsTheShippedTable) {
  EXPECT_EQ(levels->GetLevelRecord(1).TemplateName, "Level_1");
  // (12 - 1) mod 9 + 1 = 3, so level 12 plays the third row.
  EXPECT_EQ(levels->GetLevelRecord(12).TemplateName, "Level_3");
  EXPECT_FALSE(levels->GetLevelRecord(12).Rewards.empty());
  // A table without rows has no valid modulo, so the lookup must throw.
  ScaffaLevelDataController empty(std::make_shared<ScaffaLevelBlueprint>(), std::make_shared<ScaffaUserLevelData>(),
                                  world->bus, nullptr);
  EXPECT_THROW((void)empty.GetLevelRecord(1), std::logic_error);
}

}  // namespace
}  // namespace playerdata
