/*
 * Decides when interstitial, rewarded, banner and app-open ads may appear and which network shows
 * them. Full-screen requests check the config, then take the first ready service from lists sorted
 * in the constructor. Signals that come back answer the waiting caller, reset the play time that
 * caps interstitials, and clear the flag that holds app-open ads back after another ad or a
 * permission dialog. Tick adds up that play time and tries the first-open ad until one is shown or
 * loading took too long. Banner requests go through one coroutine that picks the collapsible or
 * the mediation banner.
 */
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
// These names also steer behaviour: they are compared with "AdMobWrapper", the loading screen and
// the ignored screens.
std::string ClassName(const auto& object) { return screenflow::RuntimeTypeName(object); }
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

// Returns a reference to one shared clock function, so assigning to it changes the time source of
// every wrapper. The play time in Tick does not use it; that comes from the frame delta.
std::function<double()>& ScaffaAdServiceWrapper::Now() {
  static std::function<double()> now = [] { return platform::Time::realtimeAsDouble(); };
  return now;
}

ScaffaAdServiceWrapper::ScaffaAdServiceWrapper(Dependencies d) : deps_(std::move(d)) {
  // Keyed by concrete service type and ad type, so a network can come first for banners and last
  // for rewarded ads. A later entry for the same key replaces an earlier one.
  std::map<std::pair<std::type_index, AdType>, int> orders;
  for (const auto& o : deps_.adServiceOrders)
    if (o) orders[{o->ServiceType, o->AdType}] = o->Order;
  auto sorted = [&](AdType type) {
    auto list = deps_.adServices;
    // A service without an order counts as 0, and equal orders keep their injected sequence. With
    // A unset, B at 1 and C at -1 the result is C, A, B.
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
      auto oa = orders.find({std::type_index(typeid(*a)), type});
      auto ob = orders.find({std::type_index(typeid(*b)), type});
      return (oa == orders.end() ? 0 : oa->second) < (ob == orders.end() ? 0 : ob->second);
    });
    return list;
  };
  auto banners = sorted(AdType::Banner);
  // Banners use the first service alone, while the other two lists are kept whole so that the next
  // network can step in when one is not ready.
  if (!banners.empty()) bannerAdService = banners.front();
  interstitialAdServices = sorted(AdType::Interstitial);
  rewardedAdServices = sorted(AdType::Rewarded);
}

ScaffaAdServiceWrapper::~ScaffaAdServiceWrapper() {
  // Ends the waits that were given the lifetime token. The banner refresh has its own source and
  // is cancelled separately.
  lifetime_.Cancel();
  CancelRefresh();
  if (screenSubscription) screenSubscription->Dispose();
}

void ScaffaAdServiceWrapper::Initialize() {
  deps_.signalBus->Subscribe<InterstitialAdClosedSignal>([this] {
    // The caller is answered first. The reset then makes the next interval count from the closing
    // of the ad rather than from its start.
    DoOnInterstitialFinishedAction(true);
    totalNoAdsPlayingTime = 0;
  });
  deps_.signalBus->Subscribe<InterstitialAdDisplayedFailedSignal>([this] { DoOnInterstitialFinishedAction(false); });
  deps_.signalBus->Subscribe<BannerAdPresentedSignal>([this] {
    // A banner that finished loading after it was hidden does not stay up.
    if (!isShowBannerAd && bannerAdService) bannerAdService->HideBannedAd();
  });
  deps_.signalBus->Subscribe<foundation::ApplicationPauseSignal>(this, &ScaffaAdServiceWrapper::OnApplicationPause);
  deps_.signalBus->Subscribe<CollapsibleBannerAdLoadFailedSignal>([this] {
    if (!deps_.adServicesConfig->EnableCollapsibleBannerFallback) return;
    // Sends the next banner request to the mediation banner; ShowBannerTask clears it again after
    // that show.
    previousCollapsibleBannerAdLoadedFail = true;
    ShowBannerAd(320, 50, false);
  });
  // Start of the loading time that Tick compares with AOALoadingThreshold.
  startLoadingAOATime = Now()();
  deps_.signalBus->Subscribe<InterstitialAdDisplayedSignal>([this] {
    // Counted when the ad is displayed, not when it is requested. Above 0, the extra delay for the
    // first interstitial no longer applies.
    ++totalInterstitialAdsShowedInSession;
    isResumedFromAnotherServices = true;
  });
  deps_.signalBus->Subscribe<RewardedAdDisplayedSignal>([this] { isResumedFromAnotherServices = true; });
  // This and the handlers below clear the flag a second late, so that the app resume that follows
  // a closing ad still finds it set.
  deps_.signalBus->Subscribe<InterstitialAdClosedSignal>([this] { ClearResumedLater(); });
  deps_.signalBus->Subscribe<InterstitialAdDisplayedFailedSignal>([this] { ClearResumedLater(); });
  deps_.signalBus->Subscribe<RewardedAdClosedSignal>([this] { ClearResumedLater(); });
  deps_.signalBus->Subscribe<RewardedAdShowFailedSignal>([this] { ClearResumedLater(); });
  deps_.signalBus->Subscribe<RewardInterstitialAdClosedSignal>([this] { ClearResumedLater(); });
  // The subscription is kept so that the destructor can end it before the callback's `this` is
  // gone.
  if (deps_.screenManager)
    screenSubscription = deps_.screenManager->CurrentActiveScreen().Subscribe(
        [this](const screenflow::ScreenPresenterPtr& p) { OnScreenChanged(p); });
  // The permission service lives above the ads layer and declares its signals itself; without it there is
  // no permission dialog to wait for.
  try {
    deps_.signalBus->Subscribe<OnRequestPermissionStartSignal>([this] { isResumedFromAnotherServices = true; });
    deps_.signalBus->Subscribe<OnRequestPermissionCompleteSignal>([this] { ClearResumedLater(); });
  } catch (const foundation::SignalNotDeclaredError&) {
  }
}

void ScaffaAdServiceWrapper::Tick() {
  const float dt = platform::Time::unscaledDeltaTime();
  // With the focus option on, a frame of one second or more is left out: 0.016 is added, 40 is
  // not. With it off, each frame counts.
  if (!Settings().enableInterCappingTimeFocus || dt < 1.0f) totalNoAdsPlayingTime += dt;

  // Runs on every frame until isCheckedShowFirstOpen is set, by a shown ad or by the threshold.
  // Without a session controller there is no first-open attempt.
  if (!isCheckedShowFirstOpen && deps_.gameSessionDataController &&
      deps_.gameSessionDataController->OpenTime() >= deps_.adServicesConfig->AOAStartSession) {
    // The attempt repeats each frame, so this flag keeps the eligible signal to one.
    if (!isFiredFirstOpenEligibleSignal) {
      deps_.signalBus->Fire(AppOpenEligibleSignal(""));
      isFiredFirstOpenEligibleSignal = true;
    }
    const double elapsed = Now()() - startLoadingAOATime;
    // With a threshold of 5, an ad that becomes ready after 3 seconds is still shown, while at 5.1
    // the attempt is given up for this session of the wrapper.
    if (elapsed <= deps_.adServicesConfig->AOALoadingThreshold) {
      ShowAOAAdsIfAvailable(true);
    } else {
      deps_.log->Log(platform::Format("AOA loading time for first open over the threshold {0} > {1}!", elapsed,
                                      deps_.adServicesConfig->AOALoadingThreshold));
      isCheckedShowFirstOpen = true;
    }
  }
}

// ---- interstitials ----

bool ScaffaAdServiceWrapper::CanShowInterstitialAd(const std::string& place, bool force) {
  const auto& active = deps_.adServicesConfig->InterstitialAdActivePlacements;
  // An empty string in the active list opens every placement; otherwise the place must be listed
  // by name.
  const bool enabled = deps_.adServicesConfig->EnableInterstitialAd &&
                       (std::find(active.begin(), active.end(), std::string()) != active.end() ||
                        std::find(active.begin(), active.end(), place) != active.end());
  // Without a level controller the level is 0, which passes only when the start level is 0 or
  // lower.
  const int level = deps_.levelDataController ? deps_.levelDataController->CurrentLevel() : 0;
  deps_.log->Log(
      platform::Format("orlavilog: ShowInterstitialAd1 {0} force {1} this.adServicesConfig.EnableInterstitialAd {2} "
                       "this.levelDataController.CurrentLevel {3} this.adServicesConfig.InterstitialAdStartLevel {4}",
                       place, force, enabled, level, deps_.adServicesConfig->InterstitialAdStartLevel));
  // This check and the level check come before `force` is looked at, so forcing overrides the two
  // time limits below but not these.
  if (!enabled) return false;
  if (level < deps_.adServicesConfig->InterstitialAdStartLevel) return false;
  int interval = deps_.adServicesConfig->InterstitialAdInterval;
  // A custom time of 0 counts and removes the interval for this place; a negative one leaves the
  // general interval in force.
  if (const CustomCappingTime* c = Settings().CustomInterstitialCappingTime.Find(place); c && c->GetCappingTime() >= 0)
    interval = c->GetCappingTime();
  const int session = deps_.gameSessionDataController ? deps_.gameSessionDataController->OpenTime() : 0;
  // Session counts 0 and 1 take the first delay, including the 0 used when there is no session
  // controller.
  const int delay = session < 2 ? deps_.adServicesConfig->DelayFirstInterstitialAdInterval
                                : deps_.adServicesConfig->DelayFirstInterNewSession;
  const float time = totalNoAdsPlayingTime;
  deps_.log->Log(platform::Format("orlavilog: ShowInterstitialAd2 {0} force {1} check1 {2} check2 {3}", place, force,
                                  time < static_cast<float>(interval), time < static_cast<float>(delay)));
  if (time < static_cast<float>(interval)) {
    if (force) return true;
    deps_.log->Warning("InterstitialAd was not passed interval");
    return false;
  }
  // With interval 30, delay 60 and no interstitial shown yet, a play time of 20 fails the first
  // check, 45 fails this one and 60 passes. After the first display, 30 is enough.
  if (totalInterstitialAdsShowedInSession == 0 && time < static_cast<float>(delay)) {
    if (force) return true;
    deps_.log->Warning("InterstitialAd was not passed interval");
    return false;
  }
  return true;
}

bool ScaffaAdServiceWrapper::ShowInterstitialAd(const std::string& place, InterstitialCallback callback, bool force) {
  if (!CanShowInterstitialAd(place, force)) {
    if (callback) callback(false);
    return false;
  }
  // Eligible means that the config and the time limits allow the ad. Whether a network has one
  // ready is found out after this.
  deps_.signalBus->Fire(InterstitialAdEligibleSignal(place));
  std::string list;
  for (const auto& s : deps_.adServices) {
    if (!list.empty()) list += ", ";
    list += platform::Format("{0}: {1}", ClassName(*s), s->IsInterstitialAdReady(place));
  }
  deps_.log->Log("orlavilog: ShowInterstitialAd " + place + " - " + list);
  std::shared_ptr<IAdServices> chosen;
  // The log above follows the injected order, but the choice follows the configured one, and the
  // first ready service wins.
  for (const auto& s : interstitialAdServices)
    if (s->IsInterstitialAdReady(place)) {
      chosen = s;
      break;
    }
  if (!chosen) {
    deps_.log->Warning("InterstitialAd was not loaded");
    if (callback) callback(false);
    return false;
  }
  deps_.log->Log("orlavilog: ShowInterstitialAd " + place + " - " + ClassName(*chosen));
  if (Settings().enableBreakAds) {
    // True here means that the request was accepted; how the show ended reaches the caller through
    // the callback.
    BreakAdsThenShow(chosen, place, std::move(callback)).Forget();
    return true;
  }
  InternalShowInterstitial(chosen, place, std::move(callback));
  return true;
}

platform::Task<void> ScaffaAdServiceWrapper::BreakAdsThenShow(std::shared_ptr<IAdServices> service, std::string place,
                                                              InterstitialCallback callback) {
  // Copied into the coroutine before the first wait, so that it can be asked afterwards without
  // reading the wrapper.
  platform::CancellationToken token = lifetime_.Token();
  bool opened = false;
  try {
    if (deps_.screenManager) {
      platform::Task<std::shared_ptr<BreakAdsPopupPresenter>> opening =
          deps_.screenManager->OpenScreen<BreakAdsPopupPresenter>();
      auto popup = co_await opening;
      // A null popup, a missing screen manager and an exception all end in the same failure path
      // below.
      opened = popup != nullptr;
    }
  } catch (const std::exception& e) {
    deps_.log->Error(std::string("orlavilog: the break-ads popup could not open: ") + e.what());
  }
  if (token.IsCancellationRequested()) co_return;
  if (!opened) {
    // ShowInterstitialAd has already answered true: the caller still gets its one answer.
    deps_.log->Error("orlavilog: ShowInterstitialAd " + place + " - break-ads popup missing, interstitial not shown");
    if (callback) callback(false);
    co_return;
  }
  // Unscaled time lets the popup stand for half a second even while the game's time scale is 0.
  co_await platform::Delay(0.5f, platform::DelayType::Unscaled, token);
  InternalShowInterstitial(service, place, std::move(callback));
}

void ScaffaAdServiceWrapper::InternalShowInterstitial(const std::shared_ptr<IAdServices>& service,
                                                      const std::string& place, InterstitialCallback callback) {
  // Already reset when the show is called, not just at the close, so an unforced request made
  // meanwhile starts again from the beginning of the interval.
  totalNoAdsPlayingTime = 0;
  auto info = std::make_shared<AdInfo>(service->AdPlatform(), place, "INTER", std::nullopt, std::nullopt, 0.0, "USD");
  deps_.signalBus->Fire(InterstitialAdCalledSignal(place, info));
  if (deps_.adsController) deps_.adsController->UpdateWatchedInterstitialAds();
  // Raised before the network takes over the screen, so that the resume caused by the ad does not
  // bring an app-open ad on top.
  isResumedFromAnotherServices = true;
  // A caller whose show is replaced by a newer one still gets its answer.
  if (onInterstitialFinishedAction) {
    // The slot is emptied before the call, so the replaced callback cannot be answered a second
    // time.
    InterstitialCallback replaced = std::move(onInterstitialFinishedAction);
    onInterstitialFinishedAction = nullptr;
    replaced(false);
  }
  // Stored before the network is called, since a close or failure signal fired during that call
  // has to find it.
  onInterstitialFinishedAction = std::move(callback);
  service->ShowInterstitialAd(place);
}

void ScaffaAdServiceWrapper::DoOnInterstitialFinishedAction(bool isShowSuccess) {
  // Moved out and cleared first: a second signal for the same show finds nothing, and a callback
  // that starts another interstitial does not have its new callback wiped.
  InterstitialCallback cb = std::move(onInterstitialFinishedAction);
  onInterstitialFinishedAction = nullptr;
  if (cb) cb(isShowSuccess);
}

// ---- rewarded ----

void ScaffaAdServiceWrapper::ShowRewardedAd(const std::string& place, std::function<void()> onComplete,
                                            std::function<void()> onFail) {
  const auto& free = deps_.adServicesConfig->RewardedAdFreePlacements;
  // With rewarded ads off, or at a free placement, the reward is given at once, without an ad, a
  // signal or a counted view.
  if (!deps_.adServicesConfig->EnableRewardedAd || std::find(free.begin(), free.end(), place) != free.end()) {
    if (onComplete) onComplete();
    return;
  }
  deps_.signalBus->Fire(RewardedAdEligibleSignal(place));
  std::string list;
  for (const auto& s : deps_.adServices) {
    if (!list.empty()) list += ", ";
    list += platform::Format("{0}: {1}", ClassName(*s), s->IsRewardedAdReady(place));
  }
  deps_.log->Log("orlavilog: ShowRewardedAd " + place + " - " + list);
  std::shared_ptr<IAdServices> chosen;
  for (const auto& s : rewardedAdServices)
    if (s->IsRewardedAdReady(place)) {
      chosen = s;
      break;
    }
  if (!chosen) {
    deps_.log->Warning("Rewarded was not loaded");
    if (onFail) onFail();
    if (deps_.toastController) deps_.toastController->ShowToast("There is no Ads!", 0, 0, ToastPosition::Center);
    return;
  }
  deps_.log->Log("orlavilog: ShowRewardedAd " + place + " - " + ClassName(*chosen));
  auto info = std::make_shared<AdInfo>(chosen->AdPlatform(), place, "REWARDED", std::nullopt, std::nullopt, 0.0, "USD");
  deps_.signalBus->Fire(RewardedAdCalledSignal(place, info));
  if (deps_.adsController) deps_.adsController->UpdateWatchedRewardedAds();
  isResumedFromAnotherServices = true;
  // Captured by value, because the network may answer after the wrapper is gone; the token is
  // asked before `this` is used. The caller's onComplete runs in either case.
  platform::CancellationToken alive = lifetime_.Token();
  chosen->ShowRewardedAd(
      place,
      [this, alive, onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
        if (!alive.IsCancellationRequested() && deps_.adServicesConfig->ResetInterAdIntervalAfterRewardAd)
          totalNoAdsPlayingTime = 0;
      },
      std::move(onFail));
}

bool ScaffaAdServiceWrapper::IsRewardedAdReady(const std::string& place) {
  // Order does not matter for a yes or no, so the unsorted list will do. The config switches and
  // free placements are not considered here.
  for (const auto& s : deps_.adServices)
    if (s->IsRewardedAdReady(place)) return true;
  return false;
}

// ---- banners ----

void ScaffaAdServiceWrapper::ShowBannerAd(int width, int height, bool forceShowMediation) {
  ShowBannerTask(width, height, forceShowMediation).Forget();
}

platform::Task<void> ScaffaAdServiceWrapper::ShowBannerTask(int width, int height, bool forceShowMediation) {
  // Set before the wait, so that a HideBannerAd during initialisation can clear it and the check
  // after the wait stops the show.
  isShowBannerAd = true;
  platform::CancellationToken token = lifetime_.Token();
  if (!bannerAdService) co_return;
  auto initialised = [this] { return bannerAdService->IsAdsInitialized(); };
  if (!initialised()) co_await platform::WaitUntil(initialised, token);
  deps_.log->Log(platform::Format("orlavilog: ShowBannerAd this.adServicesConfig.EnableBannerAd {0}",
                                  deps_.adServicesConfig->EnableBannerAd));
  if (!deps_.adServicesConfig->EnableBannerAd) co_return;
  deps_.log->Log(platform::Format("orlavilog: ShowBannerAd IsShowBannerAd {0}", isShowBannerAd));
  if (!isShowBannerAd) co_return;
  deps_.log->Log(
      platform::Format("orlavilog: ShowBannerAd EnableCollapsibleBanner {0}, PreviousCollapsibleBannerAdLoadedFail {1}",
                       deps_.adServicesConfig->EnableCollapsibleBanner, previousCollapsibleBannerAdLoadedFail));
  if (forceShowMediation || !deps_.adServicesConfig->EnableCollapsibleBanner || previousCollapsibleBannerAdLoadedFail ||
      !deps_.collapsibleBannerAd) {
    // A refresh still pending would bring the collapsible banner back in place of the mediation
    // one.
    CancelRefresh();
    if (deps_.collapsibleBannerAd) deps_.collapsibleBannerAd->DestroyCollapsibleBannerAd();
    bannerAdService->ShowBannerAd(Settings().mBannerPosition, width, height);
    deps_.log->Log("orlavilog: InternalShowMediationBannerAd");
  } else {
    bool useNewGuid;
    // A refresh follows the expand setting, other calls go by time: with an interval of 30 and the
    // last change at 100, a call at 120 keeps the old guid and one at 130 takes a new one.
    if (isRefreshingCollapsible)
      useNewGuid = deps_.adServicesConfig->CollapsibleBannerExpandOnRefreshEnabled;
    else
      useNewGuid = Now()() - lastCollapsibleBannerChangeGuid >= deps_.adServicesConfig->CollapsibleBannerADInterval;
    if (useNewGuid) lastCollapsibleBannerChangeGuid = Now()();
    // Takes the mediation banner down first, so that the two kinds are not up together.
    bannerAdService->HideBannedAd();
    deps_.collapsibleBannerAd->ShowCollapsibleBannerAd(useNewGuid, Settings().mBannerPosition);
    deps_.log->Log(platform::Format(
        "orlavilog: ShowCollapsibleBannerAd refreshing: {0}, expandOnRefresh: {1}, useNewGuid: {2}",
        isRefreshingCollapsible, deps_.adServicesConfig->CollapsibleBannerExpandOnRefreshEnabled, useNewGuid));
    // The mark holds for one show; RefreshAfter sets it again for the next refresh.
    isRefreshingCollapsible = false;
    ScheduleRefresh();
  }
  // The fallback lasts for one show, so the next request may try the collapsible banner again.
  previousCollapsibleBannerAdLoadedFail = false;
  deps_.signalBus->Fire(playerdata::ScaffaOnUpdateBannerStateSignal(true));
}

void ScaffaAdServiceWrapper::CancelRefresh() {
  if (!refreshCollapsibleCts) return;
  refreshCollapsibleCts->Cancel();
  refreshCollapsibleCts->Dispose();
  // An empty pointer means that no refresh is pending. A cancelled source cannot be used again, so
  // ScheduleRefresh makes a new one.
  refreshCollapsibleCts.reset();
}

void ScaffaAdServiceWrapper::ScheduleRefresh() {
  CancelRefresh();
  const int interval = deps_.adServicesConfig->CollapsibleBannerExpandOnRefreshInterval;
  // The earlier refresh is cancelled by now, so an interval below 1 or a switched-off auto refresh
  // leaves none pending.
  if (interval < 1 || !deps_.adServicesConfig->CollapsibleBannerAutoRefreshEnabled) return;
  refreshCollapsibleCts = std::make_unique<platform::CancellationTokenSource>();
  RefreshAfter(interval, refreshCollapsibleCts->Token()).Forget();
}

platform::Task<void> ScaffaAdServiceWrapper::RefreshAfter(int seconds, platform::CancellationToken token) {
  try {
    co_await platform::Delay(static_cast<float>(seconds), platform::DelayType::Unscaled, token);
  } catch (const platform::OperationCanceledException&) {
    co_return;
  }
  // Tells ShowBannerTask that this show is a refresh. That show schedules the next one, so the
  // cycle goes on until CancelRefresh or a mediation banner ends it.
  isRefreshingCollapsible = true;
  ShowBannerAd(320, 50, false);
}

void ScaffaAdServiceWrapper::HideBannerAd() {
  // Cleared before the banners are taken down, so that a show still waiting, or a banner that
  // finishes loading later, does not stay up.
  isShowBannerAd = false;
  CancelRefresh();
  if (deps_.collapsibleBannerAd) deps_.collapsibleBannerAd->DestroyCollapsibleBannerAd();
  if (bannerAdService) bannerAdService->HideBannedAd();
  deps_.signalBus->Fire(playerdata::ScaffaOnUpdateBannerStateSignal(false));
  deps_.log->Log("orlavilog: HideBannerAd");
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
    // Walks the base types to catch derived loading screens. A screen that the registry does not
    // describe goes on to the banner.
    if (auto described = registry.Describe(*presenter); described.type)
      for (const platform::TypeInfo* t : registry.BaseChain(described.type->id))
        if (t && t->name == "ScaffaLoadingScreenPresenter") return;
  }
  ShowBannerAd(320, 50, false);
}

// ---- app-open ----

void ScaffaAdServiceWrapper::OnApplicationPause(const foundation::ApplicationPauseSignal& signal) {
  // Pausing just notes the time; the decision falls on resume.
  if (signal.PauseStatus) {
    startBackgroundTime = Now()();
    return;
  }
  const double away = std::max(0.0, Now()() - startBackgroundTime);
  // With a minimum of 5, an absence of 4.2 seconds is logged and skipped, and one of 5 goes on.
  if (away < deps_.adServicesConfig->MinPauseSecondToShowAoaAd) {
    deps_.log->Log(platform::Format("AOA background time: {0}", away));
    return;
  }
  if (!isResumedFromAnotherServices) ShowAOAAdsIfAvailable(false);
}

bool ScaffaAdServiceWrapper::IsAdMobWrapper(const IAOAAdService& service) const {
  return ClassName(service) == "AdMobWrapper";
}

void ScaffaAdServiceWrapper::ShowAOAAdsIfAvailable(bool isFirstOpen) {
  // On first open Tick calls again next frame, so an unfinished tracking request merely postpones
  // the ad, while the loading threshold keeps running.
  if (!deps_.adServicesConfig->EnableAOAAd || !AttHelper::IsRequestTrackingComplete()) return;
  if (!isFirstOpen) {
    deps_.signalBus->Fire(AppOpenEligibleSignal(""));
    if (deps_.adServicesConfig->IsIntersInsteadAoaResume &&
        ShowInterstitialAd(Settings().mIntersInsteadAoaResumePlacement, nullptr, false)) {
      deps_.log->Log("orlavilog: AdServiceWrapper: ShowAOAAdsIfAvailable: IsIntersInsteadAoaResume");
      return;
    }
  }
  std::string list;
  for (const auto& s : deps_.aoaAdServices) {
    if (!list.empty()) list += " | ";
    list += ClassName(*s) + " isReady: " + TrueFalse(s->IsAOAReady());
  }
  deps_.log->Log(platform::Format("orlavilog: AdServiceWrapper: ShowAOAAdsIfAvailable: useAdmob: {0} | {1}",
                                  deps_.adServicesConfig->UseAoaAdmob, list));
  for (const auto& s : deps_.aoaAdServices) {
    if (!s->IsAOAReady()) continue;
    // UseAoaAdmob picks one side: true accepts only the AdMob wrapper, false only the others. A
    // ready ad from the other side is passed over.
    if (IsAdMobWrapper(*s) != deps_.adServicesConfig->UseAoaAdmob) continue;
    deps_.signalBus->Fire(AppOpenCalledSignal(""));
    s->ShowAOAAds();
    // Set only when an ad was called, so that until then Tick keeps trying on first open.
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
    // Leaves without touching a member, because the cancellation may come from the wrapper's
    // destructor.
    co_return;
  }
  isResumedFromAnotherServices = false;
}

}  // namespace ads
