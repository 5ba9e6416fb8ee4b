/*
 * Exercises the analytics service from Track to the signal it publishes: holding events until the
 * first frame after Start, attaching changed user properties, and persisting install data across
 * launches. Each test builds a Pipeline, which wires the service to a bus, an in-memory store and
 * a fake clock, then steps the engine once to let held events out. Reusing one store in two
 * Pipelines stands for relaunching the game.
 */
#include "analytics/core/AnalyticServices.h"

#include <gtest/gtest.h>

#include "analytics/events/AnalyticEvents.h"
#include "foundation/signals/SignalBus.h"
#include "platform/data/PreferenceStore.h"
#include "tests/analytics/support/AnalyticsWorld.h"

namespace analytics {
namespace {

using testkit::AnalyticsFixture;

/// A service over a bus of its own, with a recorder of what it publishes.
struct Pipeline {
  testkit::EventBusScope events;
  std::shared_ptr<foundation::SignalBus> bus = events.bus;
  std::shared_ptr<platform::InMemoryPreferenceStore> prefs;
  platform::FakeClock clock;
  std::shared_ptr<DeviceInfo> device;
  std::shared_ptr<AnalyticServices> service;
  struct Seen {
    std::string name;
    // Empty when no user property changed since the event before.
    std::optional<ParamMap> props;
  };
  std::vector<Seen> seen;

  // The default store is new for each Pipeline, which makes it a first launch; pass the same store
  // again to simulate a later one.
  explicit Pipeline(
      std::shared_ptr<platform::InMemoryPreferenceStore> store = std::make_shared<platform::InMemoryPreferenceStore>(),
      platform::FakeClock::TimePoint now = platform::FakeClock::TimePoint{std::chrono::seconds(1'700'000'000)})
      : prefs(std::move(store)), clock(now) {
    device = std::make_shared<DeviceInfo>(prefs, clock);
    service = std::make_shared<AnalyticServices>(device, bus);
  }
  ~Pipeline() {
    // The service is released before the bus handle, and both before the members are destroyed, so
    // `events` is the last to let go of the bus.
    service.reset();
    bus.reset();
  }
  void Record() {
    // The handler captures `this`, so events published before Record is called are missing from
    // `seen`, and the Pipeline must not move afterwards.
    bus->Subscribe<EventTrackedSignal>([this](const EventTrackedSignal& s) {
      seen.push_back({std::string(s.TrackedEvent->EventTypeName()), s.ChangedProps});
    });
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> n;
    for (const auto& s : seen) n.push_back(s.name);
    return n;
  }
};

class AnalyticServicesTest : public AnalyticsFixture {};

TEST_F(AnalyticServicesTest, HeldEventsComeOutInOrderWithGameLaunchedFirstAlsoToLateSubscribers) {
  Pipeline p;
  p.service->Track(std::make_shared<FocusIn>());
  p.service->Track(std::make_shared<Heartbeat>());
  p.service->Start();
  p.service->Track(std::make_shared<FocusOut>());
  // A tracker subscribing later in the same initialise pass still gets them.
  p.Record();
  // Start publishes nothing itself; the held events wait for the next engine step, which gives
  // late subscribers their chance.
  EXPECT_TRUE(p.seen.empty());
  platform::Engine::Step(1.0f / 60);
  // FocusIn and Heartbeat were tracked before Start, yet GameLaunched is placed ahead of them.
  EXPECT_EQ(p.Names(), (std::vector<std::string>{"GameLaunched", "FocusIn", "Heartbeat", "FocusOut"}));
  ASSERT_TRUE(p.seen[0].props.has_value());
  EXPECT_TRUE(p.seen[0].props->Contains("install_id"));
  EXPECT_TRUE(p.seen[0].props->Contains("platform_name"));
  EXPECT_FALSE(p.seen[1].props.has_value()) << "no property changed since the event before";
  p.service->Track(std::make_shared<FocusIn>());
  EXPECT_EQ(p.seen.size(), 5u) << "once publishing, events go out before Track returns";
}

TEST_F(AnalyticServicesTest, TwoLaunchesOverOneStoreKeepOneInstallIdAndAUtcInstallDate) {
  auto store = std::make_shared<platform::InMemoryPreferenceStore>();
  // 23:59:30 UTC on 2026-03-14.
  const auto lateUtc = std::chrono::sys_days{std::chrono::year{2026} / 3 / 14} + std::chrono::hours(23) +
                       std::chrono::minutes(59) + std::chrono::seconds(30);
  std::string firstId;
  for (int launch = 0; launch < 2; ++launch) {
    // The second launch happens three days later over the same store, so the expected ages are 0
    // and 3 while the id and date stay put.
    Pipeline p(store, lateUtc + std::chrono::hours(24 * 3 * launch));
    p.Record();
    p.service->Start();
    platform::Engine::Step(1.0f / 60);
    ASSERT_FALSE(p.seen.empty());
    // Written in Pascal case here and as "install_id" elsewhere: both forms reach the same
    // property.
    auto launched = p.service->UserProperties().Get<std::string>("InstallId");
    EXPECT_EQ(launched.size(), 36u);
    if (launch == 0) firstId = launched;
    EXPECT_EQ(launched, firstId);
    // Thirty seconds before midnight UTC, a conversion to a time zone further east would already
    // give the 15th.
    EXPECT_EQ(p.service->UserProperties().Get<std::string>("install_date"), "20260314");
    EXPECT_EQ(p.service->UserProperties().Get<int>("install_age"), launch * 3);
    // The service has already read the flag during this launch, so even in the first round this
    // read is false.
    EXPECT_EQ(p.device->IsFirstLaunch(), false) << "every later read is false";
  }
  // Still holds the first launch's time, so the second launch did not overwrite it.
  EXPECT_EQ(store->GetString("sdk.install_date").value_or(""), "03/14/2026 23:59:30");
}

TEST_F(AnalyticServicesTest, FirstLaunchFlagIsTrueOnlyOnTheFirstLaunch) {
  auto store = std::make_shared<platform::InMemoryPreferenceStore>();
  std::vector<bool> flags;
  for (int launch = 0; launch < 2; ++launch) {
    Pipeline p(store);
    std::shared_ptr<const IEvent> first;
    p.bus->Subscribe<EventTrackedSignal>([&](const EventTrackedSignal& s) {
      if (!first) first = s.TrackedEvent;
    });
    p.service->Start();
    platform::Engine::Step(1.0f / 60);
    ASSERT_TRUE(first);
    // The unchecked cast relies on GameLaunched being the first event published.
    flags.push_back(static_cast<const GameLaunched&>(*first).FirstLaunch);
  }
  EXPECT_EQ(flags, (std::vector<bool>{true, false}));
}

TEST_F(AnalyticServicesTest, UserPropertiesSendOnlyChangesAndTheLaterValue) {
  Pipeline p;
  p.service->Start();
  p.Record();
  // This step sends the initial properties along with GameLaunched, so that only the changes made
  // below remain for the Heartbeat.
  platform::Engine::Step(1.0f / 60);
  auto& props = p.service->UserProperties();
  EXPECT_TRUE(props.SetIndexed("level_max", 3));
  EXPECT_TRUE(props.SetIndexed("level_max", 4));
  EXPECT_FALSE(props.SetIndexed("LevelMax", 4)) << "same key in snake_case, same value";
  // A null value reports no change and leaves the stored 4 in place, as the last expectation
  // confirms.
  EXPECT_FALSE(props.Set(AnalyticValue(), "level_max"));
  p.service->Track(std::make_shared<Heartbeat>());
  ASSERT_TRUE(p.seen.back().props);
  // Two writes to one key collapse into a single entry: 3 is replaced by 4 before anything is
  // sent.
  EXPECT_EQ(p.seen.back().props->size(), 1u);
  EXPECT_EQ(*p.seen.back().props->Find("level_max"), AnalyticValue(4));
}

TEST_F(AnalyticServicesTest, WrongTypeReadLogsAndGivesTheDefault) {
  // Created before the read, so that it catches the log line.
  testkit::ConsoleCapture console;
  Pipeline p;
  p.service->UserProperties().SetIndexed("install_mode", std::string("store"));
  EXPECT_EQ(p.service->UserProperties().Get<int>("InstallMode"), 0);
  EXPECT_TRUE(console.Has("attempted to get install_mode by wrong type Int32"));
}

TEST_F(AnalyticServicesTest, UserIdChangeFiresTheSignal) {
  Pipeline p;
  p.service->Start();
  std::vector<std::string> ids;
  p.bus->Subscribe<SetUserIdSignal>([&](const SetUserIdSignal& s) { ids.push_back(s.UserId); });
  p.service->UserProperties().Set(AnalyticValue(std::string("u-1")), "UserId");
  // No engine step is needed: the signal arrives before Set returns.
  EXPECT_EQ(ids, (std::vector<std::string>{"u-1"}));
}

TEST(AnalyticValueText, JsonAndTextForms) {
  EXPECT_EQ(ToJsonText(AnalyticValue(std::string("abc"))), "\"abc\"");
  EXPECT_EQ(ToJsonText(AnalyticValue(5)), "5");
  EXPECT_EQ(ToJsonText(AnalyticValue(true)), "true");
  // The two forms differ for booleans: the text form is capitalised, JSON is lower case.
  EXPECT_EQ(ToTextForm(AnalyticValue(true)), "True");
  EXPECT_EQ(ToJsonText(AnalyticValue()), "null");
  EXPECT_EQ(ToTextForm(AnalyticValue(0.5)), "0.5");
}

}  // namespace
}  // namespace analytics
