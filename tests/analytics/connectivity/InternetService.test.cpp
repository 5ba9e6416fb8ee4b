/*
 * Checks that the connectivity service picks up a reachability change as frames are stepped, that
 * its day comparison measures elapsed time, and that an environment variable steers the
 * reachability lookup.
 */
#include "analytics/connectivity/InternetService.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/sdk/reachability/Reachability.h"
#include "tests/analytics/support/AnalyticsWorld.h"

namespace analytics {
namespace {

using platform::sdk::NetworkReachability;
using platform::sdk::Reachability;

class InternetServiceTest : public testkit::AnalyticsFixture {};

TEST_F(InternetServiceTest, FlipsWithinTwoSecondsOfUnscaledTimeAtTimeScaleZero) {
  InternetService service;
  EXPECT_TRUE(service.IsInternetAvailable()) << "assumed online before the first poll";
  Reachability::SetOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
  service.Initialize();
  EXPECT_TRUE(service.IsInternetAvailable());
  platform::Time::setTimeScale(0.0f);
  Reachability::SetOverride(NetworkReachability::NotReachable);
  bool seenFromWorker = true;
  // 21 steps of 0.1 make 2.1 seconds, just past the two-second limit; the loop stops at the first
  // offline answer.
  for (int i = 0; i < 21 && seenFromWorker; ++i) {
    platform::Engine::Step(0.1f);
    // Joining at once means `seenFromWorker` is never touched by two threads together.
    std::thread worker([&] { seenFromWorker = service.IsInternetAvailable(); });
    worker.join();
  }
  EXPECT_FALSE(seenFromWorker);
  Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
  for (int i = 0; i < 21; ++i) platform::Engine::Step(0.1f);
  EXPECT_TRUE(service.IsInternetAvailable());
}

TEST(InternetServiceDays, IsDifferentDayIsASpanOfADay) {
  using namespace std::chrono;
  InternetService service;
  const sys_days day{year{2026} / 5 / 1};
  // The spans are 23 h 59 min, exactly 24 h, 5 minutes across midnight, and minus two days. Only
  // the second counts, so the calendar date is irrelevant and a negative span is false.
  struct Case {
    system_clock::time_point a, b;
    bool expected;
  } cases[] = {
      {day + hours(10), day + days(1) + hours(9) + minutes(59), false},
      {day + hours(10), day + days(1) + hours(10), true},
      {day + hours(23) + minutes(58), day + days(1) + minutes(3), false},
      {day + days(2), day, false},
  };
  for (const auto& c : cases) EXPECT_EQ(service.IsDifferentDay(c.a, c.b), c.expected);
}

TEST(ReachabilityEnvironment, VariableOverridesTheInterfaces) {
  setenv("TINTORA_REACHABILITY", "none", 1);
  EXPECT_EQ(Reachability::Current(), NetworkReachability::NotReachable);
  // Takes effect without a restart, so the variable is read on each call.
  setenv("TINTORA_REACHABILITY", "mobile", 1);
  EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaCarrierDataNetwork);
  unsetenv("TINTORA_REACHABILITY");
}

}  // namespace
}  // namespace analytics
