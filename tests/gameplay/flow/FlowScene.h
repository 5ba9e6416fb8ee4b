#pragma once
/// The game's flow on a test root scope: the real player data over an in-memory store that outlives
/// the run (a second launch reads what the first saved), recording stand-ins for analytics, sound,
/// haptics and the screens, and a scene scope composed like the main scene's: the state machine with
/// every discovered state, the game manager, brush and camera manager placed in the scene, the effects.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/connectivity/InternetService.h"
#include "analytics/core/AnalyticServices.h"
#include "analytics/events/AnalyticEventFactory.h"
#include "analytics/handler/ScaffaAnalyticHandler.h"
#include "featurescreens/contracts/FeatureContracts.h"
#include "foundation/assets/GameAssets.h"
#include "foundation/audio/AudioService.h"
#include "foundation/audio/SoundSetting.h"
#include "foundation/di/ContainerAdapter.h"
#include "foundation/di/ContainerWrapper.h"
#include "foundation/di/DIExtensions.h"
#include "foundation/di/SceneScope.h"
#include "foundation/pools/ObjectPoolManager.h"
#include "gameplay/brush/Brush.h"
#include "gameplay/camera/CameraManager.h"
#include "gameplay/effects/Effects.h"
#include "gameplay/level/Level.h"
#include "gameplay/manager/GameManager.h"
#include "gameplay/module/GameplayModule.h"
#include "gameplay/screens/ScreenHandler.h"
#include "gameplay/states/GameSceneInstaller.h"
#include "gameplay/states/GameStates.h"
#include "platform/all/PlatformComponents.h"
#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/AssetPaths.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/data/PreferenceStore.h"
#include "platform/di/ComponentRegistration.h"
#include "platform/di/LifetimeScope.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Collider2D.h"
#include "platform/ui/PointerInput.h"
#include "playerdata/installers/PlayerDataInstaller.h"
#include "screenflow/screens/ScreenSignals.h"
#include "tests/analytics/support/AnalyticsWorld.h"
#include "tests/gameplay/world/TestScreens.h"
#include "tests/playerdata/support/World.h"
#include "tests/support/RecordingAudio.h"
#include "tests/support/ShippedAssets.h"

namespace gameplay::testkit {

// Keeps custom events only. An event of another type, or a null pointer, fails the cast and leaves
// no trace, so a test can't conclude from an empty list that nothing was tracked.
class RecordingAnalytics : public analytics::IAnalyticServices {
 public:
  analytics::UserProperties& UserProperties() override { return props; }
  void Start() override {}
  void Track(std::shared_ptr<const analytics::IEvent> e) override {
    if (auto* c = dynamic_cast<const analytics::CustomEvent*>(e.get())) {
      names.push_back(c->EventName);
      // An event without properties still adds an empty map, which keeps the two lists in step:
      // properties[i] belongs to names[i].
      properties.push_back(c->EventProperties.value_or(analytics::ParamMap{}));
    }
  }
  // Counts exact name matches over the whole run; nothing here empties the list between levels.
  int Count(const std::string& name) const { return static_cast<int>(std::count(names.begin(), names.end(), name)); }
  analytics::UserProperties props{nullptr};
  std::vector<std::string> names;
  std::vector<analytics::ParamMap> properties;
};

using testsupport::RecordingAudio;

class RecordingVibration : public IGameVibration {
 public:
  void SoftImpact() override { ++soft; }
  int soft = 0;
};

// Online until a test clears the flag, which takes effect on the next query.
class AlwaysOnline : public analytics::IInternetService {
 public:
  bool IsInternetAvailable() const override { return online; }
  bool IsDifferentDay(std::chrono::system_clock::time_point a, std::chrono::system_clock::time_point b) const override {
    // Measures elapsed time, not calendar dates: 23:00 to 01:00 the next morning is 2 hours and
    // gives false, while exactly 24 hours gives true. The order matters too, since a b earlier
    // than a makes the difference negative and gives false.
    return b - a >= std::chrono::hours(24);
  }
  bool online = true;
};

/// The flow's screens: records what was opened or queued and keeps the active screen the one a player
/// would see (the home or gallery screen while painting, the level-complete screen after a level).
class TestFlowScreens : public IGameFlowScreens {
 public:
  // Shares the manager that the root scope registers as IScreenManager, so setting its current
  // screen here is what the game sees as the active one.
  explicit TestFlowScreens(std::shared_ptr<testsupport::FakeScreenManager> manager) : manager(std::move(manager)) {}
  platform::Task<void> OpenHomeScreen() override {
    calls.push_back("Home");
    manager->current.SetValue(home);
    co_return;
  }
  // Leaves the active screen alone, unlike the level-complete screen below; the model is kept so a
  // test can inspect it or call back through it.
  void QueueProgressScreen(std::shared_ptr<ProgressScreenModel> model) override {
    calls.push_back("Progress:" + model->BrushID);
    progress.push_back(model);
  }
  void QueueLevelCompleteScreen(std::shared_ptr<LevelCompleteScreenModel> model) override {
    calls.push_back("LevelComplete");
    // The model is stored before the active screen changes, so whoever reacts to the change
    // already finds it. StandInButtons answers the newest entry when Next is pressed.
    levelComplete.push_back(model);
    manager->current.SetValue(complete);
  }
  platform::Task<void> OpenGalleryScreen(std::function<void()> onScreenClosed) override {
    calls.push_back("Gallery");
    // The callback is stored before any waiting, so a test can invoke it even when the gallery
    // never finishes opening.
    galleryClosed = std::move(onScreenClosed);
    // Simulates a screen that hangs: the call is recorded, but the task stays pending and the
    // active screen remains what it was. The predicate is a named local, so it lives in the
    // coroutine frame as long as the wait does.
    if (neverAnswer) {
      auto never = [] { return false; };
      co_await platform::WaitUntil(never);
    }
    manager->current.SetValue(gallery);
    co_return;
  }
  // Only recorded: the active screen stays the same, as with the gallery-complete screen below.
  platform::Task<void> OpenGallerySelectScreen() override {
    calls.push_back("GallerySelect");
    co_return;
  }
  platform::Task<void> OpenGalleryCompleteScreen(std::shared_ptr<GalleryCompleteScreenModel> model) override {
    calls.push_back("GalleryComplete:" + std::to_string(model->GalleryId));
    co_return;
  }

  std::shared_ptr<testsupport::FakeScreenManager> manager;
  std::shared_ptr<StandInScreen> home = std::make_shared<StandInScreen>(true);
  std::shared_ptr<StandInScreen> gallery = std::make_shared<StandInScreen>(true);
  // Built by a lambda run on the spot, because the levelComplete mark has to be set after
  // construction.
  std::shared_ptr<StandInScreen> complete = [] {
    auto s = std::make_shared<StandInScreen>(false);
    s->levelComplete = true;
    return s;
  }();
  std::vector<std::string> calls;
  std::vector<std::shared_ptr<ProgressScreenModel>> progress;
  std::vector<std::shared_ptr<LevelCompleteScreenModel>> levelComplete;
  std::function<void()> galleryClosed;
  bool neverAnswer = false;
};

/// What a run shares between its root and scene scopes, and with the test.
struct FlowRun {
  std::shared_ptr<platform::InMemoryPreferenceStore> preferences;
  playerdata::testkit::Tables tables;
  std::shared_ptr<playerdata::testkit::RecordingLog> log = std::make_shared<playerdata::testkit::RecordingLog>();
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
  std::shared_ptr<RecordingVibration> vibration = std::make_shared<RecordingVibration>();
  std::shared_ptr<AlwaysOnline> internet = std::make_shared<AlwaysOnline>();
  // Must stay declared above flow. Members are initialised in declaration order, and flow's
  // initialiser takes this pointer.
  std::shared_ptr<testsupport::FakeScreenManager> screenManager = ActiveScreenOnly();
  std::shared_ptr<TestScreens> screens = std::make_shared<TestScreens>();
  std::shared_ptr<TestFlowScreens> flow = std::make_shared<TestFlowScreens>(screenManager);
  std::shared_ptr<foundation::SoundSetting> sound = std::make_shared<foundation::SoundSetting>();
};

// The scope is created by AddComponent, which passes it no arguments, so the run reaches it
// through a static pointer. Set that pointer before adding the component; Configure dereferences
// it without a check.
struct FlowRootScope : platform::LifetimeScope {
  static inline FlowRun* run = nullptr;
  bool IsRoot() const override { return true; }
  void Configure(platform::ContainerBuilder& b) override {
    using platform::Container;
    using platform::Lifetime;
    FlowRun& r = *run;
    // No lifecycle adapter here: the root's controllers are started by hand, as the player-data tests do.
    playerdata::testkit::DeclareSignals(b);
    analytics::testkit::DeclareAdSignalsForTests(b);
    foundation::SignalBusInstaller::DeclareSignal<analytics::AdRevenueSignal>(b);
    b.RegisterInstance<foundation::ILogService>(r.log);
    b.RegisterInstance<platform::IPreferenceStore>(r.preferences);
    auto store = std::make_shared<foundation::HandleLocalUserDataServices>(r.log, r.preferences);
    // One object under two types, so code asking for the concrete service and code asking for the
    // interface share the same state and the same preference store.
    b.RegisterInstance(store).AsSelf().As<foundation::IHandleUserDataServices>();
    b.RegisterInstance(r.tables.levels);
    b.RegisterInstance(r.tables.items);
    b.RegisterInstance(r.tables.shop);
    b.RegisterInstance(r.tables.currencies);
    b.RegisterInstance(std::make_shared<playerdata::ScaffaDailyRewardBlueprint>());
    b.RegisterInstance(r.sound);
    playerdata::ScaffaLocalDataInstaller::RegisterScaffaLocalData(b);
    // Built by a factory because some arguments are not taken from the container: three are null
    // and the last is a predicate that is always true. The level tables come from the run, while
    // the data and the signal bus are resolved when the controller is first made.
    b.Register<playerdata::ScaffaInventoryDataController>(
         std::function<std::shared_ptr<playerdata::ScaffaInventoryDataController>(Container&)>([&r](Container& c) {
           return std::make_shared<playerdata::ScaffaInventoryDataController>(
               c.Resolve<playerdata::ScaffaInventoryData>(), nullptr, r.tables.currencies, r.tables.shop,
               c.Resolve<foundation::SignalBus>(), r.tables.items, nullptr, nullptr, [] { return true; });
         }),
         Lifetime::Singleton)
        .AsSelf()
        .As<playerdata::IScaffaControllerData>();
    b.RegisterInstance<analytics::IAnalyticServices>(r.analytics);
    // The handler and its event factory get the same bus and the same recorder, so whatever either
    // one tracks ends up in the run's single list.
    b.Register<analytics::ScaffaAnalyticHandler>(
        std::function<std::shared_ptr<analytics::ScaffaAnalyticHandler>(Container&)>([&r](Container& c) {
          auto bus = c.Resolve<foundation::SignalBus>();
          return std::make_shared<analytics::ScaffaAnalyticHandler>(
              bus, r.analytics, std::make_shared<analytics::BaseAnalyticEventFactory>(bus, r.analytics),
              c.Resolve<playerdata::ScaffaLevelDataController>(),
              c.Resolve<playerdata::ScaffaInventoryDataController>(), nullptr, nullptr, nullptr);
        }),
        Lifetime::Singleton);
    b.RegisterInstance<foundation::IAudioService>(r.audio);
    b.RegisterInstance<IGameVibration>(r.vibration);
    b.RegisterInstance<analytics::IInternetService>(r.internet);
    b.RegisterInstance<screenflow::IScreenManager>(r.screenManager);
    // Registered under the interface, but the object is whatever the run holds. The fixture
    // replaces the default TestScreens before launch, since later changes to the run's pointer
    // would not reach this registration.
    b.RegisterInstance<IGameplayScreens>(r.screens);
    b.RegisterInstance<IGameFlowScreens>(r.flow);
    testsupport::RegisterGameAssets(b);
    testsupport::RegisterObjectPools(b);
  }
};

/// Composed as the main scene's scope composes the gameplay.
struct FlowSceneScope : foundation::SceneScope {
  void Configure(platform::ContainerBuilder& b) override {
    using platform::Lifetime;
    b.Register<foundation::ContainerWrapper>(Lifetime::Scoped).AsImplementedInterfaces();
    foundation::SignalBusInstaller::RegisterSignalBus(b);
    b.Register<foundation::ContainerAdapter>(Lifetime::Scoped).AsImplementedInterfaces();
    // Works on the active scene, so the manager, brush and camera objects have to exist before
    // this scope is added; the fixture's Launch creates them first.
    InstallGameScene(b, platform::SceneManager::GetActiveScene());
    GameplaySignals::Declare(b);
    foundation::SignalBusInstaller::DeclareSignal<screenflow::ScreenCloseSignal>(b);
  }
};

}  // namespace gameplay::testkit
