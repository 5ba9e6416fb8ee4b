/*
 * Makes the ad contracts known in two places: the type registry, which learns the classes, their
 * base and the service interfaces, and a container's signal bus, which learns which signals may be
 * fired. The registry side walks the BaseAdSignals list, while the bus side names each signal by
 * hand. A new signal therefore has to be added to both, or it ends up known to one and not the
 * other.
 */
#include "ads/contracts/AdSignals.h"

#include "ads/contracts/AdIds.h"
#include "ads/contracts/AdServices.h"
#include "foundation/signals/SignalBus.h"
#include "platform/di/Container.h"
#include "platform/di/TypeRegistry.h"

namespace ads {

void RegisterAdSignalTypes(platform::TypeRegistry& registry) {
  registry.Register<AdInfo>();
  registry.Register<BaseAdsSignal>();
  // Registers the whole list in one call, each signal with BaseAdsSignal as its base. The two
  // signals outside that list follow on their own lines.
  BaseAdSignals::RegisterWithBase<BaseAdsSignal>(registry);
  registry.Register<AdRequestSignal>().Base<BaseAdsSignal>();
  // Has no base to name, since this struct does not derive from BaseAdsSignal; that also keeps it
  // out of BaseAdSignals.
  registry.Register<AppStateChangeSignal>();
  registry.Register<IAdServices>().AsInterface();
  registry.Register<IAdLoadService>().AsInterface();
  registry.Register<IAOAAdService>().AsInterface();
  registry.Register<IMRECAdService>().AsInterface();
  registry.Register<INativeAdsService>().AsInterface();
  registry.Register<ICollapsibleBannerAd>().AsInterface();
}

// Keeps the order of AdSignals: the 46 signals of BaseAdSignals, then AppStateChangeSignal, which
// makes 47. AdRequestSignal comes last as the 48th, outside both lists. When a signal is added or
// moved, change the list in the header as well.
void DeclareEveryAdSignal(platform::ContainerBuilder& b) {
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
  // An interstitial ends either with this signal or with the displayed and closed pair below, so a
  // listener waiting for the end of a showing needs both this one and the closed signal.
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
  // The last entry of AdSignals, added there by Append because it carries no placement or ad info.
  SignalBusInstaller::DeclareSignal<AppStateChangeSignal>(b);
  // Fired by the preloader and declared by no installer; the strict bus needs it declared.
  SignalBusInstaller::DeclareSignal<AdRequestSignal>(b);
}

}  // namespace ads
