#include "ads/contracts/AdSignals.h"

#include "ads/contracts/AdIds.h"
#include "ads/contracts/AdServices.h"
#include "platform/di/TypeRegistry.h"

namespace ads {

void RegisterAdSignalTypes(platform::TypeRegistry& registry) {
  registry.Register<AdInfo>();
  registry.Register<BaseAdsSignal>();
  auto signal = [&registry]<class S>() { registry.Register<S>().template Base<BaseAdsSignal>(); };
  signal.operator()<AppOpenEligibleSignal>();
  signal.operator()<AppOpenCalledSignal>();
  signal.operator()<AppOpenLoadedSignal>();
  signal.operator()<AppOpenLoadFailedSignal>();
  signal.operator()<AppOpenFullScreenContentOpenedSignal>();
  signal.operator()<AppOpenFullScreenContentFailedSignal>();
  signal.operator()<AppOpenFullScreenContentClosedSignal>();
  signal.operator()<AppOpenClickedSignal>();
  signal.operator()<BannerAdPresentedSignal>();
  signal.operator()<BannerAdDismissedSignal>();
  signal.operator()<BannerAdLoadedSignal>();
  signal.operator()<BannerAdLoadFailedSignal>();
  signal.operator()<BannerAdClickedSignal>();
  signal.operator()<CollapsibleBannerAdPresentedSignal>();
  signal.operator()<CollapsibleBannerAdDismissedSignal>();
  signal.operator()<CollapsibleBannerAdLoadedSignal>();
  signal.operator()<CollapsibleBannerAdLoadFailedSignal>();
  signal.operator()<CollapsibleBannerAdClickedSignal>();
  signal.operator()<MRecAdLoadedSignal>();
  signal.operator()<MRecAdLoadFailedSignal>();
  signal.operator()<MRecAdClickedSignal>();
  signal.operator()<MRecAdDisplayedSignal>();
  signal.operator()<MRecAdDismissedSignal>();
  signal.operator()<InterstitialAdEligibleSignal>();
  signal.operator()<InterstitialAdCalledSignal>();
  signal.operator()<InterstitialAdLoadedSignal>();
  signal.operator()<InterstitialAdLoadFailedSignal>();
  signal.operator()<InterstitialAdClickedSignal>();
  signal.operator()<InterstitialAdDisplayedSignal>();
  signal.operator()<InterstitialAdDisplayedFailedSignal>();
  signal.operator()<InterstitialAdClosedSignal>();
  signal.operator()<RewardedAdEligibleSignal>();
  signal.operator()<RewardedAdCalledSignal>();
  signal.operator()<RewardedAdLoadedSignal>();
  signal.operator()<RewardedAdLoadFailedSignal>();
  signal.operator()<RewardedAdClickedSignal>();
  signal.operator()<RewardedAdDisplayedSignal>();
  signal.operator()<RewardedAdCompletedSignal>();
  signal.operator()<RewardedSkippedSignal>();
  signal.operator()<RewardedAdClosedSignal>();
  signal.operator()<RewardedAdShowFailedSignal>();
  signal.operator()<RewardedAdOfferSignal>();
  signal.operator()<RewardedInterstitialAdCompletedSignal>();
  signal.operator()<RewardInterstitialAdSkippedSignal>();
  signal.operator()<RewardInterstitialAdCalledSignal>();
  signal.operator()<RewardInterstitialAdClosedSignal>();
  signal.operator()<AdRequestSignal>();
  registry.Register<AppStateChangeSignal>();
  registry.Register<IAdServices>().AsInterface();
  registry.Register<IAdLoadService>().AsInterface();
  registry.Register<IAOAAdService>().AsInterface();
  registry.Register<IMRECAdService>().AsInterface();
  registry.Register<INativeAdsService>().AsInterface();
  registry.Register<ICollapsibleBannerAd>().AsInterface();
}

}  // namespace ads
