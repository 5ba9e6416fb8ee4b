/*
 * Runs countdowns on simulated one-second frames and checks which remaining times they report,
 * when they complete, and how they react to a signal telling how long the application was away.
 * The timers come from a container built per test, and they share its signal bus with the fixture,
 * so a signal fired here reaches a running timer. The callbacks add to cycles and completes, which
 * the tests compare after stepping. A last test, outside the fixture, checks how durations are put
 * into words.
 */
#include "screenflow/widgets/AutoCooldownTimer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "foundation/di/FoundationDiTypes.h"
#include "foundation/installers/FoundationInstallers.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/di/Container.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/Engine.h"
#include "screenflow/queue/GameQueueAction.h"
#include "screenflow/screens/ScreenManager.h"
#include "screenflow/widgets/FormatNumberHelper.h"
#include "tests/support/EngineFixture.h"

namespace screenflow {
namespace {

class CooldownTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform::MainThreadScheduler::Install();
    auto& types = platform::TypeRegistry::Instance();
    types.RegisterModule("foundation.di", foundation::RegisterDiTypes);
    types.RegisterModule("foundation.signals", foundation::RegisterSignalTypes);
    types.RegisterModule("screenflow", [](platform::TypeRegistry& r) {
      RegisterScreenflowTypes(r);
      RegisterQueueTypes(r);
    });
    scope = platform::Container::CreateRoot([](platform::ContainerBuilder& b) {
      foundation::SignalBusInstaller::RegisterSignalBus(b);
      foundation::SignalBusInstaller::DeclareSignal<foundation::UpdateTimeAfterFocusSignal>(b);
      ScreenManagerInstaller::RegisterScreenManager(b);
    });
    bus = scope->Resolve<foundation::SignalBus>();
  }
  void TearDown() override {
    scope->Dispose();
    platform::MainThreadScheduler::Instance().Reset();
    EngineFixture::TearDown();
  }
  std::shared_ptr<AutoCooldownTimer> Timer() { return scope->Resolve<AutoCooldownTimer>(); }
  // Steps one second at a time rather than in a single long frame, so that each one-second cycle
  // gets a frame of its own.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) platform::Engine::Step(1.0f);
  }

  std::shared_ptr<platform::Container> scope;
  std::shared_ptr<foundation::SignalBus> bus;
  std::vector<std::int64_t> cycles;
  int completes = 0;
};

TEST_F(CooldownTest, InstallerGivesANewTimerEachResolve) { EXPECT_NE(Timer(), Timer()); }

TEST_F(CooldownTest, CycleLengthsAreStrictAtTheirBounds) {
  // The longer cycle starts only above a bound: 3600 seconds still tick every second, 3601 tick
  // every minute. In the same way 30 days exactly tick hourly, and one second more makes it daily.
  struct Case {
    std::int64_t seconds, cycle;
  } cases[] = {{1, 1}, {3600, 1}, {3601, 60}, {86400, 60}, {86401, 3600}, {30 * 86400, 3600}, {30 * 86400 + 1, 86400}};
  for (auto c : cases) EXPECT_EQ(AutoCooldownTimer::CycleFor(c.seconds), c.cycle) << c.seconds;
}

TEST_F(CooldownTest, ThreeSecondsReportThreeTwoOneZeroThenComplete) {
  auto timer = Timer();
  timer->CountDown(
      3, [&](std::int64_t t) { cycles.push_back(t); }, [&] { ++completes; });
  // The first second reports the starting 3, not 2, so three seconds get no further than 1. The 0
  // and the completion arrive together on the fourth.
  Seconds(3);
  EXPECT_EQ(cycles, (std::vector<std::int64_t>{3, 2, 1}));
  EXPECT_EQ(completes, 0);
  Seconds(1);
  EXPECT_EQ(cycles, (std::vector<std::int64_t>{3, 2, 1, 0}));
  EXPECT_EQ(completes, 1);
  // Stepping on past the end shows that neither the 0 nor the completion is repeated.
  Seconds(5);
  EXPECT_EQ(cycles.size(), 4u);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(timer->IsRunning());
}

TEST_F(CooldownTest, TwoHoursStepByMinutesThenBySecondsFromOneHour) {
  auto timer = Timer();
  timer->CountDown(
      7200, [&](std::int64_t t) { cycles.push_back(t); }, [&] { ++completes; });
  // 61 minutes give 61 reports, with i running from 0 to 60, so the last one is 7200 - 60 * 60 =
  // 3600.
  Seconds(60 * 61);
  ASSERT_EQ(cycles.size(), 61u);
  for (std::size_t i = 0; i < cycles.size(); ++i) EXPECT_EQ(cycles[i], 7200 - 60 * static_cast<std::int64_t>(i));
  EXPECT_EQ(cycles.back(), 3600);
  // Minute cycles could add at most one value in three seconds, so the run 3600, 3599, 3598 proves
  // the switch to one-second cycles.
  Seconds(3);
  EXPECT_EQ(std::vector<std::int64_t>(cycles.end() - 3, cycles.end()), (std::vector<std::int64_t>{3600, 3599, 3598}));
}

TEST_F(CooldownTest, ResumeWithTimeLeftRestartsOnTheNewRemaindersCycle) {
  auto timer = Timer();
  timer->CountDown(
      4000, [&](std::int64_t t) { cycles.push_back(t); }, [&] { ++completes; });
  // 4000 less 500.7 is 3499.3, yet 3500 is left: the part second away is not charged to the
  // countdown.
  bus->Fire(foundation::UpdateTimeAfterFocusSignal{500.7});
  EXPECT_EQ(timer->CurrentCooldownTime(), 3500);
  Seconds(2);
  EXPECT_EQ(cycles, (std::vector<std::int64_t>{3500, 3499}));  // 1-second cycles now, not minutes
  EXPECT_EQ(completes, 0);
}

TEST_F(CooldownTest, ResumeWithTimeUsedUpCompletesOnceAndTicksNoMore) {
  auto timer = Timer();
  timer->CountDown(
      30, [&](std::int64_t t) { cycles.push_back(t); }, [&] { ++completes; });
  // 45 seconds away exceed the 30 left, so completion comes inside Fire, before any frame runs,
  // and no 0 is reported first.
  bus->Fire(foundation::UpdateTimeAfterFocusSignal{45});
  EXPECT_EQ(completes, 1);
  Seconds(40);
  // A finished timer must also ignore later signals, or this one would complete it a second time.
  bus->Fire(foundation::UpdateTimeAfterFocusSignal{1});
  EXPECT_TRUE(cycles.empty());
  EXPECT_EQ(completes, 1);
}

TEST_F(CooldownTest, DisposedTimerIgnoresALaterResume) {
  auto timer = Timer();
  timer->CountDown(
      100, [&](std::int64_t t) { cycles.push_back(t); }, [&] { ++completes; });
  timer->Dispose();
  bus->Fire(foundation::UpdateTimeAfterFocusSignal{10});
  Seconds(5);
  EXPECT_TRUE(cycles.empty());
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(timer->IsRunning());
  // A disposed timer may be started again.
  timer->CountDown(
      1, [&](std::int64_t t) { cycles.push_back(t); }, [&] { ++completes; });
  Seconds(2);
  EXPECT_EQ(cycles, (std::vector<std::int64_t>{1, 0}));
  EXPECT_EQ(completes, 1);
}

TEST_F(CooldownTest, ADestroyedTimerLeavesNoHandlerOnTheBus) {
  {
    // Made by hand: the container keeps the transients it disposes.
    auto timer = std::make_shared<AutoCooldownTimer>(bus);
    timer->CountDown(100, nullptr, [&] { ++completes; });
  }
  // The local pointer was the sole owner, so the timer is gone by now. 1000 exceeds its 100
  // seconds, so a handler still on the bus would have raised completes.
  bus->Fire(foundation::UpdateTimeAfterFocusSignal{1000});
  EXPECT_EQ(completes, 0);
}

TEST(FormatNumberHelperTest, ShortTimeUsesTheLargestNonZeroComponent) {
  using std::chrono::seconds;
  // Smaller parts are dropped, not rounded: 90 seconds give 1 minute, and 47 hours give 1 day
  // although 23 hours remain. The unit is singular for 0 as well as for 1.
  struct Case {
    std::int64_t seconds;
    const char* text;
  } cases[] = {{0, "0 second"},
               {1, "1 second"},
               {59, "59 seconds"},
               {90, "1 minute"},
               {120, "2 minutes"},
               {3600, "1 hour"},
               {2 * 3600 + 59 * 60, "2 hours"},
               {36 * 3600, "1 day"},
               {47 * 3600, "1 day"},
               {48 * 3600, "2 days"},
               {3 * 86400 + 5, "3 days"}};
  for (auto c : cases) EXPECT_EQ(FormatNumberHelper::ToShortTimeString(seconds(c.seconds)), c.text) << c.seconds;
}

}  // namespace
}  // namespace screenflow
