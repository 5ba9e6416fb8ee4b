#pragma once
/// The one entry through which every screen shows ads by placement: interstitial rules and showing, rewarded
/// showing, the banner (mediation or collapsible) with its refresh and fallback, and app-open ads at first open
/// and on resume.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "ads/adtime/AdTimeServices.h"
#include "ads/config/AdConfig.h"
#include "ads/contracts/AdServices.h"
#include "ads/contracts/AdSignals.h"
#include "ads/permissions/PermissionSignals.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/installers/FoundationInstallers.h"
#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Reactive.h"
#include "platform/async/Task.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"
#include "screenflow/screens/ScreenManager.h"

namespace ads {

/// Orders the network services per ad type (smaller first); none are registered in this game.
struct AdServiceOrder {
  std::type_index ServiceType = typeid(void);
  ads::AdType AdType = ads::AdType::Banner;
  int Order = 0;
};

/// A system dialog for a runtime permission opened or closed; fired by the permission service.

class ScaffaAdServiceWrapper : public foundation::IInitializable, public foundation::ITickable {
 public:
  using InterstitialCallback = std::function<void(bool)>;

  struct Dependencies {
    std::shared_ptr<foundation::ILogService> log;
    std::shared_ptr<AdServicesConfig> adServicesConfig;
    std::shared_ptr<foundation::SignalBus> signalBus;
    std::vector<std::shared_ptr<IAdServices>> adServices;
    std::vector<std::shared_ptr<IMRECAdService>> mrecAdServices;
    std::shared_ptr<playerdata::ScaffaAdsController> adsController;
    std::shared_ptr<playerdata::ScaffaGameSessionDataController> gameSessionDataController;
    std::vector<std::shared_ptr<IAOAAdService>> aoaAdServices;
    std::shared_ptr<ToastController> toastController;
    std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController;
    std::shared_ptr<ThirdPartiesConfig> thirdPartiesConfig;
    std::shared_ptr<screenflow::IScreenManager> screenManager;
    std::shared_ptr<ICollapsibleBannerAd> collapsibleBannerAd;
    std::vector<std::shared_ptr<AdServiceOrder>> adServiceOrders;
  };

  explicit ScaffaAdServiceWrapper(Dependencies deps);
  ~ScaffaAdServiceWrapper() override;

  void Initialize() override;
  void Tick() override;
  virtual void ShowBannerAd(int width, int height, bool forceShowMediation);
  virtual void HideBannerAd();
  /// True when an interstitial was started (its outcome comes through the callback), false when none was
  /// (the callback has then already been called with false).
  virtual bool ShowInterstitialAd(const std::string& place, InterstitialCallback onShowInterstitialFinished,
                                  bool force);
  virtual void ShowRewardedAd(const std::string& place, std::function<void()> onComplete, std::function<void()> onFail);
  virtual bool IsRewardedAdReady(const std::string& place);

  ads::BannerLoadStrategy BannerLoadStrategy() const { return Settings().bannerLoadStrategy; }
  double LoadingTimeToShowAOA() const { return deps_.adServicesConfig->AOALoadingThreshold; }
  bool IsOpenedAOAFirstOpen() const { return isOpenedAOAFirstOpen; }
  bool IsResumedFromAnotherServices() const { return isResumedFromAnotherServices; }
  bool IsShowBannerAd() const { return isShowBannerAd; }
  float TotalNoAdsPlayingTime() const { return totalNoAdsPlayingTime; }
  int TotalInterstitialAdsShowedInSession() const { return totalInterstitialAdsShowedInSession; }
  bool IsCheckedShowFirstOpen() const { return isCheckedShowFirstOpen; }
  const std::vector<std::shared_ptr<IAdServices>>& InterstitialAdServices() const { return interstitialAdServices; }
  const std::shared_ptr<IAdServices>& BannerAdService() const { return bannerAdService; }

  /// Seconds of the clock the wrapper measures its app-open and collapsible times on (real time).
  static std::function<double()>& Now();

 protected:
  bool CanShowInterstitialAd(const std::string& place, bool force);
  void DoOnInterstitialFinishedAction(bool isShowSuccess);
  const AdSettings& Settings() const { return deps_.thirdPartiesConfig->mAdvertisingSettings; }

 private:
  void InternalShowInterstitial(const std::shared_ptr<IAdServices>& service, const std::string& place,
                                InterstitialCallback callback);
  platform::Task<void> BreakAdsThenShow(std::shared_ptr<IAdServices> service, std::string place,
                                        InterstitialCallback callback);
  platform::Task<void> ShowBannerTask(int width, int height, bool forceShowMediation);
  void ScheduleRefresh();
  platform::Task<void> RefreshAfter(int seconds, platform::CancellationToken token);
  void CancelRefresh();
  void OnScreenChanged(const screenflow::ScreenPresenterPtr& presenter);
  void OnApplicationPause(const foundation::ApplicationPauseSignal& signal);
  void ShowAOAAdsIfAvailable(bool isFirstOpen);
  void ClearResumedLater();
  platform::Task<void> ClearResumedAfterOneSecond(platform::CancellationToken token);
  bool IsAdMobWrapper(const IAOAAdService& service) const;

  /// The services as given; the service orders are read once, by the constructor.
  Dependencies deps_;

  std::shared_ptr<IAdServices> bannerAdService;
  std::vector<std::shared_ptr<IAdServices>> interstitialAdServices;
  std::vector<std::shared_ptr<IAdServices>> rewardedAdServices;
  float totalNoAdsPlayingTime = 0;
  int totalInterstitialAdsShowedInSession = 0;
  InterstitialCallback onInterstitialFinishedAction;
  bool isResumedFromAnotherServices = false;

  bool isShowBannerAd = false;
  double lastCollapsibleBannerChangeGuid = -1e300;
  bool previousCollapsibleBannerAdLoadedFail = false;
  bool isRefreshingCollapsible = false;
  std::unique_ptr<platform::CancellationTokenSource> refreshCollapsibleCts;

  double startLoadingAOATime = 0;
  double startBackgroundTime = 0;
  bool isCheckedShowFirstOpen = false;
  bool isOpenedAOAFirstOpen = false;
  bool isFiredFirstOpenEligibleSignal = false;

  platform::DisposablePtr screenSubscription;
  platform::CancellationTokenSource lifetime_;
};

/// The ad-free variant: no banners, every interstitial reports success at once, every reward is granted.
class ScaffaAdServiceWrapperCreative : public ScaffaAdServiceWrapper {
 public:
  using ScaffaAdServiceWrapper::ScaffaAdServiceWrapper;
  void ShowBannerAd(int, int, bool) override {}
  void HideBannerAd() override {}
  bool ShowInterstitialAd(const std::string&, InterstitialCallback cb, bool) override {
    if (cb) cb(true);
    return false;
  }
  void ShowRewardedAd(const std::string&, std::function<void()> onComplete, std::function<void()>) override {
    if (onComplete) onComplete();
  }
  bool IsRewardedAdReady(const std::string&) override { return true; }
};

}  // namespace ads
