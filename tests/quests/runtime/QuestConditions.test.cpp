/*
 * Tests condition handlers one at a time, without a quest manager. A condition holds the target, a
 * progress object holds what is saved, and a handler receives both and is then initialized, which
 * is its first service and must precede evaluation. Time handlers run on a fake clock, while the
 * counting handlers work against a whole test world because they depend on its signals or its ads
 * controller.
 */
#include "quests/data/QuestConditions.h"

#include <gtest/gtest.h>

#include "tests/quests/support/QuestTestWorld.h"

namespace quests::testkit {
namespace {

using std::chrono::system_clock;

// One row of the time table: the handler is initialized at one moment and evaluated at another.
struct TimeCase {
  const char* name;
  std::shared_ptr<ICondition> condition;
  system_clock::time_point stamped;  // when the handler first serves it
  system_clock::time_point now;
  bool satisfied;
};

std::shared_ptr<ICondition> Range(system_clock::time_point begin, system_clock::time_point end) {
  auto c = std::make_shared<InTimeRangeCondition>();
  c->Begin = begin;
  c->End = end;
  return c;
}
std::shared_ptr<ICondition> After(system_clock::time_point begin) {
  auto c = std::make_shared<AfterTimeCondition>();
  c->Begin = begin;
  return c;
}
std::shared_ptr<ICondition> Before(system_clock::time_point end) {
  auto c = std::make_shared<BeforeTimeCondition>();
  c->End = end;
  return c;
}

// Asks a throwaway progress object which handler it needs, then builds that handler by hand.
// Whatever is not listed falls through to the BeforeTime handler, so a new time condition needs
// its own branch here.
std::shared_ptr<ConditionHandler> HandlerFor(const ICondition& condition, std::shared_ptr<QuestClock> clock) {
  const platform::TypeId type = condition.SetupProgress()->HandlerType();
  if (type == platform::TypeId::Of<NewDayCondition::Progress::Handler>())
    return std::make_shared<NewDayCondition::Progress::Handler>(clock);
  if (type == platform::TypeId::Of<NewWeekCondition::Progress::Handler>())
    return std::make_shared<NewWeekCondition::Progress::Handler>(clock);
  if (type == platform::TypeId::Of<NewMonthCondition::Progress::Handler>())
    return std::make_shared<NewMonthCondition::Progress::Handler>(clock);
  if (type == platform::TypeId::Of<InTimeRangeCondition::Progress::Handler>())
    return std::make_shared<InTimeRangeCondition::Progress::Handler>(clock);
  if (type == platform::TypeId::Of<AfterTimeCondition::Progress::Handler>())
    return std::make_shared<AfterTimeCondition::Progress::Handler>(clock);
  return std::make_shared<BeforeTimeCondition::Progress::Handler>(clock);
}

TEST(QuestConditionTest, TimeTableOnAnInjectedUtcClock) {
  const auto begin = Utc(2026, 3, 7, 10), end = Utc(2026, 3, 7, 11);
  // Period conditions compare calendar units, not elapsed time: one minute across midnight is a
  // new day, while 00:01 to 23:59 is not. Weeks begin on Sunday; 8 March 2026 is one, so it shares
  // a week with Saturday the 14th but not with the 7th. Time limits are exclusive, so being
  // exactly at Begin or End does not satisfy.
  const TimeCase cases[] = {
      {"new day 23:59 -> next 00:00", std::make_shared<NewDayCondition>(), Utc(2026, 3, 7, 23, 59), Utc(2026, 3, 8),
       true},
      {"new day 00:01 -> 23:59", std::make_shared<NewDayCondition>(), Utc(2026, 3, 7, 0, 1), Utc(2026, 3, 7, 23, 59),
       false},
      {"new day 00:01 -> next 00:00", std::make_shared<NewDayCondition>(), Utc(2026, 3, 7, 0, 1), Utc(2026, 3, 8),
       true},
      {"new week Saturday -> Sunday", std::make_shared<NewWeekCondition>(), Utc(2026, 3, 7, 22), Utc(2026, 3, 8, 1),
       true},
      {"new week Sunday -> Saturday", std::make_shared<NewWeekCondition>(), Utc(2026, 3, 8), Utc(2026, 3, 14, 23),
       false},
      {"new month December -> January", std::make_shared<NewMonthCondition>(), Utc(2026, 12, 20), Utc(2027, 1, 1),
       true},
      {"new month March -> March", std::make_shared<NewMonthCondition>(), Utc(2026, 3, 1), Utc(2026, 3, 31, 23), false},
      {"in range at Begin", Range(begin, end), begin, begin, false},
      {"in range inside", Range(begin, end), begin, begin + std::chrono::minutes(1), true},
      {"in range at End", Range(begin, end), begin, end, false},
      {"after at Begin", After(begin), begin, begin, false},
      {"after past Begin", After(begin), begin, begin + std::chrono::seconds(1), true},
      {"before at End", Before(end), end, end, false},
      {"before ahead of End", Before(end), end, end - std::chrono::seconds(1), true},
  };
  for (const TimeCase& c : cases) {
    // The clock stands at the stamp time through Initialize and moves only afterwards. Setting the
    // later time first would stamp that one, and no period case could be satisfied.
    auto fake = std::make_shared<platform::FakeClock>(c.stamped);
    auto clock = std::make_shared<QuestClock>(fake);
    auto handler = HandlerFor(*c.condition, clock);
    auto progress = c.condition->SetupProgress();
    // SetCondition and SetProgress take base-class pointers, so one loop can drive every handler
    // class.
    handler->SetCondition(c.condition);
    handler->SetProgress(progress);
    handler->Initialize();
    fake->SetUtcNow(c.now);
    EXPECT_EQ(ConditionHandlerExtensions::IsSatisfied(*handler), c.satisfied) << c.name;
  }
}

TEST(QuestConditionTest, PeriodStampIsTakenOnceAndKept) {
  auto fake = std::make_shared<platform::FakeClock>(Utc(2026, 3, 7, 23, 59));
  auto handler = std::make_shared<NewDayCondition::Progress::Handler>(std::make_shared<QuestClock>(fake));
  auto progress = std::make_shared<NewDayCondition::Progress>();
  handler->SetCondition(std::make_shared<NewDayCondition>());
  handler->SetProgress(progress);
  // Without a stamp there is no period to compare with, so evaluation throws instead of reporting
  // the quest as unfinished.
  EXPECT_THROW((void)handler->CurrentProgress(), std::logic_error);  // evaluated before its first service
  handler->Initialize();
  // The clock is two days on, so a new stamp would be plain to see. Restamping on each service
  // would keep pushing the period forward, and the new day would never be reached.
  fake->SetUtcNow(Utc(2026, 3, 9));
  handler->Initialize();  // a second service keeps the first stamp
  EXPECT_EQ(progress->StartTime, Utc(2026, 3, 7, 23, 59));
}

TEST(QuestConditionTest, HandlersRefuseAnotherClass) {
  // The handler gets no level source, since both setters refuse the wrong class before one is
  // needed. The check happens at run time because the parameters are base-class pointers.
  auto handler = std::make_shared<ReachLevelCondition::Progress::Handler>(nullptr);
  EXPECT_THROW(handler->SetCondition(std::make_shared<NewDayCondition>()), ConditionCastError);
  EXPECT_THROW(handler->SetProgress(std::make_shared<NewDayCondition::Progress>()), ConditionCastError);
}

TEST(QuestConditionTest, CollectCurrencyCountsChangesNotBalances) {
  QuestWorld world(QuestCsv({}));
  auto condition = std::make_shared<CollectCurrencyCondition>();
  condition->CurrencyId = "Coin";
  // The expected sum is 30 - 10 = 20: spending lowers the progress, and meeting the target exactly
  // is enough. The 500 coins from before Initialize, the Gem signal and the 5 coins after Dispose
  // must all stay out of it.
  condition->Count = 20;
  auto progress = std::make_shared<CollectCurrencyCondition::Progress>();
  auto handler = std::make_shared<CollectCurrencyCondition::Progress::Handler>(world.bus);
  handler->SetCondition(condition);
  handler->SetProgress(progress);
  auto inventory = world.Inventory();
  inventory->UpdateCurrency(500, "Coin");  // before it listens: not counted
  handler->Initialize();
  // Fired by hand to show that the handler filters by currency id; a count of 119 would mean it
  // did not.
  world.bus->Fire(playerdata::OnUpdateCurrencySignal{"Gem", 99, 99});
  auto earn = inventory->AddCurrency(30, "Coin");
  // Adding currency is a task, so each one is run to its end before the next begins or the count
  // is read.
  QuestWorld::Finish(earn);
  auto spend = inventory->AddCurrency(-10, "Coin");
  QuestWorld::Finish(spend);
  EXPECT_EQ(progress->Count, 20);
  EXPECT_TRUE(ConditionHandlerExtensions::IsSatisfied(*handler));
  // Disposing ends the listening, so the later 5 coins leave the count at 20.
  handler->Dispose();
  auto later = inventory->AddCurrency(5, "Coin");
  QuestWorld::Finish(later);
  EXPECT_EQ(progress->Count, 20);
}

TEST(QuestConditionTest, WatchAdCountStampsTheCountOnce) {
  QuestWorld world(QuestCsv({}));
  auto ads = world.scope->Resolve<playerdata::ScaffaAdsController>();
  // One ad is watched before the handler exists, so its starting count is 1 and not 0. Progress is
  // the total minus that start: 2 - 1 = 1 after the next ad, then 3 - 1 = 2, which meets the
  // target.
  ads->UpdateWatchedRewardedAds();
  auto condition = std::make_shared<WatchAdCountCondition>();
  condition->Count = 2;
  auto progress = std::make_shared<WatchAdCountCondition::Progress>();
  auto handler = std::make_shared<WatchAdCountCondition::Progress::Handler>(ads);
  handler->SetCondition(condition);
  handler->SetProgress(progress);
  handler->Initialize();
  EXPECT_EQ(progress->StartCount, 1);
  ads->UpdateWatchedRewardedAds();
  EXPECT_EQ(handler->CurrentProgress(), 1);
  ads->UpdateWatchedRewardedAds();
  EXPECT_TRUE(ConditionHandlerExtensions::IsSatisfied(*handler));
}

}  // namespace
}  // namespace quests::testkit
