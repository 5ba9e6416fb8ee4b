/*
 * Checks that FakeClock moves by explicit calls alone and that SystemClock agrees with the
 * standard library's clocks, within bounds that tolerate a slow machine.
 */
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Clock, FakeClockMovesOnlyWhenTold) {
  using namespace std::chrono_literals;
  FakeClock clock(IClock::TimePoint{1000s}, 2h);
  const auto mono = clock.Monotonic();
  EXPECT_EQ(clock.UtcNow(), IClock::TimePoint{1000s});
  // Local time is UTC plus the offset: 1000 s + 7200 s = 8200 s.
  EXPECT_EQ(clock.Now(), IClock::TimePoint{1000s + 2h});
  clock.Advance(90s);
  EXPECT_EQ(clock.UtcNow(), IClock::TimePoint{1090s});
  EXPECT_EQ(clock.Monotonic() - mono, 90s);
  // A clock set back moves the wall clock only.
  clock.Advance(-1h);
  // 1090 s - 3600 s is before the epoch, which the time point can hold. Monotonic time stays at 90
  // s.
  EXPECT_EQ(clock.UtcNow(), IClock::TimePoint{1090s - 1h});
  EXPECT_EQ(clock.Monotonic() - mono, 90s);
}

TEST(Clock, SystemClockFollowsTheMachine) {
  using namespace std::chrono_literals;
  const SystemClock& clock = SystemClock::Instance();
  auto before = std::chrono::system_clock::now();
  auto utc = clock.UtcNow();
  EXPECT_LE(before, utc);
  EXPECT_LT(utc - before, 5s);
  // UTC offsets in use lie between -12 and +14 hours.
  EXPECT_LE(std::chrono::abs(clock.UtcOffset()), 14h);
  auto a = clock.Monotonic();
  EXPECT_LE(a, clock.Monotonic());
}

}  // namespace
}  // namespace platform
