/*
 * Declares the service that requests ads ahead of use, and the analytics events that carry its
 * timings. The load methods add a running stopwatch to one of two maps, by kind of ad, and Tick
 * takes it out again when the ad is ready and turns it into an event. Initialize starts the loop
 * and the subscriptions, and Dispose ends both.
 */
#pragma once
/// Keeps interstitial and rewarded ads loaded on every network without waiting for a caller: at start, every
/// "interval_load_ads" seconds, and for a placement right after its ad was used; and times each load.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/common/AnalyticsLink.h"
#include "ads/config/AdConfig.h"
#include "ads/contracts/AdServices.h"
#include "ads/contracts/AdSignals.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Disposable.h"

namespace ads {

/// How long a preload took until the ad was ready.
class PreLoadEvent : public analytics::IEvent {
 public:
  std::string Mediation;
  std::string Placement;
  // Takes the value that stopping the watch returned in Tick.
  long long TimeMilis = 0;
  // The field list is written once here, and each event's Fields() calls it with its own type.
  template <class D>
  static constexpr auto FieldsOf() {
    return std::tuple{analytics::Field("Mediation", &D::Mediation), analytics::Field("Placement", &D::Placement),
                      analytics::Field("TimeMilis", &D::TimeMilis)};
  }
};
// #Name turns the class name into the event name, so renaming a class also renames its event. The
// fields are assigned in the constructor body because an initialiser list cannot name inherited
// members.
#define TINTORA_PRELOAD_EVENT(Name)                             \
  class Name : public analytics::Event<Name, PreLoadEvent> {    \
   public:                                                      \
    static constexpr std::string_view kEventName = #Name;       \
    Name(std::string m, std::string p, long long t) {           \
      Mediation = std::move(m);                                 \
      Placement = std::move(p);                                 \
      TimeMilis = t;                                            \
    }                                                           \
    static constexpr auto Fields() { return FieldsOf<Name>(); } \
  }
TINTORA_PRELOAD_EVENT(PreLoadInter);
TINTORA_PRELOAD_EVENT(PreLoadReward);
TINTORA_PRELOAD_EVENT(PreLoadAOA);
#undef TINTORA_PRELOAD_EVENT

class PreloadAdService : public foundation::IInitializable, public foundation::ITickable, public platform::IDisposable {
 public:
  PreloadAdService(std::vector<std::shared_ptr<IAdLoadService>> adLoadServices,
                   std::shared_ptr<AdServicesConfig> adServicesConfig, std::shared_ptr<foundation::SignalBus> signalBus,
                   std::shared_ptr<analytics::IAnalyticServices> analyticServices,
                   std::vector<std::shared_ptr<IAOAAdService>> aOaAdServices,
                   std::shared_ptr<analytics::UnScaleInGameStopWatchManager> stopWatchManager);
  ~PreloadAdService() override;

  void Initialize() override;
  void Tick() override;
  /// Ends the reloads after use and the loading loop.
  void Dispose() override;

  // Does nothing for a ready ad; otherwise requests it, starts a watch if none is running and
  // fires AdRequestSignal.
  void LoadInterstitial(const std::shared_ptr<IAdLoadService>& service, const std::string& placement);
  void LoadReward(const std::shared_ptr<IAdLoadService>& service, const std::string& placement);
  // Counts placements that were requested and that Tick has not yet seen ready.
  std::size_t PendingInterstitials() const { return interstitialAdStopwatch.size(); }
  std::size_t PendingRewarded() const { return rewardAdStopwatch.size(); }
  // Counts passes over all networks, not single load calls.
  int Passes() const { return passes_; }

 private:
  using Key = std::pair<IAdLoadService*, std::string>;
  // Holding the service here keeps the raw pointer in the map key valid for as long as the entry
  // exists.
  struct Pending {
    std::shared_ptr<IAdLoadService> service;
    std::shared_ptr<analytics::UnScaleInGameStopWatch> watch;
  };
  platform::Task<void> LoadAdsInterval(platform::CancellationToken token);
  void LoadAdsOneTime(const std::shared_ptr<IAdLoadService>& service);
  void LoadAllInterAds(const std::shared_ptr<IAdLoadService>& service);
  void LoadAllRewardAds(const std::shared_ptr<IAdLoadService>& service);
  void LoadInterAdsAfterShow(const InterstitialAdClosedSignal& s);
  void LoadRewardAdsAfterShow(const RewardedAdCompletedSignal& s);
  void LoadRewardAdsAfterSkip(const RewardedSkippedSignal& s);

  std::vector<std::shared_ptr<IAdLoadService>> adLoadServices;
  std::shared_ptr<AdServicesConfig> adServicesConfig;
  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<analytics::IAnalyticServices> analyticServices;
  std::vector<std::shared_ptr<IAOAAdService>> aOaAdServices;
  std::shared_ptr<analytics::UnScaleInGameStopWatchManager> stopWatchManager;

  std::map<Key, Pending> interstitialAdStopwatch;
  std::map<Key, Pending> rewardAdStopwatch;
  // The raw keys stay valid because aOaAdServices owns the services. A missing entry means the ad
  // was last seen ready and its time is already reported.
  std::map<IAOAAdService*, std::shared_ptr<analytics::UnScaleInGameStopWatch>> aoaAdStartTime;
  // True from Initialize until Dispose, so that Dispose unsubscribes just once.
  bool subscribed_ = false;
  int passes_ = 0;
  // Source of the token that LoadAdsInterval checks before each pass and hands to its delay.
  platform::CancellationTokenSource loop_;
};

}  // namespace ads
