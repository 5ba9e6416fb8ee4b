#include "ads/installer/AdServiceInstaller.h"

#include "ads/adtime/AdTimeServices.h"
#include "ads/consent/Consent.h"
#include "ads/contracts/AdSignals.h"
#include "ads/networks/AdNetworks.h"
#include "ads/preload/PreloadAdService.h"
#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "foundation/signals/SignalBus.h"

namespace ads {

using platform::Lifetime;

void AdServiceInstaller::RegisterAdService(platform::ContainerBuilder& builder) {
  builder.Register<AdServicesConfig>(Lifetime::Singleton).AsImplementedInterfaces().AsSelf();
  builder.Register<MiscConfig>(Lifetime::Singleton).AsImplementedInterfaces().AsSelf();
  builder.Register<IronSourceWrapper>(Lifetime::Singleton).AsImplementedInterfaces();
  builder.Register<AdMobAdService>(Lifetime::Singleton).AsImplementedInterfaces();
  builder.Register<AdMobWrapper>(Lifetime::Singleton).AsImplementedInterfaces();
  builder
      .Register<PreloadAdService>(
          std::function<std::shared_ptr<PreloadAdService>(platform::Container&)>([](platform::Container& c) {
            return std::make_shared<PreloadAdService>(
                c.ResolveAll<IAdLoadService>(), c.Resolve<AdServicesConfig>(), c.Resolve<foundation::SignalBus>(),
                c.Resolve<analytics::IAnalyticServices>(), c.ResolveAll<IAOAAdService>(),
                c.Resolve<analytics::UnScaleInGameStopWatchManager>());
          }),
          Lifetime::Singleton)
      .AsImplementedInterfaces();
  // Ad revenue trackers: every concrete implementer found in the registry (none in this game).
  for (const platform::TypeInfo* t : platform::TypeRegistry::Instance().Types())
    if (t && !t->IsInterface() && !t->isAbstract && t->name != "IAdRevenueTracker")
      for (const platform::TypeInfo* b : platform::TypeRegistry::Instance().BaseChain(t->id))
        if (b && b->name == "IAdRevenueTracker" && b->id != t->id) {
          builder.Register(t->id, Lifetime::Singleton).AsImplementedInterfaces();
          break;
        }
  builder.Register<AppTrackingServices>(Lifetime::Singleton).AsImplementedInterfaces();
  builder.Register<UmpConsentInformation>(Lifetime::Singleton).AsImplementedInterfaces();
  DeclareAdSignals(builder);
}

void AdServiceInstaller::DeclareAdSignals(platform::ContainerBuilder& b) {
  using foundation::SignalBusInstaller;
  SignalBusInstaller::DeclareSignal<BannerAdPresentedSignal>(b);
  SignalBusInstaller::DeclareSignal<BannerAdDismissedSignal>(b);
  SignalBusInstaller::DeclareSignal<BannerAdLoadedSignal>(b);
  SignalBusInstaller::DeclareSignal<BannerAdLoadFailedSignal>(b);
  SignalBusInstaller::DeclareSignal<BannerAdClickedSignal>(b);
  SignalBusInstaller::DeclareSignal<CollapsibleBannerAdPresentedSignal>(b);
  SignalBusInstaller::DeclareSignal<CollapsibleBannerAdDismissedSignal>(b);
  SignalBusInstaller::DeclareSignal<CollapsibleBannerAdLoadedSignal>(b);
  SignalBusInstaller::DeclareSignal<CollapsibleBannerAdLoadFailedSignal>(b);
  SignalBusInstaller::DeclareSignal<CollapsibleBannerAdClickedSignal>(b);
  SignalBusInstaller::DeclareSignal<MRecAdLoadedSignal>(b);
  SignalBusInstaller::DeclareSignal<MRecAdLoadFailedSignal>(b);
  SignalBusInstaller::DeclareSignal<MRecAdClickedSignal>(b);
  SignalBusInstaller::DeclareSignal<MRecAdDisplayedSignal>(b);
  SignalBusInstaller::DeclareSignal<MRecAdDismissedSignal>(b);
  SignalBusInstaller::DeclareSignal<InterstitialAdLoadedSignal>(b);
  SignalBusInstaller::DeclareSignal<InterstitialAdLoadFailedSignal>(b);
  SignalBusInstaller::DeclareSignal<InterstitialAdClickedSignal>(b);
  SignalBusInstaller::DeclareSignal<InterstitialAdDisplayedFailedSignal>(b);
  SignalBusInstaller::DeclareSignal<InterstitialAdDisplayedSignal>(b);
  SignalBusInstaller::DeclareSignal<InterstitialAdClosedSignal>(b);
  SignalBusInstaller::DeclareSignal<InterstitialAdCalledSignal>(b);
  SignalBusInstaller::DeclareSignal<InterstitialAdEligibleSignal>(b);
  SignalBusInstaller::DeclareSignal<RewardedInterstitialAdCompletedSignal>(b);
  SignalBusInstaller::DeclareSignal<RewardInterstitialAdSkippedSignal>(b);
  SignalBusInstaller::DeclareSignal<RewardInterstitialAdCalledSignal>(b);
  SignalBusInstaller::DeclareSignal<RewardInterstitialAdClosedSignal>(b);
  SignalBusInstaller::DeclareSignal<RewardedAdLoadedSignal>(b);
  SignalBusInstaller::DeclareSignal<RewardedAdLoadFailedSignal>(b);
  SignalBusInstaller::DeclareSignal<RewardedAdClickedSignal>(b);
  SignalBusInstaller::DeclareSignal<RewardedAdDisplayedSignal>(b);
  SignalBusInstaller::DeclareSignal<RewardedAdCompletedSignal>(b);
  SignalBusInstaller::DeclareSignal<RewardedSkippedSignal>(b);
  SignalBusInstaller::DeclareSignal<RewardedAdEligibleSignal>(b);
  SignalBusInstaller::DeclareSignal<RewardedAdCalledSignal>(b);
  SignalBusInstaller::DeclareSignal<RewardedAdOfferSignal>(b);
  SignalBusInstaller::DeclareSignal<RewardedAdClosedSignal>(b);
  SignalBusInstaller::DeclareSignal<RewardedAdShowFailedSignal>(b);
  SignalBusInstaller::DeclareSignal<AppOpenFullScreenContentOpenedSignal>(b);
  SignalBusInstaller::DeclareSignal<AppOpenFullScreenContentFailedSignal>(b);
  SignalBusInstaller::DeclareSignal<AppOpenFullScreenContentClosedSignal>(b);
  SignalBusInstaller::DeclareSignal<AppOpenLoadedSignal>(b);
  SignalBusInstaller::DeclareSignal<AppOpenLoadFailedSignal>(b);
  SignalBusInstaller::DeclareSignal<AppOpenEligibleSignal>(b);
  SignalBusInstaller::DeclareSignal<AppOpenCalledSignal>(b);
  SignalBusInstaller::DeclareSignal<AppOpenClickedSignal>(b);
  SignalBusInstaller::DeclareSignal<AppStateChangeSignal>(b);
  // Fired by the preloader and declared by no installer; the strict bus needs it declared.
  SignalBusInstaller::DeclareSignal<AdRequestSignal>(b);
}

void ScaffaAdsInstaller::RegisterAdServiceWrapper(platform::ContainerBuilder& builder) {
  builder
      .Register<ScaffaAdServiceWrapper>(
          std::function<std::shared_ptr<ScaffaAdServiceWrapper>(platform::Container&)>([](platform::Container& c) {
            ScaffaAdServiceWrapper::Dependencies d;
            d.log = c.Resolve<foundation::ILogService>();
            d.adServicesConfig = c.Resolve<AdServicesConfig>();
            d.signalBus = c.Resolve<foundation::SignalBus>();
            d.adServices = c.ResolveAll<IAdServices>();
            d.mrecAdServices = c.ResolveAll<IMRECAdService>();
            d.adsController = c.Resolve<playerdata::ScaffaAdsController>();
            d.gameSessionDataController = c.Resolve<playerdata::ScaffaGameSessionDataController>();
            d.aoaAdServices = c.ResolveAll<IAOAAdService>();
            c.TryResolve(d.toastController);
            d.levelDataController = c.Resolve<playerdata::ScaffaLevelDataController>();
            d.thirdPartiesConfig = c.Resolve<ThirdPartiesConfig>();
            c.TryResolve(d.screenManager);
            auto collapsible = c.ResolveAll<ICollapsibleBannerAd>();
            if (!collapsible.empty()) d.collapsibleBannerAd = collapsible.front();
            d.adServiceOrders = c.ResolveAll<AdServiceOrder>();
            return std::make_shared<ScaffaAdServiceWrapper>(std::move(d));
          }),
          Lifetime::Singleton)
      .AsImplementedInterfaces()
      .AsSelf();
}

void AdTimeInstaller::RegisterBreakAdsViewHelper(platform::ContainerBuilder& builder) {
  // A game's subclass of the helper is preferred over the helper itself.
  const auto& registry = platform::TypeRegistry::Instance();
  const platform::TypeInfo* chosen = nullptr;
  for (const platform::TypeInfo* t : registry.Types()) {
    if (!t || t->isAbstract || t->IsInterface() || t->id == platform::TypeId::Of<BreakAdsViewHelper>()) continue;
    for (const platform::TypeInfo* b : registry.BaseChain(t->id))
      if (b && b->id == platform::TypeId::Of<BreakAdsViewHelper>()) {
        chosen = t;
        break;
      }
    if (chosen) break;
  }
  if (chosen)
    builder.Register(chosen->id, Lifetime::Singleton).As<BreakAdsViewHelper>();
  else
    builder.Register<BreakAdsViewHelper>(Lifetime::Singleton).AsSelf();
}

void AdTimeInstaller::RegisterSoundWhenOpenAds(platform::ContainerBuilder& builder) {
  builder.Register<ScaffaHandleSoundWhenOpenAdsServices>(Lifetime::Singleton).AsImplementedInterfaces().AsSelf();
}

void AdTimeInstaller::RegisterLockInput(platform::ContainerBuilder& builder) {
  builder.Register<LockInputService>(Lifetime::Singleton).AsImplementedInterfaces().AsSelf();
}

}  // namespace ads
