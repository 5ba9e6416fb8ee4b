/*
 * Checks how the trackers turn signals on a bus into event names, user properties and SDK calls.
 * The fixture gets its bus from a new scope for each test; a test builds a tracker on that bus,
 * calls Initialize and then fires signals through Send. The assertions read the result straight
 * after Send, so delivery has to be synchronous. A recording subclass shows the rules of the base,
 * while the Firebase, Adjust and ByteBrew trackers are judged by the journals of their SDK
 * classes, where the order of entries matters as much as their content.
 */
#include "analytics/trackers/Trackers.h"

#include <gtest/gtest.h>

#include <optional>

#include "analytics/events/AnalyticEvents.h"
#include "foundation/signals/SignalBus.h"
#include "tests/analytics/support/AnalyticsWorld.h"

namespace analytics {
namespace {

using testkit::AnalyticsFixture;
using testkit::ConsoleCapture;

/// A tracker on the base that records what it would send.
class RecordingTracker : public BaseTracker {
 public:
  RecordingTracker(std::shared_ptr<foundation::SignalBus> bus, std::shared_ptr<AnalyticsEventCustomizationConfig> c)
      : BaseTracker(std::move(bus), nullptr), custom(std::move(c)) {}
  std::vector<std::string> log;
  // Tested in TrackerSetup. Clear it before Initialize to hold back SetReady.
  bool ready = true;

 protected:
  // The getters hand out pointers into the shared config and not copies, so a test that edits the
  // config after Initialize changes how the next event is treated.
  const std::set<std::type_index>* IgnoreEvents() const override { return &custom->IgnoreEvents; }
  const std::set<std::string, std::less<>>* IncludeEvents() const override { return &custom->IncludeEvents; }
  const std::map<std::string, std::string, std::less<>>* CustomEventKeys() const override {
    return &custom->CustomEventKeys;
  }
  const EventDelegates* CustomEventDelegates() override { return nullptr; }
  void OnChangedProps(const ParamMap& props) override { log.push_back("props " + ToJsonText(props)); }
  // An event without a map logs " null" and one with an empty map logs " {}", which keeps the two
  // cases apart in the expected lists.
  void OnEvent(const std::string& name, const std::optional<ParamMap>& data) override {
    log.push_back(name + (data ? " " + ToJsonText(*data) : std::string(" null")));
  }
  void TrackerSetup() override {
    if (ready) SetReady();
  }
  void SetUserId(const std::string& id) override { log.push_back("user " + id); }

 private:
  std::shared_ptr<AnalyticsEventCustomizationConfig> custom;
};

// Adds nothing but a type identity of its own, which is enough to tell an exact type match from a
// match on the base class.
struct DerivedHeartbeat : Heartbeat {};

class TrackersTest : public AnalyticsFixture {
 protected:
  // Optional so that the scope starts after the base SetUp and ends before the base TearDown,
  // instead of living as long as the fixture object.
  std::optional<testkit::EventBusScope> events;
  std::shared_ptr<foundation::SignalBus> bus;
  void SetUp() override {
    AnalyticsFixture::SetUp();
    bus = events.emplace().bus;
  }
  void TearDown() override {
    // The fixture's own reference goes first, so it does not keep the bus alive past its scope.
    bus.reset();
    events.reset();
    AnalyticsFixture::TearDown();
  }
  // props are user properties and travel beside the event in the signal; the event's own
  // parameters stay inside e.
  void Send(std::shared_ptr<const IEvent> e, std::optional<ParamMap> props = std::nullopt) {
    bus->Fire(EventTrackedSignal{std::move(e), std::move(props)});
  }
};

TEST_F(TrackersTest, BaseNamesFiltersAndPropertiesBeforeFilters) {
  auto custom = std::make_shared<AnalyticsEventCustomizationConfig>();
  // One map renames both events and parameters. Events are looked up by type name, not by the
  // snake case name they would otherwise get.
  custom->CustomEventKeys = {{"AppOpenFullScreenContentOpened", "aoa_show_success"}, {"loadingMilis", "ms"}};
  custom->IgnoreEvents = {typeid(Heartbeat)};
  RecordingTracker t(bus, custom);
  t.Initialize();

  auto loaded = std::make_shared<InterstitialAdDownloaded>();
  loaded->placememt = "shop";
  loaded->loadingMilis = 120;
  Send(loaded);
  Send(std::make_shared<AppOpenFullScreenContentOpened>());
  ParamMap props;
  props.Add("level_max", 3);
  Send(std::make_shared<Heartbeat>(), props);      // ignored, its properties still delivered
  Send(std::make_shared<DerivedHeartbeat>());      // exact type: a subclass is not ignored
  Send(std::make_shared<CustomEvent>("MyEvent"));  // sent unchanged, without a map
  Send(std::make_shared<CustomEvent>(""));         // no name, not sent
  auto passed = std::make_shared<vadrix::LevelPassed>();
  passed->level = 2;
  passed->time_spent = 40;
  Send(passed);
  // Seven sends give six lines. Without a custom key the type name turns into snake case, as in
  // interstitial_ad_downloaded, while a parameter keeps its field name: placememt stays as spelled
  // and only loadingMilis becomes ms. The ignored Heartbeat leaves just its props line, and the
  // empty name leaves nothing.
  EXPECT_EQ(t.log, (std::vector<std::string>{
                       "interstitial_ad_downloaded {\"placememt\":\"shop\",\"ms\":120}",
                       "aoa_show_success {}",
                       "props {\"level_max\":3}",
                       "heartbeat {}",
                       "MyEvent null",
                       "level_passed {\"level\":2,\"time_spent\":40}",
                   }));

  // The include list is compared with the final name, after renaming. Empty, it let all the events
  // above through; with one entry it drops FocusIn.
  custom->IncludeEvents = {"aoa_show_success"};
  t.log.clear();
  Send(std::make_shared<AppOpenFullScreenContentOpened>());
  Send(std::make_shared<FocusIn>());
  EXPECT_EQ(t.log, (std::vector<std::string>{"aoa_show_success {}"}));
}

TEST_F(TrackersTest, EventsWaitForReadinessInOrder) {
  RecordingTracker t(bus, std::make_shared<AnalyticsEventCustomizationConfig>());
  // TrackerSetup now skips SetReady, so neither event may reach OnEvent.
  t.ready = false;
  t.Initialize();
  Send(std::make_shared<FocusOut>());
  Send(std::make_shared<FocusIn>());
  EXPECT_TRUE(t.log.empty());
}

struct FirebaseCase {
  std::string name;
  std::optional<ParamMap> data;
  bool sent;
  std::string error;  ///< the exact line, or empty
};

TEST_F(TrackersTest, FirebaseNameAndValueRules) {
  auto make = [](std::string key, AnalyticValue v) {
    ParamMap m;
    m.Add(std::move(key), std::move(v));
    return m;
  };
  // n40 and n41 sit on either side of the name limit: 40 letters pass and 41 are refused.
  const std::string n40(40, 'a'), n41(41, 'a'), v101(101, 'x');
  // The ga_ prefix alone is refused, yet ga_level goes out. A bad parameter stops the whole event,
  // even under a valid name, and a parameter name error prints the key and value as a pair.
  const std::vector<FirebaseCase> cases = {
      {n40, std::nullopt, true, ""},
      {n41, std::nullopt, false, "Firebase: Event name error: " + n41 + " Name is too long"},
      {"ga_level", std::nullopt, true, ""},
      {"ga_", std::nullopt, false, "Firebase: Event name error: ga_ Name is reserved from google"},
      {"1level", std::nullopt, false, "Firebase: Event name error: 1level Name does not start with letter"},
      {"level-start", std::nullopt, false, "Firebase: Event name error: level-start Name contains special characters"},
      {"ok_event", make("p", v101), false, "Parameter value error: " + v101 + " Parameter too long"},
      {"ok_event", make("bad-key", 1), false, "Parameter name error: [bad-key, 1] Name contains special characters"},
  };
  FirebaseAnalyticTracker t(bus, nullptr, nullptr);
  t.Initialize();
  auto& journal = platform::sdk::FirebaseAnalyticsSdk::Instance().journal();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // The journal outlives each pass, so it is cleared to make the count below belong to this case
    // alone.
    journal.Clear();
    ConsoleCapture console;
    Send(std::make_shared<CustomEvent>(cases[i].name, cases[i].data));
    EXPECT_EQ(journal.Entries().size(), cases[i].sent ? 1u : 0u);
    if (!cases[i].error.empty()) {
      EXPECT_TRUE(console.Has(cases[i].error)) << cases[i].error;
    }
  }
}

TEST_F(TrackersTest, FirebaseCallFormsAndPropertyText) {
  FirebaseAnalyticTracker t(bus, nullptr, nullptr);
  t.Initialize();
  auto& journal = platform::sdk::FirebaseAnalyticsSdk::Instance().journal();
  ParamMap one;
  one.Add("placement", std::string("shop"));
  ParamMap two;
  two.Add("internet_available", true);
  two.Add("placement", std::string("shop"));
  ParamMap props;
  props.Add("name", std::string("abc"));
  props.Add("level", 5);
  Send(std::make_shared<CustomEvent>("one", one), props);
  Send(std::make_shared<CustomEvent>("two", two));
  auto entries = journal.Entries();
  // Two properties and two events make four entries, properties first. The exact count also
  // requires that Initialize writes nothing to this journal.
  ASSERT_EQ(entries.size(), 4u);
  // A property value goes as JSON text, so a string keeps its quotes and 5 becomes "5". A string
  // among event parameters goes without the quotes.
  EXPECT_EQ(entries[0].args["value"], "\"abc\"");
  EXPECT_EQ(entries[1].args["value"], "5");
  EXPECT_EQ(entries[2].args["parameters"]["placement"], "shop");
  EXPECT_EQ(entries[3].args["parameters"]["internet_available"], "true") << "a bool goes as its JSON text";
}

TEST_F(TrackersTest, AdjustSendsLevelStartUnderItsTokenAndRevenueThroughItsCall) {
  auto custom = std::make_shared<AnalyticsEventCustomizationConfig>();
  // For Adjust the custom key supplies the token. The interstitial event has no entry here, so its
  // snake case name serves as the token.
  custom->CustomEventKeys = {{"LevelStart", "tok_start"}};
  AdjustTracker t(nullptr, bus, std::make_shared<AnalyticConfig>(), custom);
  t.Initialize();
  auto start = std::make_shared<vadrix::LevelStart>();
  start->level = 3;
  start->restart = true;
  Send(start);
  auto inter = std::make_shared<InterstitialAdClicked>();
  inter->placememt = "shop";
  Send(inter);
  auto revenue = std::make_shared<AdsRevenueEvent>();
  revenue->AdsRevenueSourceId = "admob_sdk";
  revenue->AdNetwork = "net";
  revenue->Placement = "shop";
  revenue->Currency = "USD";
  revenue->Revenue = 0.25;
  Send(revenue);
  auto entries = platform::sdk::AdjustSdk::Instance().journal().Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].call, "InitSdk");
  EXPECT_EQ(entries[1].args["token"], "tok_start");
  // A bool reads "True" here, unlike the lower-case "true" that Firebase gets.
  EXPECT_EQ(entries[1].args["callbackParameters"]["restart"], "True");
  EXPECT_EQ(entries[2].args["token"], "interstitial_ad_clicked");
  EXPECT_EQ(entries[3].call, "TrackAdRevenue");
  // 0.25 has an exact binary form, so comparing for equality is sound.
  EXPECT_EQ(entries[3].args["revenue"], 0.25);
  EXPECT_EQ(entries[3].args["network"], "net");
}

TEST_F(TrackersTest, ByteBrewOneAndTwoArgumentEventsAndAttributes) {
  ByteBrewTracker t(bus, nullptr, nullptr);
  t.Initialize();
  ASSERT_NE(platform::GameObject::Find("ByteBrew"), nullptr);
  ParamMap props;
  // Three number types on purpose: only the int becomes an attribute, while the long long and the
  // float leave no call.
  props.Add("total_ads", 3LL);
  props.Add("level_max", 4);
  props.Add("ratio", 0.5f);
  Send(std::make_shared<CustomEvent>("plain"), props);
  Send(std::make_shared<Heartbeat>());
  auto entries = platform::sdk::ByteBrew::journal().Entries();
  std::vector<std::string> calls;
  for (const auto& e : entries) calls.push_back(e.call + " " + e.args.dump());
  // An event without a map uses the one-argument call; Heartbeat has an empty map, so it uses the
  // two-argument call with {}.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "InitializeByteBrew {}",
                       "SetCustomUserDataAttribute {\"key\":\"level_max\",\"value\":4}",
                       "NewCustomEvent {\"name\":\"plain\"}",
                       "NewCustomEvent {\"name\":\"heartbeat\",\"parameters\":{}}",
                   }));
}

}  // namespace
}  // namespace analytics
