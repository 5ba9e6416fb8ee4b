#include "ads/module/AdsModule.h"

#include "ads/adtime/AdTimeServices.h"
#include "ads/consent/Consent.h"
#include "ads/contracts/AdSignals.h"
#include "ads/native/NativeAdsView.h"
#include "ads/networks/AdNetworks.h"
#include "ads/preload/PreloadAdService.h"
#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "platform/all/ComponentModule.h"
#include "platform/di/TypeRegistry.h"
#include "screenflow/screens/ScreenAttributes.h"

namespace ads {

namespace {
struct AdsComponentsModule {};

void RegisterTypes(platform::TypeRegistry& r) {
  using foundation::IInitializable;
  using foundation::ILogService;
  using foundation::ITickable;
  using foundation::SignalBus;
  r.Register<ThirdPartiesConfig>("ThirdPartiesConfig").Namespace("ads");
  r.Register<AdServicesConfig>("AdServicesConfig")
      .Namespace("ads")
      .Interface<IInitializable>()
      .Constructor<SignalBus, analytics::IRemoteConfig, analytics::RemoteConfigSetting>();
  r.Register<MiscConfig>("MiscConfig")
      .Namespace("ads")
      .Interface<IInitializable>()
      .Constructor<SignalBus, analytics::IRemoteConfig, analytics::RemoteConfigSetting>();
  r.Register<IronSourceWrapper>("IronSourceWrapper")
      .Namespace("ads")
      .Interface<IAdServices>()
      .Interface<IAdLoadService>()
      .Interface<IMRECAdService>()
      .Interface<IInitializable>()
      .Constructor<analytics::IAnalyticServices, AdServicesConfig, SignalBus, ThirdPartiesConfig, ILogService>();
  r.Register<AdMobAdService>("AdMobAdService")
      .Namespace("ads")
      .Interface<IAdServices>()
      .Interface<IAdLoadService>()
      .Interface<ICollapsibleBannerAd>()
      .Interface<IInitializable>()
      .Constructor<ThirdPartiesConfig, SignalBus, analytics::IAnalyticServices>();
  r.Register<AdMobWrapper>("AdMobWrapper")
      .Namespace("ads")
      .Interface<IAOAAdService>()
      .Interface<IMRECAdService>()
      .Interface<IInitializable>()
      .Interface<INativeAdsService>()
      .Constructor<ILogService, SignalBus, analytics::IAnalyticServices, ThirdPartiesConfig, AdServicesConfig>();
  r.Register<PreloadAdService>("PreloadAdService").Namespace("ads").Interface<IInitializable>().Interface<ITickable>();
  r.Register<AppTrackingServices>("AppTrackingServices")
      .Namespace("ads")
      .Interface<IInitializable>()
      .Constructor<ThirdPartiesConfig>();
  r.Register<UmpConsentInformation>("UmpConsentInformation")
      .Namespace("ads")
      .Interface<IInitializable>()
      .Constructor<ILogService>();
  r.Register<ScaffaAdServiceWrapper>("ScaffaAdServiceWrapper")
      .Namespace("ads")
      .Interface<IInitializable>()
      .Interface<ITickable>();
  r.Register<ScaffaAdServiceWrapperCreative>("ScaffaAdServiceWrapperCreative")
      .Namespace("ads")
      .Base<ScaffaAdServiceWrapper>();
  r.Register<LockInputService>("LockInputService")
      .Namespace("ads")
      .Interface<IInitializable>()
      .Constructor<SignalBus, platform::EventSystem>();
  r.Register<ScaffaHandleSoundWhenOpenAdsServices>("ScaffaHandleSoundWhenOpenAdsServices")
      .Namespace("ads")
      .Interface<IInitializable>()
      .Constructor<SignalBus, foundation::IAudioService>();
  r.Register<BreakAdsViewHelper>("BreakAdsViewHelper").Namespace("ads").Constructor<SignalBus>();
  r.Register<BreakAdsPopupPresenter>("BreakAdsPopupPresenter")
      .Namespace("ads")
      .Constructor<SignalBus, ILogService, BreakAdsViewHelper>()
      .Attribute<screenflow::PopupInfoAttribute, screenflow::ScreenInfoAttribute>(
          screenflow::PopupInfoAttribute("BreakAdsPopupView", true, true, true));
  r.Register<NativeAdsView>("NativeAdsView").Namespace("ads");
  r.Register<ToastController>("ToastController").Namespace("ads");
  r.Register<AppTrackingController>("AppTrackingController").Namespace("ads");
  r.Register<BreakAdsPopupView>("BreakAdsPopupView").Namespace("ads");
}

void RegisterComponents(platform::ComponentRegistry& registry) {
  registry.Register<NativeAdsView>("NativeAdsView")
      .Field("nonAdsHolder", &NativeAdsView::nonAdsHolder)
      .Field("adsHolder", &NativeAdsView::adsHolder)
      .Field("iconImage", &NativeAdsView::iconImage)
      .Field("adChoicesImage", &NativeAdsView::adChoicesImage)
      .Field("headlineText", &NativeAdsView::headlineText)
      .Field("advertiserText", &NativeAdsView::advertiserText)
      .Field("callToActionText", &NativeAdsView::callToActionText);
  registry.Register<ToastController>("ToastController")
      .Field("bottomObj", &ToastController::bottomObj)
      .Field("topObj", &ToastController::topObj)
      .Field("centerObj", &ToastController::centerObj)
      .Field("toastObj", &ToastController::toastObj)
      .Field("txtToast", &ToastController::txtToast);
  registry.Register<AppTrackingController>("AppTrackingController")
      .Field("attView", &AppTrackingController::attView)
      .Field("btnRequestTracking", &AppTrackingController::btnRequestTracking);
  screenflow::RegisterViewType<BreakAdsPopupView>(registry, "BreakAdsPopupView");
}
}  // namespace

void RegisterAdsModuleTypes(platform::TypeRegistry& registry) {
  if (!registry.HasModule("adcontracts")) registry.RegisterModule("adcontracts", RegisterAdSignalTypes);
  registry.RegisterModule("ads", RegisterTypes);
}

void RegisterAdsModuleComponents(platform::ComponentRegistry& registry) {
  platform::RegisterComponentModule<AdsComponentsModule>(registry, "module:ads", RegisterComponents);
}

}  // namespace ads
