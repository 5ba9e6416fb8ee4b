/*
 * Declares three ad services that share their settings, signal bus and analytics objects through
 * shared pointers, plus a stopwatch and two small helpers. The AdMob work is split: one class
 * keeps the app-open ad and the native ads, the other keeps one object for each banner,
 * interstitial and rewarded format. Callers go through the interfaces the classes implement, and
 * settings are read through the shared ThirdPartiesConfig, which must therefore not be null. The
 * two wrappers each own a cancellation source next to their retry tasks, while AdMobAdService
 * carries a shared flag tied to its own lifetime.
 */
#pragma once
/// The two ad networks' services: the AdMob wrapper (SDK start, app-open and native ads), the AdMob ad service
/// (banner, collapsible banner, interstitial, rewarded) and the LevelPlay wrapper. They drive the SDK surfaces
/// of platform/sdk/ads and report every ad event as a signal.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "ads/common/AnalyticsLink.h"
#include "ads/config/AdConfig.h"
#include "ads/contracts/AdServices.h"
#include "ads/contracts/AdSignals.h"
#include "ads/native/NativeAdsView.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Disposable.h"
#include "platform/sdk/ads/LevelPlay.h"
#include "platform/sdk/ads/MobileAds.h"

namespace ads {

/// Real-time stopwatch for load timings.
class RealStopwatch {
 public:
  // Calling this while already running drops the earlier start, so the time counts from the latest
  // call.
  void Restart() {
    start_ = std::chrono::steady_clock::now();
    running_ = true;
  }
  // A second Stop keeps the first result, because running_ is already false; without that check
  // the idle time after the first Stop would be added.
  void Stop() {
    if (running_) elapsed_ = std::chrono::steady_clock::now() - start_;
    running_ = false;
  }
  // Gives the live time while running and the frozen time after Stop, or 0 if never started. The
  // cast drops the fraction, so 1999.9 ms reads as 1999.
  long long ElapsedMilliseconds() const {
    auto e = running_ ? std::chrono::steady_clock::now() - start_ : elapsed_;
    return std::chrono::duration_cast<std::chrono::milliseconds>(e).count();
  }

 private:
  // The steady clock never moves backwards, so a change to the device's date or time cannot
  // distort a measurement.
  std::chrono::steady_clock::time_point start_{};
  std::chrono::steady_clock::duration elapsed_{};
  bool running_ = false;
};

/// Maps onto the SDK's banner positions; any other value gives Bottom.
platform::sdk::admob::AdPosition ToAdMobAdPosition(BannerAdsPosition position);

/// A new random GUID in its 36-character lower-case form.
std::string NewGuidString();

class AdMobWrapper : public IAOAAdService,
                     public IMRECAdService,
                     public foundation::IInitializable,
                     public INativeAdsService,
                     public IForgetsNativeViews {
 public:
  class LoadedAppOpenAd {
   public:
    void Init(std::shared_ptr<platform::sdk::admob::AppOpenAd> ad);
    bool IsAoaAdAvailable() const;
    void Show();
    std::shared_ptr<platform::sdk::admob::AppOpenAd> appOpenAd;
    // Uses the same clock type as UtcNow(), so the two can be subtracted to get an age. Until it
    // is set it holds the clock's epoch, which makes an unset ad look decades old.
    std::chrono::system_clock::time_point loadedTime{};
  };

  AdMobWrapper(std::shared_ptr<foundation::ILogService> log, std::shared_ptr<foundation::SignalBus> signalBus,
               std::shared_ptr<analytics::IAnalyticServices> analytics,
               std::shared_ptr<ThirdPartiesConfig> thirdParties, std::shared_ptr<AdServicesConfig> adServicesConfig);
  ~AdMobWrapper() override;

  void Initialize() override;
  bool IsAOAReady() override;
  void ShowAOAAds() override;
  void HideAllMREC() override {}
  void DrawNativeAds(NativeAdsView& view) override;
  void InitAdmob();

  bool IsShowingAOAAd() const { return isShowingAOAAd; }
  // Hands out the member itself, not a copy: changes made through the reference alter the
  // wrapper's state, and the reference must not outlive the wrapper.
  LoadedAppOpenAd& AoaHolder() { return aoaAdLoadedInstance; }
  int CurrentAOASleepLoadingTime() const { return currentAOASleepLoadingTime; }
  /// Drops the slot's ad when the slot goes away, so a destroyed view is never drawn into again.
  void ForgetView(const NativeAdsView* view) override;
  // Counts the ads stored by id only; ads tied to a view and ids still loading are not included.
  std::size_t NativePoolSize() const { return nativeAdsIdToNativeAd.size(); }

  /// Throws std::runtime_error with the check's message.
  void VerifySetting();
  void LoadAppOpenAd();

  /// Lets tests and the clock-free runs move the validity check of app-open ads.
  static std::function<std::chrono::system_clock::time_point()>& UtcNow();

 private:
  const AdMobSettings& Settings() const { return thirdParties->mAdvertisingSettings.mAdMob; }
  AdInfoPtr AoaInfo() const;
  void Init();
  platform::Task<void> RetryAppOpenAfter(int seconds);
  void LoadAllNativeAds();
  void LoadNativeAds(const std::string& adsId);
  void AdMobHandlePaidEvent(const platform::sdk::admob::AdValue& value, const std::string& adUnitId,
                            const std::string& adFormat);

  std::shared_ptr<foundation::ILogService> log;
  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<analytics::IAnalyticServices> analyticService;
  std::shared_ptr<ThirdPartiesConfig> thirdParties;
  std::shared_ptr<AdServicesConfig> adServicesConfig;

  bool isShowingAOAAd = false;
  LoadedAppOpenAd aoaAdLoadedInstance;
  int minAOASleepLoadingTime = 8;
  // Starts equal to the minimum of 8. Change both together, or the first wait would begin outside
  // the range that ends at 64.
  int currentAOASleepLoadingTime = 8;
  int maxAOASleepLoadingTime = 64;
  std::map<std::string, std::shared_ptr<platform::sdk::admob::NativeAd>> nativeAdsIdToNativeAd;
  // As a set it holds an id once, however often it is inserted, so membership alone tells whether
  // that id is pending.
  std::set<std::string> loadingNativeAdsIds;
  // Keys are plain addresses that do not own the view. An entry left behind after its view is
  // destroyed could match a new view allocated at the same address, which is why ForgetView has to
  // be called in time.
  std::map<const NativeAdsView*, std::shared_ptr<platform::sdk::admob::NativeAd>> nativeAdsViewToNativeAd;
  // Shared ownership here keeps a loader alive after the function that created it has returned.
  std::vector<std::shared_ptr<platform::sdk::admob::AdLoader>> loaders_;
  // Declared last, so it is destroyed first, while the maps and services above still exist.
  platform::CancellationTokenSource lifetime_;
};

class AdMobAdService : public IAdServices,
                       public IAdLoadService,
                       public ICollapsibleBannerAd,
                       public foundation::IInitializable {
 public:
  AdMobAdService(std::shared_ptr<ThirdPartiesConfig> thirdParties, std::shared_ptr<foundation::SignalBus> signalBus,
                 std::shared_ptr<analytics::IAnalyticServices> analytics);

  std::string AdPlatform() const override { return "admob_sdk"; }
  // The pointer leads into the shared config, so callers must not delete it or keep it longer than
  // that config. The return type needs its ads:: prefix because this method's name hides the type
  // inside the class.
  const ads::AdNetworkSettings* AdNetworkSettings() const override { return &config(); }
  // Nothing to do: isInitialized starts out true, so IsAdsInitialized does not depend on this
  // call.
  void Initialize() override {}
  bool IsAdsInitialized() override { return isInitialized; }
  void ShowBannerAd(BannerAdsPosition position, int width, int height) override;
  void HideBannedAd() override;
  void DestroyBannerAd() override;
  bool IsInterstitialAdReady(const std::string& place) override;
  void LoadInterstitialAd(const std::string& place) override;
  void ShowInterstitialAd(const std::string& place) override;
  bool TryGetInterstitialPlacementId(const std::string& place, std::string& id) override;
  bool IsRewardedAdReady(const std::string& place) override;
  void LoadRewardAds(const std::string& place) override;
  void ShowRewardedAd(const std::string& place, std::function<void()> onCompleted,
                      std::function<void()> onFailed) override;
  bool TryGetRewardPlacementId(const std::string& placement, std::string& id) override;
  void ShowCollapsibleBannerAd(bool useNewGuid, BannerAdsPosition position) override;
  void DestroyCollapsibleBannerAd() override;
  // Makes a fresh value on each call and leaves the stored one alone; CollapsibleBannerGuid reads
  // the stored one.
  std::string GetNewGuid() const { return NewGuidString(); }

  const std::string& CollapsibleBannerGuid() const { return collapsibleBannerGuid; }
  // Tells only that a view object exists, not that its ad has loaded or is visible.
  bool HasCollapsibleBannerView() const { return collapsibleBannerView != nullptr; }

 private:
  const AdMobSettings& config() const { return thirdParties->mAdvertisingSettings.mAdMob; }
  AdInfoPtr Info(const std::string& unit, const char* format) const;
  void TrackAdRevenue(const std::string& format, const std::string& placement, const std::string& adUnit,
                      const platform::sdk::admob::AdValue& value);

  std::shared_ptr<ThirdPartiesConfig> thirdParties;
  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<analytics::IAnalyticServices> analyticService;
  bool isInitialized = true;
  std::shared_ptr<platform::sdk::admob::BannerView> bannerView;
  std::shared_ptr<platform::sdk::admob::InterstitialAd> interstitialAd;
  std::shared_ptr<platform::sdk::admob::RewardedAd> rewardedAd;
  bool isAvailableShowCollapsibleBanner = false;
  std::shared_ptr<platform::sdk::admob::BannerView> collapsibleBannerView;
  // Filled at construction, so a value is present even before the first collapsible banner is
  // requested.
  std::string collapsibleBannerGuid = NewGuidString();
  // A callback holding a weak_ptr to this flag can tell that the service is gone, since the flag
  // dies with it. A strong copy would keep the flag alive and still reading true, as no destructor
  // here clears it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class IronSourceWrapper : public IAdServices,
                          public IAdLoadService,
                          public IMRECAdService,
                          public foundation::IInitializable,
                          public platform::IDisposable {
 public:
  IronSourceWrapper(std::shared_ptr<analytics::IAnalyticServices> analytics,
                    std::shared_ptr<AdServicesConfig> adServicesConfig,
                    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<ThirdPartiesConfig> thirdParties,
                    std::shared_ptr<foundation::ILogService> log);
  ~IronSourceWrapper() override;

  std::string AdPlatform() const override { return "ironsource_sdk"; }
  const ads::AdNetworkSettings* AdNetworkSettings() const override {
    return &thirdParties->mAdvertisingSettings.mIronSource;
  }
  bool IsAdsInitialized() override { return true; }
  void Initialize() override;
  void Dispose() override;
  // Default arguments follow the static type: 320 by 50 applies to calls made on this class, while
  // calls through IAdServices use whatever that interface declares.
  void ShowBannerAd(BannerAdsPosition position, int width = 320, int height = 50) override;
  void HideBannedAd() override;
  void DestroyBannerAd() override;
  bool IsInterstitialAdReady(const std::string& place) override;
  void ShowInterstitialAd(const std::string& place) override;
  void LoadInterstitialAd(const std::string& place) override;
  bool TryGetInterstitialPlacementId(const std::string& placement, std::string& id) override;
  bool IsRewardedAdReady(const std::string& place) override;
  void ShowRewardedAd(const std::string& place, std::function<void()> onCompleted,
                      std::function<void()> onFailed) override;
  void LoadRewardAds(const std::string& place) override;
  bool TryGetRewardPlacementId(const std::string& placement, std::string& id) override;
  void HideAllMREC() override {}
  void InitAdQuality() {}

  /// The device's width in dp over which the adaptive banner spans (the simulated phone's).
  static int& ScreenWidthDp();

 private:
  platform::sdk::levelplay::IronSourceBannerSize GetBannerSize() const;
  AdInfoPtr Info(const platform::sdk::levelplay::IronSourceAdInfo& info, const char* format) const;
  platform::Task<void> RetryBanner();
  void Subscribe();

  std::shared_ptr<analytics::IAnalyticServices> analyticService;
  std::shared_ptr<AdServicesConfig> adServicesConfig;
  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<ThirdPartiesConfig> thirdParties;
  std::shared_ptr<foundation::ILogService> log;

  // There is room for one pair of callbacks, so storing those of a second show replaces the first
  // pair.
  std::function<void()> onRewardComplete;
  std::function<void()> onRewardFailed;
  // LevelPlay reports the reward and the closing of the ad as separate events, so the outcome has
  // to be remembered between them.
  bool isGotRewarded = false;
  bool isLoadedAdaptiveBanner = false;
  std::string interstitialPlacement;
  std::string rewardedPlacement;
  // Each format has its own stopwatch, so overlapping loads do not reset each other's start.
  RealStopwatch rewardedStopwatch;
  RealStopwatch stopwatchInterstitial;
  bool rewardedRequested_ = false;
  bool interstitialRequested_ = false;
  bool isLoadedBanner = false;
  // Destroying the vector does not run these actions; they must be called explicitly. An event
  // handler that captures this object and stays attached would run on a dead wrapper.
  std::vector<std::function<void()>> unsubscribe_;
  platform::CancellationTokenSource lifetime_;
};

}  // namespace ads
