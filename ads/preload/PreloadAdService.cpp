/*
 * Sends out ad requests ahead of use and reports how long each took to become ready. Initialize
 * starts a repeating pass and subscribes to the signals for used ads; both routes end in
 * LoadInterstitial or LoadReward, which skip ready placements and start a stopwatch under service
 * and placement. Tick polls these pending entries, and once an ad is ready it stops the watch,
 * tracks an event and drops the entry. App-open ads are timed here but not requested.
 */
#include "ads/preload/PreloadAdService.h"

#include "platform/async/Awaiters.h"
#include "platform/core/Console.h"
#include "screenflow/screens/ScreenPresenter.h"

namespace ads {

PreloadAdService::PreloadAdService(std::vector<std::shared_ptr<IAdLoadService>> loadServices,
                                   std::shared_ptr<AdServicesConfig> config, std::shared_ptr<foundation::SignalBus> bus,
                                   std::shared_ptr<analytics::IAnalyticServices> analytics,
                                   std::vector<std::shared_ptr<IAOAAdService>> aoa,
                                   std::shared_ptr<analytics::UnScaleInGameStopWatchManager> watches)
    : adLoadServices(std::move(loadServices)),
      adServicesConfig(std::move(config)),
      signalBus(std::move(bus)),
      analyticServices(std::move(analytics)),
      aOaAdServices(std::move(aoa)),
      stopWatchManager(std::move(watches)) {}

// Stops the loop even when Dispose was not called; the signal subscriptions are removed in Dispose
// alone.
PreloadAdService::~PreloadAdService() { loop_.Cancel(); }

void PreloadAdService::Initialize() {
  // The loop is not awaited, so Initialize goes on while it lives; its token is what ends it.
  LoadAdsInterval(loop_.Token()).Forget();
  signalBus->Subscribe<RewardedAdCompletedSignal>(this, &PreloadAdService::LoadRewardAdsAfterShow);
  signalBus->Subscribe<RewardedSkippedSignal>(this, &PreloadAdService::LoadRewardAdsAfterSkip);
  signalBus->Subscribe<InterstitialAdClosedSignal>(this, &PreloadAdService::LoadInterAdsAfterShow);
  subscribed_ = true;
  // App-open times count from initialisation, as this service makes no load call for them that
  // could start the watch.
  aoaAdStartTime.clear();
  for (const auto& s : aOaAdServices) aoaAdStartTime[s.get()] = stopWatchManager->StartNew();
}

platform::Task<void> PreloadAdService::LoadAdsInterval(platform::CancellationToken token) {
  while (!token.IsCancellationRequested()) {
    platform::Console::Log("load ads interval");
    ++passes_;
    for (const auto& s : adLoadServices) LoadAdsOneTime(s);
    // The wait follows the pass, so the first pass has none before it. The interval is read again
    // each time, so a changed config value counts from the next wait.
    co_await platform::Delay(static_cast<float>(adServicesConfig->IntervalLoadAds), platform::DelayType::Scaled, token);
  }
}

void PreloadAdService::LoadAdsOneTime(const std::shared_ptr<IAdLoadService>& service) {
  LoadAllInterAds(service);
  LoadAllRewardAds(service);
}

void PreloadAdService::LoadAllInterAds(const std::shared_ptr<IAdLoadService>& service) {
  const AdNetworkSettings* settings = service->AdNetworkSettings();
  // Without custom ids the network gets one load with an empty placement name. With two custom ids
  // it gets two named loads and no unnamed one.
  if (!settings || settings->CustomInterstitialAdIds().Empty()) {
    LoadInterstitial(service, "");
    return;
  }
  for (const auto& [placement, id] : settings->CustomInterstitialAdIds().Entries())
    LoadInterstitial(service, placement.Name());
}

void PreloadAdService::LoadAllRewardAds(const std::shared_ptr<IAdLoadService>& service) {
  const AdNetworkSettings* settings = service->AdNetworkSettings();
  if (!settings || settings->CustomRewardedAdIds().Empty()) {
    LoadReward(service, "");
    return;
  }
  for (const auto& [placement, id] : settings->CustomRewardedAdIds().Entries()) LoadReward(service, placement.Name());
}

void PreloadAdService::LoadInterstitial(const std::shared_ptr<IAdLoadService>& service, const std::string& placement) {
  // A ready ad is neither requested nor timed again, so repeated passes send no signal for it.
  if (service->IsInterstitialAdReady(placement)) return;
  service->LoadInterstitialAd(placement);
  Key key{service.get(), placement};
  // A running watch is kept, so time counts from the first request: with requests at 0 and 30
  // seconds and the ad ready at 35, the event reports 35 seconds, not 5.
  if (!interstitialAdStopwatch.contains(key))
    interstitialAdStopwatch[key] = Pending{service, stopWatchManager->StartNew()};
  std::string unit;
  if (!service->TryGetInterstitialPlacementId(placement, unit)) unit.clear();
  signalBus->Fire(AdRequestSignal(placement, std::make_shared<AdInfo>(service->AdPlatform(), unit, "Interstitial",
                                                                      std::nullopt, std::nullopt, 0.0, "USD")));
}

void PreloadAdService::LoadReward(const std::shared_ptr<IAdLoadService>& service, const std::string& placement) {
  if (service->IsRewardedAdReady(placement)) return;
  service->LoadRewardAds(placement);
  Key key{service.get(), placement};
  // Rewarded ads have their own map, so a placement name used for both kinds of ad keeps two
  // separate watches.
  if (!rewardAdStopwatch.contains(key)) rewardAdStopwatch[key] = Pending{service, stopWatchManager->StartNew()};
  std::string unit;
  if (!service->TryGetRewardPlacementId(placement, unit)) unit.clear();
  signalBus->Fire(AdRequestSignal(placement, std::make_shared<AdInfo>(service->AdPlatform(), unit, "Rewarded",
                                                                      std::nullopt, std::nullopt, 0.0, "USD")));
}

void PreloadAdService::LoadInterAdsAfterShow(const InterstitialAdClosedSignal& s) {
  // Each network is asked, not just the one that showed the ad; those still holding a ready ad
  // return early.
  for (const auto& service : adLoadServices) LoadInterstitial(service, s.Placement);
}

void PreloadAdService::LoadRewardAdsAfterShow(const RewardedAdCompletedSignal& s) {
  for (const auto& service : adLoadServices) LoadReward(service, s.Placement);
}

void PreloadAdService::LoadRewardAdsAfterSkip(const RewardedSkippedSignal& s) {
  for (const auto& service : adLoadServices) LoadReward(service, s.Placement);
}

void PreloadAdService::Tick() {
  auto sweep = [this](std::map<Key, Pending>& pending, bool interstitial) {
    // The loop runs over a copy because erasing the current entry from the map being walked would
    // invalidate its iterator. The copied entries point to the same watches.
    auto copy = pending;
    for (auto& [key, entry] : copy) {
      const bool ready = interstitial ? entry.service->IsInterstitialAdReady(key.second)
                                      : entry.service->IsRewardedAdReady(key.second);
      if (!ready) continue;
      const long long ms = stopWatchManager->Stop(entry.watch);
      const std::string mediation = screenflow::RuntimeTypeName(*entry.service);
      if (interstitial)
        analyticServices->Track(std::make_shared<PreLoadInter>(mediation, key.second, ms));
      else
        analyticServices->Track(std::make_shared<PreLoadReward>(mediation, key.second, ms));
      // Dropping the entry makes each load count once; the next request for this placement starts
      // a new watch.
      pending.erase(key);
    }
  };
  sweep(interstitialAdStopwatch, true);
  sweep(rewardAdStopwatch, false);
  for (const auto& s : aOaAdServices) {
    auto it = aoaAdStartTime.find(s.get());
    const bool ready = s->IsAOAReady();
    // An entry in the map means the ad is being timed. Not ready and without an entry starts a new
    // watch, ready with an entry reports it, and the other two cases need nothing.
    if (!ready && it == aoaAdStartTime.end()) {
      aoaAdStartTime[s.get()] = stopWatchManager->StartNew();
    } else if (ready && it != aoaAdStartTime.end()) {
      // Taken out before the erase, which invalidates `it`.
      auto watch = it->second;
      aoaAdStartTime.erase(it);
      const long long ms = stopWatchManager->Stop(watch);
      analyticServices->Track(std::make_shared<PreLoadAOA>(screenflow::RuntimeTypeName(*s), "", ms));
    }
  }
}

void PreloadAdService::Dispose() {
  // The loop stops with the service, so no pass runs against a disposed scope.
  loop_.Cancel();
  // A second Dispose, or one without Initialize, ends here.
  if (!subscribed_) return;
  signalBus->TryUnsubscribe<RewardedAdCompletedSignal>(this, &PreloadAdService::LoadRewardAdsAfterShow);
  signalBus->TryUnsubscribe<RewardedSkippedSignal>(this, &PreloadAdService::LoadRewardAdsAfterSkip);
  signalBus->TryUnsubscribe<InterstitialAdClosedSignal>(this, &PreloadAdService::LoadInterAdsAfterShow);
  subscribed_ = false;
}

}  // namespace ads
