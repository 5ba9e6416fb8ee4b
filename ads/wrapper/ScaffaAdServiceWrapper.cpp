#include "ads/wrapper/ScaffaAdServiceWrapper.h"

#include <algorithm>
#include <map>

#include "ads/consent/Consent.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Console.h"
#include "platform/core/Format.h"
#include "platform/core/Time.h"
#include "platform/di/TypeRegistry.h"

namespace ads {

namespace {
std::string ClassName(const auto& object) { return screenflow::RuntimeTypeName(object); }
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

std::function<double()>& ScaffaAdServiceWrapper::Now() {
  static std::function<double()> now = [] { return platform::Time::realtimeAsDouble(); };
  return now;
}

ScaffaAdServiceWrapper::ScaffaAdServiceWrapper(Dependencies d)
    : log(std::move(d.log)),
      adServicesConfig(std::move(d.adServicesConfig)),
      signalBus(std::move(d.signalBus)),
      adServices(std::move(d.adServices)),
      mrecAdServices(std::move(d.mrecAdServices)),
      adsController(std::move(d.adsController)),
      gameSessionDataController(std::move(d.gameSessionDataController)),
      aoaAdServices(std::move(d.aoaAdServices)),
      toastController(std::move(d.toastController)),
      levelDataController(std::move(d.levelDataController)),
      thirdPartiesConfig(std::move(d.thirdPartiesConfig)),
      screenManager(std::move(d.screenManager)),
      collapsibleBannerAd(std::move(d.collapsibleBannerAd)) {
  std::map<std::pair<std::type_index, AdType>, int> orders;
  for (const auto& o : d.adServiceOrders)
    if (o) orders[{o->ServiceType, o->AdType}] = o->Order;
  auto sorted = [&](AdType type) {
    auto list = adServices;
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
      auto oa = orders.find({std::type_index(typeid(*a)), type});
      auto ob = orders.find({std::type_index(typeid(*b)), type});
      return (oa == orders.end() ? 0 : oa->second) < (ob == orders.end() ? 0 : ob->second);
    });
    return list;
  };
  auto banners = sorted(AdType::Banner);
  if (!banners.empty()) bannerAdService = banners.front();
  interstitialAdServices = sorted(AdType::Interstitial);
  rewardedAdServices = sorted(AdType::Rewarded);
}

ScaffaAdServiceWrapper::~ScaffaAdServiceWrapper() {
  lifetime_.Cancel();
  CancelRefresh();
  if (screenSubscription) screenSubscription->Dispose();
}

void ScaffaAdServiceWrapper::Initialize() {
  signalBus->Subscribe<InterstitialAdClosedSignal>([this] {
    DoOnInterstitialFinishedAction(true);
    totalNoAdsPlayingTime = 0;
  });
  signalBus->Subscribe<InterstitialAdDisplayedFailedSignal>([this] { DoOnInterstitialFinishedAction(false); });
  signalBus->Subscribe<BannerAdPresentedSignal>([this] {
    // A banner that finished loading after it was hidden does not stay up.
    if (!isShowBannerAd && bannerAdService) bannerAdService->HideBannedAd();
  });
  signalBus->Subscribe<foundation::ApplicationPauseSignal>(this, &ScaffaAdServiceWrapper::OnApplicationPause);
  signalBus->Subscribe<CollapsibleBannerAdLoadFailedSignal>([this] {
    if (!adServicesConfig->EnableCollapsibleBannerFallback) return;
    previousCollapsibleBannerAdLoadedFail = true;
    ShowBannerAd(320, 50, false);
  });
  startLoadingAOATime = Now()();
  signalBus->Subscribe<InterstitialAdDisplayedSignal>([this] {
    ++totalInterstitialAdsShowedInSession;
    isResumedFromAnotherServices = true;
  });
  signalBus->Subscribe<RewardedAdDisplayedSignal>([this] { isResumedFromAnotherServices = true; });
  signalBus->Subscribe<InterstitialAdClosedSignal>([this] { ClearResumedLater(); });
  signalBus->Subscribe<InterstitialAdDisplayedFailedSignal>([this] { ClearResumedLater(); });
  signalBus->Subscribe<RewardedAdClosedSignal>([this] { ClearResumedLater(); });
  signalBus->Subscribe<RewardedAdShowFailedSignal>([this] { ClearResumedLater(); });
  signalBus->Subscribe<RewardInterstitialAdClosedSignal>([this] { ClearResumedLater(); });
  if (screenManager)
    screenSubscription = screenManager->CurrentActiveScreen().Subscribe(
        [this](const screenflow::ScreenPresenterPtr& p) { OnScreenChanged(p); });
  // The permission service lives above the ads layer and declares its signals itself; without it there is
  // no permission dialog to wait for.
  try {
    signalBus->Subscribe<OnRequestPermissionStartSignal>([this] { isResumedFromAnotherServices = true; });
    signalBus->Subscribe<OnRequestPermissionCompleteSignal>([this] { ClearResumedLater(); });
  } catch (const foundation::SignalNotDeclaredError&) {
  }
}

void ScaffaAdServiceWrapper::Tick() {
  const float dt = platform::Time::unscaledDeltaTime();
  if (!Settings().enableInterCappingTimeFocus || dt < 1.0f) totalNoAdsPlayingTime += dt;

  if (!isCheckedShowFirstOpen && gameSessionDataController &&
      gameSessionDataController->OpenTime() >= adServicesConfig->AOAStartSession) {
    if (!isFiredFirstOpenEligibleSignal) {
      signalBus->Fire(AppOpenEligibleSignal(""));
      isFiredFirstOpenEligibleSignal = true;
    }
    const double elapsed = Now()() - startLoadingAOATime;
    if (elapsed <= adServicesConfig->AOALoadingThreshold) {
      ShowAOAAdsIfAvailable(true);
    } else {
      log->Log(platform::Format("AOA loading time for first open over the threshold {0} > {1}!", elapsed,
                                adServicesConfig->AOALoadingThreshold));
      isCheckedShowFirstOpen = true;
    }
  }
}

// ---- interstitials ----

bool ScaffaAdServiceWrapper::CanShowInterstitialAd(const std::string& place, bool force) {
  const auto& active = adServicesConfig->InterstitialAdActivePlacements;
  const bool enabled = adServicesConfig->EnableInterstitialAd &&
                       (std::find(active.begin(), active.end(), std::string()) != active.end() ||
                        std::find(active.begin(), active.end(), place) != active.end());
  const int level = levelDataController ? levelDataController->CurrentLevel() : 0;
  log->Log(platform::Format(
      "orlavilog: ShowInterstitialAd1 {0} force {1} this.adServicesConfig.EnableInterstitialAd {2} "
      "this.levelDataController.CurrentLevel {3} this.adServicesConfig.InterstitialAdStartLevel {4}",
      place, force, enabled, level, adServicesConfig->InterstitialAdStartLevel));
  if (!enabled) return false;
  if (level < adServicesConfig->InterstitialAdStartLevel) return false;
  int interval = adServicesConfig->InterstitialAdInterval;
  if (const CustomCappingTime* c = Settings().CustomInterstitialCappingTime.Find(place); c && c->GetCappingTime() >= 0)
    interval = c->GetCappingTime();
  const int session = gameSessionDataController ? gameSessionDataController->OpenTime() : 0;
  const int delay = session < 2 ? adServicesConfig->DelayFirstInterstitialAdInterval
                                : adServicesConfig->DelayFirstInterNewSession;
  const float time = totalNoAdsPlayingTime;
  log->Log(platform::Format("orlavilog: ShowInterstitialAd2 {0} force {1} check1 {2} check2 {3}", place, force,
                            time < static_cast<float>(interval), time < static_cast<float>(delay)));
  if (time < static_cast<float>(interval)) {
    if (force) return true;
    log->Warning("InterstitialAd was not passed interval");
    return false;
  }
  if (totalInterstitialAdsShowedInSession == 0 && time < static_cast<float>(delay)) {
    if (force) return true;
    log->Warning("InterstitialAd was not passed interval");
    return false;
  }
  return true;
}

bool ScaffaAdServiceWrapper::ShowInterstitialAd(const std::string& place, InterstitialCallback callback, bool force) {
  if (!CanShowInterstitialAd(place, force)) {
    if (callback) callback(false);
    return false;
  }
  signalBus->Fire(InterstitialAdEligibleSignal(place));
  std::string list;
  for (const auto& s : adServices) {
    if (!list.empty()) list += ", ";
    list += platform::Format("{0}: {1}", ClassName(*s), s->IsInterstitialAdReady(place));
  }
  log->Log("orlavilog: ShowInterstitialAd " + place + " - " + list);
  std::shared_ptr<IAdServices> chosen;
  for (const auto& s : interstitialAdServices)
    if (s->IsInterstitialAdReady(place)) {
      chosen = s;
      break;
    }
  if (!chosen) {
    log->Warning("InterstitialAd was not loaded");
    if (callback) callback(false);
    return false;
  }
  log->Log("orlavilog: ShowInterstitialAd " + place + " - " + ClassName(*chosen));
  if (Settings().enableBreakAds) {
    BreakAdsThenShow(chosen, place, std::move(callback)).Forget();
    return true;
  }
  InternalShowInterstitial(chosen, place, std::move(callback));
  return true;
}

platform::Task<void> ScaffaAdServiceWrapper::BreakAdsThenShow(std::shared_ptr<IAdServices> service, std::string place,
                                                              InterstitialCallback callback) {
  platform::CancellationToken token = lifetime_.Token();
  bool opened = false;
  try {
    if (screenManager) {
      platform::Task<std::shared_ptr<BreakAdsPopupPresenter>> opening = screenManager->OpenScreen<BreakAdsPopupPresenter>();
      auto popup = co_await opening;
      opened = popup != nullptr;
    }
  } catch (const std::exception& e) {
    log->Error(std::string("orlavilog: the break-ads popup could not open: ") + e.what());
  }
  if (token.IsCancellationRequested()) co_return;
  if (!opened) {
    // ShowInterstitialAd has already answered true: the caller still gets its one answer.
    log->Error("orlavilog: ShowInterstitialAd " + place + " - break-ads popup missing, interstitial not shown");
    if (callback) callback(false);
    co_return;
  }
  co_await platform::Delay(0.5f, platform::DelayType::Unscaled, token);
  InternalShowInterstitial(service, place, std::move(callback));
}

void ScaffaAdServiceWrapper::InternalShowInterstitial(const std::shared_ptr<IAdServices>& service,
                                                      const std::string& place, InterstitialCallback callback) {
  totalNoAdsPlayingTime = 0;
  auto info = std::make_shared<AdInfo>(service->AdPlatform(), place, "INTER", std::nullopt, std::nullopt, 0.0, "USD");
  signalBus->Fire(InterstitialAdCalledSignal(place, info));
  if (adsController) adsController->UpdateWatchedInterstitialAds();
  isResumedFromAnotherServices = true;
  // A caller whose show is replaced by a newer one still gets its answer.
  if (onInterstitialFinishedAction) {
    InterstitialCallback replaced = std::move(onInterstitialFinishedAction);
    onInterstitialFinishedAction = nullptr;
    replaced(false);
  }
  onInterstitialFinishedAction = std::move(callback);
  service->ShowInterstitialAd(place);
}

void ScaffaAdServiceWrapper::DoOnInterstitialFinishedAction(bool isShowSuccess) {
  InterstitialCallback cb = std::move(onInterstitialFinishedAction);
  onInterstitialFinishedAction = nullptr;
  if (cb) cb(isShowSuccess);
}

// ---- rewarded ----

void ScaffaAdServiceWrapper::ShowRewardedAd(const std::string& place, std::function<void()> onComplete,
                                            std::function<void()> onFail) {
  const auto& free = adServicesConfig->RewardedAdFreePlacements;
  if (!adServicesConfig->EnableRewardedAd || std::find(free.begin(), free.end(), place) != free.end()) {
    if (onComplete) onComplete();
    return;
  }
  signalBus->Fire(RewardedAdEligibleSignal(place));
  std::string list;
  for (const auto& s : adServices) {
    if (!list.empty()) list += ", ";
    list += platform::Format("{0}: {1}", ClassName(*s), s->IsRewardedAdReady(place));
  }
  log->Log("orlavilog: ShowRewardedAd " + place + " - " + list);
  std::shared_ptr<IAdServices> chosen;
  for (const auto& s : rewardedAdServices)
    if (s->IsRewardedAdReady(place)) {
      chosen = s;
      break;
    }
  if (!chosen) {
    log->Warning("Rewarded was not loaded");
    if (onFail) onFail();
    if (toastController) toastController->ShowToast("There is no Ads!", 0, 0, ToastPosition::Center);
    return;
  }
  log->Log("orlavilog: ShowRewardedAd " + place + " - " + ClassName(*chosen));
  auto info = std::make_shared<AdInfo>(chosen->AdPlatform(), place, "REWARDED", std::nullopt, std::nullopt, 0.0, "USD");
  signalBus->Fire(RewardedAdCalledSignal(place, info));
  if (adsController) adsController->UpdateWatchedRewardedAds();
  isResumedFromAnotherServices = true;
  platform::CancellationToken alive = lifetime_.Token();
  chosen->ShowRewardedAd(
      place,
      [this, alive, onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
        if (!alive.IsCancellationRequested() && adServicesConfig->ResetInterAdIntervalAfterRewardAd)
          totalNoAdsPlayingTime = 0;
      },
      std::move(onFail));
}

bool ScaffaAdServiceWrapper::IsRewardedAdReady(const std::string& place) {
  for (const auto& s : adServices)
    if (s->IsRewardedAdReady(place)) return true;
  return false;
}

// ---- banners ----

void ScaffaAdServiceWrapper::ShowBannerAd(int width, int height, bool forceShowMediation) {
  ShowBannerTask(width, height, forceShowMediation).Forget();
}

platform::Task<void> ScaffaAdServiceWrapper::ShowBannerTask(int width, int height, bool forceShowMediation) {
  isShowBannerAd = true;
  platform::CancellationToken token = lifetime_.Token();
  if (!bannerAdService) co_return;
  auto initialised = [this] { return bannerAdService->IsAdsInitialized(); };
  if (!initialised()) co_await platform::WaitUntil(initialised, token);
  log->Log(platform::Format("orlavilog: ShowBannerAd this.adServicesConfig.EnableBannerAd {0}",
                            adServicesConfig->EnableBannerAd));
  if (!adServicesConfig->EnableBannerAd) co_return;
  log->Log(platform::Format("orlavilog: ShowBannerAd IsShowBannerAd {0}", isShowBannerAd));
  if (!isShowBannerAd) co_return;
  log->Log(platform::Format("orlavilog: ShowBannerAd EnableCollapsibleBanner {0}, PreviousCollapsibleBannerAdLoadedFail {1}",
                            adServicesConfig->EnableCollapsibleBanner, previousCollapsibleBannerAdLoadedFail));
  if (forceShowMediation || !adServicesConfig->EnableCollapsibleBanner || previousCollapsibleBannerAdLoadedFail ||
      !collapsibleBannerAd) {
    CancelRefresh();
    if (collapsibleBannerAd) collapsibleBannerAd->DestroyCollapsibleBannerAd();
    bannerAdService->ShowBannerAd(Settings().mBannerPosition, width, height);
    log->Log("orlavilog: InternalShowMediationBannerAd");
  } else {
    bool useNewGuid;
    if (isRefreshingCollapsible)
      useNewGuid = adServicesConfig->CollapsibleBannerExpandOnRefreshEnabled;
    else
      useNewGuid = Now()() - lastCollapsibleBannerChangeGuid >= adServicesConfig->CollapsibleBannerADInterval;
    if (useNewGuid) lastCollapsibleBannerChangeGuid = Now()();
    bannerAdService->HideBannedAd();
    collapsibleBannerAd->ShowCollapsibleBannerAd(useNewGuid, Settings().mBannerPosition);
    log->Log(platform::Format("orlavilog: ShowCollapsibleBannerAd refreshing: {0}, expandOnRefresh: {1}, useNewGuid: {2}",
                              isRefreshingCollapsible, adServicesConfig->CollapsibleBannerExpandOnRefreshEnabled,
                              useNewGuid));
    isRefreshingCollapsible = false;
    ScheduleRefresh();
  }
  previousCollapsibleBannerAdLoadedFail = false;
  signalBus->Fire(playerdata::ScaffaOnUpdateBannerStateSignal(true));
}

void ScaffaAdServiceWrapper::CancelRefresh() {
  if (!refreshCollapsibleCts) return;
  refreshCollapsibleCts->Cancel();
  refreshCollapsibleCts->Dispose();
  refreshCollapsibleCts.reset();
}

void ScaffaAdServiceWrapper::ScheduleRefresh() {
  CancelRefresh();
  const int interval = adServicesConfig->CollapsibleBannerExpandOnRefreshInterval;
  if (interval < 1 || !adServicesConfig->CollapsibleBannerAutoRefreshEnabled) return;
  refreshCollapsibleCts = std::make_unique<platform::CancellationTokenSource>();
  RefreshAfter(interval, refreshCollapsibleCts->Token()).Forget();
}

platform::Task<void> ScaffaAdServiceWrapper::RefreshAfter(int seconds, platform::CancellationToken token) {
  try {
    co_await platform::Delay(static_cast<float>(seconds), platform::DelayType::Unscaled, token);
  } catch (const platform::OperationCanceledException&) {
    co_return;
  }
  isRefreshingCollapsible = true;
  ShowBannerAd(320, 50, false);
}

void ScaffaAdServiceWrapper::HideBannerAd() {
  isShowBannerAd = false;
  CancelRefresh();
  if (collapsibleBannerAd) collapsibleBannerAd->DestroyCollapsibleBannerAd();
  if (bannerAdService) bannerAdService->HideBannedAd();
  signalBus->Fire(playerdata::ScaffaOnUpdateBannerStateSignal(false));
  log->Log("orlavilog: HideBannerAd");
}

void ScaffaAdServiceWrapper::OnScreenChanged(const screenflow::ScreenPresenterPtr& presenter) {
  if (!presenter) return;
  if (!Settings().mCollapsibleRefreshOnScreenShow) return;
  const std::string name = ClassName(*presenter);
  const auto& ignore = Settings().mCollapsibleIgnoreRefreshOnScreens;
  if (std::find(ignore.begin(), ignore.end(), name) != ignore.end()) return;
  if (Settings().bannerLoadStrategy == BannerLoadStrategy::AfterLoading) {
    // The feature framework's loading screen, or a screen derived from it, does not bring the banner.
    const auto& registry = platform::TypeRegistry::Instance();
    if (name == "ScaffaLoadingScreenPresenter") return;
    if (auto described = registry.Describe(*presenter); described.type)
      for (const platform::TypeInfo* t : registry.BaseChain(described.type->id))
        if (t && t->name == "ScaffaLoadingScreenPresenter") return;
  }
  ShowBannerAd(320, 50, false);
}

// ---- app-open ----

void ScaffaAdServiceWrapper::OnApplicationPause(const foundation::ApplicationPauseSignal& signal) {
  if (signal.PauseStatus) {
    startBackgroundTime = Now()();
    return;
  }
  const double away = std::max(0.0, Now()() - startBackgroundTime);
  if (away < adServicesConfig->MinPauseSecondToShowAoaAd) {
    log->Log(platform::Format("AOA background time: {0}", away));
    return;
  }
  if (!isResumedFromAnotherServices) ShowAOAAdsIfAvailable(false);
}

bool ScaffaAdServiceWrapper::IsAdMobWrapper(const IAOAAdService& service) const {
  return ClassName(service) == "AdMobWrapper";
}

void ScaffaAdServiceWrapper::ShowAOAAdsIfAvailable(bool isFirstOpen) {
  if (!adServicesConfig->EnableAOAAd || !AttHelper::IsRequestTrackingComplete()) return;
  if (!isFirstOpen) {
    signalBus->Fire(AppOpenEligibleSignal(""));
    if (adServicesConfig->IsIntersInsteadAoaResume &&
        ShowInterstitialAd(Settings().mIntersInsteadAoaResumePlacement, nullptr, false)) {
      log->Log("orlavilog: AdServiceWrapper: ShowAOAAdsIfAvailable: IsIntersInsteadAoaResume");
      return;
    }
  }
  std::string list;
  for (const auto& s : aoaAdServices) {
    if (!list.empty()) list += " | ";
    list += ClassName(*s) + " isReady: " + TrueFalse(s->IsAOAReady());
  }
  log->Log(platform::Format("orlavilog: AdServiceWrapper: ShowAOAAdsIfAvailable: useAdmob: {0} | {1}",
                            adServicesConfig->UseAoaAdmob, list));
  for (const auto& s : aoaAdServices) {
    if (!s->IsAOAReady()) continue;
    if (IsAdMobWrapper(*s) != adServicesConfig->UseAoaAdmob) continue;
    signalBus->Fire(AppOpenCalledSignal(""));
    s->ShowAOAAds();
    isCheckedShowFirstOpen = true;
    isOpenedAOAFirstOpen = true;
    return;
  }
}

void ScaffaAdServiceWrapper::ClearResumedLater() { ClearResumedAfterOneSecond(lifetime_.Token()).Forget(); }

platform::Task<void> ScaffaAdServiceWrapper::ClearResumedAfterOneSecond(platform::CancellationToken token) {
  try {
    co_await platform::Delay(1.0f, platform::DelayType::Scaled, token);
  } catch (const platform::OperationCanceledException&) {
    co_return;
  }
  isResumedFromAnotherServices = false;
}

}  // namespace ads
