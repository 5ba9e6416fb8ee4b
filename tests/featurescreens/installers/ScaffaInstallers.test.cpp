#include "featurescreens/installers/ScaffaInstallers.h"

#include <gtest/gtest.h>

#include "datatables/loading/BlueprintsInstaller.h"
#include "datatables/module/DataTablesModule.h"
#include "featurescreens/config/FeatureSettings.h"
#include "featurescreens/dailyreward/ScaffaDailyReward.h"
#include "featurescreens/helpers/ScaffaHelpers.h"
#include "foundation/audio/SoundSetting.h"
#include "foundation/di/ContainerAdapter.h"
#include "datatables/installers/PlintheInstaller.h"
#include "foundation/config/VantorConfig.h"
#include "foundation/module/FoundationModule.h"
#include "foundation/utils/Reflection.h"
#include "platform/data/PreferenceStore.h"
#include "platform/di/LifetimeScope.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/engine/Engine.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"
#include "playerdata/data/UserDataManager.h"
#include "playerdata/installers/PlayerDataInstaller.h"
#include "screenflow/module/ScreenflowModule.h"
#include "tests/featurescreens/support/FeatureTestKit.h"

namespace featurescreens::testing {
namespace {

// Stand-ins for the classes of the layers not built yet, registered as those layers will register them.
class BreakAdsViewHelper {
 public:
  virtual ~BreakAdsViewHelper() = default;
};
class GameBreakAdsViewHelper : public BreakAdsViewHelper {};
class StockOnlyHelper {
 public:
  virtual ~StockOnlyHelper() = default;
};
class IAnalyticEventFactory {
 public:
  virtual ~IAnalyticEventFactory() = default;
};
class GameEventFactory : public IAnalyticEventFactory {};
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

void RegisterStandIns(platform::TypeRegistry& r) {
  r.Register<BreakAdsViewHelper>("BreakAdsViewHelper").Namespace("tests");
  r.Register<GameBreakAdsViewHelper>("GameBreakAdsViewHelper").Namespace("tests").Base<BreakAdsViewHelper>();
  r.Register<StockOnlyHelper>("StockOnlyHelper").Namespace("tests");
  r.Register<IAnalyticEventFactory>("IAnalyticEventFactory").Namespace("tests").AsInterface();
  r.Register<GameEventFactory>("GameEventFactory").Namespace("tests").Interface<IAnalyticEventFactory>();
  r.Register<INoFactory>("INoFactory").Namespace("tests").AsInterface();
  r.Register<ITwoFactories>("ITwoFactories").Namespace("tests").AsInterface();
  r.Register<FactoryA>("FactoryA").Namespace("tests").Interface<ITwoFactories>();
  r.Register<FactoryB>("FactoryB").Namespace("tests").Interface<ITwoFactories>();
}

struct Doubles {
  std::vector<std::string> order;
  std::shared_ptr<RecordingRemoteConfig> remote = std::make_shared<RecordingRemoteConfig>();
  std::shared_ptr<RecordingClickSound> sound = std::make_shared<RecordingClickSound>();
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
};

/// Every slot records its call; the ones the framework resolves register recording doubles.
void FillSlots(Doubles& d) {
  auto& s = ScaffaInstaller::Slots();
  auto rec = [&d](const char* name) { return [&d, name](platform::ContainerBuilder&) { d.order.push_back(name); }; };
  s.RegisterAnimationHelper = rec("ScaffaAnimationHelper");
  s.RegisterCollectionItemViewHelper = rec("ScaffaCollectionItemViewHelper");
  s.BreakAdsViewHelperType = platform::TypeId::Of<BreakAdsViewHelper>();
  s.RegisterCheatView = rec("OrlaviCheatInstaller");
  s.RegisterLockInputService = rec("LockInputService");
  s.RegisterAnalyticHandler = rec("ScaffaAnalyticHandler");
  s.RegisterAdServiceWrapper = rec("ScaffaAdServiceWrapper");
  s.RegisterAdService = rec("AdServiceInstaller");
  s.RegisterAnalyticService = rec("AnalyticServiceInstaller");
  s.RegisterRemoteConfig = [&d](platform::ContainerBuilder& b) {
    d.order.push_back("RemoteConfigInstaller");
    b.RegisterInstance<analytics::IRemoteConfig>(d.remote);
  };
  s.RegisterThirdPartiesConfig = rec("ThirdPartiesConfig");
  s.RegisterRemoteConfigSetting = rec("RemoteConfigSetting");
  s.AnalyticEventFactoryType = platform::TypeId::Of<IAnalyticEventFactory>();
  s.RegisterAnalyticTrackers = rec("trackers");
  s.RegisterSoundServices = [&d](platform::ContainerBuilder& b) {
    d.order.push_back("ScaffaSoundServices");
    b.RegisterInstance<IClickSoundService>(d.sound);
  };
  s.RegisterInternetService = [&d](platform::ContainerBuilder& b) {
    d.order.push_back("InternetService");
    b.RegisterInstance<IInternetCheck>(std::make_shared<DayCheck>());
  };
  s.RegisterVibrationService = rec("ScaffaVibrationService");
  s.RegisterHandleSoundWhenOpenAds = rec("ScaffaHandleSoundWhenOpenAdsServices");
  s.RegisterVFXSpawnService = rec("ScaffaVFXSpawnService");
  s.RegisterToastController = [&d](platform::ContainerBuilder&, platform::Transform* root, platform::ObjectTemplatePtr tpl) {
    EXPECT_NE(root, nullptr);
    EXPECT_NE(tpl, nullptr);
    d.order.push_back("ToastController");
  };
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
    foundation::PlintheInstaller::RegisterPlinthe(b, transform(), [] { return std::make_shared<foundation::VantorConfig>(); });
    auto toast = platform::ObjectTemplate::FromJson(nlohmann::json{{"name", "Toast"}}, "Toast");
    ScaffaInstaller::RegisterScaffa(b, transform(), toast);
  }
};

class ScaffaInstallerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UseFeatureScreens();
    platform::TypeRegistry::Instance().RegisterModule("featurescreens.tests", RegisterStandIns);
  }
  void SetUp() override {
    platform::Engine::Reset();
    platform::MainThreadScheduler::Install();
    savedScaffa = ScaffaInstaller::Slots();
    FillSlots(doubles);
    platform::Application::setTargetFrameRate(-1);
  }
  void TearDown() override {
    if (root) root->Dispose();
    platform::MainThreadScheduler::Instance().Reset();
    platform::Engine::Reset();
    ScaffaInstaller::Slots() = savedScaffa;
  }
  void Build() {
    platform::GameObject* go = platform::GameObject::Create("GameLifeTimeScope");
    go->SetActive(false);
    auto* scope = go->AddComponent<GameRootScope>();
    go->SetActive(true);
    root = scope->GetContainer();
    ASSERT_NE(root, nullptr);
  }
  template <class T>
  void Resolves(const char* name) {
    EXPECT_NE(root->TryResolve(platform::TypeId::Of<T>()), nullptr) << name;
  }

  ScaffaInstallerSlots savedScaffa;
  Doubles doubles;
  std::shared_ptr<platform::Container> root;
};

TEST_F(ScaffaInstallerTest, RootScopeResolvesTheFrameworkInItsOrder) {
  Build();
  EXPECT_EQ(platform::Application::targetFrameRate(), 60);
  EXPECT_EQ(doubles.order,
            (std::vector<std::string>{
                "ScaffaAnimationHelper", "ScaffaCollectionItemViewHelper", "ScaffaAnalyticHandler",
                "ScaffaAdServiceWrapper", "AdServiceInstaller", "AnalyticServiceInstaller", "RemoteConfigInstaller",
                "ThirdPartiesConfig", "RemoteConfigSetting", "trackers", "ScaffaSoundServices", "InternetService",
                "ScaffaVibrationService", "ScaffaHandleSoundWhenOpenAdsServices", "ScaffaVFXSpawnService",
                "ToastController", "ScaffaButtonExperienceHelper", "NotificationServiceInstaller",
                "StoreRatingServiceInstaller", "PermissionServiceInstaller", "DeepLinkServiceInstaller",
                "OrlaviCheatInstaller", "LockInputService"}));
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
  Resolves<IAnalyticEventFactory>("IAnalyticEventFactory");
  // Controllers under their interface too, every one once.
  auto controllers = root->ResolveAll<IScaffaControllerData>();
  EXPECT_GE(controllers.size(), 7u);
  EXPECT_EQ(root->Resolve<GameFeaturesSetting>()->clickButtonSound, "click_button");
  // The framework's signals are declared in the root scope.
  EXPECT_NO_THROW(root->Resolve<foundation::SignalBus>()->Fire(LevelStartedSignal(1)));
}

TEST_F(ScaffaInstallerTest, InitializeReachesTheStartedServicesOnce) {
  Build();
  // The feature switches asked the remote configuration once each.
  EXPECT_EQ(doubles.remote->requests.size(), 8u);
  auto session = root->Resolve<playerdata::ScaffaGameSessionDataController>();
  root->Resolve<foundation::SignalBus>()->Fire<foundation::UserDataLoadedSignal>();
  EXPECT_EQ(session->OpenTime(), 1);  // one subscription: one launch counted
}

TEST_F(ScaffaInstallerTest, RemoteSwitchTurnsOffOnlyAfterAFetchThatSaysSo) {
  Build();
  auto config = root->Resolve<ScaffaFeatureConfig>();
  EXPECT_TRUE(config->IsDailyRewardEnable());
  for (int i = 0; i < 3; ++i) platform::Engine::Step(1.0f / 60);
  EXPECT_TRUE(config->IsDailyRewardEnable());  // no fetch: stays on
  doubles.remote->Fetch({{"IsDailyRewardEnable", false}});
  for (int i = 0; i < 2; ++i) platform::Engine::Step(1.0f / 60);
  EXPECT_FALSE(config->IsDailyRewardEnable());
  EXPECT_TRUE(config->IsVFXEnable());
}

TEST_F(ScaffaInstallerTest, AGameSubclassOfTheBreakAdsHelperWins) {
  Build();
  auto helper = root->Resolve<BreakAdsViewHelper>();
  EXPECT_NE(dynamic_cast<GameBreakAdsViewHelper*>(helper.get()), nullptr);
  EXPECT_FALSE(root->IsRegistered(platform::TypeId::Of<GameBreakAdsViewHelper>()));
}

TEST_F(ScaffaInstallerTest, WithoutASubclassTheStockHelperIsRegistered) {
  ScaffaInstaller::Slots().BreakAdsViewHelperType = platform::TypeId::Of<StockOnlyHelper>();
  Build();
  EXPECT_NE(root->TryResolve(platform::TypeId::Of<StockOnlyHelper>()), nullptr);
}

TEST_F(ScaffaInstallerTest, EventFactoryCountErrorsEndTheBuild) {
  struct Case {
    platform::TypeId type;
    std::string message;
  } cases[] = {{platform::TypeId::Of<INoFactory>(), "No derived type found for INoFactory"},
               {platform::TypeId::Of<ITwoFactories>(), "Multiple derived types found for ITwoFactories"}};
  for (const auto& c : cases) {
    ScaffaInstaller::Slots().AnalyticEventFactoryType = c.type;
    try {
      auto scope = platform::Container::CreateRoot([](platform::ContainerBuilder& b) {
        ScaffaThirdPartyInstaller::RegisterScaffaThirdPartyServices(b);
      });
      ADD_FAILURE() << "built with " << c.message;
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST_F(ScaffaInstallerTest, AMissingSettingsAssetFailsAtItsFirstResolve) {
  const char* saved = std::getenv("TINTORA_ASSETS");
  std::string previous = saved ? saved : "";
  setenv("TINTORA_ASSETS", "/nonexistent-assets", 1);
  auto scope = platform::Container::CreateRoot(
      [](platform::ContainerBuilder& b) { ScaffaThirdPartyInstaller::RegisterScaffaThirdPartyServices(b); });
  try {
    (void)scope->Resolve<GameFeaturesSetting>();
    ADD_FAILURE() << "resolved without the asset";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "GameConfigs/GameFeaturesSetting not found");
  }
  if (saved)
    setenv("TINTORA_ASSETS", previous.c_str(), 1);
  else
    unsetenv("TINTORA_ASSETS");
  scope->Dispose();
}

TEST_F(ScaffaInstallerTest, AnEmptySlotNamesWhatIsMissing) {
  ScaffaInstaller::Slots().RegisterLockInputService = nullptr;
  ScaffaInstaller::Slots().RegisterToastController = [](platform::ContainerBuilder&, platform::Transform*,
                                                         platform::ObjectTemplatePtr) {};
  try {
    auto scope = platform::Container::CreateRoot(
        [](platform::ContainerBuilder& b) { ScaffaInstaller::RegisterScaffa(b, nullptr, nullptr); });
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()), "ScaffaInstaller: no installer handed in for LockInputService");
  }
}

}  // namespace
}  // namespace featurescreens::testing

namespace featurescreens::testing {
namespace {
TEST(ScaffaInstallerSlotsTest, TheAnalyticsInstallersAreHandedInByDefault) {
  ScaffaInstallerSlots fresh = ScaffaInstaller::Slots();
  // The fixture above replaces slots only inside its tests; outside them the defaults stand.
  EXPECT_TRUE(static_cast<bool>(fresh.RegisterAnalyticHandler));
  EXPECT_TRUE(static_cast<bool>(fresh.RegisterAnalyticService));
  EXPECT_TRUE(static_cast<bool>(fresh.RegisterRemoteConfig));
  EXPECT_TRUE(static_cast<bool>(fresh.RegisterAdService));
  EXPECT_TRUE(static_cast<bool>(fresh.RegisterAdServiceWrapper));
}
}  // namespace
}  // namespace featurescreens::testing
