/*
 * Tests the daily reward cycle and the service that queues its popup, both on a fake clock. Launch
 * plays one start of the game: it builds a container, loads the user data and announces the
 * tables, while the store, clock and day table belong to the fixture, so a second Launch can
 * continue from what the first one saved. A test moves the clock, runs Check until the
 * asynchronous status check is done, and compares the list of day statuses. The service tests send
 * a screen signal over the bus and count popups through static hooks that the fixture sets and
 * clears.
 */
#include "featurescreens/dailyreward/ScaffaDailyReward.h"

#include <gtest/gtest.h>

#include "platform/async/MainThreadScheduler.h"
#include "platform/engine/Engine.h"
#include "playerdata/data/UserDataManager.h"
#include "tests/featurescreens/support/FeatureTestKit.h"
#include "tests/featurescreens/support/RewardLetters.h"
#include "tests/featurescreens/support/ShippedPlayerData.h"
#include "tests/playerdata/support/World.h"
#include "tests/support/EngineFixture.h"

namespace featurescreens::testkit {
namespace {

using playerdata::RewardStatus;

/// A start of the game over a store that outlives it: the saved data, the tables, the inventory and the
/// daily reward controller on a fake clock.
class Launch {
 public:
  // Follows the order of a real start: register, resolve, initialize session and inventory, load
  // the saved data, then announce the tables.
  Launch(std::shared_ptr<platform::InMemoryPreferenceStore> preferences,
         std::shared_ptr<playerdata::ScaffaDailyRewardBlueprint> days, std::shared_ptr<platform::FakeClock> clock) {
    using namespace playerdata;
    log = std::make_shared<playerdata::testkit::RecordingLog>();
    auto store = std::make_shared<foundation::HandleLocalUserDataServices>(log, preferences);
    scope = platform::Container::CreateRoot([&](platform::ContainerBuilder& b) {
      playerdata::testkit::DeclareSignals(b);
      foundation::SignalBusInstaller::DeclareSignal<screenflow::ScreenShowSignal>(b);
      RegisterShippedPlayerData(b, log, store);
      // The table comes from the caller, which lets a test run the same start over an empty one.
      b.RegisterInstance(days);
    });
    bus = scope->Resolve<foundation::SignalBus>();
    controller = scope->Resolve<ScaffaDailyRewardController>();
    // Set before the load and before the first check, so the controller's day arithmetic runs on
    // the time the test controls.
    controller->SetClock(clock);
    Session()->Initialize();
    Inventory()->Initialize();
    auto loading = scope->Resolve<UserDataManager>()->LoadUserData();
    // Loading needs engine frames to move on. The limit of five keeps a load that hangs from
    // hanging the test.
    for (int i = 0; i < 5 && !loading.IsCompleted(); ++i) platform::Engine::Step(1.0f / 60);
    loading.Result();
    // Fired last, so that its subscribers run after the load above.
    bus->Fire(datatables::LoadBlueprintDataSucceedSignal{});
  }
  // Ends this start of the game; the preference store is also held by the fixture and stays for
  // the next Launch.
  ~Launch() { scope->Dispose(); }

  std::shared_ptr<playerdata::ScaffaGameSessionDataController> Session() {
    return scope->Resolve<playerdata::ScaffaGameSessionDataController>();
  }
  std::shared_ptr<playerdata::ScaffaInventoryDataController> Inventory() {
    return scope->Resolve<playerdata::ScaffaInventoryDataController>();
  }
  std::shared_ptr<playerdata::ScaffaDailyRewardData> Data() {
    return scope->Resolve<playerdata::ScaffaDailyRewardData>();
  }
  // ASSERT macros return from the enclosing function, which must therefore return void. A failure
  // here leaves Save but does not stop the calling test.
  void Save() { ASSERT_TRUE(scope->Resolve<foundation::HandleLocalUserDataServices>()->SaveAll()); }

  // Runs one status check to its end, stepping at most five frames. The fake clock does not move
  // with these frames, so checks cost no game time.
  void Check() {
    auto task = controller->CheckRewardStatus();
    for (int i = 0; i < 5 && !task.IsCompleted(); ++i) platform::Engine::Step(1.0f / 60);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
  }

  std::shared_ptr<playerdata::testkit::RecordingLog> log;
  std::shared_ptr<platform::Container> scope;
  std::shared_ptr<foundation::SignalBus> bus;
  std::shared_ptr<ScaffaDailyRewardController> controller;
};

class DailyRewardTest : public ::testsupport::EngineFixture {
 protected:
  static void SetUpTestSuite() { RegisterModules(); }
  void SetUp() override {
    EngineFixture::SetUp();
    platform::MainThreadScheduler::Install();
    // Made anew for each test and shared by the launches within it, so saved data crosses launches
    // but not tests.
    preferences = std::make_shared<platform::InMemoryPreferenceStore>();
    clock = std::make_shared<platform::FakeClock>();
    days = playerdata::testkit::ShippedTable<playerdata::ScaffaDailyRewardBlueprint>("ScaffaDailyReward");
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the scheduler is emptied before the engine fixture goes. Launch
    // objects are locals of the test body and are gone by now.
    platform::MainThreadScheduler::Instance().Reset();
    EngineFixture::TearDown();
  }
  playerdata::DateTime Now() const { return playerdata::DateTime::Now(*clock); }
  // Pads the given statuses to seven days with L: Cycle({U, U}) is U, U, L, L, L, L, L.
  static std::vector<RewardStatus> Cycle(std::initializer_list<RewardStatus> head) {
    std::vector<RewardStatus> s(head);
    s.resize(7, L);
    return s;
  }

  std::shared_ptr<platform::InMemoryPreferenceStore> preferences;
  std::shared_ptr<platform::FakeClock> clock;
  std::shared_ptr<playerdata::ScaffaDailyRewardBlueprint> days;
};

TEST_F(DailyRewardTest, DaysUnlockEveryTwentyFourHoursAndANewCycleFollowsTheLastClaim) {
  using namespace std::chrono_literals;
  // Cycle pads to seven entries, so the comparisons below hold only for a table of seven days.
  ASSERT_EQ(days->Count(), 7u);
  Launch run(preferences, days, clock);
  // A reference, so later comparisons see the list as the controller has changed it.
  auto& status = run.Data()->RewardStatus;
  run.Check();
  EXPECT_EQ(status, Cycle({U}));
  EXPECT_EQ(run.Data()->LastRewardedDate, Now());
  EXPECT_EQ(run.controller->GetCurrentDayIndex(), 0);

  // One minute short of a day unlocks nothing; the next minute makes exactly 24 hours, which is
  // already enough.
  clock->Advance(23h + 59min);
  run.Check();
  EXPECT_EQ(status, Cycle({U}));
  clock->Advance(1min);
  run.Check();
  EXPECT_EQ(status, Cycle({U, U}));
  EXPECT_EQ(run.Data()->LastRewardedDate, Now());

  run.controller->ClaimAllAvailableReward({});
  EXPECT_EQ(status, Cycle({C, C}));
  EXPECT_FALSE(run.controller->CanClaimReward());
  EXPECT_EQ(run.controller->GetCurrentDayIndex(), 1);
  // Days are counted from 1 and indexes from 0, so day 7 here is index 6 below. Nothing is claimed
  // in this loop, which shows that an unclaimed day does not hold back the next one.
  for (int day = 3; day <= 7; ++day) {
    clock->Advance(24h);
    run.Check();
    EXPECT_EQ(run.controller->GetDateRewardStatus(day), U);
  }
  // Day 7 unlocked but not claimed: another day passes and nothing changes.
  clock->Advance(24h);
  run.Check();
  EXPECT_EQ(status, std::vector<RewardStatus>({C, C, U, U, U, U, U}));
  EXPECT_EQ(run.controller->GetCurrentDayIndex(), 6);
  run.controller->ClaimAllAvailableReward({});
  // With all seven days claimed, the check a day later starts a new cycle in which just the first
  // day is open.
  clock->Advance(24h);
  run.Check();
  EXPECT_EQ(status, Cycle({U}));
}

TEST_F(DailyRewardTest, ClaimGrantsEveryRewardOfEachUnlockedDayEvenWithoutItsCell) {
  using namespace std::chrono_literals;
  Launch run(preferences, days, clock);
  run.Check();
  // The first check opened day 1; six more, a day apart, open days 2 to 7.
  for (int i = 0; i < 6; ++i) {
    clock->Advance(24h);
    run.Check();
  }
  run.controller->ClaimAllAvailableReward({});  // no cells at all: the rewards are still granted
  for (int i = 0; i < 5; ++i) platform::Engine::Step(1.0f / 60);
  // The sum of the seven daily amounts is 1000, starting from a new inventory without coins.
  EXPECT_EQ(run.Inventory()->GetCurrencyValue("Coin"), 50 + 80 + 100 + 120 + 150 + 200 + 300);
  EXPECT_EQ(run.Inventory()->GetItemData("Brush_4")->CurrentStatus, playerdata::ScaffaItemData::Status::Owned);
  EXPECT_EQ(run.Data()->RewardStatus, std::vector<RewardStatus>(7, C));
}

TEST_F(DailyRewardTest, TwoChecksInOneFrameUnlockOneDay) {
  using namespace std::chrono_literals;
  Launch run(preferences, days, clock);
  run.Check();
  // 25 hours make one further day due, not two.
  clock->Advance(25h);
  auto first = run.controller->CheckRewardStatus();
  // Started with no frame stepped in between, so both checks see the same due day; the second must
  // not open day 3 on top of day 2.
  auto second = run.controller->CheckRewardStatus();
  for (int i = 0; i < 5 && !(first.IsCompleted() && second.IsCompleted()); ++i) platform::Engine::Step(1.0f / 60);
  ASSERT_TRUE(first.IsCompletedSuccessfully());
  ASSERT_TRUE(second.IsCompletedSuccessfully());
  EXPECT_EQ(run.Data()->RewardStatus, Cycle({U, U}));
}

TEST_F(DailyRewardTest, EmptyTableMakesAnEmptyCycleWithoutFailing) {
  // A table made this way has no rows, unlike the shipped one the fixture loads.
  auto empty = std::make_shared<playerdata::ScaffaDailyRewardBlueprint>();
  Launch run(preferences, empty, clock);
  run.Check();
  EXPECT_TRUE(run.Data()->RewardStatus.empty());
  EXPECT_FALSE(run.controller->CanClaimReward());
  // With no days there is no valid index, and both lookups answer -1 instead of throwing.
  EXPECT_EQ(run.controller->GetCurrentDayIndex(), -1);
  EXPECT_EQ(run.controller->FindFirstLockedDayIndex(), -1);
  run.controller->ClaimAllAvailableReward({});
  // Asking for a particular day does throw, even for day 1. The cast to void marks the result as
  // dropped on purpose.
  EXPECT_THROW((void)run.controller->GetDateRewardStatus(1), std::out_of_range);
}

TEST_F(DailyRewardTest, EarlyUnlockAndIndexErrors) {
  Launch run(preferences, days, clock);
  run.Check();
  // Opens day 3 while day 2 stays locked, leaving a gap in the list.
  run.controller->UnlockDailyReward(3);
  EXPECT_EQ(run.controller->GetDateRewardStatus(3), U);
  EXPECT_EQ(run.controller->GetCurrentDayIndex(), 0);  // first locked is day 2
  // Valid days run from 1 to 7, so 8 and 0 are the nearest values outside each end.
  EXPECT_THROW(run.controller->UnlockDailyReward(8), std::out_of_range);
  EXPECT_THROW((void)run.controller->GetDateRewardStatus(0), std::out_of_range);
}

/// A home screen for the trigger test.
class DailyHomePresenter : public screenflow::BaseScreenPresenter<screenflow::BaseView> {
 public:
  using BaseScreenPresenter::BaseScreenPresenter;
  platform::Task<void> BindData() override { co_return; }
};
// A screen that the stock home hook rejects; it serves as the wrong screen in one test and as a
// custom trigger by class name in another.
class ShopPresenter : public screenflow::BaseScreenPresenter<screenflow::BaseView> {
 public:
  using BaseScreenPresenter::BaseScreenPresenter;
  platform::Task<void> BindData() override { co_return; }
};

class DailyRewardServiceTest : public DailyRewardTest {
 protected:
  void SetUp() override {
    DailyRewardTest::SetUp();
    // The hooks are static and this lambda captures the fixture, so TearDown has to clear them
    // before the fixture is destroyed.
    ScaffaDailyRewardService::QueuePopup() = [this](screenflow::GameQueueActionContext&,
                                                    std::shared_ptr<ScaffaDailyRewardPopupModel> model) {
      EXPECT_NE(model, nullptr);
      ++queued;
    };
    ScaffaDailyRewardService::IsStockHomeScreen() = [](const screenflow::IScreenPresenter& p) {
      return dynamic_cast<const DailyHomePresenter*>(&p) != nullptr;
    };
  }
  void TearDown() override {
    ScaffaDailyRewardService::QueuePopup() = nullptr;
    ScaffaDailyRewardService::IsStockHomeScreen() = nullptr;
    DailyRewardTest::TearDown();
  }
  // Builds a fresh remote, config and notification recorder on each call, so the fixture's members
  // belong to the latest service. Passing no setting means the default one, which stays silent in
  // the first session.
  std::shared_ptr<ScaffaDailyRewardService> Service(Launch& run,
                                                    std::shared_ptr<GameFeaturesSetting> setting = nullptr) {
    remote = std::make_shared<RecordingRemoteConfig>();
    config = std::make_shared<ScaffaFeatureConfig>(remote);
    config->Initialize();
    notifications = std::make_shared<RecordingNotifications>();
    auto service = std::make_shared<ScaffaDailyRewardService>(
        run.bus, run.controller, notifications, std::make_shared<screenflow::GameQueueActionContext>(nullptr, nullptr),
        config, run.Session(), setting ? setting : std::make_shared<GameFeaturesSetting>());
    service->Initialize();
    return service;
  }
  // The popup decision waits for an asynchronous check, so frames are stepped before the caller
  // looks at the count.
  static void Show(Launch& run, const screenflow::ScreenPresenterPtr& p) {
    run.bus->Fire(screenflow::ScreenShowSignal{p});
    for (int i = 0; i < 5; ++i) platform::Engine::Step(1.0f / 60);
  }
  screenflow::ScreenPresenterPtr Home(Launch& run) { return std::make_shared<DailyHomePresenter>(run.bus, run.log); }

  // Popups queued so far in this test, summed over its launches and services.
  int queued = 0;
  std::shared_ptr<RecordingRemoteConfig> remote;
  std::shared_ptr<ScaffaFeatureConfig> config;
  std::shared_ptr<RecordingNotifications> notifications;
};

TEST_F(DailyRewardServiceTest, FirstSessionShowsNothingAndTheSecondQueuesThePopup) {
  {
    Launch first(preferences, days, clock);
    ASSERT_EQ(first.Session()->OpenTime(), 1);
    auto service = Service(first);
    Show(first, Home(first));
    Show(first, Home(first));
    EXPECT_EQ(queued, 0);
    EXPECT_TRUE(first.controller->CanClaimReward());  // the check ran: day 1 is claimable
    // Writes the session data to the shared store, from which the second launch gets its open
    // count of 2.
    first.Save();
  }
  Launch second(preferences, days, clock);
  ASSERT_EQ(second.Session()->OpenTime(), 2);
  auto service = Service(second);
  Show(second, std::make_shared<ShopPresenter>(second.bus, second.log));
  EXPECT_EQ(queued, 0);  // not a trigger screen
  Show(second, Home(second));
  EXPECT_EQ(queued, 1);
  // One entry, although two launches ran: Service made a new recorder for the second. The id is
  // the default notificationId of the settings.
  EXPECT_EQ(notifications->ids, (std::vector<std::string>{"daily_reward"}));
  Show(second, Home(second));
  EXPECT_EQ(queued, 2);  // still claimable: queued again
  second.controller->ClaimAllAvailableReward({});
  // Nothing is claimable after the claim, so the same home screen no longer adds to the count.
  Show(second, Home(second));
  EXPECT_EQ(queued, 2);
}

TEST_F(DailyRewardServiceTest, RemoteSwitchOffStopsThePopupAndCustomTriggersUseClassNames) {
  // This test has one launch, a first session, so showOnFirstOpen must be true for a popup to
  // appear at all.
  auto setting = std::make_shared<GameFeaturesSetting>();
  platform::JsonSerializer(platform::TypeRegistry::Instance())
      .Populate(R"({"dailyRewardConfig": {"showOnFirstOpen": true, "isCustomScreenTrigger": true,
                                          "screenTriggerIds": ["ShopPresenter"]}})",
                platform::TypeId::Of<GameFeaturesSetting>(), setting.get());
  Launch run(preferences, days, clock);
  auto service = Service(run, setting);
  Show(run, Home(run));
  // Custom triggers replace the stock rule: the home screen no longer counts, though the hook
  // still accepts it.
  EXPECT_EQ(queued, 0);
  Show(run, std::make_shared<ShopPresenter>(run.bus, run.log));
  EXPECT_EQ(queued, 1);
  remote->Fetch({{"IsDailyRewardEnable", false}});
  for (int i = 0; i < 2; ++i) platform::Engine::Step(1.0f / 60);
  Show(run, std::make_shared<ShopPresenter>(run.bus, run.log));
  EXPECT_EQ(queued, 1);
  // Forced, the rules are skipped.
  service->ShowDailyRewardPopupAsync(true).Result();
  // The remote switch is still off at this point, yet the forced call raises the count from 1 to
  // 2.
  EXPECT_EQ(queued, 2);
}

}  // namespace
}  // namespace featurescreens::testkit
