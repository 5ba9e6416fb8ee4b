#include "featurescreens/installers/ScaffaInstallers.h"

#include <stdexcept>

#include "ads/installer/AdServiceInstaller.h"
#include "ads/permissions/PermissionServices.h"
#include "analytics/module/AnalyticsModule.h"
#include "featurescreens/config/FeatureSettings.h"
#include "featurescreens/helpers/ScaffaHelpers.h"
#include "featurescreens/loading/LoadingAds.h"
#include "featurescreens/presenters/FeatureAnalytics.h"
#include "featurescreens/services/ScaffaFeatureServices.h"
#include "featureservices/deeplinks/DeepLinkService.h"
#include "featureservices/notifications/NotificationServices.h"
#include "featureservices/storerating/StoreRating.h"
#include "foundation/di/ContainerExtensions.h"
#include "foundation/di/ContainerUtils.h"
#include "foundation/utils/Reflection.h"
#include "platform/data/SettingsAssets.h"
#include "platform/engine/Engine.h"
#include "playerdata/flying/ScaffaFlyingAnimationController.h"
#include "playerdata/installers/PlayerDataInstaller.h"
#include "playerdata/signals/ScaffaSignals.h"

namespace featurescreens {

namespace {

void Run(const InstallerFn& slot, const char* name, platform::ContainerBuilder& builder) {
  if (!slot) throw std::logic_error(std::string("ScaffaInstaller: no installer handed in for ") + name);
  slot(builder);
}

platform::TypeId Need(const std::optional<platform::TypeId>& type, const char* name) {
  if (!type) throw std::logic_error(std::string("ScaffaInstaller: no type handed in for ") + name);
  return *type;
}

/// A settings asset read from the resources; a missing file is found at the first resolve.
template <class T>
void RegisterSetting(platform::ContainerBuilder& builder) {
  foundation::ContainerExtensions::RegisterResource<T>(
      builder, T::ResourcePath, platform::Lifetime::Singleton, [](const std::string& path) -> std::shared_ptr<T> {
        try {
          return platform::LoadSettingsAsset<T>(path);
        } catch (const platform::ResourceNotFoundError&) {
          return nullptr;
        }
      });
}

}  // namespace

ScaffaInstallerSlots& ScaffaInstaller::Slots() {
  // The analytics, ad, permission, notification, store-rating, deep-link and feedback installers are on
  // hand; the other slots wait for their layers.
  static ScaffaInstallerSlots slots = [] {
    ScaffaInstallerSlots s;
    s.RegisterAnalyticHandler = &analytics::AnalyticTrackersInstaller::RegisterAnalyticHandler;
    s.RegisterAnalyticService = &analytics::AnalyticServiceInstaller::RegisterAnalyticService;
    s.RegisterRemoteConfig = &analytics::RemoteConfigInstaller::RegisterRemoteConfig;
    s.RegisterAdService = &ads::AdServiceInstaller::RegisterAdService;
    s.RegisterAdServiceWrapper = &ads::ScaffaAdsInstaller::RegisterAdServiceWrapper;
    s.RegisterNotificationService = &featureservices::NotificationServiceInstaller::RegisterNotificationService;
    s.RegisterStoreRatingService = &featureservices::StoreRatingServiceInstaller::RegisterStoreRatingService;
    s.RegisterPermissionService = &ads::PermissionServiceInstaller::RegisterPermissionService;
    s.RegisterDeepLinkService = &featureservices::DeepLinkServiceInstaller::RegisterDeepLinkService;
    s.RegisterAnimationHelper = &FeatureServiceRegistrations::RegisterAnimationHelper;
    s.RegisterSoundServices = &FeatureServiceRegistrations::RegisterSoundServices;
    s.RegisterVibrationService = &FeatureServiceRegistrations::RegisterVibrationService;
    s.RegisterVFXSpawnService = &FeatureServiceRegistrations::RegisterVFXSpawnService;
    s.RegisterButtonExperienceHelper = &FeatureServiceRegistrations::RegisterButtonExperienceHelper;
    // The cheat installer registers nothing: the creative and cheat tools never ship in the game.
    s.RegisterCheatView = [](platform::ContainerBuilder&) {};
    return s;
  }();
  return slots;
}

void ScaffaInstaller::RegisterScaffa(platform::ContainerBuilder& builder, platform::Transform* rootTransform,
                                     platform::ObjectTemplatePtr toastControllerTemplate) {
  auto& slots = Slots();
  platform::Application::setTargetFrameRate(60);
  Run(slots.RegisterAnimationHelper, "ScaffaAnimationHelper", builder);
  Run(slots.RegisterCollectionItemViewHelper, "ScaffaCollectionItemViewHelper", builder);
  // The first subclass found wins over the stock helper.
  foundation::ContainerUtils::RegisterFromDerivedType(builder, Need(slots.BreakAdsViewHelperType, "BreakAdsViewHelper"),
                                                      platform::Lifetime::Singleton);
  ScaffaAdsInstaller::RegisterScaffaAdsService(builder);
  ScaffaThirdPartyInstaller::RegisterScaffaThirdPartyServices(builder);
  playerdata::ScaffaLocalDataInstaller::RegisterScaffaLocalData(builder);
  ScaffaServicesInstaller::RegisterScaffaServices(builder, rootTransform, std::move(toastControllerTemplate));
  ScaffaDailyRewardInstaller::RegisterDailyReward(builder);
  NotificationServiceInstaller::RegisterNotificationService(builder);
  StoreRatingServiceInstaller::RegisterStoreRatingService(builder);
  PermissionServiceInstaller::RegisterPermissionService(builder);
  DeepLinkServiceInstaller::RegisterDeepLinkService(builder);
  playerdata::ScaffaSignalInstaller::DeclareScaffaSignals(builder);
  Run(slots.RegisterCheatView, "OrlaviCheatInstaller", builder);
  Run(slots.RegisterLockInputService, "LockInputService", builder);
}

void ScaffaAdsInstaller::RegisterScaffaAdsService(platform::ContainerBuilder& builder) {
  auto& slots = ScaffaInstaller::Slots();
  Run(slots.RegisterAnalyticHandler, "ScaffaAnalyticHandler", builder);
  Run(slots.RegisterAdServiceWrapper, "ScaffaAdServiceWrapper", builder);
  // The feature screens' clicks and timings go to the analytics services through this.
  builder.Register<AnalyticsFeatureTracking>(platform::Lifetime::Singleton).As<IFeatureAnalytics>();
  // The loading screen reads the wrapper through this.
  builder.Register<WrapperLoadingAds>(platform::Lifetime::Singleton).As<ILoadingAdService>();
}

void ScaffaThirdPartyInstaller::RegisterScaffaThirdPartyServices(platform::ContainerBuilder& builder) {
  auto& slots = ScaffaInstaller::Slots();
  Run(slots.RegisterAdService, "AdServiceInstaller", builder);
  Run(slots.RegisterAnalyticService, "AnalyticServiceInstaller", builder);
  Run(slots.RegisterRemoteConfig, "RemoteConfigInstaller", builder);
  Run(slots.RegisterThirdPartiesConfig, "ThirdPartiesConfig", builder);
  Run(slots.RegisterRemoteConfigSetting, "RemoteConfigSetting", builder);
  RegisterSetting<GameFeaturesSetting>(builder);
  const platform::TypeInfo& factory = foundation::ReflectionExtensions::GetSingleDerivedType(
      Need(slots.AnalyticEventFactoryType, "IAnalyticEventFactory"), builder.Registry());
  builder.Register(factory.id, platform::Lifetime::Singleton).AsImplementedInterfaces();
  Run(slots.RegisterAnalyticTrackers, "analytics trackers", builder);
}

void ScaffaServicesInstaller::RegisterScaffaServices(platform::ContainerBuilder& builder,
                                                     platform::Transform* rootTransform,
                                                     platform::ObjectTemplatePtr toastController) {
  auto& slots = ScaffaInstaller::Slots();
  builder.Register<ScaffaFeatureConfig>(platform::Lifetime::Singleton).AsImplementedInterfaces().AsSelf();
  Run(slots.RegisterSoundServices, "ScaffaSoundServices", builder);
  Run(slots.RegisterInternetService, "InternetService", builder);
  builder
      .Register<ScaffaScreenShowServices>(
          std::function<std::shared_ptr<ScaffaScreenShowServices>(platform::Container&)>([](platform::Container& c) {
            return std::make_shared<ScaffaScreenShowServices>(c.ResolveAll<IScaffaScreenShow>(),
                                                              c.Resolve<foundation::SignalBus>());
          }),
          platform::Lifetime::Singleton)
      .AsImplementedInterfaces();
  for (const platform::TypeInfo* hook :
       foundation::ReflectionExtensions::GetDerivedTypes(platform::TypeId::Of<IScaffaScreenShow>(), builder.Registry()))
    if (hook->IsClass()) builder.Register(hook->id, platform::Lifetime::Singleton).AsImplementedInterfaces();
  builder.Register<playerdata::ScaffaFlyingAnimationController>(platform::Lifetime::Singleton);
  builder.Register<GameAssetUtil>(platform::Lifetime::Singleton);
  Run(slots.RegisterVibrationService, "ScaffaVibrationService", builder);
  Run(slots.RegisterHandleSoundWhenOpenAds, "ScaffaHandleSoundWhenOpenAdsServices", builder);
  Run(slots.RegisterVFXSpawnService, "ScaffaVFXSpawnService", builder);
  if (!slots.RegisterToastController)
    throw std::logic_error("ScaffaInstaller: no installer handed in for ToastController");
  slots.RegisterToastController(builder, rootTransform, std::move(toastController));
  Run(slots.RegisterButtonExperienceHelper, "ScaffaButtonExperienceHelper", builder);
}

void ScaffaDailyRewardInstaller::RegisterDailyReward(platform::ContainerBuilder& builder) {
  for (platform::TypeId helper : ScaffaInstaller::Slots().DailyRewardViewHelperTypes)
    foundation::ContainerUtils::RegisterFromDerivedType(builder, helper, platform::Lifetime::Singleton);
}

void NotificationServiceInstaller::RegisterNotificationService(platform::ContainerBuilder& builder) {
  Run(ScaffaInstaller::Slots().RegisterNotificationService, "NotificationServiceInstaller", builder);
}

void StoreRatingServiceInstaller::RegisterStoreRatingService(platform::ContainerBuilder& builder) {
  Run(ScaffaInstaller::Slots().RegisterStoreRatingService, "StoreRatingServiceInstaller", builder);
}

void PermissionServiceInstaller::RegisterPermissionService(platform::ContainerBuilder& builder) {
  Run(ScaffaInstaller::Slots().RegisterPermissionService, "PermissionServiceInstaller", builder);
}

void DeepLinkServiceInstaller::RegisterDeepLinkService(platform::ContainerBuilder& builder) {
  Run(ScaffaInstaller::Slots().RegisterDeepLinkService, "DeepLinkServiceInstaller", builder);
}

}  // namespace featurescreens
