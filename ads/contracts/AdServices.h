#pragma once
/// The contract between the ad facade, the preloader, the native ad slot and the ad network services.

#include <functional>
#include <string>

namespace ads {

class NativeAdsView;
class AdNetworkSettings;

enum class BannerAdsPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5 };

/// The kinds of ad a service order applies to.
enum class AdType { Banner = 0, Interstitial = 1, Rewarded = 2 };

/// A full ad network service.
class IAdServices {
 public:
  virtual ~IAdServices() = default;
  /// Written into `AdInfo::AdPlatform`.
  virtual std::string AdPlatform() const = 0;
  virtual bool IsAdsInitialized() = 0;
  virtual void ShowBannerAd(BannerAdsPosition position, int width, int height) = 0;
  virtual void HideBannedAd() = 0;
  virtual void DestroyBannerAd() = 0;
  virtual bool IsInterstitialAdReady(const std::string& place) = 0;
  /// The outcome arrives as displayed then closed signals, or as the displayed-failed signal.
  virtual void ShowInterstitialAd(const std::string& place) = 0;
  virtual bool IsRewardedAdReady(const std::string& place) = 0;
  /// `onCompleted` when the reward is earned, `onFailed` when the ad fails or closes without reward.
  virtual void ShowRewardedAd(const std::string& place, std::function<void()> onCompleted,
                              std::function<void()> onFailed) = 0;
};

/// The loading side, used by the preloader.
class IAdLoadService {
 public:
  virtual ~IAdLoadService() = default;
  virtual std::string AdPlatform() const = 0;
  /// The service's per-network settings; may be null.
  virtual const ads::AdNetworkSettings* AdNetworkSettings() const = 0;
  virtual bool IsRewardedAdReady(const std::string& place) = 0;
  virtual bool IsInterstitialAdReady(const std::string& place) = 0;
  virtual void LoadRewardAds(const std::string& place) = 0;
  virtual bool TryGetRewardPlacementId(const std::string& placement, std::string& id) = 0;
  virtual void LoadInterstitialAd(const std::string& place) = 0;
  virtual bool TryGetInterstitialPlacementId(const std::string& placement, std::string& id) = 0;
};

class IAOAAdService {
 public:
  virtual ~IAOAAdService() = default;
  virtual bool IsAOAReady() = 0;
  virtual void ShowAOAAds() = 0;
};

class IMRECAdService {
 public:
  virtual ~IMRECAdService() = default;
  virtual void HideAllMREC() = 0;
};

class INativeAdsService {
 public:
  virtual ~INativeAdsService() = default;
  /// Fills the slot with the current native ad.
  virtual void DrawNativeAds(NativeAdsView& view) = 0;
};

class ICollapsibleBannerAd {
 public:
  virtual ~ICollapsibleBannerAd() = default;
  /// `useNewGuid` asks for a fresh request, and so a new expanded showing.
  virtual void ShowCollapsibleBannerAd(bool useNewGuid, BannerAdsPosition position) = 0;
  virtual void DestroyCollapsibleBannerAd() = 0;
};

}  // namespace ads
