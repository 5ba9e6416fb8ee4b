/*
 * Fills a container builder with the registrations the feature screens need. RegisterScaffa is the
 * entry: it runs the ads, third-party, player data, service and daily reward groups in turn, all
 * on the same builder. Steps that belong to other layers go through the shared table from Slots(),
 * which Run checks and calls, so a layer is put in or replaced by assigning its entry before
 * RegisterScaffa runs. Settings, the screen-show service and the toast object are made by
 * callbacks when they are resolved, so a missing settings file shows up then, while an empty slot
 * fails at once.
 */
#include "featurescreens/installers/ScaffaInstallers.h"

#include <stdexcept>

#include "ads/adtime/AdTimeServices.h"
#include "ads/config/AdConfig.h"
#include "ads/installer/AdServiceInstaller.h"
#include "ads/permissions/PermissionServices.h"
#include "analytics/connectivity/InternetService.h"
#include "analytics/events/AnalyticEventFactory.h"
#include "analytics/module/AnalyticsModule.h"
#include "analytics/remoteconfig/RemoteConfig.h"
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
#include "platform/core/Console.h"
#include "platform/data/SettingsAssets.h"
#include "platform/di/ComponentRegistration.h"
#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/flying/ScaffaFlyingAnimationController.h"
#include "playerdata/installers/PlayerDataInstaller.h"
#include "playerdata/signals/ScaffaSignals.h"

namespace featurescreens {

namespace {

void Run(const InstallerFn& slot, const char* name, platform::ContainerBuilder& builder) {
  // The name goes into the message so that it tells which entry of Slots() was left empty.
  // Registrations made before the throw stay in the builder, so a builder that failed here is only
  // partly filled.
  if (!slot) throw std::logic_error(std::string("ScaffaInstaller: no installer handed in for ") + name);
  slot(builder);
}

/// A settings asset read from the resources; a missing file is found at the first resolve.
template <class T>
void RegisterSetting(platform::ContainerBuilder& builder, const char* resourcePath) {
  foundation::ContainerExtensions::RegisterResource<T>(builder, resourcePath, platform::Lifetime::Singleton,
                                                       [](const std::string& path) -> std::shared_ptr<T> {
                                                         try {
                                                           return platform::LoadSettingsAsset<T>(path);
                                                         } catch (const platform::ResourceNotFoundError&) {
                                                           // Only a missing file becomes null, which leaves the
                                                           // reaction to RegisterResource. Other exceptions
                                                           // from the loader pass through unchanged.
                                                           return nullptr;
                                                         }
                                                       });
}

constexpr const char* kRemoteConfigSettingPath = "GameConfigs/RemoteConfigSetting";

/// The ad settings asset has its own reader, which logs what it skips.
void RegisterThirdPartiesConfig(platform::ContainerBuilder& builder) {
  // The lambda runs when the config is resolved, so the log service it asks for may be registered
  // after this call, and a missing file does not stop the installation itself.
  builder.Register<ads::ThirdPartiesConfig>(
      std::function<std::shared_ptr<ads::ThirdPartiesConfig>(platform::Container&)>([](platform::Container& c) {
        auto text = platform::ReadResourceText(ads::ThirdPartiesConfig::ResourcePath);
        if (!text) throw platform::ContainerError(std::string(ads::ThirdPartiesConfig::ResourcePath) + " not found");
        return ads::ThirdPartiesConfig::FromJson(*text, *c.Resolve<foundation::ILogService>());
      }),
      platform::Lifetime::Singleton);
}

/// The remote key table, with the ad keys seeded as when the asset is enabled.
void RegisterRemoteConfigSetting(platform::ContainerBuilder& builder) {
  builder.Register<analytics::RemoteConfigSetting>(
      std::function<std::shared_ptr<analytics::RemoteConfigSetting>(platform::Container&)>([](platform::Container&) {
        std::shared_ptr<analytics::RemoteConfigSetting> setting;
        try {
          setting = platform::LoadSettingsAsset<analytics::RemoteConfigSetting>(kRemoteConfigSettingPath);
        } catch (const platform::ResourceNotFoundError&) {
          // Turned into the container's error type with the path in the message, so a missing file
          // looks the same to the caller here as it does for the ad settings.
          throw platform::ContainerError(std::string(kRemoteConfigSettingPath) + " not found");
        }
        // Runs before the object leaves the factory, so nothing that resolves the table can see it
        // without the seeded keys.
        setting->OnEnable();
        return setting;
      }),
      platform::Lifetime::Singleton);
}

}  // namespace

// The table is built at the first call and the same object is handed out by reference from then
// on, so an assignment through it changes what later installs do. Entries not assigned here, such
// as RegisterCollectionItemViewHelper, have to be set by the caller before RegisterScaffa, because
// Run throws on an empty one.
ScaffaInstallerSlots& ScaffaInstaller::Slots() {
  // The feature services' installers; the other slots wait for their layers.
  static ScaffaInstallerSlots slots = [] {
    ScaffaInstallerSlots s;
    // The namespace matters in this group: featurescreens has its own
    // NotificationServiceInstaller, and that one runs this very slot. Pointing the slot at it
    // would make the call recurse without end. The same holds for the store rating, permission and
    // deep link entries.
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

// Needs the slots and the daily reward helper types in place beforehand, since both are read
// during this call. The type registry must also be filled by then, because the event factory and
// the screen hooks are looked up in it.
void ScaffaInstaller::RegisterScaffa(platform::ContainerBuilder& builder, platform::Transform* rootTransform,
                                     platform::ObjectTemplatePtr toastControllerTemplate) {
  auto& slots = Slots();
  // Acts on the running application at once, unlike the registrations around it, which take effect
  // when the container resolves them.
  platform::Application::setTargetFrameRate(60);
  Run(slots.RegisterAnimationHelper, "ScaffaAnimationHelper", builder);
  Run(slots.RegisterCollectionItemViewHelper, "ScaffaCollectionItemViewHelper", builder);
  // A game's subclass wins over the stock helper.
  ads::AdTimeInstaller::RegisterBreakAdsViewHelper(builder);
  ScaffaAdsInstaller::RegisterScaffaAdsService(builder);
  ScaffaThirdPartyInstaller::RegisterScaffaThirdPartyServices(builder);
  playerdata::ScaffaLocalDataInstaller::RegisterScaffaLocalData(builder);
  // The template is moved on towards RegisterToastController, so the parameter must not be used
  // after this line.
  ScaffaServicesInstaller::RegisterScaffaServices(builder, rootTransform, std::move(toastControllerTemplate));
  ScaffaDailyRewardInstaller::RegisterDailyReward(builder);
  NotificationServiceInstaller::RegisterNotificationService(builder);
  StoreRatingServiceInstaller::RegisterStoreRatingService(builder);
  PermissionServiceInstaller::RegisterPermissionService(builder);
  DeepLinkServiceInstaller::RegisterDeepLinkService(builder);
  playerdata::ScaffaSignalInstaller::DeclareScaffaSignals(builder);
  // The default entry is a lambda with an empty body, not an empty slot, so Run accepts it and the
  // builder stays as it was.
  Run(slots.RegisterCheatView, "OrlaviCheatInstaller", builder);
  ads::AdTimeInstaller::RegisterLockInput(builder);
}

void ScaffaAdsInstaller::RegisterScaffaAdsService(platform::ContainerBuilder& builder) {
  analytics::AnalyticTrackersInstaller::RegisterAnalyticHandler(builder);
  // The `ads::` prefix picks the class of the same name in the other namespace; without it the
  // name would mean this class.
  ads::ScaffaAdsInstaller::RegisterAdServiceWrapper(builder);
  // The feature screens' clicks and timings go to the analytics services through this.
  builder.Register<AnalyticsFeatureTracking>(platform::Lifetime::Singleton).As<IFeatureAnalytics>();
  // The loading screen reads the wrapper through this.
  builder.Register<WrapperLoadingAds>(platform::Lifetime::Singleton).As<ILoadingAdService>();
}

void ScaffaThirdPartyInstaller::RegisterScaffaThirdPartyServices(platform::ContainerBuilder& builder) {
  ads::AdServiceInstaller::RegisterAdService(builder);
  analytics::AnalyticServiceInstaller::RegisterAnalyticService(builder);
  analytics::RemoteConfigInstaller::RegisterRemoteConfig(builder);
  RegisterSettings(builder);
  // Comes before the tracker services, which are registered without a factory and depend on this
  // one.
  RegisterAnalyticEventFactory(builder);
  // The trackers without their own factory: the one above is the only one.
  analytics::AnalyticTrackersInstaller::RegisterTrackerServices(builder);
}

// The first two have factories of their own because they need more than a plain load: one reads
// with the log service, the other seeds keys after loading. GameFeaturesSetting needs neither and
// uses the shared helper.
void ScaffaThirdPartyInstaller::RegisterSettings(platform::ContainerBuilder& builder) {
  RegisterThirdPartiesConfig(builder);
  RegisterRemoteConfigSetting(builder);
  RegisterSetting<GameFeaturesSetting>(builder, GameFeaturesSetting::ResourcePath);
}

void ScaffaThirdPartyInstaller::RegisterAnalyticEventFactory(platform::ContainerBuilder& builder,
                                                             std::optional<platform::TypeId> factoryInterface) {
  // The factory class is not named here but found among the types of the builder's registry, so a
  // game supplies its own by registering the type. Passing `factoryInterface` searches for
  // implementers of that interface; left empty, the search uses IAnalyticEventFactory.
  const platform::TypeInfo& factory = foundation::ReflectionExtensions::GetSingleDerivedType(
      factoryInterface.value_or(platform::TypeId::Of<analytics::IAnalyticEventFactory>()), builder.Registry());
  builder.Register(factory.id, platform::Lifetime::Singleton).AsImplementedInterfaces();
}

void ScaffaServicesInstaller::RegisterScaffaServices(platform::ContainerBuilder& builder,
                                                     platform::Transform* rootTransform,
                                                     platform::ObjectTemplatePtr toastController) {
  auto& slots = ScaffaInstaller::Slots();
  // Registered under its interfaces and its own type, so code may ask for either.
  builder.Register<ScaffaFeatureConfig>(platform::Lifetime::Singleton).AsImplementedInterfaces().AsSelf();
  Run(slots.RegisterSoundServices, "ScaffaSoundServices", builder);
  analytics::AnalyticTrackersInstaller::RegisterInternetService(builder);
  // The hooks are registered further down, yet the service still receives them: ResolveAll runs
  // when the service is made, not here. Gathering them in this lambda also supplies the vector its
  // constructor takes.
  builder
      .Register<ScaffaScreenShowServices>(
          std::function<std::shared_ptr<ScaffaScreenShowServices>(platform::Container&)>([](platform::Container& c) {
            return std::make_shared<ScaffaScreenShowServices>(c.ResolveAll<IScaffaScreenShow>(),
                                                              c.Resolve<foundation::SignalBus>());
          }),
          platform::Lifetime::Singleton)
      .AsImplementedInterfaces();
  // Each concrete hook type in the registry becomes a singleton under its interfaces, which is how
  // ResolveAll finds it. IsClass skips derived entries that are not classes. With no hooks
  // registered the loop adds nothing.
  for (const platform::TypeInfo* hook :
       foundation::ReflectionExtensions::GetDerivedTypes(platform::TypeId::Of<IScaffaScreenShow>(), builder.Registry()))
    if (hook->IsClass()) builder.Register(hook->id, platform::Lifetime::Singleton).AsImplementedInterfaces();
  builder.Register<playerdata::ScaffaFlyingAnimationController>(platform::Lifetime::Singleton);
  builder.Register<GameAssetUtil>(platform::Lifetime::Singleton);
  Run(slots.RegisterVibrationService, "ScaffaVibrationService", builder);
  ads::AdTimeInstaller::RegisterSoundWhenOpenAds(builder);
  Run(slots.RegisterVFXSpawnService, "ScaffaVFXSpawnService", builder);
  RegisterToastController(builder, rootTransform, std::move(toastController));
  Run(slots.RegisterButtonExperienceHelper, "ScaffaButtonExperienceHelper", builder);
}

void ScaffaServicesInstaller::RegisterToastController(platform::ContainerBuilder& builder,
                                                      platform::Transform* rootTransform,
                                                      platform::ObjectTemplatePtr toastController) {
  // The template is moved into the lambda, which owns it until the toast is made.
  platform::RegisterComponentInNewTemplate<ads::ToastController>(
      builder,
      [tpl = std::move(toastController)](platform::Transform* under) -> platform::GameObject* {
        // There are three outcomes. A template holding a ToastController is used as it is. A null
        // template leads straight to the default object without a warning. A template lacking the
        // component is logged and its instance destroyed before the default is built, so no stray
        // copy stays under the root.
        platform::GameObject* made = tpl ? platform::Object::Instantiate(*tpl, under) : nullptr;
        if (made && made->GetComponentInChildren<ads::ToastController>(true)) return made;
        if (made) platform::Console::LogWarning("ToastController: the template has no toast; using the default one");
        if (made) platform::Object::Destroy(made);
        platform::GameObject* go = platform::GameObject::Create("ToastController", under);
        // Added before the toast component so that it is already there when BuildDefaultLayout
        // runs.
        go->AddComponent<platform::RectTransform>();
        go->AddComponent<ads::ToastController>()->BuildDefaultLayout();
        return go;
      },
      platform::Lifetime::Singleton, "ToastController not found", platform::Ref<platform::Transform>(rootTransform))
      .AsSelf();
}

// The helper types come from the slot table and not from a fixed list. An empty list registers
// nothing and, unlike an empty installer slot, is no error.
void ScaffaDailyRewardInstaller::RegisterDailyReward(platform::ContainerBuilder& builder) {
  for (platform::TypeId helper : ScaffaInstaller::Slots().DailyRewardViewHelperTypes)
    foundation::ContainerUtils::RegisterFromDerivedType(builder, helper, platform::Lifetime::Singleton);
}

// This and the three installers below only forward to their slot, so replacing the entry in
// Slots() changes the service without touching RegisterScaffa.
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
  // The slot is read at the time of the call, so an entry assigned after RegisterScaffa has no
  // effect on that builder.
  Run(ScaffaInstaller::Slots().RegisterDeepLinkService, "DeepLinkServiceInstaller", builder);
}

}  // namespace featurescreens
