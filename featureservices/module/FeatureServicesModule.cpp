/*
 * Describes the feature services to the platform's type registry and their components to its
 * component registry. One entry point brings up the analytics and ads layers, then hands each
 * process-wide registry a callback from this module. The type callback lists services with their
 * interfaces and constructor parameters; the component callback delegates to the components' own
 * register functions.
 */
#include "featureservices/module/FeatureServicesModule.h"

#include "ads/module/AdsModule.h"
#include "analytics/module/AnalyticsModule.h"
#include "featureservices/collider/ScaffaAutoSizeCollider.h"
#include "featureservices/deeplinks/DeepLinkService.h"
#include "featureservices/feedback/Feedback.h"
#include "featureservices/flags/CountryFlags.h"
#include "featureservices/notifications/NotificationServices.h"
#include "featureservices/storerating/StoreRating.h"
#include "featureservices/tutorial/ScaffaFTUE.h"
#include "featureservices/tutorial/TutorialHighlight.h"
#include "platform/all/ComponentModule.h"
#include "platform/data/PreferenceStore.h"
#include "platform/di/TypeRegistry.h"

namespace featureservices {

namespace {
// An empty tag that holds no data; it only identifies this module as a template argument.
struct FeatureServicesComponents {};

void RegisterTypes(platform::TypeRegistry& r) {
  using foundation::ILogService;
  using foundation::SignalBus;
  r.Register<OnDeepLinkActiveSignal>();
  r.Register<IDeepLinkService>().AsInterface();
  // The types given to `Constructor` follow the order of the real constructor's parameters,
  // without their shared pointers. Change the two together, here and in the entries below.
  r.Register<DeepLinkService>().Interface<IDeepLinkService>().Constructor<SignalBus>();

  r.Register<IStoreRatingService>().AsInterface();
  r.Register<DummyStoreRatingService>().Interface<IStoreRatingService>().Constructor<ILogService>();
  r.Register<ScaffaStoreRatingHandler>().Constructor<IStoreRatingService, platform::IPreferenceStore>();

  r.Register<ScaffaSoundServices>();
  r.Register<IVibrationService>().AsInterface();
  r.Register<ScaffaVibrationService>()
      .Interface<IVibrationService>()
      .Constructor<playerdata::ScaffaSettingDataController>();
  r.Register<ScaffaAnimationHelper>();
  r.Register<ScaffaVFXSpawnService>().Constructor<SignalBus, foundation::IGameAssets>();

  r.Register<INotificationService>().AsInterface();
  r.Register<NotificationMappingHelper>();
  // Marked abstract, so it serves as the base that the Android entry names below.
  r.Register<BaseEngineNotificationService>().Abstract().Interface<INotificationService>();
  r.Register<AndroidEngineNotificationService>()
      .Base<BaseEngineNotificationService>()
      .Interface<INotificationService>()
      .Constructor<SignalBus, playerdata::ScaffaNotificationBlueprint, playerdata::ScaffaNotificationDataBlueprint,
                   ILogService, analytics::IAnalyticServices, ads::IPermissionService, NotificationMappingHelper>();
  // A second implementation of the same interface; nothing here chooses between the two.
  r.Register<DummyNotificationService>().Interface<INotificationService>().Constructor<ILogService>();

  r.Register<CountryFlags>();
  r.Register<Demo>();
  r.Register<ScaffaAutoSizeBox2DColliderWithRectTransform>();
  tutorial::RegisterTutorialTypes(r);
  tutorial::RegisterTutorialHighlightTypes(r);
}

void RegisterComponents(platform::ComponentRegistry& registry) {
  // Also registers `Demo`, which is why that component has no line of its own here, unlike in the
  // type list.
  CountryFlags::Register(registry);
  ScaffaAutoSizeBox2DColliderWithRectTransform::Register(registry);
  tutorial::RegisterTutorialHighlightComponents(registry);
}
}  // namespace

void RegisterFeatureServicesModuleTypes(platform::TypeRegistry& registry) {
  // The name check makes a repeated call do nothing, so the types are not registered twice.
  if (!registry.HasModule("featureservices")) registry.RegisterModule("featureservices", RegisterTypes);
}

void RegisterFeatureServicesModuleComponents(platform::ComponentRegistry& registry) {
  platform::RegisterComponentModule<FeatureServicesComponents>(registry, "module:featureservices", RegisterComponents);
}

void UseFeatureServices() {
  // The ads layer sits above analytics but its entry does not call it.
  analytics::UseAnalytics();
  // Both layers come before this module's own registration, whose constructor lists name their
  // types, such as `IAnalyticServices` and `IPermissionService`.
  ads::UseAds();
  RegisterFeatureServicesModuleTypes(platform::TypeRegistry::Instance());
  RegisterFeatureServicesModuleComponents(platform::ComponentRegistry::Instance());
}

}  // namespace featureservices
