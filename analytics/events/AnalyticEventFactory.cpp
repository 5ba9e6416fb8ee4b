/*
 * Builds the event object for each advertising, level and tutorial occurrence, and turns
 * ad-revenue signals into tracked custom events. The occurrence methods only construct and return
 * an event; OnAdsRevenue is the one place here that calls Track itself. Nearly all events go
 * through Make, which applies a list of SET assignments to a fresh object. The partner's factory
 * replaces some of these choices, and its constructor fills the customisation objects that the
 * base class created.
 */
#include "analytics/events/AnalyticEventFactory.h"

#include "analytics/connectivity/InternetService.h"
#include "foundation/signals/SignalBus.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"

namespace analytics {

namespace {
// Creates a default E, runs the setters on it in argument order, and returns it as a pointer to
// const, so receivers cannot alter the event. Fields without a setter keep the defaults of E, and
// with no setters the event is simply a default one.
template <class E, class... Setters>
EventPtr Make(Setters&&... setters) {
  auto e = std::make_shared<E>();
  (setters(*e), ...);
  return e;
}
// Expands to a lambda that assigns one field. In SET(level, level) the first word names the
// event's field and the second the method's parameter. The capture by reference is sound because
// Make runs the lambda before the calling expression ends; a stored setter could outlive what it
// refers to. The value must not itself be called e, since the lambda's parameter would hide it.
#define SET(field, value) [&](auto& e) { e.field = value; }
}  // namespace

BaseAnalyticEventFactory::BaseAnalyticEventFactory(std::shared_ptr<foundation::SignalBus> bus,
                                                   std::shared_ptr<IAnalyticServices> services)
    : analyticServices(std::move(services)), signalBus(std::move(bus)) {
  // This uses the member, not the parameter bus, which has already been moved from.
  signalBus->Subscribe<AdRevenueSignal>(this, &BaseAnalyticEventFactory::OnAdsRevenue);
}

BaseAnalyticEventFactory::~BaseAnalyticEventFactory() {
  // The same object and method pair as in the constructor identifies the subscription. It has to
  // go before the members are destroyed, because the bus is shared and may outlive this factory.
  signalBus->TryUnsubscribe<AdRevenueSignal>(this, &BaseAnalyticEventFactory::OnAdsRevenue);
}

void BaseAnalyticEventFactory::OnAdsRevenue(const AdRevenueSignal& signal) {
  ParamMap props;
  AdsRevenueEvent empty;
  // A signal without an event is still reported, with the values of a default AdsRevenueEvent.
  const AdsRevenueEvent& e = signal.AdsRevenueEvent ? *signal.AdsRevenueEvent : empty;
  // ParamMap keeps insertion order, so the order of these calls is the order of the parameters.
  // The keys must stay distinct, because Add throws on a repeated one.
  props.Add("ad_platform", ToAnalyticValue(e.AdsRevenueSourceId));
  props.Add("ad_source", ToAnalyticValue(e.AdNetwork));
  props.Add("ad_unit_name", ToAnalyticValue(e.AdUnit));
  props.Add("ad_format", ToAnalyticValue(e.AdFormat));
  props.Add("placement", ToAnalyticValue(e.Placement));
  props.Add("currency", ToAnalyticValue(e.Currency));
  props.Add("value", e.Revenue);
  // EvenName is virtual and is asked for on each signal, so a derived factory can rename the event
  // without replacing this handler.
  analyticServices->Track(std::make_shared<CustomEvent>(EvenName(), std::move(props)));
}

EventPtr BaseAnalyticEventFactory::BannerAdShow() { return Make<BannerShown>(); }
EventPtr BaseAnalyticEventFactory::BannerAdLoadFail(const std::string& msg) {
  return Make<BannerLoadFail>(SET(errormsg, msg));
}
EventPtr BaseAnalyticEventFactory::BannerAdLoad() { return Make<BannerLoad>(); }
EventPtr BaseAnalyticEventFactory::InterstitialEligible(const std::string& place) {
  return Make<InterstitialAdEligible>(SET(placememt, place));
}
EventPtr BaseAnalyticEventFactory::InterstitialShow(int level, const std::string& place) {
  return Make<InterstitialAdDisplayed>(SET(placememt, place), SET(level, level));
}
// The level is accepted for the interface's sake but not put into the event; only the place is.
EventPtr BaseAnalyticEventFactory::InterstitialShowCompleted(int, const std::string& place) {
  return Make<InterstitialAdClosed>(SET(placememt, place));
}
EventPtr BaseAnalyticEventFactory::InterstitialClick(const std::string& place) {
  return Make<InterstitialAdClicked>(SET(placememt, place));
}
EventPtr BaseAnalyticEventFactory::InterstitialDownloaded(const std::string& place, long long loadingMilis) {
  return Make<InterstitialAdDownloaded>(SET(placememt, place), SET(loadingMilis, loadingMilis));
}
EventPtr BaseAnalyticEventFactory::InterstitialDownloadFailed(const std::string& place, const std::string& message,
                                                              long long loadingMilis) {
  return Make<InterstitialAdLoadFailed>(SET(placememt, place), SET(message, message), SET(loadingMilis, loadingMilis));
}
EventPtr BaseAnalyticEventFactory::InterstitialCalled(const std::string& place) {
  return Make<InterstitialAdCalled>(SET(placememt, place));
}
EventPtr BaseAnalyticEventFactory::RewardedInterstitialAdDisplayed(int, const std::string&) {
  return std::make_shared<CustomEvent>();
}
EventPtr BaseAnalyticEventFactory::RewardedVideoEligible(const std::string& place) {
  return Make<RewardedAdEligible>(SET(placememt, place));
}
EventPtr BaseAnalyticEventFactory::RewardedVideoOffer(const std::string& place) {
  return Make<RewardedAdOffer>(SET(placememt, place));
}
EventPtr BaseAnalyticEventFactory::RewardedVideoDownloaded(const std::string& place, long long loadingMilis) {
  return Make<RewardedAdLoaded>(SET(placememt, place), SET(loadingMilis, loadingMilis));
}
EventPtr BaseAnalyticEventFactory::RewardedVideoCalled(const std::string& place) {
  return Make<RewardedAdCalled>(SET(placememt, place));
}
EventPtr BaseAnalyticEventFactory::RewardedVideoShow(int level, const std::string& place) {
  return Make<RewardedAdDisplayed>(SET(placememt, place), SET(level, level));
}
// The outcome selects the event type: RewardedAdCompleted when the reward was earned,
// RewardedSkipped otherwise.
EventPtr BaseAnalyticEventFactory::RewardedVideoShowCompleted(int, const std::string& place, bool isRewarded) {
  if (isRewarded) return Make<RewardedAdCompleted>(SET(placememt, place));
  return Make<RewardedSkipped>(SET(placememt, place));
}
EventPtr BaseAnalyticEventFactory::RewardedVideoClick(const std::string& place) {
  return Make<RewardedAdLoadClicked>(SET(placememt, place));
}
EventPtr BaseAnalyticEventFactory::RewardedVideoShowFail(const std::string& place, const std::string&) {
  return Make<RewardedAdShowFail>(SET(placememt, place));
}
// The interface passes no loading time for this failure, so loadingMilis is set to 0.
EventPtr BaseAnalyticEventFactory::RewardedLoadFail(const std::string& place, const std::string& msg) {
  return Make<RewardedAdLoadFailed>(SET(placememt, place), SET(loadingMilis, 0), SET(msg, msg));
}
// The analytics:: prefix is needed here and in the methods below: inside the class the bare name
// AppOpenCalled finds this method, not the event type.
EventPtr BaseAnalyticEventFactory::AppOpenCalled() { return Make<analytics::AppOpenCalled>(); }
EventPtr BaseAnalyticEventFactory::AppOpenEligible() { return Make<analytics::AppOpenEligible>(); }
EventPtr BaseAnalyticEventFactory::AppOpenLoadFailed() { return Make<analytics::AppOpenLoadFailed>(); }
EventPtr BaseAnalyticEventFactory::AppOpenLoaded() { return Make<analytics::AppOpenLoaded>(); }
EventPtr BaseAnalyticEventFactory::AppOpenFullScreenContentClosed() {
  return Make<analytics::AppOpenFullScreenContentClosed>();
}
EventPtr BaseAnalyticEventFactory::AppOpenFullScreenContentFailed() {
  return Make<analytics::AppOpenFullScreenContentFailed>();
}
EventPtr BaseAnalyticEventFactory::AppOpenFullScreenContentOpened() {
  return Make<analytics::AppOpenFullScreenContentOpened>();
}
EventPtr BaseAnalyticEventFactory::AppOpenClicked() { return Make<analytics::AppOpenClicked>(); }
// Only level and gold vary: LevelStart(3, 120) gives level 3, gold 120, and 0 for both worldId and
// timeStamp.
EventPtr BaseAnalyticEventFactory::LevelStart(int level, int gold) {
  return Make<common::LevelStart>(SET(level, level), SET(gold, gold), SET(worldId, 0), SET(timeStamp, 0));
}
// The third argument, the win count, does not reach the event.
EventPtr BaseAnalyticEventFactory::LevelWin(int level, int timeSpent, int) {
  return Make<analytics::LevelWin>(SET(level, level), SET(timeSpent, timeSpent));
}
EventPtr BaseAnalyticEventFactory::LevelLose(int level, int timeSpent, int) {
  return Make<analytics::LevelLose>(SET(level, level), SET(timeSpent, timeSpent));
}
EventPtr BaseAnalyticEventFactory::FirstWin(int level, int timeSpent) {
  return Make<analytics::FirstWin>(SET(level, level), SET(timeSpent, timeSpent));
}
EventPtr BaseAnalyticEventFactory::LevelSkipped(int level, int timeSpent) {
  return Make<common::LevelSkipped>(SET(level, level), SET(timeSpent, timeSpent));
}
EventPtr BaseAnalyticEventFactory::TutorialCompletion(bool success, const std::string& tutorialId) {
  return Make<analytics::TutorialCompletion>(SET(success, success), SET(tutorialId, tutorialId));
}

// ---- the partner's factory ----

VadrixAnalyticEventFactory::VadrixAnalyticEventFactory(std::shared_ptr<foundation::SignalBus> signalBus,
                                                       std::shared_ptr<IAnalyticServices> services,
                                                       std::shared_ptr<IInternetService> internet,
                                                       std::shared_ptr<playerdata::ScaffaLevelDataController> levels)
    : BaseAnalyticEventFactory(std::move(signalBus), std::move(services)),
      internetService(std::move(internet)),
      levelDataController(std::move(levels)) {
  // The base class has already created the customisation objects, so they can be filled here.
  // Ignored events are given as C++ types, which the compiler checks.
  appsFlyerCustomization->IgnoreEvents = {typeid(GameStarted), typeid(quib::AdInterClick), typeid(quib::AdInterFail),
                                          typeid(quib::AdsRewardFail), typeid(quib::AdsRewardOffer)};
  // These keys are plain strings that the compiler does not check against the event classes, so
  // renaming an event means updating its entry by hand. The assignment replaces the whole table.
  appsFlyerCustomization->CustomEventKeys = {{"BannerShown", "af_banner_shown"},
                                             {"LevelComplete", "af_level_achieved"},
                                             {"AdInterLoad", "af_inters_api_called"},
                                             {"AdInterShow", "af_inters_displayed"},
                                             {"AdInterDownloaded", "af_inters_ad_eligible"},
                                             {"AdsRewardClick", "af_rewarded_ad_eligible"},
                                             {"AdsRewardedDownloaded", "af_rewarded_api_called"},
                                             {"AdsRewardShow", "af_rewarded_displayed"},
                                             {"AdsRewardComplete", "af_rewarded_ad_completed"}};
  fireBaseCustomization->CustomEventKeys = {{"AppOpenFullScreenContentOpened", "aoa_show_success"},
                                            {"ShowInterstitialAds", "inter_show_success"},
                                            {"RewardedAdsSuccess", "rewarded_show_success"}};
}

EventPtr VadrixAnalyticEventFactory::InterstitialShow(int, const std::string& place) {
  // Without an internet service the event reports offline. The state is the one at the moment the
  // event is built, not when it is published.
  const bool online = internetService && internetService->IsInternetAvailable();
  return Make<vadrix::ShowInterstitialAds>(SET(internet_available, online), SET(placement, place));
}
EventPtr VadrixAnalyticEventFactory::InterstitialShowCompleted(int, const std::string& place) {
  return Make<vadrix::InterstitialAdsSuccess>(SET(placement, place));
}
EventPtr VadrixAnalyticEventFactory::RewardedVideoEligible(const std::string& place) {
  return Make<quib::AdsRewardEligible>(SET(placement, place));
}
// The field names belong to each event type and differ between them: Placement here, placement in
// AdsRewardEligible, place in AdsRewardedDownloaded.
EventPtr VadrixAnalyticEventFactory::RewardedVideoOffer(const std::string& place) {
  return Make<quib::AdsRewardOffer>(SET(Placement, place));
}
EventPtr VadrixAnalyticEventFactory::RewardedVideoDownloaded(const std::string& place, long long loadingMilis) {
  return Make<quib::AdsRewardedDownloaded>(SET(place, place), SET(loadingMilis, loadingMilis));
}
EventPtr VadrixAnalyticEventFactory::RewardedVideoCalled(const std::string&) { return Make<quib::AdsRewardedCalled>(); }
EventPtr VadrixAnalyticEventFactory::RewardedVideoShow(int, const std::string& place) {
  const bool online = internetService && internetService->IsInternetAvailable();
  return Make<vadrix::ShowRewardedAds>(SET(internet_available, online), SET(placement, place));
}
// Unlike the base class, one event type covers both outcomes, and its result field says "success"
// or "skip".
EventPtr VadrixAnalyticEventFactory::RewardedVideoShowCompleted(int, const std::string& place, bool isRewarded) {
  return Make<vadrix::RewardedAdsSuccess>(SET(placement, place),
                                          SET(result, std::string(isRewarded ? "success" : "skip")));
}
EventPtr VadrixAnalyticEventFactory::LevelLose(int level, int timeSpent, int) {
  return Make<vadrix::LevelFailed>(SET(level, level), SET(time_spent, timeSpent));
}
// Sets restart when the level's stored status is already Passed. Starting level 5 after passing it
// gives restart true; with another status, no stored data or no controller it stays false. The
// gold amount is not used.
EventPtr VadrixAnalyticEventFactory::LevelStart(int level, int) {
  bool restart = false;
  if (levelDataController) {
    auto data = levelDataController->GetLevelData(level);
    restart = data && data->LevelStatus == playerdata::LevelData::Status::Passed;
  }
  return Make<vadrix::LevelStart>(SET(level, level), SET(restart, restart));
}
EventPtr VadrixAnalyticEventFactory::LevelWin(int level, int timeSpent, int) {
  return Make<vadrix::LevelPassed>(SET(level, level), SET(time_spent, timeSpent));
}
// Level and time go into capitalised fields: LevelSkipped(7, 42) gives Level 7 and Time 42.
EventPtr VadrixAnalyticEventFactory::LevelSkipped(int level, int timeSpent) {
  return Make<quib::LevelSkipped>(SET(Level, level), SET(Time, timeSpent));
}

}  // namespace analytics
