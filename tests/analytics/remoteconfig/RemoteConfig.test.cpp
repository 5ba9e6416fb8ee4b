/*
 * Runs the Firebase remote config provider against the simulated SDK and checks which value a key
 * yields before, after and without a successful fetch. A test first tells the SDK singleton what
 * to answer, by values, fetch outcome or local file, then starts the provider and steps frames
 * until the log shows an end. Reads go through RemoteConfigHelpers, which combines the provider
 * with the entries of a RemoteConfigSetting. The recording log is both the evidence and the stop
 * condition, so it has to be cleared before a second start in the same test.
 */
#include "analytics/remoteconfig/RemoteConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "foundation/signals/SignalBus.h"
#include "tests/analytics/support/AnalyticsWorld.h"

namespace analytics {
namespace {

using platform::sdk::FetchOutcome;
using platform::sdk::FirebaseRemoteConfigSdk;

// Builds a small container with just the signal bus and the fetched signal, so the provider can be
// tested without the rest of the analytics layer.
class RemoteConfigTest : public testkit::AnalyticsFixture {
 protected:
  platform::TypeRegistry registry;
  std::shared_ptr<platform::Container> root;
  std::shared_ptr<foundation::SignalBus> bus;
  std::shared_ptr<playerdata::testkit::RecordingLog> log = std::make_shared<playerdata::testkit::RecordingLog>();
  std::shared_ptr<FirebaseRemoteConfigMobile> provider;
  RemoteConfigSetting setting;
  int fetchedSignals = 0;

  void SetUp() override {
    AnalyticsFixture::SetUp();
    registry.RegisterModule("signals", foundation::RegisterSignalTypes);
    root = platform::Container::CreateRoot(
        [](platform::ContainerBuilder& b) {
          foundation::SignalBusInstaller::RegisterSignalBus(b);
          foundation::SignalBusInstaller::DeclareSignal<playerdata::RemoteConfigFetchedSucceededSignal>(b);
        },
        registry);
    bus = root->Resolve<foundation::SignalBus>();
    // Subscribed before the provider exists, so no success signal can be missed. The callback
    // writes to this fixture.
    bus->Subscribe<playerdata::RemoteConfigFetchedSucceededSignal>([this] { ++fetchedSignals; });
    provider = std::make_shared<FirebaseRemoteConfigMobile>(log, bus);
    // Seeds the setting with its built-in entries. Interval depends on them for its default of 15.
    setting.OnEnable();
  }
  void TearDown() override {
    // The provider was given the bus, so it is dropped first, then the fixture's own bus pointer,
    // and the container that made the bus is disposed after both.
    provider.reset();
    bus.reset();
    root->Dispose();
    AnalyticsFixture::TearDown();
  }
  /// Initialises the provider and steps frames until the fetch has been answered.
  void StartAndSettle() {
    provider->Initialize();
    // The frames are spaced by a millisecond of real sleep, so an answer from another thread gets
    // about 0.2 s or more to arrive. If none comes the loop just ends, and the assertions of the
    // test have to catch it.
    for (int i = 0; i < 200; ++i) {
      platform::Engine::Step(1.0f / 60);
      const auto texts = log->Texts();
      bool done = false;
      // Both lines mark an end: the first after a fetch, whatever its outcome, the second when the
      // dependency check stops before one. The whole log is searched on every frame, so a line
      // left from an earlier start would end the wait at once.
      for (const auto& t : texts)
        done = done || t.rfind("orlavilog: FirebaseRemoteConfig FetchComplete", 0) == 0 ||
               t.rfind("Could not resolve", 0) == 0;
      if (done) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 3; ++i) platform::Engine::Step(1.0f / 60);  // activation
  }
  bool Logged(const std::string& text) const {
    for (const auto& t : log->Texts())
      if (t == text) return true;
    return false;
  }
  // The tests tell the source of the value by its number: 15 is the seeded default, 30 the value
  // set on the remote side.
  int Interval() { return RemoteConfigHelpers::GetIntRemoteValue(*provider, setting, "interstitial_ad_interval"); }
};

TEST_F(RemoteConfigTest, DefaultsBeforeTheFetchRemoteValuesAfterIt) {
  // One usable value and two that do not parse as the type they are later read as.
  FirebaseRemoteConfigSdk::Instance().SetRemoteValues(
      {{"interstitial_ad_interval", "30"}, {"enable_ads", "yes"}, {"aoa_start_session", "abc"}});
  EXPECT_EQ(Interval(), 15);
  int setterCalls = 0;
  // Starts as true, so the false expected at the end can only have come from the callback.
  bool setterValue = true;
  provider->GetRemoteConfigBoolValueAsync(
      "enable_ads", [&](bool v) { ++setterCalls, setterValue = v; }, true);
  StartAndSettle();
  EXPECT_TRUE(provider->IsConfigFetchedSucceed());
  EXPECT_EQ(fetchedSignals, 1);
  EXPECT_EQ(Interval(), 30);
  EXPECT_FALSE(RemoteConfigHelpers::GetBoolRemoteValue(*provider, setting, "enable_ads")) << "\"yes\" is no bool";
  // The remote text "abc" is no integer, so the read gives 2 and not a number made from that text.
  EXPECT_EQ(RemoteConfigHelpers::GetIntRemoteValue(*provider, setting, "aoa_start_session"), 2);
  // Further frames would expose a callback that is repeated; one call is expected in total.
  for (int i = 0; i < 5; ++i) platform::Engine::Step(1.0f / 60);
  EXPECT_EQ(setterCalls, 1);
  EXPECT_FALSE(setterValue);
  EXPECT_TRUE(Logged("orlavilog: FirebaseRemoteConfig InitFirebase"));
  EXPECT_TRUE(Logged("orlavilog: FirebaseRemoteConfig CheckAndFixDependenciesAsync Available"));
  EXPECT_TRUE(Logged("orlavilog: FirebaseRemoteConfig Fetch completed successfully!"));
  EXPECT_TRUE(Logged("orlavilog: FirebaseRemoteConfig FetchComplete Success"));
}

TEST_F(RemoteConfigTest, FailedFetchesKeepTheDefaultsWithTheirLines) {
  struct Case {
    FetchOutcome outcome;
    // Compared as a prefix, because the throttled line goes on after "until ".
    std::string line;
  } cases[] = {
      {FetchOutcome::Cancelled, "orlavilog: FirebaseRemoteConfig Fetch canceled."},
      {FetchOutcome::Faulted, "orlavilog: FirebaseRemoteConfig Fetch failed for unknown reason"},
      {FetchOutcome::Pending, "orlavilog: FirebaseRemoteConfig Latest Fetch call still pending."},
      {FetchOutcome::Throttled, "orlavilog: FirebaseRemoteConfig Fetch throttled until "},
  };
  for (const auto& c : cases) {
    // Each case needs a cleared log, a reset SDK and a new provider. Without the clearing,
    // StartAndSettle would stop at the FetchComplete line of the case before.
    log->Clear();
    FirebaseRemoteConfigSdk::Instance().ResetForTests();
    // A remote value of 30 is on offer in each case, so reading 15 shows that a failed fetch does
    // not let it through.
    FirebaseRemoteConfigSdk::Instance().SetRemoteValues({{"interstitial_ad_interval", "30"}});
    FirebaseRemoteConfigSdk::Instance().SetFetchOutcome(c.outcome);
    provider = std::make_shared<FirebaseRemoteConfigMobile>(log, bus);
    StartAndSettle();
    bool found = false;
    for (const auto& t : log->Texts()) found = found || t.rfind(c.line, 0) == 0;
    EXPECT_TRUE(found) << c.line;
    EXPECT_FALSE(provider->IsConfigFetchedSucceed());
    EXPECT_EQ(Interval(), 15);
  }
  EXPECT_EQ(fetchedSignals, 0);
}

TEST_F(RemoteConfigTest, MissingDependenciesStopBeforeTheFetch) {
  FirebaseRemoteConfigSdk::Instance().SetDependencyStatus(platform::sdk::DependencyStatus::UnavailableMissing);
  StartAndSettle();
  EXPECT_TRUE(Logged("Could not resolve all Firebase dependencies: UnavailableMissing"));
  // The dependency check being the sole SDK call proves that neither a fetch nor an activation was
  // started.
  EXPECT_EQ(FirebaseRemoteConfigSdk::Instance().journal().Calls(),
            (std::vector<std::string>{"CheckAndFixDependenciesAsync"}));
}

TEST_F(RemoteConfigTest, SeedingKeepsEntriesTheAssetHoldsAndMappingsAreAsked) {
  RemoteConfigSetting asset;
  // An entry under a built-in key, but with its own mapping and default, put in before the
  // seeding.
  asset.AdsRemoteConfigs.emplace_back("interstitial_ad_interval", "inter_gap", "20");
  asset.OnEnable();
  // The second call must add nothing: the count stays at 27 with the asset's own entry among them,
  // and its mapping is not overwritten.
  asset.OnEnable();
  EXPECT_EQ(asset.AdsRemoteConfigs.size(), 27u);
  EXPECT_EQ(asset.GetRemoteConfig("interstitial_ad_interval")->mapping.Id(), "inter_gap");
  // Both names have a remote value, so the result tells which one was asked: 45 belongs to the
  // mapping, 30 to the key.
  FirebaseRemoteConfigSdk::Instance().SetRemoteValues({{"inter_gap", "45"}, {"interstitial_ad_interval", "30"}});
  StartAndSettle();
  EXPECT_EQ(RemoteConfigHelpers::GetIntRemoteValue(*provider, asset, "interstitial_ad_interval"), 45);
  testkit::ConsoleCapture console;
  EXPECT_EQ(asset.GetRemoteConfig("no_such_key"), nullptr);
  EXPECT_TRUE(console.Has("RemoteConfigSetting.GetRemoteConfig: Cannot find remote config with key: no_such_key"));
  // This setting is not seeded and has a single entry. No remote value exists for it, so its own
  // text "x1" is parsed, which fails, logs a line and gives 0.
  RemoteConfigSetting broken;
  broken.MiscRemoteConfigs.emplace_back("gap", "gap", "x1");
  EXPECT_EQ(RemoteConfigHelpers::GetIntRemoteValue(*provider, broken, "gap"), 0);
  EXPECT_TRUE(console.Has("Can not parse int value from remote config key: gap"));
}

// Makes the simulated SDK read its values from a JSON file in a temporary directory. The test name
// is part of the path, which keeps the tests of one run apart.
class RemoteConfigFileTest : public RemoteConfigTest {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    RemoteConfigTest::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("tintora_rc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    // Comes after the base SetUp, which resets the SDK. Only the path is set here; the file exists
    // once a test calls Write.
    FirebaseRemoteConfigSdk::Instance().UseLocalFile(dir / "remote_config.json");
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    RemoteConfigTest::TearDown();
  }
  // The stream is a temporary, so it is flushed and closed when the statement ends and the text is
  // on disk before the provider starts. Earlier content is replaced.
  void Write(const std::string& text) { std::ofstream(dir / "remote_config.json") << text; }
};

TEST_F(RemoteConfigFileTest, TheLocalFileChangesTheValueAfterStart) {
  Write(R"({"interstitial_ad_interval": "30"})");
  EXPECT_EQ(Interval(), 15);
  StartAndSettle();
  EXPECT_EQ(Interval(), 30);
}

TEST_F(RemoteConfigFileTest, AMissingFileIsAFailedFetch) {
  StartAndSettle();
  EXPECT_FALSE(provider->IsConfigFetchedSucceed());
  EXPECT_EQ(Interval(), 15);
}

TEST_F(RemoteConfigFileTest, BadFilesLogOneLineAndKeepTheDefaults) {
  // Three ways to be unusable: broken JSON, a number where text is required, and a byte that is
  // not valid UTF-8. Each comes with a piece of the reason expected in the console.
  const std::pair<std::string, std::string> files[] = {
      {"{not json", "is not JSON"},
      {R"({"interstitial_ad_interval": 30})", "is not text"},
      {"{\"interstitial_ad_interval\": \"3\xB0\"}", "UTF-8"},  // a Latin-1 byte in a value
  };
  for (const auto& [text, reason] : files) {
    FirebaseRemoteConfigSdk::Instance().UseLocalFile(dir / "remote_config.json");
    Write(text);
    log->Clear();
    // A new capture per file starts the line count from zero.
    testkit::ConsoleCapture console;
    provider = std::make_shared<FirebaseRemoteConfigMobile>(log, bus);
    StartAndSettle();
    int lines = 0;
    int named = 0;
    for (const auto& l : console.Lines()) {
      if (l.find("remote_config.json") == std::string::npos) continue;
      ++lines;
      // Adds one when the line also holds the reason. With both counts at 1, the single line about
      // the file is the one that explains it.
      named += l.find(reason) != std::string::npos;
    }
    EXPECT_EQ(lines, 1) << text;
    EXPECT_EQ(named, 1) << text << ": the line gives the reason " << reason;
    EXPECT_EQ(Interval(), 15);
  }
}

}  // namespace
}  // namespace analytics
