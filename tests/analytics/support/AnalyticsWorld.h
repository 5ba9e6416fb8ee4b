/*
 * Assembles the analytics layer in a container over in-memory preferences and takes it through a
 * launch, so that tests can fire signals and read the simulators' journals. AnalyticsFixture
 * supplies the engine and clears the simulators, which are process-wide, before and after a test;
 * an AnalyticsWorld is to be launched after its SetUp and destroyed before its TearDown.
 * EventBusScope is the smaller choice, a bus with two signals and a type registry of its own.
 */
#pragma once
// One run of the game's analytics over its player data: the root scope's registrations of the analytics
// layer (handler first, then the service, remote config, connectivity and the trackers), the simulators' journals
// cleared, and a console capture for the exact log lines.

#include <gtest/gtest.h>

#include <mutex>

#include "ads/contracts/AdSignals.h"
#include "analytics/connectivity/InternetService.h"
#include "analytics/core/AnalyticServices.h"
#include "analytics/handler/ScaffaAnalyticHandler.h"
#include "analytics/module/AnalyticsModule.h"
#include "analytics/remoteconfig/RemoteConfig.h"
#include "analytics/trackers/EventCustomization.h"
#include "analytics/trackers/Trackers.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/analytics/FirebaseAnalytics.h"
#include "platform/sdk/attribution/Adjust.h"
#include "platform/sdk/bytebrew/ByteBrew.h"
#include "platform/sdk/reachability/Reachability.h"
#include "platform/sdk/remoteconfig/FirebaseRemoteConfig.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"
#include "playerdata/data/UserDataManager.h"
#include "screenflow/screens/ScreenSignals.h"
#include "tests/playerdata/support/World.h"
#include "tests/support/EngineFixture.h"

namespace analytics::testkit {

/// Console lines while alive.
class ConsoleCapture {
 public:
  // The sink keeps a pointer to this object until the destructor removes it. The mutex member
  // makes the class neither copyable nor movable, so that pointer stays valid.
  ConsoleCapture() {
    id_ = platform::Console::AddSink([this](const platform::ConsoleLine& line) {
      // Lines may be written from another thread while a test reads them.
      std::lock_guard lock(mutex_);
      lines_.push_back(line.text);
    });
  }
  ~ConsoleCapture() { platform::Console::RemoveSink(id_); }
  // Returns a copy made under the lock. Has and Count walk that copy, so they hold no lock while
  // comparing and do not take the mutex twice.
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  bool Has(const std::string& text) const {
    for (const auto& l : Lines())
      if (l == text) return true;
    return false;
  }
  int Count(const std::string& text) const {
    int n = 0;
    // The comparison adds 1 for a line that matches in full and 0 otherwise.
    for (const auto& l : Lines()) n += l == text;
    return n;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  int id_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// These simulators are singletons that outlive a test, so what one test logged, configured or
// overrode would reach the next one without this.
inline void ResetSimulators() {
  platform::sdk::FirebaseAnalyticsSdk::Instance().journal().Clear();
  platform::sdk::AdjustSdk::Instance().journal().Clear();
  platform::sdk::ByteBrew::ResetForTests();
  platform::sdk::FirebaseRemoteConfigSdk::Instance().ResetForTests();
  platform::sdk::Reachability::SetOverride(std::nullopt);
}

/// The ad signals the handler listens to, as the ad installer declares them, and the screen signals.
inline void DeclareAdSignalsForTests(platform::ContainerBuilder& b) {
  ads::DeclareEveryAdSignal(b);
  foundation::SignalBusInstaller::DeclareSignal<screenflow::ScreenShowSignal>(b);
  foundation::SignalBusInstaller::DeclareSignal<screenflow::PopupShowedSignal>(b);
}

// AnalyticsFixture calls this once per suite, ahead of the first SetUp and so before a test builds
// its world.
inline void RegisterAnalyticsModules() { UseAnalytics(); }

// The constructor only registers and resolves the bus; Launch does the starting, which leaves room
// to change things in between. The inventory factory captures this object, so a world must stay
// where it was built and outlive its scope.
class AnalyticsWorld {
 public:
  // The caller shares the preference store, so it can outlive the world. The tokens map event
  // names to Adjust tokens and go into the customisation config that is registered for the
  // trackers.
  explicit AnalyticsWorld(std::shared_ptr<platform::InMemoryPreferenceStore> preferences,
                          std::map<std::string, std::string, std::less<>> adjustTokens = {{"LevelStart", "tok_start"},
                                                                                          {"LevelPassed", "tok_pass"},
                                                                                          {"LevelFailed", "tok_fail"}})
      : preferences_(std::move(preferences)) {
    using namespace playerdata;
    using namespace playerdata::testkit;
    // Made before the container, since both are registered as ready instances. From here on the
    // member preferences_ has to be used, as the parameter was moved from.
    log = std::make_shared<RecordingLog>();
    store = std::make_shared<foundation::HandleLocalUserDataServices>(log, preferences_);
    scope = platform::Container::CreateRoot([&](platform::ContainerBuilder& b) {
      DeclareSignals(b);
      DeclareAdSignalsForTests(b);
      b.RegisterInstance<foundation::ILogService>(log);
      b.RegisterInstance<platform::IPreferenceStore>(preferences_);
      b.RegisterInstance(store).AsSelf().As<foundation::IHandleUserDataServices>();
      b.RegisterInstance(tables.levels);
      b.RegisterInstance(tables.items);
      b.RegisterInstance(tables.shop);
      b.RegisterInstance(tables.currencies);
      ScaffaLocalDataInstaller::RegisterScaffaLocalData(b);
      // Built by a factory because it takes the test tables, several null collaborators and a
      // fixed callback, which the container could not supply by type. The lambda runs when the
      // controller is first resolved, by which time the data and the bus are registered.
      b.Register<ScaffaInventoryDataController>(
           std::function<std::shared_ptr<ScaffaInventoryDataController>(platform::Container&)>(
               [this](platform::Container& c) {
                 return std::make_shared<ScaffaInventoryDataController>(
                     c.Resolve<ScaffaInventoryData>(), nullptr, tables.currencies, tables.shop,
                     c.Resolve<foundation::SignalBus>(), tables.items, nullptr, nullptr, [] { return true; });
               }),
           platform::Lifetime::Singleton)
          .AsSelf()
          .As<IScaffaControllerData>();
      auto custom = std::make_shared<AnalyticsEventCustomizationConfig>();
      custom->CustomEventKeys = adjustTokens;
      b.RegisterInstance(custom);
      AnalyticTrackersInstaller::RegisterAnalyticHandler(b);
      AnalyticServiceInstaller::RegisterAnalyticService(b);
      RemoteConfigInstaller::RegisterRemoteConfig(b);
      AnalyticTrackersInstaller::RegisterInternetService(b);
      AnalyticTrackersInstaller::RegisterTrackers(b);
    });
    bus = scope->Resolve<foundation::SignalBus>();
  }
  // Disposing in the destructor body shuts the container down while the tables, log and store,
  // which it was given, are still alive.
  ~AnalyticsWorld() { scope->Dispose(); }

  /// The root scope's initialise pass, then the saved data, then one frame (held events, component starts).
  void Launch() {
    // The root scope's initialise pass, in registration order, for the services of these layers.
    Handler()->Initialize();
    scope->Resolve<playerdata::ScaffaGameSessionDataController>()->Initialize();
    Inventory()->Initialize();
    // Initialize is called on the concrete class, so the interface must be registered with exactly
    // this kind of object; the same goes for the remote config below.
    std::dynamic_pointer_cast<InternetService>(scope->Resolve<IInternetService>())->Initialize();
    std::dynamic_pointer_cast<FirebaseRemoteConfigMobile>(scope->Resolve<IRemoteConfig>())->Initialize();
    scope->Resolve<FirebaseAnalyticTracker>()->Initialize();
    scope->Resolve<ByteBrewTracker>()->Initialize();
    scope->Resolve<AdjustTracker>()->Initialize();
    auto task = scope->Resolve<playerdata::UserDataManager>()->LoadUserData();
    // Loading finishes over engine frames, so an initialised scheduler is required. Five frames
    // are the limit, and a load that takes longer fails the assertion, which leaves Launch but not
    // its caller.
    for (int i = 0; i < 5 && !task.IsCompleted(); ++i) platform::Engine::Step(1.0f / 60);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    platform::Engine::Step(1.0f / 60);
  }

  std::shared_ptr<ScaffaAnalyticHandler> Handler() { return scope->Resolve<ScaffaAnalyticHandler>(); }
  std::shared_ptr<IAnalyticServices> Service() { return scope->Resolve<IAnalyticServices>(); }
  std::shared_ptr<playerdata::ScaffaLevelDataController> Levels() {
    return scope->Resolve<playerdata::ScaffaLevelDataController>();
  }
  std::shared_ptr<playerdata::ScaffaInventoryDataController> Inventory() {
    return scope->Resolve<playerdata::ScaffaInventoryDataController>();
  }

  // Declared ahead of scope, so the tables are destroyed after it.
  playerdata::testkit::Tables tables;
  std::shared_ptr<playerdata::testkit::RecordingLog> log;
  std::shared_ptr<foundation::HandleLocalUserDataServices> store;
  std::shared_ptr<platform::Container> scope;
  std::shared_ptr<foundation::SignalBus> bus;

 private:
  std::shared_ptr<platform::InMemoryPreferenceStore> preferences_;
};

/// A root scope of its own, over a private type registry, whose bus carries the tracked events and user ids.
struct EventBusScope {
  EventBusScope() {
    registry.RegisterModule("signals", foundation::RegisterSignalTypes);
    root = platform::Container::CreateRoot(
        [](platform::ContainerBuilder& b) {
          foundation::SignalBusInstaller::RegisterSignalBus(b);
          foundation::SignalBusInstaller::DeclareSignal<EventTrackedSignal>(b);
          foundation::SignalBusInstaller::DeclareSignal<SetUserIdSignal>(b);
        },
        registry);
    bus = root->Resolve<foundation::SignalBus>();
  }
  ~EventBusScope() {
    // The scope's own reference to the bus goes before the container that created it is disposed.
    bus.reset();
    root->Dispose();
  }
  // The destructor disposes the root, so a copy would dispose the same container a second time.
  EventBusScope(const EventBusScope&) = delete;
  EventBusScope& operator=(const EventBusScope&) = delete;

  platform::TypeRegistry registry;
  std::shared_ptr<platform::Container> root;
  std::shared_ptr<foundation::SignalBus> bus;
};

/// Engine and scheduler for tests that step frames; simulators cleared.
class AnalyticsFixture : public ::testsupport::SchedulerFixture {
 protected:
  static void SetUpTestSuite() { RegisterAnalyticsModules(); }
  void SetUp() override {
    SchedulerFixture::SetUp();
    platform::Time::setTimeScale(1.0f);
    ResetSimulators();
  }
  // The time scale goes back to 1 because a test may leave it at 0, as the heartbeat test does.
  // The simulators are cleared after the scheduler is down, so that what is logged during shutdown
  // does not reach the next test.
  void TearDown() override {
    SchedulerFixture::TearDown();
    platform::Time::setTimeScale(1.0f);
    ResetSimulators();
  }
};

/// The names of the events one journal recorded (its "name" argument), in order.
inline std::vector<std::string> EventNames(const platform::sdk::Journal& journal, const std::string& call) {
  std::vector<std::string> names;
  // The cast is there to call Entries through a const reference; the loop itself just reads.
  for (const auto& e : const_cast<platform::sdk::Journal&>(journal).Entries())
    if (e.call == call)
      names.push_back(e.args.contains("name") ? e.args["name"].get<std::string>()
                                              : e.args.value("token", std::string()));
  return names;
}

}  // namespace analytics::testkit
