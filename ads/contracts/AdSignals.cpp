#include "ads/contracts/AdSignals.h"

#include "ads/contracts/AdIds.h"
#include "ads/contracts/AdServices.h"
#include "platform/di/TypeRegistry.h"

namespace ads {

void RegisterAdSignalTypes(platform::TypeRegistry& registry) {
  registry.Register<AdInfo>("AdInfo").Namespace("ads");
  registry.Register<BaseAdsSignal>("BaseAdsSignal").Namespace("ads");
  auto signal = [&registry]<class S>(const char* name) {
    registry.Register<S>(name).Namespace("ads").template Base<BaseAdsSignal>();
  };
  signal.operator()<AppOpenEligibleSignal>("AppOpenEligibleSignal");
  signal.operator()<AppOpenCalledSignal>("AppOpenCalledSignal");
  signal.operator()<AppOpenLoadedSignal>("AppOpenLoadedSignal");
  signal.operator()<AppOpenLoadFailedSignal>("AppOpenLoadFailedSignal");
  signal.operator()<AppOpenFullScreenContentOpenedSignal>("AppOpenFullScreenContentOpenedSignal");
  signal.operator()<AppOpenFullScreenContentFailedSignal>("AppOpenFullScreenContentFailedSignal");
  signal.operator()<AppOpenFullScreenContentClosedSignal>("AppOpenFullScreenContentClosedSignal");
  signal.operator()<AppOpenClickedSignal>("AppOpenClickedSignal");
  signal.operator()<BannerAdPresentedSignal>("BannerAdPresentedSignal");
  signal.operator()<BannerAdDismissedSignal>("BannerAdDismissedSignal");
  signal.operator()<BannerAdLoadedSignal>("BannerAdLoadedSignal");
  signal.operator()<BannerAdLoadFailedSignal>("BannerAdLoadFailedSignal");
  signal.operator()<BannerAdClickedSignal>("BannerAdClickedSignal");
  signal.operator()<CollapsibleBannerAdPresentedSignal>("CollapsibleBannerAdPresentedSignal");
  signal.operator()<CollapsibleBannerAdDismissedSignal>("CollapsibleBannerAdDismissedSignal");
  signal.operator()<CollapsibleBannerAdLoadedSignal>("CollapsibleBannerAdLoadedSignal");
  signal.operator()<CollapsibleBannerAdLoadFailedSignal>("CollapsibleBannerAdLoadFailedSignal");
  signal.operator()<CollapsibleBannerAdClickedSignal>("CollapsibleBannerAdClickedSignal");
  signal.operator()<MRecAdLoadedSignal>("MRecAdLoadedSignal");
  signal.operator()<MRecAdLoadFailedSignal>("MRecAdLoadFailedSignal");
  signal.operator()<MRecAdClickedSignal>("MRecAdClickedSignal");
  signal.operator()<MRecAdDisplayedSignal>("MRecAdDisplayedSignal");
  signal.operator()<MRecAdDismissedSignal>("MRecAdDismissedSignal");
  signal.operator()<InterstitialAdEligibleSignal>("InterstitialAdEligibleSignal");
  signal.operator()<InterstitialAdCalledSignal>("InterstitialAdCalledSignal");
  signal.operator()<InterstitialAdLoadedSignal>("InterstitialAdLoadedSignal");
  signal.operator()<InterstitialAdLoadFailedSignal>("InterstitialAdLoadFailedSignal");
  signal.operator()<InterstitialAdClickedSignal>("InterstitialAdClickedSignal");
  signal.operator()<InterstitialAdDisplayedSignal>("InterstitialAdDisplayedSignal");
  signal.operator()<InterstitialAdDisplayedFailedSignal>("InterstitialAdDisplayedFailedSignal");
  signal.operator()<InterstitialAdClosedSignal>("InterstitialAdClosedSignal");
  signal.operator()<RewardedAdEligibleSignal>("RewardedAdEligibleSignal");
  signal.operator()<RewardedAdCalledSignal>("RewardedAdCalledSignal");
  signal.operator()<RewardedAdLoadedSignal>("RewardedAdLoadedSignal");
  signal.operator()<RewardedAdLoadFailedSignal>("RewardedAdLoadFailedSignal");
  signal.operator()<RewardedAdClickedSignal>("RewardedAdClickedSignal");
  signal.operator()<RewardedAdDisplayedSignal>("RewardedAdDisplayedSignal");
  signal.operator()<RewardedAdCompletedSignal>("RewardedAdCompletedSignal");
  signal.operator()<RewardedSkippedSignal>("RewardedSkippedSignal");
  signal.operator()<RewardedAdClosedSignal>("RewardedAdClosedSignal");
  signal.operator()<RewardedAdShowFailedSignal>("RewardedAdShowFailedSignal");
  signal.operator()<RewardedAdOfferSignal>("RewardedAdOfferSignal");
  signal.operator()<RewardedInterstitialAdCompletedSignal>("RewardedInterstitialAdCompletedSignal");
  signal.operator()<RewardInterstitialAdSkippedSignal>("RewardInterstitialAdSkippedSignal");
  signal.operator()<RewardInterstitialAdCalledSignal>("RewardInterstitialAdCalledSignal");
  signal.operator()<RewardInterstitialAdClosedSignal>("RewardInterstitialAdClosedSignal");
  signal.operator()<AdRequestSignal>("AdRequestSignal");
  registry.Register<AppStateChangeSignal>("AppStateChangeSignal").Namespace("ads");
  registry.Register<IAdServices>("IAdServices").Namespace("ads").AsInterface();
  registry.Register<IAdLoadService>("IAdLoadService").Namespace("ads").AsInterface();
  registry.Register<IAOAAdService>("IAOAAdService").Namespace("ads").AsInterface();
  registry.Register<IMRECAdService>("IMRECAdService").Namespace("ads").AsInterface();
  registry.Register<INativeAdsService>("INativeAdsService").Namespace("ads").AsInterface();
  registry.Register<ICollapsibleBannerAd>("ICollapsibleBannerAd").Namespace("ads").AsInterface();
}

}  // namespace ads
