/*
 * Builds a dependency injection container around the ads services, with recording doubles for
 * remote config, analytics and audio, so that a test can drive frames and inspect the outcome. The
 * AdsWorld constructor installs the ad simulator, seeds the data objects, registers everything and
 * then resolves the bus, the wrapper and the config. A test subscribes recorders, steps the engine
 * through Run and reads back signals, events or log lines. World and container share the doubles
 * through shared pointers, so the test can still change them while services hold them. AdsFixture
 * resets the clock and scheduler before each test body, and the world is meant to live inside that
 * body.
 */
#pragma once
// One run of the ads layer on a root scope over the simulated networks: the real installers, the real
// lifecycle adapter, and small doubles for what the analytics layer provides.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ads/adtime/AdTimeServices.h"
#include "ads/config/AdConfig.h"
#include "ads/installer/AdServiceInstaller.h"
#include "ads/module/AdsModule.h"
#include "ads/networks/AdNetworks.h"
#include "ads/preload/PreloadAdService.h"
#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "foundation/di/ContainerAdapter.h"
#include "foundation/di/ContainerWrapper.h"
#include "platform/all/PlatformComponents.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Console.h"
#include "platform/core/Invariant.h"
#include "platform/di/ComponentRegistration.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/ads/AdSimulator.h"
#include "platform/sdk/ads/LevelPlay.h"
#include "tests/playerdata/support/PlayerDataTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeScreenManager.h"

namespace ads::testkit {

using playerdata::testkit::RecordingLog;

/// Remote values by key; answers the default until `fetched` (as a provider does before its fetch).
class FakeRemoteConfig : public analytics::IRemoteConfig {
 public:
  std::map<std::string, std::string> values;
  // Set to false, it makes each getter return the caller's default, even for a key present in
  // `values`.
  bool fetched = true;
  bool IsConfigFetchedSucceed() const override { return fetched; }
  std::string GetRemoteConfigStringValue(const std::string& key, const std::string& def) override {
    auto it = values.find(key);
    return fetched && it != values.end() ? it->second : def;
  }
  bool GetRemoteConfigBoolValue(const std::string& key, bool def) override {
    auto it = values.find(key);
    if (!fetched || it == values.end()) return def;
    // Only these two spellings count as true. A key holding "1" yields false, not `def`, because
    // the default applies only when the key is absent or nothing was fetched.
    return it->second == "true" || it->second == "True";
  }
  int GetRemoteConfigIntValue(const std::string& key, int def) override {
    auto it = values.find(key);
    int v = 0;
    // `v` is used only after a successful parse, so text that is no integer gives the default:
    // "abc" with a default of 7 answers 7.
    return fetched && it != values.end() && platform::TryParseInt(it->second, v) ? v : def;
  }
  float GetRemoteConfigFloatValue(const std::string& key, float def) override {
    auto it = values.find(key);
    float v = 0;
    return fetched && it != values.end() && platform::TryParseFloat(it->second, v) ? v : def;
  }
};

// Keeps each tracked event at once and in order, whether or not Start was called, and publishes
// nothing on the signal bus.
class RecordingAnalytics : public analytics::IAnalyticServices {
 public:
  std::vector<std::shared_ptr<const analytics::IEvent>> events;
  analytics::UserProperties& UserProperties() override { return properties; }
  void Start() override {}
  void Track(std::shared_ptr<const analytics::IEvent> e) override { events.push_back(std::move(e)); }
  // Selects by dynamic cast, so an event of a type derived from T is included too. The order of
  // tracking is kept.
  template <class T>
  std::vector<std::shared_ptr<const T>> Of() const {
    std::vector<std::shared_ptr<const T>> out;
    for (const auto& e : events)
      if (auto t = std::dynamic_pointer_cast<const T>(e)) out.push_back(t);
    return out;
  }
  // Handed out by reference, so what a service sets here stays readable by the test.
  analytics::UserProperties properties{nullptr};
};

class RecordingAudio : public foundation::IAudioService {
 public:
  bool paused = false;
  // Counts calls, while `paused` holds only the latest state: two pauses and one resume leave
  // `pauses` at 2 and `paused` false.
  int pauses = 0;
  void PlaySound(const std::string&, bool, float, float, bool) override {}
  void PauseEverything() override {
    paused = true;
    ++pauses;
  }
  void ResumeEverything() override { paused = false; }
};

// Makes a new object on each call, so a test may edit its ids without changing those of another
// test.
inline std::shared_ptr<ThirdPartiesConfig> DefaultThirdParties() {
  auto c = std::make_shared<ThirdPartiesConfig>();
  AdMobSettings& m = c->mAdvertisingSettings.mAdMob;
  m.mDefaultBannerAdId = AdId("", "ca-banner");
  m.mCollapsibleBannerAdId = AdId("", "ca-collapsible");
  m.mDefaultInterstitialAdId = AdId("", "ca-inter");
  m.mDefaultRewardedAdId = AdId("", "ca-rewarded");
  m.mAoaAdId = AdId("", "ca-aoa");
  m.mNativeAdIds = {AdId("", "ca-native")};
  // The key has a space on either side, so it equals the bare text only after trimming.
  c->mAdvertisingSettings.mIronSource.mAppId = AdId("", " lp-app-key ");
  c->mAdvertisingSettings.mIronSource.isAdaptiveBanner = false;
  return c;
}

/// Which services a world registers.
struct WorldOptions {
  platform::sdk::AdSimSettings sim{};
  int session = 1;
  int level = 1;
  // When false, just AdServicesConfig and the ad signals are registered in place of the full ad
  // service setup.
  bool withNetworks = true;
  // The initialiser runs for each WorldOptions, but copying an options object shares the same
  // config between both copies.
  std::shared_ptr<ThirdPartiesConfig> thirdParties = DefaultThirdParties();
  std::map<std::string, std::string> remote;
};

// Must stay at one address, because factories and subscriptions capture `this` or refer to its
// members. The doubles declared at the bottom have in-class initialisers, so they already exist
// when the constructor body uses them.
class AdsWorld {
 public:
  explicit AdsWorld(WorldOptions o = {}) {
    // Installed before the container is built, so that any SDK call made while services are being
    // resolved already meets the simulator with these settings.
    sim = platform::sdk::AdSimulator::Install(o.sim);
    thirdParties = o.thirdParties;
    remote->values = o.remote;
    // An object from make_shared gets no engine callback, so the enable step is called by hand.
    setting->OnEnable();
    // Session and level are written before anything is resolved, so controllers built over these
    // data objects start from the requested values.
    sessionData->OpenTime = o.session;
    levelData->CurrentLevel = o.level;
    platform::GameObject* host = platform::GameObject::Create("Services");
    toast = host->AddComponent<ToastController>();
    toast->BuildDefaultLayout();
    eventSystem = platform::GameObject::Create("EventSystem")->AddComponent<platform::EventSystem>();
    watches = platform::GameObject::Create("StopWatches")->AddComponent<analytics::UnScaleInGameStopWatchManager>();
    const bool networks = o.withNetworks;
    scope = platform::Container::CreateRoot([&, networks](platform::ContainerBuilder& b) {
      using platform::Lifetime;
      b.Register<foundation::ContainerWrapper>(Lifetime::Scoped).AsImplementedInterfaces();
      b.Register<foundation::ContainerAdapter>(Lifetime::Scoped).AsImplementedInterfaces();
      playerdata::testkit::DeclareSignals(b);
      foundation::SignalBusInstaller::DeclareSignal<foundation::ApplicationPauseSignal>(b);
      foundation::SignalBusInstaller::DeclareSignal<analytics::AdRevenueSignal>(b);
      b.RegisterInstance<foundation::ILogService>(log);
      b.RegisterInstance<analytics::IRemoteConfig>(remote);
      b.RegisterInstance(setting);
      b.RegisterInstance<analytics::IAnalyticServices>(analytics);
      // AddComponent returns a raw pointer while the registration takes a shared one;
      // ShareComponent bridges the two.
      b.RegisterInstance(platform::detail::ShareComponent(watches));
      b.RegisterInstance(thirdParties);
      b.RegisterInstance<foundation::IAudioService>(audio);
      b.RegisterInstance<screenflow::IScreenManager>(screens);
      b.RegisterInstance(platform::detail::ShareComponent(toast));
      b.RegisterInstance(platform::detail::ShareComponent(eventSystem));
      b.RegisterInstance(std::make_shared<playerdata::ScaffaAdsController>(adsData));
      // This controller needs the container's SignalBus, so it is built by a factory on demand.
      // The factory captures only `this`, since it may run after the constructor's locals are
      // gone.
      b.Register<playerdata::ScaffaGameSessionDataController>(
          std::function<std::shared_ptr<playerdata::ScaffaGameSessionDataController>(platform::Container&)>(
              [this](platform::Container& c) {
                return std::make_shared<playerdata::ScaffaGameSessionDataController>(
                    sessionData, c.Resolve<foundation::SignalBus>());
              }),
          Lifetime::Singleton);
      b.Register<playerdata::ScaffaLevelDataController>(
          std::function<std::shared_ptr<playerdata::ScaffaLevelDataController>(platform::Container&)>(
              [this](platform::Container& c) {
                // The first and last dependencies are null, so tests can use only those paths of
                // the level controller that need neither.
                return std::make_shared<playerdata::ScaffaLevelDataController>(
                    nullptr, levelData, c.Resolve<foundation::SignalBus>(), nullptr);
              }),
          Lifetime::Singleton);
      ScaffaAdsInstaller::RegisterAdServiceWrapper(b);
      if (networks)
        AdServiceInstaller::RegisterAdService(b);
      else {
        // AsSelf is required in this branch, because the constructor resolves AdServicesConfig by
        // its concrete type in both modes.
        b.Register<AdServicesConfig>(Lifetime::Singleton).AsImplementedInterfaces().AsSelf();
        AdServiceInstaller::DeclareAdSignals(b);
      }
      AdTimeInstaller::RegisterSoundWhenOpenAds(b);
      AdTimeInstaller::RegisterLockInput(b);
    });
    bus = scope->Resolve<foundation::SignalBus>();
    wrapper = scope->Resolve<ScaffaAdServiceWrapper>();
    config = scope->Resolve<AdServicesConfig>();
  }
  ~AdsWorld() {
    // The scope goes first, while the simulator and all doubles still exist, so that services
    // shutting down can still call them.
    scope->Dispose();
    platform::sdk::AdSimulator::Uninstall();
  }

  /// Steps `seconds` of frames of `dt` each.
  static void Run(float seconds, float dt = 0.1f) {
    // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number loses none.
    // One second at 0.1 gives 10 frames; 0.04 seconds gives 0.4 + 0.5, cut to 0 frames.
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) platform::Engine::Step(dt);
  }

  // S needs a `Placement` member. The handler keeps a reference to `out` and the bare `name`
  // pointer, so both must outlive the subscription; string literals and the `signals` member do.
  template <class S>
  void Record(std::vector<std::string>& out, const char* name) {
    bus->Subscribe<S>([&out, name](const S& s) { out.push_back(std::string(name) + ":" + s.Placement); });
  }
  /// Records every interstitial and rewarded signal by name and placement.
  std::vector<std::string>& RecordAdSignals() {
    // Call it once per world: a second call subscribes again and each signal is then listed twice.
    // The returned reference is live and keeps growing as frames run.
    Record<InterstitialAdEligibleSignal>(signals, "eligible");
    Record<InterstitialAdCalledSignal>(signals, "called");
    Record<InterstitialAdDisplayedSignal>(signals, "displayed");
    Record<InterstitialAdClosedSignal>(signals, "closed");
    Record<InterstitialAdDisplayedFailedSignal>(signals, "failed");
    Record<RewardedAdEligibleSignal>(signals, "r.eligible");
    Record<RewardedAdCalledSignal>(signals, "r.called");
    Record<RewardedAdDisplayedSignal>(signals, "r.displayed");
    Record<RewardedAdCompletedSignal>(signals, "r.completed");
    Record<RewardedSkippedSignal>(signals, "r.skipped");
    Record<RewardedAdClosedSignal>(signals, "r.closed");
    Record<RewardedAdShowFailedSignal>(signals, "r.showFailed");
    return signals;
  }
  // Takes the list by value, so the recorded one stays intact. With prefix "r.", {"called:a",
  // "r.called:a"} becomes {"called:a"}, since rfind at position 0 matches only the start.
  std::vector<std::string> ShownWithout(std::vector<std::string> all, const std::string& prefix) {
    std::erase_if(all, [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    return all;
  }
  // Needs the whole line to match, unlike CountLogged, which compares only the beginning.
  bool Logged(const std::string& text) const {
    auto t = log->Texts();
    return std::find(t.begin(), t.end(), text) != t.end();
  }
  int CountLogged(const std::string& prefix) const {
    int n = 0;
    for (const auto& t : log->Texts())
      if (t.rfind(prefix, 0) == 0) ++n;
    return n;
  }

  std::shared_ptr<platform::sdk::AdSimulator> sim;
  std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
  std::shared_ptr<FakeRemoteConfig> remote = std::make_shared<FakeRemoteConfig>();
  std::shared_ptr<analytics::RemoteConfigSetting> setting = std::make_shared<analytics::RemoteConfigSetting>();
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  analytics::UnScaleInGameStopWatchManager* watches = nullptr;
  std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
  std::shared_ptr<testsupport::FakeScreenManager> screens = std::make_shared<testsupport::FakeScreenManager>();
  std::shared_ptr<ThirdPartiesConfig> thirdParties;
  std::shared_ptr<playerdata::ScaffaAdsData> adsData = std::make_shared<playerdata::ScaffaAdsData>();
  std::shared_ptr<playerdata::ScaffaGameSessionData> sessionData =
      std::make_shared<playerdata::ScaffaGameSessionData>();
  std::shared_ptr<playerdata::ScaffaUserLevelData> levelData = std::make_shared<playerdata::ScaffaUserLevelData>();
  ToastController* toast = nullptr;
  platform::EventSystem* eventSystem = nullptr;
  std::shared_ptr<platform::Container> scope;
  std::shared_ptr<foundation::SignalBus> bus;
  std::shared_ptr<ScaffaAdServiceWrapper> wrapper;
  std::shared_ptr<AdServicesConfig> config;
  std::vector<std::string> signals;
};

class AdsFixture : public ::testsupport::EngineFixture {
 protected:
  static void SetUpTestSuite() { UseAds(); }
  void SetUp() override {
    EngineFixture::SetUp();
    platform::MainThreadScheduler::Install();
    platform::Time::Reset();
    // Now returns a reference to a replaceable function. Pointing it at the engine's clock, reset
    // just above, ties the wrapper's timing to that clock.
    ScaffaAdServiceWrapper::Now() = [] { return platform::Time::realtimeAsDouble(); };
  }
  void TearDown() override {
    // Pending main-thread work is dropped before the base class tears the engine down.
    platform::MainThreadScheduler::Instance().Reset();
    EngineFixture::TearDown();
    // The time scale is shared by the whole process, so a test that leaves it at zero would
    // otherwise affect the next one.
    platform::Time::setTimeScale(1);
  }
};

}  // namespace ads::testkit
