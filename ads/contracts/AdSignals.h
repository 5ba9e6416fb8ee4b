#pragma once
/// Every ad event is published as one of these signals. Each carries its placement and, where the event has
/// one, the ad's `AdInfo` (null otherwise: listeners test it). A new signal object is made for every firing.

#include <string>
#include <utility>

#include "ads/contracts/AdInfo.h"
#include "foundation/signals/SignalBus.h"

namespace platform {
class ContainerBuilder;
class TypeRegistry;
}  // namespace platform

namespace ads {

class BaseAdsSignal {
 public:
  BaseAdsSignal() = default;
  explicit BaseAdsSignal(std::string placement, AdInfoPtr adInfo = nullptr)
      : Placement(std::move(placement)), AdInfo(std::move(adInfo)) {}
  virtual ~BaseAdsSignal() = default;
  BaseAdsSignal(const BaseAdsSignal&) = default;
  BaseAdsSignal& operator=(const BaseAdsSignal&) = default;
  BaseAdsSignal(BaseAdsSignal&&) = default;
  BaseAdsSignal& operator=(BaseAdsSignal&&) = default;

  std::string Placement;
  AdInfoPtr AdInfo;
};

/// A signal with nothing beyond placement and ad info.
#define TINTORA_AD_SIGNAL(Name)         \
  class Name : public BaseAdsSignal {   \
   public:                              \
    using BaseAdsSignal::BaseAdsSignal; \
  }

/// A signal with a failure message.
#define TINTORA_AD_MESSAGE_SIGNAL(Name)                                       \
  class Name : public BaseAdsSignal {                                         \
   public:                                                                    \
    Name() = default;                                                         \
    Name(std::string placement, std::string message)                          \
        : BaseAdsSignal(std::move(placement)), Message(std::move(message)) {} \
    std::string Message;                                                      \
  }

// App-open ads.
TINTORA_AD_SIGNAL(AppOpenEligibleSignal);
TINTORA_AD_SIGNAL(AppOpenCalledSignal);
TINTORA_AD_SIGNAL(AppOpenLoadedSignal);
TINTORA_AD_SIGNAL(AppOpenLoadFailedSignal);
TINTORA_AD_SIGNAL(AppOpenFullScreenContentOpenedSignal);
TINTORA_AD_MESSAGE_SIGNAL(AppOpenFullScreenContentFailedSignal);
TINTORA_AD_SIGNAL(AppOpenFullScreenContentClosedSignal);
TINTORA_AD_SIGNAL(AppOpenClickedSignal);

// Banners.
TINTORA_AD_SIGNAL(BannerAdPresentedSignal);
TINTORA_AD_SIGNAL(BannerAdDismissedSignal);
TINTORA_AD_SIGNAL(BannerAdLoadedSignal);
TINTORA_AD_MESSAGE_SIGNAL(BannerAdLoadFailedSignal);
TINTORA_AD_SIGNAL(BannerAdClickedSignal);
TINTORA_AD_SIGNAL(CollapsibleBannerAdPresentedSignal);
TINTORA_AD_SIGNAL(CollapsibleBannerAdDismissedSignal);
TINTORA_AD_SIGNAL(CollapsibleBannerAdLoadedSignal);
TINTORA_AD_MESSAGE_SIGNAL(CollapsibleBannerAdLoadFailedSignal);
TINTORA_AD_SIGNAL(CollapsibleBannerAdClickedSignal);

// Medium rectangles: declared, fired by nothing.
TINTORA_AD_SIGNAL(MRecAdLoadedSignal);
TINTORA_AD_SIGNAL(MRecAdLoadFailedSignal);
TINTORA_AD_SIGNAL(MRecAdClickedSignal);
TINTORA_AD_SIGNAL(MRecAdDisplayedSignal);
TINTORA_AD_SIGNAL(MRecAdDismissedSignal);

// Interstitials.
TINTORA_AD_SIGNAL(InterstitialAdEligibleSignal);
TINTORA_AD_SIGNAL(InterstitialAdCalledSignal);

class InterstitialAdLoadedSignal : public BaseAdsSignal {
 public:
  InterstitialAdLoadedSignal() = default;
  InterstitialAdLoadedSignal(std::string placement, long long loadingMilis, AdInfoPtr adInfo)
      : BaseAdsSignal(std::move(placement), std::move(adInfo)), LoadingMilis(loadingMilis) {}
  long long LoadingMilis = 0;
};

class InterstitialAdLoadFailedSignal : public BaseAdsSignal {
 public:
  InterstitialAdLoadFailedSignal() = default;
  InterstitialAdLoadFailedSignal(std::string placement, std::string message, long long loadingMilis)
      : BaseAdsSignal(std::move(placement)), Message(std::move(message)), LoadingMilis(loadingMilis) {}
  std::string Message;
  long long LoadingMilis = 0;
};

TINTORA_AD_SIGNAL(InterstitialAdClickedSignal);
TINTORA_AD_SIGNAL(InterstitialAdDisplayedSignal);
TINTORA_AD_SIGNAL(InterstitialAdDisplayedFailedSignal);
TINTORA_AD_SIGNAL(InterstitialAdClosedSignal);

// Rewarded ads.
TINTORA_AD_SIGNAL(RewardedAdEligibleSignal);
TINTORA_AD_SIGNAL(RewardedAdCalledSignal);

class RewardedAdLoadedSignal : public BaseAdsSignal {
 public:
  RewardedAdLoadedSignal() = default;
  RewardedAdLoadedSignal(std::string placement, long long loadingTime, AdInfoPtr adInfo)
      : BaseAdsSignal(std::move(placement), std::move(adInfo)), LoadingTime(loadingTime) {}
  /// Milliseconds.
  long long LoadingTime = 0;
};

class RewardedAdLoadFailedSignal : public BaseAdsSignal {
 public:
  RewardedAdLoadFailedSignal() = default;
  RewardedAdLoadFailedSignal(std::string placement, std::string message, float loadingTime)
      : BaseAdsSignal(std::move(placement)), Message(std::move(message)), LoadingTime(loadingTime) {}
  std::string Message;
  float LoadingTime = 0.0f;
};

TINTORA_AD_SIGNAL(RewardedAdClickedSignal);
TINTORA_AD_SIGNAL(RewardedAdDisplayedSignal);
TINTORA_AD_SIGNAL(RewardedAdCompletedSignal);
TINTORA_AD_SIGNAL(RewardedSkippedSignal);
TINTORA_AD_SIGNAL(RewardedAdClosedSignal);

class RewardedAdShowFailedSignal : public BaseAdsSignal {
 public:
  RewardedAdShowFailedSignal() = default;
  RewardedAdShowFailedSignal(std::string placement, std::string message, AdInfoPtr adInfo)
      : BaseAdsSignal(std::move(placement), std::move(adInfo)), Message(std::move(message)) {}
  std::string Message;
};

TINTORA_AD_SIGNAL(RewardedAdOfferSignal);
TINTORA_AD_SIGNAL(RewardedInterstitialAdCompletedSignal);
TINTORA_AD_SIGNAL(RewardInterstitialAdSkippedSignal);
TINTORA_AD_SIGNAL(RewardInterstitialAdCalledSignal);
TINTORA_AD_SIGNAL(RewardInterstitialAdClosedSignal);

/// A preload request; format "Interstitial" or "Rewarded" in its ad info.
TINTORA_AD_SIGNAL(AdRequestSignal);

#undef TINTORA_AD_SIGNAL
#undef TINTORA_AD_MESSAGE_SIGNAL

/// Declared with the ad signals; carries nothing and is fired by nothing.
struct AppStateChangeSignal {};

/// The ad signals that share `BaseAdsSignal` and that the ad services' installer declares, in its order.
/// `AdRequestSignal`, which only the preloader fires, is not among them.
using BaseAdSignals = foundation::SignalList<
    BannerAdPresentedSignal, BannerAdDismissedSignal, BannerAdLoadedSignal, BannerAdLoadFailedSignal,
    BannerAdClickedSignal, CollapsibleBannerAdPresentedSignal, CollapsibleBannerAdDismissedSignal,
    CollapsibleBannerAdLoadedSignal, CollapsibleBannerAdLoadFailedSignal, CollapsibleBannerAdClickedSignal,
    MRecAdLoadedSignal, MRecAdLoadFailedSignal, MRecAdClickedSignal, MRecAdDisplayedSignal, MRecAdDismissedSignal,
    InterstitialAdLoadedSignal, InterstitialAdLoadFailedSignal, InterstitialAdClickedSignal,
    InterstitialAdDisplayedFailedSignal, InterstitialAdDisplayedSignal, InterstitialAdClosedSignal,
    InterstitialAdCalledSignal, InterstitialAdEligibleSignal, RewardedInterstitialAdCompletedSignal,
    RewardInterstitialAdSkippedSignal, RewardInterstitialAdCalledSignal, RewardInterstitialAdClosedSignal,
    RewardedAdLoadedSignal, RewardedAdLoadFailedSignal, RewardedAdClickedSignal, RewardedAdDisplayedSignal,
    RewardedAdCompletedSignal, RewardedSkippedSignal, RewardedAdEligibleSignal, RewardedAdCalledSignal,
    RewardedAdOfferSignal, RewardedAdClosedSignal, RewardedAdShowFailedSignal, AppOpenFullScreenContentOpenedSignal,
    AppOpenFullScreenContentFailedSignal, AppOpenFullScreenContentClosedSignal, AppOpenLoadedSignal,
    AppOpenLoadFailedSignal, AppOpenEligibleSignal, AppOpenCalledSignal, AppOpenClickedSignal>;

/// The 47 signals the ad services' installer declares, in its order.
using AdSignals = BaseAdSignals::Append<AppStateChangeSignal>;

/// Registers the ad info, every ad signal class and the ad service interfaces in the registry.
void RegisterAdSignalTypes(platform::TypeRegistry& registry);
/// Declares every ad signal on the scope's bus: the ad installer's declarations, which the analytics
/// handler's listeners need too.
void DeclareEveryAdSignal(platform::ContainerBuilder& builder);

}  // namespace ads
