/*
 * Listens on the signal bus for gameplay, screen and ad signals and reports them as analytics
 * events. Initialize() starts the service and subscribes one small handler per reaction; a handler
 * usually updates user properties first, builds an event through the factory or by name, and
 * passes it to Track(), the single way out to the service. The subscriptions hold a raw pointer to
 * this object, so Dispose() must remove them before it goes away, and the destructor does so.
 */
#include "analytics/handler/ScaffaAnalyticHandler.h"

#include "ads/contracts/AdSignals.h"
#include "foundation/signals/FoundationSignals.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Format.h"
#include "platform/di/TypeRegistry.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"
#include "playerdata/data/DateTime.h"
#include "playerdata/data/ScaffaLocalData.h"
#include "playerdata/signals/ScaffaSignals.h"
#include "screenflow/screens/ScreenSignals.h"

namespace analytics {

namespace {
// Searches from the start after each erase, so a match formed by joining the two sides goes too:
// removing "Screen" from "ScrScreeneen" leaves "Screen", then nothing. The part must not be empty,
// since an empty match is found forever and the loop would not end.
void RemoveAll(std::string& text, std::string_view part) {
  for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part)) text.erase(pos, part.size());
}
}  // namespace

// Stores the dependencies and subscribes to nothing; that waits for Initialize(). The bus,
// services and factory are used without a null check and must be set, while the data controllers
// and daily reward data may be null and are checked before use.
ScaffaAnalyticHandler::ScaffaAnalyticHandler(std::shared_ptr<foundation::SignalBus> bus,
                                             std::shared_ptr<IAnalyticServices> services,
                                             std::shared_ptr<IAnalyticEventFactory> factory,
                                             std::shared_ptr<playerdata::ScaffaLevelDataController> levels,
                                             std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory,
                                             std::shared_ptr<playerdata::ScaffaDailyRewardData> dailyReward,
                                             std::shared_ptr<playerdata::ScaffaGameSessionDataController> session,
                                             std::shared_ptr<playerdata::ScaffaAdsController> adsCtrl)
    : signalBus(std::move(bus)),
      analyticServices(std::move(services)),
      eventFactory(std::move(factory)),
      levelDataController(std::move(levels)),
      inventoryDataController(std::move(inventory)),
      dailyRewardData(std::move(dailyReward)),
      gameSessionDataController(std::move(session)),
      adsController(std::move(adsCtrl)) {}

ScaffaAnalyticHandler::~ScaffaAnalyticHandler() { Dispose(); }

// Refreshes the factory's properties before the event is sent, and does so even when the event is
// then dropped. A null event or a custom event with an empty name goes no further; other event
// types fail the cast and pass through.
void ScaffaAnalyticHandler::Track(std::shared_ptr<const IEvent> trackEvent) {
  eventFactory->ForceUpdateAllProperties();
  if (!trackEvent) return;
  if (const auto* custom = dynamic_cast<const CustomEvent*>(trackEvent.get()); custom && custom->EventName.empty())
    return;
  analyticServices->Track(std::move(trackEvent));
}

void ScaffaAnalyticHandler::TrackCustom(std::string name, std::optional<ParamMap> properties) {
  Track(std::make_shared<CustomEvent>(std::move(name), std::move(properties)));
}

int ScaffaAnalyticHandler::CurrentLevel() {
  auto data = levelDataController ? levelDataController->GetCurrentLevelData() : nullptr;
  return data ? data->Level : 0;
}

template <class TSignal, class F>
void ScaffaAnalyticHandler::On(F&& handler) {
  // The signal type cannot be deduced from the handler, so callers name it explicitly. The wrapper
  // captures this as a raw pointer, which is valid just as long as the subscription ends before
  // the object does.
  auto token = signalBus->Subscribe<TSignal>(
      [this, handler = std::forward<F>(handler)](const TSignal& s) { handler(*this, s); });
  // Keeps the token together with its signal type, as both are needed to unsubscribe. The closure
  // shares ownership of the bus, so the bus is still there when Dispose() runs it.
  unsubscribers.push_back([bus = signalBus, token] { bus->TryUnsubscribe<TSignal>(token); });
}

void ScaffaAnalyticHandler::Initialize() {
  analyticServices->Start();
  // A repeated call starts the service again but must not subscribe twice, or events would be
  // doubled. After Dispose() the list is empty, so a new call subscribes afresh.
  if (!unsubscribers.empty()) return;
  // Handlers below capture this by reference and run long after this method returns, so the
  // properties object itself must stay in place until they are unsubscribed.
  auto& props = analyticServices->UserProperties();
  using H = ScaffaAnalyticHandler;
  using namespace ads;

  On<playerdata::TutorialCompletionSignal>([](H& h, const playerdata::TutorialCompletionSignal& s) {
    h.Track(h.eventFactory->TutorialCompletion(s.Success, s.TutorialId));
  });
  On<playerdata::LevelStartedSignal>([&props](H& h, const playerdata::LevelStartedSignal& s) {
    // The property takes the controller's current level, while the event below takes the level
    // from the signal.
    props.SetIndexed(h.eventFactory->LastLevelProperty(), h.CurrentLevel());
    const int coins = h.inventoryDataController ? h.inventoryDataController->GetCurrencyValue("Coin") : 0;
    h.Track(h.eventFactory->LevelStart(s.Level, coins));
    // Caps the number of distinct event names: level 50 sends "play_level_50", level 51 sends no
    // custom event.
    if (s.Level <= 50) h.TrackCustom(platform::Format("play_level_{0}", s.Level));
  });
  On<playerdata::LevelEndedSignal>([&props](H& h, const playerdata::LevelEndedSignal& s) {
    // Clearing the board announces an end with no level (0) each time; no level was played, so there is
    // nothing to report, and no record is made for it.
    if (s.Level < 1) return;
    auto data = h.levelDataController ? h.levelDataController->GetLevelData(s.Level) : nullptr;
    if (h.levelDataController) props.SetIndexed(h.eventFactory->LevelMaxProperty(), h.levelDataController->MaxLevel());
    const int wins = data ? data->WinCount : 0;
    const int losses = data ? data->LoseCount : 0;
    if (s.IsWin) {
      h.Track(h.eventFactory->LevelWin(s.Level, s.Time, wins));
      // Relies on WinCount already including this win. A first win reads 1 and sends both events,
      // a second reads 2 and sends the win event alone; with no level data the count is 0 and no
      // first win is reported.
      if (wins == 1) h.Track(h.eventFactory->FirstWin(s.Level, s.Time));
    } else {
      h.Track(h.eventFactory->LevelLose(s.Level, s.Time, losses));
    }
  });
  On<playerdata::LevelSkippedSignal>(
      [](H& h, const playerdata::LevelSkippedSignal& s) { h.Track(h.eventFactory->LevelSkipped(s.Level, s.Time)); });
  On<playerdata::OnUpdateCurrencySignal>([&props](H& h, const playerdata::OnUpdateCurrencySignal& s) {
    auto currency = h.inventoryDataController ? h.inventoryDataController->GetCurrencyData(s.Id) : nullptr;
    if (!currency) return;
    // Spending is derived from the balance, not added up from amounts: 500 earned in total with
    // 320 left gives 180 spent. An amount of zero takes this branch too.
    if (s.Amount <= 0)
      props.SetIndexed(h.eventFactory->TotalVirtualCurrencySpentProperty(), currency->TotalEarned - currency->Value);
    else
      props.SetIndexed(h.eventFactory->TotalVirtualCurrencyEarnedProperty(), currency->TotalEarned);
  });
  On<screenflow::ScreenShowSignal>([](H& h, const screenflow::ScreenShowSignal& s) {
    if (!s.ScreenPresenter) return;
    const auto& presenter = *s.ScreenPresenter;
    // Going through a reference lets typeid give the presenter's run-time type if its class is
    // polymorphic. A registered name of "ShopScreenPresenter" becomes "ShopPresenter", then
    // "Shop", and is sent as "EnterShop".
    std::string name = platform::TypeRegistry::Instance().NameOf(platform::TypeId(typeid(presenter)));
    RemoveAll(name, "Screen");
    RemoveAll(name, "Popup");
    RemoveAll(name, "Presenter");
    h.TrackCustom("Enter" + name);
  });
  // This signal has two subscriptions, each with its own token, so one loaded banner reports both
  // a show and a load event.
  On<BannerAdLoadedSignal>([](H& h, const BannerAdLoadedSignal&) { h.Track(h.eventFactory->BannerAdShow()); });
  On<BannerAdLoadedSignal>([](H& h, const BannerAdLoadedSignal&) { h.Track(h.eventFactory->BannerAdLoad()); });
  On<BannerAdLoadFailedSignal>(
      [](H& h, const BannerAdLoadFailedSignal& s) { h.Track(h.eventFactory->BannerAdLoadFail(s.Message)); });
  On<InterstitialAdEligibleSignal>([](H& h, const InterstitialAdEligibleSignal& s) {
    h.Track(h.eventFactory->InterstitialEligible(s.Placement));
    h.TrackCustom("Inters_Eligible_" + s.Placement);
  });
  On<InterstitialAdCalledSignal>(
      [](H& h, const InterstitialAdCalledSignal& s) { h.Track(h.eventFactory->InterstitialCalled(s.Placement)); });
  On<InterstitialAdClickedSignal>(
      [](H& h, const InterstitialAdClickedSignal& s) { h.Track(h.eventFactory->InterstitialClick(s.Placement)); });
  On<InterstitialAdLoadedSignal>([](H& h, const InterstitialAdLoadedSignal& s) {
    h.Track(h.eventFactory->InterstitialDownloaded(s.Placement, s.LoadingMilis));
  });
  On<InterstitialAdLoadFailedSignal>([](H& h, const InterstitialAdLoadFailedSignal& s) {
    h.Track(h.eventFactory->InterstitialDownloadFailed(s.Placement, s.Message, s.LoadingMilis));
  });
  On<InterstitialAdDisplayedSignal>(
      [](H& h, const InterstitialAdDisplayedSignal& s) { h.InterstitialAdDisplayedHandler(s); });
  On<InterstitialAdClosedSignal>([](H& h, const InterstitialAdClosedSignal& s) {
    h.Track(h.eventFactory->InterstitialShowCompleted(0, s.Placement));
  });
  On<RewardedInterstitialAdCompletedSignal>([&props](H& h, const RewardedInterstitialAdCompletedSignal& s) {
    // Placement and counts are updated before Track() so that the properties are current when the
    // event goes out.
    props.SetIndexed(h.eventFactory->LastAdsPlacementProperty(), s.Placement);
    h.SetAdCounts();
    h.Track(h.eventFactory->RewardedInterstitialAdDisplayed(h.CurrentLevel(), s.Placement));
  });
  On<RewardedAdOfferSignal>(
      [](H& h, const RewardedAdOfferSignal& s) { h.Track(h.eventFactory->RewardedVideoOffer(s.Placement)); });
  On<RewardedAdEligibleSignal>([](H& h, const RewardedAdEligibleSignal& s) {
    h.Track(h.eventFactory->RewardedVideoEligible(s.Placement));
    h.TrackCustom("Reward_Eligible_" + s.Placement);
  });
  On<RewardedAdCalledSignal>(
      [](H& h, const RewardedAdCalledSignal& s) { h.Track(h.eventFactory->RewardedVideoCalled(s.Placement)); });
  On<RewardedAdClickedSignal>(
      [](H& h, const RewardedAdClickedSignal& s) { h.Track(h.eventFactory->RewardedVideoClick(s.Placement)); });
  On<RewardedAdDisplayedSignal>([&props](H& h, const RewardedAdDisplayedSignal& s) {
    props.SetIndexed(h.eventFactory->LastAdsPlacementProperty(), s.Placement);
    h.SetAdCounts();
    h.Track(h.eventFactory->RewardedVideoShow(h.CurrentLevel(), s.Placement));
    h.TrackCustom("Reward_Display_" + s.Placement);
  });
  On<RewardedAdLoadFailedSignal>([](H& h, const RewardedAdLoadFailedSignal& s) {
    h.Track(h.eventFactory->RewardedLoadFail(s.Placement, s.Message));
  });
  On<RewardedAdShowFailedSignal>([](H& h, const RewardedAdShowFailedSignal& s) {
    h.Track(h.eventFactory->RewardedVideoShowFail(s.Placement, std::string()));
  });
  On<RewardedAdLoadedSignal>([](H& h, const RewardedAdLoadedSignal& s) {
    h.Track(h.eventFactory->RewardedVideoDownloaded(s.Placement, s.LoadingTime));
  });
  // Shares its factory call with the skipped signal below; the last argument, true here and false
  // there, carries the outcome.
  On<RewardedAdCompletedSignal>([](H& h, const RewardedAdCompletedSignal& s) {
    h.Track(h.eventFactory->RewardedVideoShowCompleted(0, s.Placement, true));
  });
  On<RewardedSkippedSignal>([](H& h, const RewardedSkippedSignal& s) {
    h.Track(h.eventFactory->RewardedVideoShowCompleted(0, s.Placement, false));
  });
  On<AppOpenFullScreenContentOpenedSignal>([](H& h, const AppOpenFullScreenContentOpenedSignal&) {
    h.Track(h.eventFactory->AppOpenFullScreenContentOpened());
  });
  On<AppOpenFullScreenContentFailedSignal>([](H& h, const AppOpenFullScreenContentFailedSignal&) {
    h.Track(h.eventFactory->AppOpenFullScreenContentFailed());
  });
  On<AppOpenFullScreenContentClosedSignal>([](H& h, const AppOpenFullScreenContentClosedSignal&) {
    h.Track(h.eventFactory->AppOpenFullScreenContentClosed());
  });
  On<AppOpenLoadedSignal>([](H& h, const AppOpenLoadedSignal&) { h.Track(h.eventFactory->AppOpenLoaded()); });
  On<AppOpenLoadFailedSignal>(
      [](H& h, const AppOpenLoadFailedSignal&) { h.Track(h.eventFactory->AppOpenLoadFailed()); });
  On<AppOpenEligibleSignal>([](H& h, const AppOpenEligibleSignal&) { h.Track(h.eventFactory->AppOpenEligible()); });
  On<AppOpenCalledSignal>([](H& h, const AppOpenCalledSignal&) { h.Track(h.eventFactory->AppOpenCalled()); });
  On<AppOpenClickedSignal>([](H& h, const AppOpenClickedSignal&) { h.Track(h.eventFactory->AppOpenClicked()); });
  On<AdRevenueSignal>([](H& h, const AdRevenueSignal& s) {
    if (!s.AdsRevenueEvent) return;
    const auto& e = *s.AdsRevenueEvent;
    // The match is exact and case-sensitive. "MREC" sends "mrec_show_success", while a missing
    // format becomes an empty string and, like other formats, ends the handler without an event.
    const std::string format = e.AdFormat.value_or("");
    std::string name;
    if (format == "Banner")
      name = "banner_show_success";
    else if (format == "CollapsibleBanner")
      name = "collap_banner_show_success";
    else if (format == "MREC")
      name = "mrec_show_success";
    else
      return;
    ParamMap p;
    p.Add("ad_platform", ToAnalyticValue(e.AdNetwork));
    p.Add("placement", ToAnalyticValue(e.Placement));
    h.TrackCustom(name, std::move(p));
  });
  On<screenflow::PopupShowedSignal>([](H&, const screenflow::PopupShowedSignal&) {});
  // Retention and days played depend on the saved data, which loads after this initialise pass; the launch
  // count is raised by another listener of the same signal, so read them at the next frame.
  On<foundation::UserDataLoadedSignal>([](H& h, const foundation::UserDataLoadedSignal&) {
    // The posted task holds a plain reference to the handler, which may be destroyed before the
    // next frame. The weak pointer expires with the handler's alive_, and the task then does
    // nothing. Dispose() alone does not cancel it.
    std::weak_ptr<bool> alive = h.alive_;
    platform::MainThreadScheduler::Instance().Post([&h, alive] {
      if (alive.lock()) h.TotalDaysPlayedChange();
    });
  });
  // Gives the properties a first value now; the listener above refreshes them once user data has
  // loaded.
  TotalDaysPlayedChange();
}

void ScaffaAnalyticHandler::InterstitialAdDisplayedHandler(const ads::InterstitialAdDisplayedSignal& s) {
  analyticServices->UserProperties().SetIndexed(eventFactory->LastAdsPlacementProperty(), s.Placement);
  SetAdCounts();
  Track(eventFactory->InterstitialShow(CurrentLevel(), s.Placement));
  TrackCustom("Inters_Display_" + s.Placement);
}

// Without an ads controller the two counts keep their previous values rather than being reset to
// zero.
void ScaffaAnalyticHandler::SetAdCounts() {
  if (!adsController) return;
  auto& props = analyticServices->UserProperties();
  props.SetIndexed(eventFactory->TotalInterstitialAdsProperty(), adsController->WatchedInterstitialAds());
  props.SetIndexed(eventFactory->TotalRewardedAdsProperty(), adsController->WatchRewardedAds());
}

void ScaffaAnalyticHandler::TotalDaysPlayedChange() {
  auto& props = analyticServices->UserProperties();
  if (dailyRewardData) {
    // Both times are cut to their dates before subtracting, so the result counts calendar days and
    // not 24-hour spans: first opened at 23:00 and opened again at 01:00 gives 1.
    const auto today = playerdata::DateTime::Now(*clock_).Date();
    const auto first = dailyRewardData->FirstTimeOpenedDate.Date();
    props.SetIndexed(eventFactory->RetentionDayProperty(), static_cast<int>(playerdata::TotalDays(today - first)));
  }
  if (gameSessionDataController)
    props.SetIndexed(eventFactory->DaysPlayedProperty(), gameSessionDataController->OpenTime());
  SetAdCounts();
}

void ScaffaAnalyticHandler::Dispose() {
  // The list is moved out before the callbacks run, so a nested or second call, such as the one
  // from the destructor, finds it empty and does nothing.
  auto list = std::move(unsubscribers);
  unsubscribers.clear();
  for (auto& u : list) u();
}

}  // namespace analytics
