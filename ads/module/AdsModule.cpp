/*
 * Describes the ads layer to two registries and constructs no ad service itself. The type registry
 * learns the concrete types with their interfaces, base classes, constructor parameters and
 * attributes, while the component registry learns which field name belongs to which member of a
 * scene component. UseAds runs both registrations once the player-data layer is in place.
 */
#include "ads/module/AdsModule.h"

#include "ads/adtime/AdTimeServices.h"
#include "ads/consent/Consent.h"
#include "ads/contracts/AdSignals.h"
#include "ads/native/NativeAdsView.h"
#include "ads/networks/AdNetworks.h"
#include "ads/permissions/PermissionServices.h"
#include "ads/preload/PreloadAdService.h"
#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "platform/all/ComponentModule.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/FieldTraits.h"
#include "playerdata/module/PlayerDataModule.h"
#include "screenflow/screens/ScreenAttributes.h"

namespace ads {

namespace {
// Carries no data; it serves only as the template argument that identifies this module to
// RegisterComponentModule.
struct AdsComponentsModule {};

void RegisterTypes(platform::TypeRegistry& r) {
  using foundation::ILogService;
  using foundation::SignalBus;
  r.Register<ThirdPartiesConfig>();
  r.Register<AdServicesConfig>().Constructor<SignalBus, analytics::IRemoteConfig, analytics::RemoteConfigSetting>();
  r.Register<MiscConfig>().Constructor<SignalBus, analytics::IRemoteConfig, analytics::RemoteConfigSetting>();
  // The Constructor arguments repeat the parameters of the real constructor in the same order, so
  // a change to one must be made in the other. A newly implemented interface needs its own
  // Interface entry.
  r.Register<IronSourceWrapper>()
      .Interface<IAdServices>()
      .Interface<IAdLoadService>()
      .Interface<IMRECAdService>()
      .Constructor<analytics::IAnalyticServices, AdServicesConfig, SignalBus, ThirdPartiesConfig, ILogService>();
  r.Register<AdMobAdService>()
      .Interface<IAdServices>()
      .Interface<IAdLoadService>()
      .Interface<ICollapsibleBannerAd>()
      .Constructor<ThirdPartiesConfig, SignalBus, analytics::IAnalyticServices>();
  r.Register<AdMobWrapper>()
      .Interface<IAOAAdService>()
      .Interface<IMRECAdService>()
      .Interface<INativeAdsService>()
      .Constructor<ILogService, SignalBus, analytics::IAnalyticServices, ThirdPartiesConfig, AdServicesConfig>();
  // No constructor list is given here or for ScaffaAdServiceWrapper, because
  // AdServiceInstaller.cpp builds both with factory lambdas.
  r.Register<PreloadAdService>();
  r.Register<AppTrackingServices>().Constructor<ThirdPartiesConfig>();
  r.Register<UmpConsentInformation>().Constructor<ILogService>();
  r.Register<ScaffaAdServiceWrapper>();
  // Base records an inheritance link for the registry. The installer's BaseChain walks depend on
  // such links to recognise subclasses.
  r.Register<ScaffaAdServiceWrapperCreative>().Base<ScaffaAdServiceWrapper>();
  r.Register<LockInputService>().Constructor<SignalBus, platform::EventSystem>();
  r.Register<ScaffaHandleSoundWhenOpenAdsServices>().Constructor<SignalBus, foundation::IAudioService>();
  r.Register<BreakAdsViewHelper>().Constructor<SignalBus>();
  // The view name in the attribute is the same string that RegisterComponents passes to
  // RegisterViewType, so rename the two together.
  r.Register<BreakAdsPopupPresenter>()
      .Constructor<SignalBus, ILogService, BreakAdsViewHelper>()
      .Attribute<screenflow::PopupInfoAttribute, screenflow::ScreenInfoAttribute>(
          screenflow::PopupInfoAttribute("BreakAdsPopupView", true, true, true));
  r.Register<NativeAdsView>();
  r.Register<ToastController>();
  r.Register<AppTrackingController>();
  r.Register<BreakAdsPopupView>();
  RegisterPermissionTypes(r);
}

void RegisterComponents(platform::ComponentRegistry& registry) {
  // The string is the key for the field and the member pointer is its target. Renaming the C++
  // member leaves the key alone, while changing the string changes the key.
  registry.Register<NativeAdsView>()
      .Field("nonAdsHolder", &NativeAdsView::nonAdsHolder)
      .Field("adsHolder", &NativeAdsView::adsHolder)
      .Field("iconImage", &NativeAdsView::iconImage)
      .Field("adChoicesImage", &NativeAdsView::adChoicesImage)
      .Field("headlineText", &NativeAdsView::headlineText)
      .Field("advertiserText", &NativeAdsView::advertiserText)
      .Field("callToActionText", &NativeAdsView::callToActionText)
      .Field("callToActionButton", &NativeAdsView::callToActionButton);
  registry.Register<ToastController>()
      .Field("bottomObj", &ToastController::bottomObj)
      .Field("topObj", &ToastController::topObj)
      .Field("centerObj", &ToastController::centerObj)
      .Field("toastObj", &ToastController::toastObj)
      .Field("txtToast", &ToastController::txtToast);
  registry.Register<AppTrackingController>()
      .Field("attView", &AppTrackingController::attView)
      .Field("btnRequestTracking", &AppTrackingController::btnRequestTracking);
  screenflow::RegisterViewType<BreakAdsPopupView>(registry, "BreakAdsPopupView");
}
}  // namespace

void RegisterAdsModuleTypes(platform::TypeRegistry& registry) {
  // Another layer may have registered the contracts first, so they are added only when the module
  // name is still free.
  if (!registry.HasModule("adcontracts")) registry.RegisterModule("adcontracts", RegisterAdSignalTypes);
  registry.RegisterModule("ads", RegisterTypes);
}

void RegisterAdsModuleComponents(platform::ComponentRegistry& registry) {
  platform::RegisterComponentModule<AdsComponentsModule>(registry, "module:ads", RegisterComponents);
}

void UseAds() {
  // Player data goes first because types of this layer build on it: the wrapper, for example,
  // takes ScaffaAdsController and ScaffaLevelDataController.
  playerdata::UsePlayerData();
  RegisterAdsModuleTypes(platform::TypeRegistry::Instance());
  RegisterAdsModuleComponents(platform::ComponentRegistry::Instance());
}

}  // namespace ads
