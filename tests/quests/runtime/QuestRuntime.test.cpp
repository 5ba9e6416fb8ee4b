/*
 * Drives the quest manager over small tables written in the tests. Starting the quests gives each
 * row a controller, and each tick evaluates them in table order, moves their status on and fires a
 * signal per change; collecting a reward is a separate task. The status numbers seen here are 1
 * for started, 3 for not completed, 7 for ready to collect and 15 for collected. The remaining
 * tests cover saved entries that no longer fit, quests that depend on each other, the manager's
 * lifetime and screen redirects.
 */
#include <gtest/gtest.h>

#include "quests/runtime/ScaffaQuestRuntime.h"
#include "quests/screens/ScaffaQuestPopup.h"
#include "tests/quests/support/QuestTestWorld.h"
#include "tests/support/FakeScreenManager.h"

namespace quests::testkit {
namespace {

/// Every status change, as "id=status".
struct StatusLog {
  // The callback captures this, so the log must stay at one address for as long as the bus may
  // fire.
  explicit StatusLog(foundation::SignalBus& bus) {
    bus.Subscribe<QuestStatusChangedSignal>([this](const QuestStatusChangedSignal& s) {
      changes.push_back(s.QuestController->Record->Id + "=" +
                        std::to_string(static_cast<int>(s.QuestController->Status())));
    });
  }
  std::vector<std::string> changes;
};

TEST(QuestRuntimeTest, TransitionsFireOncePerStepAndUpToThreeInOneTick) {
  QuestWorld world(QuestCsv({
      "empty||||||",
      R"(all|||ReachLevel:{"Level":1}|ReachLevel:{"Level":1}|ReachLevel:{"Level":1}|)",
      R"(locked|||ReachLevel:{"Level":9}||ReachLevel:{"Level":1}|)",
  }));
  // Subscribed before the quests start, so a signal for an initial status would show up in the
  // list below. None does: "empty" begins at 3, but its first entry is 7.
  StatusLog log(*world.bus);
  auto manager = world.StartQuests();
  EXPECT_EQ(manager->GetController("empty")->Status(), QuestStatus::NotCompleted);
  auto locked = manager->GetController("locked");
  // Without show conditions the row is visible at once, while its start condition still waits for
  // level 9.
  EXPECT_EQ(locked->Status(), QuestStatus::Shown);  // shown before it starts
  // Complete handlers are refused here because the quest has not started. They remain available at
  // 7 and are refused again once the reward is collected.
  EXPECT_THROW((void)locked->GetCompleteProgressHandlers(), QuestLookupError);

  manager->Tick();
  // "all" meets its conditions at level 1 and climbs three steps in one tick, with a signal for
  // each step. "locked" also meets its complete condition, but cannot complete before it has
  // started.
  EXPECT_EQ(log.changes, (std::vector<std::string>{"empty=7", "all=1", "all=3", "all=7"}));
  EXPECT_EQ(locked->Status(), QuestStatus::Shown);
  manager->Tick();
  EXPECT_EQ(log.changes.size(), 4u);  // nothing fires twice
  EXPECT_THROW((void)manager->GetController("nope"), QuestLookupError);
  std::vector<std::string> order;
  for (const auto& c : manager->GetAllControllers()) order.push_back(c->Record->Id);
  EXPECT_EQ(order, (std::vector<std::string>{"empty", "all", "locked"}));
}

TEST(QuestRuntimeTest, NewDayResetRecreatesInPlaceAndEvaluatesInTheSameTick) {
  // The outer rows need level 99 and never change, so they add nothing to the log and show whether
  // the middle one keeps its position.
  QuestWorld world(QuestCsv({
      R"(first|||||ReachLevel:{"Level":99}|)",
      R"(daily|Daily|Currency:{"Id":"Coin","Value":10}||||NewDay:{})",
      R"(last|||||ReachLevel:{"Level":99}|)",
  }));
  auto manager = world.StartQuests();
  manager->Tick();
  auto daily = manager->GetController("daily");
  ASSERT_EQ(daily->Status(), QuestStatus::NotCollected);
  auto collect = daily->CollectReward();
  QuestWorld::Finish(collect);
  EXPECT_EQ(daily->Status(), QuestStatus::All);
  EXPECT_EQ(world.Inventory()->GetCurrencyValue("Coin"), 10);

  // One minute before midnight is still the day of the stamp, so the collected quest keeps its
  // controller.
  world.clock->SetUtcNow(Utc(2026, 3, 7, 23, 59));
  manager->Tick();
  EXPECT_EQ(manager->GetController("daily"), daily);

  // The log starts here, so the earlier completion and collection are not in it.
  StatusLog log(*world.bus);
  world.clock->SetUtcNow(Utc(2026, 3, 8, 0, 0));
  manager->Tick();
  auto fresh = manager->GetController("daily");
  // A reset replaces the controller instead of rewinding it, so code that holds one across ticks
  // must look it up again. The old pointer is still held here, so the new object cannot happen to
  // reuse its address.
  EXPECT_NE(fresh, daily);
  EXPECT_EQ(fresh->Status(), QuestStatus::NotCollected);  // re-created and evaluated in the same tick
  // The re-created quest begins at 3 without a signal and completes in the same tick, so the 7 is
  // the sole change reported.
  EXPECT_EQ(log.changes, (std::vector<std::string>{"daily=7"}));
  EXPECT_EQ(manager->GetAllControllers()[1], fresh);  // keeps its place
  auto& stamp = dynamic_cast<NewDayCondition::Progress&>(*world.Progress()->Storage.at("daily")->ResetProgress.at(0));
  // The new stamp is the moment of the reset, so the next day is counted from there.
  EXPECT_EQ(stamp.StartTime, Utc(2026, 3, 8, 0, 0));

  // At 7 it is never reset: only collecting makes it eligible again.
  world.clock->SetUtcNow(Utc(2026, 3, 9, 1));
  manager->Tick();
  EXPECT_EQ(manager->GetController("daily"), fresh);
}

TEST(QuestRuntimeTest, CollectWorksOnlyAtSevenAndGrantsCurrenciesAndItems) {
  QuestWorld world(QuestCsv({
      R"(ready||Currency:{"Id":"Coin","Value":25};Currency:{"Id":"Brush_2","Value":99}|||ReachLevel:{"Level":1}|)",
      R"(waiting||Currency:{"Id":"Coin","Value":1000}|||ReachLevel:{"Level":50}|)",
  }));
  auto manager = world.StartQuests();
  auto waiting = manager->GetController("waiting");
  auto early = waiting->CollectReward();  // at 3: nothing
  QuestWorld::Finish(early);
  EXPECT_EQ(waiting->Status(), QuestStatus::NotCompleted);

  manager->Tick();
  auto ready = manager->GetController("ready");
  auto collect = ready->CollectReward();
  // The status moves to collected before the grants have run. A second call made meanwhile finds
  // 15 and pays nothing.
  EXPECT_EQ(ready->Status(), QuestStatus::All);  // before the grants finish
  QuestWorld::Finish(collect);
  auto inventory = world.Inventory();
  EXPECT_EQ(inventory->GetCurrencyValue("Coin"), 25);
  std::shared_ptr<playerdata::ScaffaItemData> brush;
  ASSERT_TRUE(inventory->TryGetItemData("Brush_2", brush));
  EXPECT_EQ(brush->CurrentStatus, playerdata::ScaffaItemData::Status::Owned);
  EXPECT_THROW((void)ready->GetCompleteProgressHandlers(), QuestLookupError);

  auto again = ready->CollectReward();  // at 15: nothing
  QuestWorld::Finish(again);
  EXPECT_EQ(inventory->GetCurrencyValue("Coin"), 25);
}

TEST(QuestRuntimeTest, AnUngrantableRewardKeepsTheQuestReadyToCollect) {
  // The valid reward comes first on purpose. Granting one by one would pay the 5 coins before
  // failing on the second id, so the balance of 0 shows that the failure comes before anything is
  // paid.
  QuestWorld world(QuestCsv({R"(bad||Currency:{"Id":"Coin","Value":5};Currency:{"Id":"Diamonds","Value":5}||||)"}));
  auto manager = world.StartQuests();
  manager->Tick();
  auto bad = manager->GetController("bad");
  auto collect = bad->CollectReward();
  EXPECT_THROW(QuestWorld::Finish(collect), playerdata::NotImplementedException);
  // The status stays at 7 after the failure, so the reward is not lost and can be collected later.
  EXPECT_EQ(bad->Status(), QuestStatus::NotCollected);
  EXPECT_EQ(world.Inventory()->GetCurrencyValue("Coin"), 0);  // nothing half-granted
  EXPECT_NO_THROW((void)bad->GetCompleteProgressHandlers());
}

TEST(QuestRuntimeTest, ASavedEntryThatNoLongerMatchesItsRowStartsOver) {
  const std::string csv = QuestCsv({R"(q|||||CollectCurrency:{"CurrencyId":"Coin","Count":5}|NewDay:{})"});
  // Saved under an older row: a complete condition of another class.
  QuestWorld world(csv);
  auto entry = std::make_shared<ScaffaQuestProgress::Quest>();
  entry->Status = QuestStatus::NotCompleted;
  entry->CompleteProgress.push_back(std::make_shared<NewDayCondition::Progress>());  // the wrong class
  // The reset list does fit the row, so this shows that one wrong list is enough to discard the
  // whole saved entry.
  entry->ResetProgress.push_back(std::make_shared<NewDayCondition::Progress>());
  // The entry is stored before the quests start, because that is when the manager decides whether
  // to adopt saved progress or replace it.
  world.Progress()->Storage["q"] = entry;
  auto manager = world.StartQuests();
  auto q = manager->GetController("q");
  EXPECT_NE(q->Progress, entry);
  EXPECT_TRUE(q->Progress->Matches(*q->Record));
  EXPECT_EQ(q->Status(), QuestStatus::NotCompleted);
  EXPECT_NE(dynamic_cast<CollectCurrencyCondition::Progress*>(q->Progress->CompleteProgress.at(0).get()), nullptr);
  // Starting over loses the player's progress, so it must leave a warning in the log that names
  // the quest.
  bool warned = false;
  for (const auto& [level, text] : world.log->lines)
    warned = warned || (level == foundation::LogLevel::WARNING && text.find("Quest q") != std::string::npos);
  EXPECT_TRUE(warned);
}

TEST(QuestRuntimeTest, CompleteQuestNamingALaterRowResolvesOnceItExists) {
  QuestWorld world(QuestCsv({
      R"(chest|Chest||||CompleteQuest:{"QuestId":"second"}|)",
      "second||||||",
      R"(counter|||||CompleteQuestCount:{"Count":2}|)",
  }));
  auto manager = world.StartQuests();
  manager->Tick();  // second reaches 7 after chest was looked at
  EXPECT_EQ(manager->GetController("second")->Status(), QuestStatus::NotCollected);
  // In the first tick the chest is evaluated before "second" completes, so it needs another. In
  // this tick the chest completes first and the counter, further down, then finds two completed
  // quests.
  manager->Tick();
  EXPECT_EQ(manager->GetController("chest")->Status(), QuestStatus::NotCollected);
  // The count saw both, the counter's own completion not yet counted when it reached 2.
  EXPECT_EQ(manager->GetController("counter")->Status(), QuestStatus::NotCollected);
}

TEST(QuestRuntimeTest, AManagerWhoseQuestsNameOtherQuestsEndsWithItsScope) {
  std::weak_ptr<ScaffaQuestManager> manager;
  {
    QuestWorld world(QuestCsv({R"(chest|Chest||||CompleteQuest:{"QuestId":"second"}|)", "second||||||"}));
    // The returned shared pointer ends with this statement, so from here on only the world's own
    // objects can keep the manager alive.
    manager = world.StartQuests();
    ASSERT_FALSE(manager.expired());
  }
  EXPECT_TRUE(manager.expired()) << "a condition handler must not keep the manager that owns it";
}

/// A popup presenter registered as the target needs it; never made here.
struct TargetPopupPresenter {};
struct PlainPresenter {};

TEST(QuestRuntimeTest, OpenScreenTargetOpensARegisteredPresenterByName) {
  UseQuests();
  // The two classes fail in different ways: one has screen info but the wrong base, the other has
  // no screen info at all.
  platform::TypeRegistry::Instance().RegisterModule("quests-target-test", [](platform::TypeRegistry& r) {
    r.Register<TargetPopupPresenter>("TargetPopupPresenter")
        .Attribute(screenflow::ScreenInfoAttribute{"TargetPopupView"});
    r.Register<PlainPresenter>("PlainPresenter");
  });
  auto screens = std::make_shared<testsupport::FakeScreenManager>();
  // Each call builds a fresh target and handler and runs the task to its end, so a refusal
  // surfaces as an exception from this helper.
  auto handle = [&](const std::string& name) {
    auto target = std::make_shared<OpenScreenRedirectTarget>();
    target->PresenterName = name;
    OpenScreenRedirectTarget::Handler handler(screens);
    handler.RedirectTarget = target;
    auto task = handler.Handle();
    QuestWorld::Finish(task);
  };
  handle("ScaffaQuestPopupPresenter");
  ASSERT_EQ(screens->asked.size(), 1u);
  EXPECT_EQ(screens->asked[0], platform::TypeId::Of<ScaffaQuestPopupPresenter>());
  EXPECT_THROW(handle("NoSuchPresenter"), RedirectTargetError);
  EXPECT_THROW(handle("scaffaQuestPopupPresenter"), RedirectTargetError);  // names compare exactly
  EXPECT_THROW(handle("PlainPresenter"), RedirectTargetError);             // no screen info: not a presenter
  EXPECT_THROW(handle("TargetPopupPresenter"), RedirectTargetError);       // not under IScreenPresenter
  // The four refused names never reached the screen manager, so the name is checked before any
  // screen is asked for.
  EXPECT_EQ(screens->asked.size(), 1u);
}

}  // namespace
}  // namespace quests::testkit
