/*
 * Checks the racing event: simulated opponents, the end date, the finish score, the player's own
 * entry, the saved document and the name generator. The fixture takes the controller and its data
 * object from one scope, so a test can arrange state through the data and watch the controller act
 * on it. Time comes from the world's clock, which these tests leave alone; they move the stored
 * dates around Now() instead.
 */
#include <gtest/gtest.h>

#include "featurescreens/stock/ScaffaLeaderboardPopup.h"
#include "quests/racing/RandomNameGenerator.h"
#include "quests/racing/ScaffaEventRacing.h"
#include "tests/quests/support/QuestTestWorld.h"

namespace quests::testkit {
namespace {

using playerdata::DateTime;

class RacingTest : public ::testing::Test {
 protected:
  // The quest table is empty, so no quest adds effects of its own.
  RacingTest() : world(QuestCsv({})) {
    racing = world.scope->Resolve<ScaffaEventRacingDataController>();
    data = world.scope->Resolve<ScaffaEventRacingData>();
    // The clock goes in before Initialize, so time read from the controller's clock during
    // initialization is already the test's.
    racing->SetClock(world.clock);
    racing->Initialize();
  }
  DateTime Now() const { return DateTime::Now(*world.clock); }
  // Dates count in ticks, so seconds are scaled first. Negative seconds give an earlier date.
  static DateTime Plus(DateTime d, std::int64_t seconds) {
    return DateTime{d.ticks + seconds * DateTime::kTicksPerSecond};
  }

  QuestWorld world;
  std::shared_ptr<ScaffaEventRacingDataController> racing;
  std::shared_ptr<ScaffaEventRacingData> data;
};

TEST_F(RacingTest, SeededSimulationClosesAShareOfTheGap) {
  // 200 of 1000 with the cap at 0.8: gap 600; an hour gone and ten left: step 60, added 18 to 66.
  int low = 1000, high = -1000;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    racing->Seed(seed);
    // The simulation writes the score and the time back into the data, so each seed has to begin
    // from the same state again.
    data->playerIndexToData.clear();
    data->yourIndex = 0;
    data->playerIndexToData[3] = std::make_shared<ScaffaRacingPlayerData>();
    data->playerIndexToData[3]->Score = 200;
    // The cap is 0.8 * 1000 = 800, which leaves a gap of 600. One hour gone against ten remaining
    // gives 600 / 10 = 60, and the bounds 18 and 66 are 0.3 and 1.1 times that step.
    data->lastRandomTime = Plus(Now(), -3600);
    data->endDate = Plus(Now(), 36000);
    auto moves = racing->SimulatePlayerScore();
    ASSERT_EQ(moves.size(), 1u);
    const auto [before, after] = moves.at(3);
    EXPECT_EQ(before, 200);
    EXPECT_EQ(data->playerIndexToData[3]->Score, after);
    low = std::min(low, after - before);
    high = std::max(high, after - before);
    // Each simulation moves the stored time up to now, so elapsed time is spent once. This is why
    // the repeated call further down yields equal scores.
    EXPECT_EQ(data->lastRandomTime, Now());
  }
  EXPECT_GE(low, 18);
  EXPECT_LE(high, 66);
  // The first two checks bound every draw, while these two demand that 300 seeds come near both
  // ends. A constant or much narrower random factor would pass the former and fail here.
  EXPECT_LT(low, 24);
  EXPECT_GT(high, 60);

  // A second look at once adds nothing; above the cap an opponent loses ground.
  auto again = racing->SimulatePlayerScore();
  EXPECT_EQ(again.at(3).first, again.at(3).second);
  // At 900 the gap to 800 is -100 and the step is negative, so a positive random factor lowers the
  // score.
  data->playerIndexToData[3]->Score = 900;
  data->lastRandomTime = Plus(Now(), -3600);
  EXPECT_LT(racing->SimulatePlayerScore().at(3).second, 900);
}

TEST_F(RacingTest, OpponentsStopMovingAfterTheEnd) {
  data->yourIndex = 0;
  data->playerIndexToData[2] = std::make_shared<ScaffaRacingPlayerData>();
  data->playerIndexToData[2]->Score = 300;
  data->endDate = Plus(Now(), -60);
  // The last draw lies 7140 seconds before the end, yet that stretch is not made up afterwards.
  // The opponent still appears in the result, with equal scores before and after.
  data->lastRandomTime = Plus(Now(), -7200);
  auto moves = racing->SimulatePlayerScore();
  EXPECT_EQ(moves.at(2), (std::pair<int, int>{300, 300}));
}

TEST_F(RacingTest, EndDateIsFixedOnceWithinFiveAndAHalfToSevenDays) {
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    racing->Seed(seed);
    std::mt19937_64 random(seed);
    data->Init(Now(), random);
    // MinValue stands for an end not yet chosen. The first EndDate call draws and stores one, and
    // the second must return it instead of drawing again.
    data->endDate = DateTime::MinValue();
    const DateTime end = racing->EndDate();
    const double days =
        static_cast<double>((end - data->startDate).count()) / static_cast<double>(DateTime::kTicksPerDay);
    EXPECT_GE(days, 5.5);
    EXPECT_LE(days, 7.0);
    EXPECT_EQ(racing->EndDate(), end);
  }
  // A fresh race started at 06:00 of the day before.
  EXPECT_EQ(data->startDate, DateTime::FromDate(2026, 3, 6, 6));
  const std::int64_t remain = racing->RemainSecond();
  // Tick differences are divided as integers, so a started second is cut off.
  EXPECT_EQ(remain, (racing->EndDate() - Now()).count() / DateTime::kTicksPerSecond);
}

TEST_F(RacingTest, TheFinishIsTheConfiguredDefaultUntilARemoteValueArrives) {
  EXPECT_EQ(racing->RacingScoreMax, 1000);
  EXPECT_FALSE(racing->RacingEventComplete());  // not complete at a balance of 0 before any fetch
  world.remote->fetched = true;
  world.bus->Fire(playerdata::RemoteConfigFetchedSucceededSignal{});
  EXPECT_EQ(racing->RacingScoreMax, 1000);  // the key is missing: the settings' value
  // The same signal fires again with the key now present, so the controller has to read the value
  // on each fetch and not just the first.
  world.remote->ints[ScaffaEventRacingDataController::RemoteKeyMaxScore] = 500;
  world.bus->Fire(playerdata::RemoteConfigFetchedSucceededSignal{});
  EXPECT_EQ(racing->RacingScoreMax, 500);
}

TEST_F(RacingTest, ThePlayerIsYouWithTheCurrencyBalance) {
  // With one icon in the set, the random pick has one possible outcome.
  world.Configure(R"({"racingConfig":{"IconAddressableSet":["QuestReward_Coin"]}})");
  data->yourIndex = 1;
  world.Inventory()->UpdateCurrency(40, "Coin");
  auto you = racing->GetPlayerData(1);
  EXPECT_EQ(you->Name, "You");
  EXPECT_EQ(you->Score, 40);
  EXPECT_EQ(you->IconAddressable, "QuestReward_Coin");
  // The score follows the balance on the second request too, so it is not frozen when the entry is
  // first asked for.
  world.Inventory()->UpdateCurrency(75, "Coin");
  EXPECT_EQ(racing->GetPlayerData(1)->Score, 75);
  auto other = racing->GetPlayerData(4);
  EXPECT_FALSE(other->Name.empty());
  EXPECT_NE(other->Name, "You");
  EXPECT_EQ(other->CountryCode.size(), 2u);
  EXPECT_THROW(racing->AddScore(3, 1), std::out_of_range);

  // Index 2 has not been requested before in this test and needs an icon. An empty set makes that
  // an out_of_range error instead of an entry without a picture.
  world.Configure(R"({"racingConfig":{"IconAddressableSet":[]}})");
  EXPECT_THROW((void)racing->GetPlayerData(2), std::out_of_range);
}

TEST_F(RacingTest, SavedDocumentRoundTripsWithLocalOffsetDates) {
  data->startDate = DateTime::FromDate(2026, 3, 6, 6);
  data->endDate = DateTime::FromDate(2026, 3, 12, 18, 30);
  data->lastRandomTime = DateTime::FromDate(2026, 3, 7, 9, 15, 2);
  data->yourIndex = 2;
  data->YourOldShowScore = 12;
  data->playerIndexToData[0] = std::make_shared<ScaffaRacingPlayerData>();
  data->playerIndexToData[0]->Name = "Mia";
  data->playerIndexToData[0]->Score = 321;
  platform::JsonSerializer json;
  const std::string text = json.Serialize(*data);
  const auto doc = platform::Json::parse(text);
  const std::string start = doc["startDate"].get<std::string>();
  ASSERT_GE(start.size(), 6u);
  // The first 19 characters hold date and time. What follows depends on the machine's zone, so the
  // offset is checked only by its sign, six characters from the end as in "+01:00".
  EXPECT_EQ(start.substr(0, 19), "2026-03-06T06:00:00");
  EXPECT_TRUE(start[start.size() - 6] == '+' || start[start.size() - 6] == '-') << start;
  // JSON object keys are strings, so the integer player index is written as text and has to be
  // parsed back.
  EXPECT_TRUE(doc["playerIndexToData"].contains("0")) << text;

  ScaffaEventRacingData back;
  ASSERT_TRUE(json.Populate(text, back));
  EXPECT_EQ(back.startDate, data->startDate);
  EXPECT_EQ(back.endDate, data->endDate);
  EXPECT_EQ(back.lastRandomTime, data->lastRandomTime);
  EXPECT_EQ(back.yourIndex, 2);
  EXPECT_EQ(back.YourOldShowScore, 12);
  EXPECT_EQ(back.playerIndexToData.at(0)->Score, 321);
  // The written wall-clock time is kept and the offset dropped: 06:00 at -05:30 reads as 06:00
  // whatever zone the machine is in.
  EXPECT_EQ(ScaffaEventRacingData::ReadDate("2026-03-06T06:00:00.0000000-05:30"), DateTime::FromDate(2026, 3, 6, 6));
  EXPECT_THROW((void)ScaffaEventRacingData::ReadDate("yesterday"), platform::JsonReadError);
}

TEST_F(RacingTest, TheStockLeaderboardNamesItsRowsWithTheRacersGenerator) {
  // The world has composed the quests layer, which hands the leaderboard its names.
  auto& names = featurescreens::ScaffaLeaderBoardPopupPresenter::Names();
  // Calling an empty function would throw in the loop, so the test stops here if no generator was
  // installed.
  ASSERT_TRUE(names);
  for (int kind = 1; kind <= RandomNameGenerator::kKinds; ++kind) {
    // Both generators start from the same seed, so the names agree only if both sides draw the
    // same numbers in the same order. Kinds count from 1 and include kKinds.
    std::mt19937_64 a(42 + static_cast<unsigned>(kind)), b(42 + static_cast<unsigned>(kind));
    EXPECT_EQ(names(kind, a), RandomNameGenerator::Generate(kind, b)) << kind;
  }
}

}  // namespace
}  // namespace quests::testkit
