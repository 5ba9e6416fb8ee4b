/*
 * Drives the session controller and the stopwatch manager with a fake clock and checks session,
 * focus and heartbeat events as well as measured times. Two kinds of time are involved: absences
 * and stopwatches follow the fake clock, which moves when a test advances it, while heartbeats
 * follow the engine frames. A recording service stands in for the analytics service and keeps the
 * event names in order.
 */
#include "analytics/session/SessionController.h"

#include <gtest/gtest.h>

#include "analytics/events/AnalyticEvents.h"
#include "tests/analytics/support/AnalyticsWorld.h"

namespace analytics {
namespace {

/// Records every tracked event by name, published at once.
class RecordingServices : public IAnalyticServices {
 public:
  analytics::UserProperties& UserProperties() override { return props; }
  void Start() override {}
  void Track(std::shared_ptr<const IEvent> e) override { names.emplace_back(e->EventTypeName()); }
  std::vector<std::string> names;
  analytics::UserProperties props{nullptr};
};

class SessionControllerTest : public testkit::AnalyticsFixture {
 protected:
  platform::FakeClock clock;
  std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
  std::shared_ptr<DeviceInfo> device =
      std::make_shared<DeviceInfo>(std::make_shared<platform::InMemoryPreferenceStore>(), clock);

  SessionController* MakeController() {
    auto* go = platform::GameObject::Create("SessionController");
    auto* c = go->AddComponent<SessionController>();
    // Clock and services have to be in place before the step, because that frame runs Start, which
    // tracks the first SessionStarted.
    c->SetClock(clock);
    c->Construct(services, device);
    platform::Engine::Step(0.01f);  // Start
    return c;
  }
};

TEST_F(SessionControllerTest, AbsenceShorterThanTenMinutesIsFocusInLongerIsANewSession) {
  auto* c = MakeController();
  EXPECT_EQ(services->names, (std::vector<std::string>{"SessionStarted"}));
  const std::string firstSession = c->SessionId();
  EXPECT_EQ(firstSession.size(), 32u);
  c->OnApplicationFocus(true);  // the gain that comes with the launch
  EXPECT_EQ(services->names.size(), 1u);

  c->OnApplicationFocus(false);
  // The limit is 600 s: 599 keeps the session and its id, 601 starts a new one.
  clock.Advance(std::chrono::seconds(599));
  c->OnApplicationFocus(true);
  EXPECT_EQ(services->names, (std::vector<std::string>{"SessionStarted", "FocusOut", "FocusIn"}));
  EXPECT_EQ(c->SessionId(), firstSession);

  c->OnApplicationFocus(false);
  clock.Advance(std::chrono::seconds(601));
  c->OnApplicationFocus(true);
  EXPECT_EQ(services->names.back(), "SessionStarted");
  EXPECT_NE(c->SessionId(), firstSession);

  c->OnApplicationFocus(false);
  // A negative absence also counts as a new session.
  clock.Advance(-std::chrono::seconds(5));  // the clock went back
  c->OnApplicationFocus(true);
  EXPECT_EQ(services->names.back(), "SessionStarted");
}

TEST_F(SessionControllerTest, OneHeartbeatLoopEvery30sOfRealTimeAlsoAtTimeScaleZero) {
  auto* c = MakeController();
  for (int i = 0; i < 3; ++i) {  // new sessions must not add loops
    c->OnApplicationFocus(false);
    clock.Advance(std::chrono::minutes(11));
    c->OnApplicationFocus(true);
  }
  platform::Time::setTimeScale(0.0f);
  services->names.clear();
  // 900 frames of 0.1 s make 90 s, so one loop beats three times. Had the three new sessions each
  // added a loop, there would be 12 beats. The fake clock stands still meanwhile.
  for (int i = 0; i < 90 * 10; ++i) platform::Engine::Step(0.1f);  // 90 s of unscaled time
  EXPECT_EQ(std::count(services->names.begin(), services->names.end(), "Heartbeat"), 3);
}

TEST_F(SessionControllerTest, StopwatchesExcludePausedTimeAndAreReused) {
  auto* go = platform::GameObject::Create("Watches");
  auto* m = go->AddComponent<UnScaleInGameStopWatchManager>();
  m->SetClock(clock);
  auto a = m->StartNew();
  auto b = m->StartNew();
  EXPECT_NE(a, b);
  clock.Advance(std::chrono::seconds(5));
  m->OnApplicationPause(true);
  clock.Advance(std::chrono::seconds(20));
  m->OnApplicationPause(false);
  clock.Advance(std::chrono::seconds(1));
  // 5 s before the pause and 1 s after it make 6000 ms; the 20 s in between are left out.
  EXPECT_EQ(m->Stop(a), 6000);
  auto c = m->StartNew();
  EXPECT_EQ(c, a) << "the stopwatch just stopped is reused";
  EXPECT_EQ(c->GetTime(), 0);
  EXPECT_EQ(m->Stop(b), 6000);
  // Both first watches are stopped, and the reused one is running again as c.
  EXPECT_EQ(m->ActiveCount(), 1u);
}

}  // namespace
}  // namespace analytics
