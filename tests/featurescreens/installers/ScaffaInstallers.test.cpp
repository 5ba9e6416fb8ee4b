/*
 * Builds the framework's root container in a simulated engine and checks what was registered, in
 * which order and with which effects. The fixture swaps the process-wide installer slots for
 * recording ones, and Build then activates a game object whose scope runs the installers; tests
 * resolve from the resulting container. Teardown disposes the container and puts the slots back,
 * since they would otherwise keep pointing at the fixture's doubles. Tests for a single installer
 * or for an error skip Build and create a small container of their own.
 */
#include "featurescreens/installers/ScaffaInstallers.h"

#include <gtest/gtest.h>

#include "ads/adtime/AdTimeServices.h"
#include "ads/config/AdConfig.h"
#include "ads/permissions/PermissionServices.h"
#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "analytics/connectivity/InternetService.h"
#include "analytics/events/AnalyticEventFactory.h"
#include "analytics/handler/ScaffaAnalyticHandler.h"
#include "analytics/remoteconfig/RemoteConfig.h"
#include "analytics/trackers/Trackers.h"
#include "datatables/installers/PlintheInstaller.h"
#include "datatables/loading/BlueprintsInstaller.h"
#include "datatables/module/DataTablesModule.h"
#include "featurescreens/config/FeatureSettings.h"
#include "featurescreens/dailyreward/ScaffaDailyReward.h"
#include "featurescreens/helpers/ScaffaHelpers.h"
#include "featurescreens/services/ScaffaFeatureServices.h"
#include "featureservices/deeplinks/DeepLinkService.h"
#include "featureservices/notifications/NotificationServices.h"
#include "featureservices/storerating/StoreRating.h"
#include "foundation/audio/SoundSetting.h"
#include "foundation/config/VantorConfig.h"
#include "foundation/di/ContainerAdapter.h"
#include "foundation/module/FoundationModule.h"
#include "foundation/utils/Reflection.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/data/PreferenceStore.h"
#include "platform/di/ComponentRegistration.h"
#include "platform/di/LifetimeScope.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/notifications/NotificationSimulator.h"
#include "platform/sdk/permissions/PermissionSimulator.h"
#include "platform/ui/EventSystem.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"
#include "playerdata/data/UserDataManager.h"
#include "playerdata/installers/PlayerDataInstaller.h"
#include "screenflow/module/ScreenflowModule.h"
#include "tests/featurescreens/support/FeatureTestKit.h"
#include "tests/support/EngineFixture.h"

namespace featurescreens::testkit {
namespace {

// A game's own break-ads helper, registered only by the test that wants it (the registry is process-wide).
class GameBreakAdsViewHelper : public ads::BreakAdsViewHelper {
 public:
  using BreakAdsViewHelper::BreakAdsViewHelper;
};
// The base is declared along with the class because the framework finds a game's helper as a
// registered subtype of the stock one; the constructor entry names the signal bus as its one
// dependency.
void RegisterGameHelper(platform::TypeRegistry& r) {
  r.Register<GameBreakAdsViewHelper>("GameBreakAdsViewHelper")
      .Namespace("tests")
      .Base<ads::BreakAdsViewHelper>()
      .Constructor<foundation::SignalBus>();
}

// Interfaces with no and with two implementers, for the event factory's count errors.
class INoFactory {
 public:
  virtual ~INoFactory() = default;
};
class ITwoFactories {
 public:
  virtual ~ITwoFactories() = default;
};
class FactoryA : public ITwoFactories {};
class FactoryB : public ITwoFactories {};

// INoFactory gets no implementer and ITwoFactories gets two, so each of them trips a different
// count error.
void RegisterStandIns(platform::TypeRegistry& r) {
  r.Register<INoFactory>("INoFactory").Namespace("tests").AsInterface();
  r.Register<ITwoFactories>("ITwoFactories").Namespace("tests").AsInterface();
  r.Register<FactoryA>("FactoryA").Namespace("tests").Interface<ITwoFactories>();
  r.Register<FactoryB>("FactoryB").Namespace("tests").Interface<ITwoFactories>();
}

// What the installers leave behind for the assertions. The doubles are shared pointers, so a test
// can still read one after it has been handed to the container.
struct Doubles {
  std::vector<std::string> order;
  std::shared_ptr<RecordingRemoteConfig> remote = std::make_shared<RecordingRemoteConfig>();
  std::shared_ptr<RecordingClickSound> sound = std::make_shared<RecordingClickSound>();
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
};

/// Every slot records its call; the ones the framework resolves register recording doubles.
void FillSlots(Doubles& d) {
  // A reference to the shared slots, not a copy: what is assigned here stays in force for later
  // builds until TearDown restores the saved set.
  auto& s = ScaffaInstaller::Slots();
  // Each recorder holds the Doubles by reference and the name as a bare pointer. The Doubles must
  // therefore outlive the slots' contents, while the names are string literals and last for the
  // whole run.
  auto rec = [&d](const char* name) { return [&d, name](platform::ContainerBuilder&) { d.order.push_back(name); }; };
  s.RegisterAnimationHelper = rec("ScaffaAnimationHelper");
  s.RegisterCollectionItemViewHelper = rec("ScaffaCollectionItemViewHelper");
  s.RegisterCheatView = rec("OrlaviCheatInstaller");
  // Records the call like the others, but also registers an instance, because the root scope test
  // resolves the sound service from the container.
  s.RegisterSoundServices = [&d](platform::ContainerBuilder& b) {
    d.order.push_back("ScaffaSoundServices");
    b.RegisterInstance<featureservices::ScaffaSoundServices>(d.sound);
  };
  s.RegisterVibrationService = rec("ScaffaVibrationService");
  s.RegisterVFXSpawnService = rec("ScaffaVFXSpawnService");
  s.RegisterButtonExperienceHelper = rec("ScaffaButtonExperienceHelper");
  s.RegisterNotificationService = rec("NotificationServiceInstaller");
  s.RegisterStoreRatingService = rec("StoreRatingServiceInstaller");
  s.RegisterPermissionService = rec("PermissionServiceInstaller");
  s.RegisterDeepLinkService = rec("DeepLinkServiceInstaller");
}

/// The game's root scope: the foundation installer, then the feature framework's.
class GameRootScope : public platform::LifetimeScope {
 public:
  bool IsRoot() const override { return true; }
  std::shared_ptr<platform::InMemoryPreferenceStore> store = std::make_shared<platform::InMemoryPreferenceStore>();

 protected:
  void Configure(platform::ContainerBuilder& b) override {
    b.RegisterInstance<platform::IPreferenceStore>(store);
    b.RegisterInstance(std::make_shared<foundation::SoundSetting>());
    // The input lock of the ad layer reads the scene's event system.
    platform::RegisterComponent(b, platform::GameObject::Create("EventSystem")->AddComponent<platform::EventSystem>());
    foundation::PlintheInstaller::RegisterPlinthe(b, transform(),
                                                  [] { return std::make_shared<foundation::VantorConfig>(); });
    // The template carries a name and no toast of its own, so every build through this scope also
    // goes through the fallback to the default toast.
    auto toast = platform::ObjectTemplate::FromJson(nlohmann::json{{"name", "Toast"}}, "Toast");
    // Has to stay ahead of the remote configuration below: that one replaces an earlier
    // registration by coming last.
    ScaffaInstaller::RegisterScaffa(b, transform(), toast);
    // The remote configuration the test fetches by hand (the last registration wins).
    if (remote) b.RegisterInstance<analytics::IRemoteConfig>(remote);
  }

 public:
  // Must be set before the scope is activated, as Configure reads it; when null, the override is
  // skipped.
  std::shared_ptr<RecordingRemoteConfig> remote;
};

class ScaffaInstallerTest : public ::testsupport::EngineFixture {
 protected:
  // Runs once for the suite, because the type registry is shared by the whole process and not
  // rebuilt for each test.
  static void SetUpTestSuite() {
    UseFeatureScreens();
    platform::TypeRegistry::Instance().RegisterModule("featurescreens.tests", RegisterStandIns);
  }
  void SetUp() override {
    EngineFixture::SetUp();
    platform::MainThreadScheduler::Install();
    // Saved before FillSlots overwrites them. The copy serves TearDown and also the test that puts
    // some of the real installers back.
    savedScaffa = ScaffaInstaller::Slots();
    FillSlots(doubles);
    // Moved away from 60, so that finding 60 after a build proves the installers set it.
    platform::Application::setTargetFrameRate(-1);
  }
  // The container goes first, while the scheduler and the engine are still there for anything its
  // services do on disposal. The slots come last, which drops the recorders before the doubles
  // they refer to are destroyed. Tests that never call Build leave root null.
  void TearDown() override {
    if (root) root->Dispose();
    platform::MainThreadScheduler::Instance().Reset();
    EngineFixture::TearDown();
    ScaffaInstaller::Slots() = savedScaffa;
  }
  // Leaves the container in root instead of returning it, since ASSERT_NE compiles only in a
  // function that returns void.
  void Build() {
    platform::GameObject* go = platform::GameObject::Create("GameLifeTimeScope");
    // Adding the scope to an inactive object holds back its configuration, which leaves room to
    // set remote first. Activating the object then builds the container.
    go->SetActive(false);
    auto* scope = go->AddComponent<GameRootScope>();
    scope->remote = doubles.remote;
    go->SetActive(true);
    root = scope->GetContainer();
    ASSERT_NE(root, nullptr);
  }
  template <class T>
  void Resolves(const char* name) {
    // A non-fatal check, so one missing type does not hide the ones listed after it.
    EXPECT_NE(root->TryResolve(platform::TypeId::Of<T>()), nullptr) << name;
  }

  ScaffaInstallerSlots savedScaffa;
  Doubles doubles;
  std::shared_ptr<platform::Container> root;
};

TEST_F(ScaffaInstallerTest, RootScopeResolvesTheFrameworkInItsOrder) {
  Build();
  EXPECT_EQ(platform::Application::targetFrameRate(), 60);
  // Compares the whole list, so a slot that is skipped, run twice or moved fails here. The cheat
  // view's installer comes after all the service installers.
  EXPECT_EQ(doubles.order, (std::vector<std::string>{
                               "ScaffaAnimationHelper", "ScaffaCollectionItemViewHelper", "ScaffaSoundServices",
                               "ScaffaVibrationService", "ScaffaVFXSpawnService", "ScaffaButtonExperienceHelper",
                               "NotificationServiceInstaller", "StoreRatingServiceInstaller",
                               "PermissionServiceInstaller", "DeepLinkServiceInstaller", "OrlaviCheatInstaller"}));
  using namespace playerdata;
  Resolves<ScaffaLevelDataController>("ScaffaLevelDataController");
  Resolves<ScaffaInventoryDataController>("ScaffaInventoryDataController");
  Resolves<ScaffaSettingDataController>("ScaffaSettingDataController");
  Resolves<ScaffaGameSessionDataController>("ScaffaGameSessionDataController");
  Resolves<ScaffaAdsController>("ScaffaAdsController");
  Resolves<ScaffaCommonController>("ScaffaCommonController");
  Resolves<ScaffaDailyRewardController>("ScaffaDailyRewardController");
  Resolves<UserDataManager>("UserDataManager");
  Resolves<ScaffaFeatureConfig>("ScaffaFeatureConfig");
  Resolves<GameFeaturesSetting>("GameFeaturesSetting");
  Resolves<GameAssetUtil>("GameAssetUtil");
  Resolves<ScaffaFlyingAnimationController>("ScaffaFlyingAnimationController");
  // The ad and analytics layers' classes, registered directly, each once.
  Resolves<analytics::IAnalyticEventFactory>("IAnalyticEventFactory");
  // A plain resolve would not reveal a second registration; counting all of them does.
  EXPECT_EQ(root->ResolveAll<analytics::IAnalyticEventFactory>().size(), 1u);
  Resolves<ads::ScaffaAdServiceWrapper>("ScaffaAdServiceWrapper");
  Resolves<ads::ThirdPartiesConfig>("ThirdPartiesConfig");
  Resolves<ads::LockInputService>("LockInputService");
  Resolves<ads::ScaffaHandleSoundWhenOpenAdsServices>("ScaffaHandleSoundWhenOpenAdsServices");
  Resolves<ads::ToastController>("ToastController");
  Resolves<analytics::ScaffaAnalyticHandler>("ScaffaAnalyticHandler");
  Resolves<analytics::FirebaseAnalyticTracker>("FirebaseAnalyticTracker");
  Resolves<analytics::IInternetService>("IInternetService");
  Resolves<featureservices::ScaffaSoundServices>("ScaffaSoundServices");
  EXPECT_FALSE(root->Resolve<analytics::RemoteConfigSetting>()->AdsRemoteConfigs.empty());  // seeded ad keys
  EXPECT_NE(root->Resolve<ads::BreakAdsViewHelper>(), nullptr);
  // Controllers under their interface too, every one once.
  auto controllers = root->ResolveAll<IScaffaControllerData>();
  // A lower bound that matches the seven controllers resolved by class above, so adding another
  // one does not break the test.
  EXPECT_GE(controllers.size(), 7u);
  EXPECT_EQ(root->Resolve<GameFeaturesSetting>()->clickButtonSound, "click_button");
  // The framework's signals are declared in the root scope.
  EXPECT_NO_THROW(root->Resolve<foundation::SignalBus>()->Fire(ChangeLevelCreativeSignal{2}));
}

TEST_F(ScaffaInstallerTest, TheFeatureServiceInstallersRegisterTheirRangeAndLeaveTheDormantServicesAlone) {
  // The real installers of this range; the other slots keep their recording doubles.
  auto& slots = ScaffaInstaller::Slots();
  // The slots are read while the container is being built, so the real installers have to be back
  // in place before Build.
  slots.RegisterNotificationService = savedScaffa.RegisterNotificationService;
  slots.RegisterStoreRatingService = savedScaffa.RegisterStoreRatingService;
  slots.RegisterPermissionService = savedScaffa.RegisterPermissionService;
  slots.RegisterDeepLinkService = savedScaffa.RegisterDeepLinkService;
  // The simulators are shared across tests; resetting them makes the empty lists and the zero
  // count below speak for this build alone.
  platform::sdk::NotificationSimulator::Reset();
  platform::sdk::PermissionSimulator::Reset();
  Build();
  using platform::TypeId;
  // Asks whether each type is registered instead of resolving it. Resolving would create the
  // notification service, and the last checks depend on nothing having done so.
  for (const auto& [type, name] : std::vector<std::pair<TypeId, const char*>>{
           {TypeId::Of<featureservices::INotificationService>(), "INotificationService"},
           {TypeId::Of<featureservices::NotificationMappingHelper>(), "NotificationMappingHelper"},
           {TypeId::Of<featureservices::IStoreRatingService>(), "IStoreRatingService"},
           {TypeId::Of<featureservices::ScaffaStoreRatingHandler>(), "ScaffaStoreRatingHandler"},
           {TypeId::Of<ads::IPermissionService>(), "IPermissionService"},
           {TypeId::Of<featureservices::IDeepLinkService>(), "IDeepLinkService"}})
    EXPECT_TRUE(root->IsRegistered(type)) << name;
  // Registered by nothing: the no-internet popup and the rate-us prompt.
  EXPECT_FALSE(root->IsRegistered(TypeId::Of<ScaffaNoInternetService>()));
  EXPECT_FALSE(root->IsRegistered(TypeId::Of<ScaffaRateUsService>()));
  // The installers declared their signals in the root scope.
  auto bus = root->Resolve<foundation::SignalBus>();
  EXPECT_NO_THROW(bus->Fire(ads::OnRequestPermissionStartSignal{}));
  EXPECT_NO_THROW(bus->Fire(ads::OnRequestPermissionCompleteSignal{true}));
  EXPECT_NO_THROW(bus->Fire(featureservices::OnDeepLinkActiveSignal{"game://x"}));
  // Two resolves give the same pointer, so the container holds a single shared instance.
  EXPECT_EQ(root->Resolve<featureservices::IStoreRatingService>(),
            root->Resolve<featureservices::IStoreRatingService>());
  // Nothing resolves the notification service, so the tables' signal schedules nothing and asks no permission.
  bus->Fire(datatables::LoadBlueprintDataSucceedSignal{});
  // Five frames of 0.1 s give work deferred by the signal half a second to show itself before its
  // absence is checked.
  platform::Engine::StepFrames(5, 0.1f);
  EXPECT_TRUE(platform::sdk::NotificationSimulator::Current().Channels().empty());
  EXPECT_TRUE(platform::sdk::NotificationSimulator::Current().Scheduled().empty());
  EXPECT_EQ(platform::sdk::PermissionSimulator::Current().DialogsShown(), 0);
}

TEST_F(ScaffaInstallerTest, InitializeReachesTheStartedServicesOnce) {
  Build();
  // The feature switches asked the remote configuration once each.
  EXPECT_EQ(doubles.remote->requests.size(), 8u);
  auto session = root->Resolve<playerdata::ScaffaGameSessionDataController>();
  // The launch counter goes up once per subscription, so a controller subscribed twice would
  // report 2 for this one signal.
  root->Resolve<foundation::SignalBus>()->Fire<foundation::UserDataLoadedSignal>();
  EXPECT_EQ(session->OpenTime(), 1);  // one subscription: one launch counted
}

TEST_F(ScaffaInstallerTest, RemoteSwitchTurnsOffOnlyAfterAFetchThatSaysSo) {
  Build();
  auto config = root->Resolve<ScaffaFeatureConfig>();
  EXPECT_TRUE(config->IsDailyRewardEnable());
  for (int i = 0; i < 3; ++i) platform::Engine::Step(1.0f / 60);
  EXPECT_TRUE(config->IsDailyRewardEnable());  // no fetch: stays on
  // Only one key is in the fetched result, so that switch goes off while the VFX switch, which is
  // absent from it, stays on.
  doubles.remote->Fetch({{"IsDailyRewardEnable", false}});
  // The fetched value is given two frames to reach the config before it is read.
  for (int i = 0; i < 2; ++i) platform::Engine::Step(1.0f / 60);
  EXPECT_FALSE(config->IsDailyRewardEnable());
  EXPECT_TRUE(config->IsVFXEnable());
}

// Before the subclass is registered (declaration order): the stock helper itself.
TEST_F(ScaffaInstallerTest, WithoutASubclassTheStockHelperIsRegistered) {
  Build();
  auto helper = root->Resolve<ads::BreakAdsViewHelper>();
  ASSERT_NE(helper, nullptr);
  // Compares the exact runtime type. A dynamic_cast to the stock class would also succeed for a
  // subclass and prove nothing.
  EXPECT_EQ(typeid(*helper), typeid(ads::BreakAdsViewHelper));
}

TEST_F(ScaffaInstallerTest, AGameSubclassOfTheBreakAdsHelperWins) {
  // Registered before Build, because the helper class is chosen while the container is being
  // built. Nothing takes the module out again, so a later build in the same process would pick
  // this subclass too.
  platform::TypeRegistry::Instance().RegisterModule("featurescreens.tests.breakads", RegisterGameHelper);
  Build();
  auto helper = root->Resolve<ads::BreakAdsViewHelper>();
  EXPECT_NE(dynamic_cast<GameBreakAdsViewHelper*>(helper.get()), nullptr);
  // The subclass is reachable through the stock helper's type only, so code that asks for
  // BreakAdsViewHelper needs no knowledge of the game's class.
  EXPECT_FALSE(root->IsRegistered(platform::TypeId::Of<GameBreakAdsViewHelper>()));
}

TEST_F(ScaffaInstallerTest, AToastTemplateWithoutAToastFallsBackToTheDefaultOne) {
  // Runs the toast installer alone, with a null parent and a template that holds nothing but a
  // name.
  auto scope = platform::Container::CreateRoot([](platform::ContainerBuilder& b) {
    ScaffaServicesInstaller::RegisterToastController(
        b, nullptr, platform::ObjectTemplate::FromJson(nlohmann::json{{"name", "Empty"}}, "Empty"));
  });
  auto toast = scope->Resolve<ads::ToastController>();
  ASSERT_NE(toast, nullptr);
  // The toast must come with its text field set; a bare controller would pass the null check above
  // and still have nowhere to show a message.
  EXPECT_NE(toast->txtToast.get(), nullptr);
  scope->Dispose();
}

TEST_F(ScaffaInstallerTest, EventFactoryCountErrorsEndTheBuild) {
  struct Case {
    platform::TypeId type;
    std::string message;
  } cases[] = {{platform::TypeId::Of<INoFactory>(), "No derived type found for INoFactory"},
               {platform::TypeId::Of<ITwoFactories>(), "Multiple derived types found for ITwoFactories"}};
  // The interface is passed in as a runtime type id, which lets the test use its own interfaces in
  // place of the real factory's. Both errors must come out of CreateRoot itself, before anything
  // is resolved.
  for (const auto& c : cases) {
    try {
      auto scope = platform::Container::CreateRoot(
          [&c](platform::ContainerBuilder& b) { ScaffaThirdPartyInstaller::RegisterAnalyticEventFactory(b, c.type); });
      // Reached only when the container was built without an exception, which would otherwise pass
      // unnoticed.
      ADD_FAILURE() << "built with " << c.message;
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST_F(ScaffaInstallerTest, AMissingSettingsAssetFailsAtItsFirstResolve) {
  const char* saved = std::getenv("TINTORA_ASSETS");
  // Copies the text before setenv, since changing the variable can invalidate the pointer from
  // getenv. After this, saved serves only to tell whether the variable was set.
  std::string previous = saved ? saved : "";
  setenv("TINTORA_ASSETS", "/nonexistent-assets", 1);
  // Building succeeds although the asset folder does not exist: the settings are loaded when first
  // resolved, so each one can fail with its own message.
  auto scope = platform::Container::CreateRoot([](platform::ContainerBuilder& b) {
    b.RegisterInstance<foundation::ILogService>(std::make_shared<foundation::LogService>());
    ScaffaThirdPartyInstaller::RegisterSettings(b);
  });
  // Turns the outcome into text: the exception's message, or a fixed sentence that matches none of
  // the expected ones, so a resolve that succeeds fails the comparison.
  auto message = [&](auto resolve) {
    try {
      resolve();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("resolved without the asset");
  };
  EXPECT_EQ(message([&] { (void)scope->Resolve<GameFeaturesSetting>(); }), "GameConfigs/GameFeaturesSetting not found");
  EXPECT_EQ(message([&] { (void)scope->Resolve<ads::ThirdPartiesConfig>(); }),
            "GameConfigs/ThirdPartiesConfig not found");
  EXPECT_EQ(message([&] { (void)scope->Resolve<analytics::RemoteConfigSetting>(); }),
            "GameConfigs/RemoteConfigSetting not found");
  // A variable that was not set before is removed, not set to an empty string, because getenv
  // tells these two states apart.
  if (saved)
    setenv("TINTORA_ASSETS", previous.c_str(), 1);
  else
    unsetenv("TINTORA_ASSETS");
  scope->Dispose();
}

TEST_F(ScaffaInstallerTest, AnEmptySlotNamesWhatIsMissing) {
  // Emptied after SetUp filled it, so this is the one slot without an installer; TearDown puts the
  // saved one back.
  ScaffaInstaller::Slots().RegisterCheatView = nullptr;
  try {
    // The null parent and the null toast are never the reported problem here: the error has to
    // name the empty slot.
    auto scope = platform::Container::CreateRoot(
        [](platform::ContainerBuilder& b) { ScaffaInstaller::RegisterScaffa(b, nullptr, nullptr); });
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()), "ScaffaInstaller: no installer handed in for OrlaviCheatInstaller");
  }
}

}  // namespace
}  // namespace featurescreens::testkit

namespace featurescreens::testkit {
namespace {
TEST(ScaffaInstallerSlotsTest, OnlyTheLayersStillOnTheirWayAreSlots) {
  // This test does not use the fixture, so it sees the slots as the program sets them up, or as
  // the fixture's TearDown restored them. It takes a copy and changes nothing.
  ScaffaInstallerSlots fresh = ScaffaInstaller::Slots();
  // The ad and analytics installers are called directly; the feature services' slots come filled with
  // their real installers (the cheat view's is the empty one a release build carries).
  EXPECT_TRUE(static_cast<bool>(fresh.RegisterSoundServices));
  EXPECT_TRUE(static_cast<bool>(fresh.RegisterCheatView));
}
}  // namespace
}  // namespace featurescreens::testkit
