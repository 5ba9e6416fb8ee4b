/*
 * Separates code that reports an occurrence from the event class that stands for it: callers ask
 * the interface and receive a finished, read-only event. The base class implements the whole
 * interface, and the partner's class overrides a subset and inherits the rest. Customisation
 * settings live in shared objects created with the base class, so whatever a derived constructor
 * puts into them is what the accessors hand out. Separately from these requests, the base class
 * listens on the signal bus for ad revenue and tracks it through the analytics services.
 */
#pragma once
/// Which event stands for each advertising, level and tutorial occurrence; the names of the user properties the
/// analytics handler keeps; the trackers' customisations; and one "ad_impression" per ad-revenue signal.

#include <memory>
#include <string>

#include "analytics/core/AnalyticServices.h"
#include "analytics/events/AnalyticEvents.h"
#include "analytics/trackers/EventCustomization.h"

namespace foundation {
class SignalBus;
}
namespace playerdata {
class ScaffaLevelDataController;
}

namespace analytics {

// A forward declaration is enough, since this header holds the type only through shared_ptr; the
// source file includes the full definition.
class IInternetService;
using EventPtr = std::shared_ptr<const IEvent>;

// The occurrence methods return an event without tracking it; in the implementations below,
// passing it to Track is left to the caller. A new pure method here needs an implementation in the
// base class, or neither factory can be instantiated.
class IAnalyticEventFactory {
 public:
  // Destroying a factory through this interface must reach the base factory's destructor, which
  // ends its bus subscription.
  virtual ~IAnalyticEventFactory() = default;
  virtual EventPtr BannerAdShow() = 0;
  virtual EventPtr BannerAdLoadFail(const std::string& msg) = 0;
  virtual EventPtr BannerAdLoad() = 0;
  virtual EventPtr InterstitialEligible(const std::string& place) = 0;
  virtual EventPtr InterstitialShow(int level, const std::string& place) = 0;
  virtual EventPtr InterstitialShowCompleted(int level, const std::string& place) = 0;
  virtual EventPtr InterstitialClick(const std::string& place) = 0;
  virtual EventPtr InterstitialDownloaded(const std::string& place, long long loadingMilis) = 0;
  virtual EventPtr InterstitialDownloadFailed(const std::string& place, const std::string& message,
                                              long long loadingMilis) = 0;
  virtual EventPtr InterstitialCalled(const std::string& place) = 0;
  virtual EventPtr RewardedInterstitialAdDisplayed(int level, const std::string& place) = 0;
  virtual EventPtr RewardedVideoEligible(const std::string& place) = 0;
  virtual EventPtr RewardedVideoOffer(const std::string& place) = 0;
  virtual EventPtr RewardedVideoDownloaded(const std::string& place, long long loadingMilis) = 0;
  virtual EventPtr RewardedVideoCalled(const std::string& place) = 0;
  virtual EventPtr RewardedVideoShow(int level, const std::string& place) = 0;
  virtual EventPtr RewardedVideoShowFail(const std::string& place, const std::string& msg) = 0;
  virtual EventPtr RewardedLoadFail(const std::string& place, const std::string& msg) = 0;
  // isRewarded tells a completed view from a skipped one; an implementation may answer with
  // different event types or with a field in a single type.
  virtual EventPtr RewardedVideoShowCompleted(int level, const std::string& place, bool isRewarded) = 0;
  virtual EventPtr RewardedVideoClick(const std::string& place) = 0;
  virtual EventPtr AppOpenCalled() = 0;
  virtual EventPtr AppOpenEligible() = 0;
  virtual EventPtr AppOpenLoadFailed() = 0;
  virtual EventPtr AppOpenLoaded() = 0;
  virtual EventPtr AppOpenFullScreenContentClosed() = 0;
  virtual EventPtr AppOpenFullScreenContentFailed() = 0;
  virtual EventPtr AppOpenFullScreenContentOpened() = 0;
  virtual EventPtr AppOpenClicked() = 0;
  // All three arguments are int, so swapped values compile without complaint: the order is level,
  // time spent, count. Neither factory below puts the count into its event.
  virtual EventPtr LevelLose(int level, int timeSpent, int loseCount) = 0;
  // The base factory records gold; the partner's factory ignores it and reports whether the level
  // is being replayed.
  virtual EventPtr LevelStart(int level, int gold) = 0;
  virtual EventPtr LevelWin(int level, int timeSpent, int winCount) = 0;
  virtual EventPtr FirstWin(int level, int timeSpent) = 0;
  virtual EventPtr LevelSkipped(int level, int timeSpent) = 0;
  virtual EventPtr TutorialCompletion(bool success, const std::string& tutorialId) = 0;
  // The factories below do nothing here, as they hold no property values, only names.
  virtual void ForceUpdateAllProperties() = 0;
  // This and the property methods that follow return the key of a user property, not its value.
  virtual std::string LevelMaxProperty() const = 0;
  virtual std::string LastLevelProperty() const = 0;
  virtual std::string LastAdsPlacementProperty() const = 0;
  virtual std::string TotalInterstitialAdsProperty() const = 0;
  virtual std::string TotalRewardedAdsProperty() const = 0;
  virtual std::string TotalVirtualCurrencySpentProperty() const = 0;
  virtual std::string TotalVirtualCurrencyEarnedProperty() const = 0;
  virtual std::string DaysPlayedProperty() const = 0;
  virtual std::string RetentionDayProperty() const = 0;
  // The returned object is shared and mutable, so a change made through one pointer is seen by
  // every holder.
  virtual std::shared_ptr<AnalyticsEventCustomizationConfig> FireBaseAnalyticsEventCustomizationConfig() const = 0;
  virtual std::shared_ptr<AnalyticsEventCustomizationConfig> ByteBrewAnalyticsEventCustomizationConfig() const = 0;
};

/// The common events. Subscribes to ad revenue for its whole life.
class BaseAnalyticEventFactory : public IAnalyticEventFactory {
 public:
  // signalBus must not be null, because the constructor subscribes through it at once.
  // analyticServices is first used when an ad-revenue signal arrives.
  BaseAnalyticEventFactory(std::shared_ptr<foundation::SignalBus> signalBus,
                           std::shared_ptr<IAnalyticServices> analyticServices);
  ~BaseAnalyticEventFactory() override;

  EventPtr BannerAdShow() override;
  EventPtr BannerAdLoadFail(const std::string& msg) override;
  EventPtr BannerAdLoad() override;
  EventPtr InterstitialEligible(const std::string& place) override;
  EventPtr InterstitialShow(int level, const std::string& place) override;
  EventPtr InterstitialShowCompleted(int level, const std::string& place) override;
  EventPtr InterstitialClick(const std::string& place) override;
  EventPtr InterstitialDownloaded(const std::string& place, long long loadingMilis) override;
  EventPtr InterstitialDownloadFailed(const std::string& place, const std::string& message,
                                      long long loadingMilis) override;
  EventPtr InterstitialCalled(const std::string& place) override;
  EventPtr RewardedInterstitialAdDisplayed(int level, const std::string& place) override;
  EventPtr RewardedVideoEligible(const std::string& place) override;
  EventPtr RewardedVideoOffer(const std::string& place) override;
  EventPtr RewardedVideoDownloaded(const std::string& place, long long loadingMilis) override;
  EventPtr RewardedVideoCalled(const std::string& place) override;
  EventPtr RewardedVideoShow(int level, const std::string& place) override;
  EventPtr RewardedVideoShowCompleted(int level, const std::string& place, bool isRewarded) override;
  EventPtr RewardedVideoClick(const std::string& place) override;
  EventPtr RewardedVideoShowFail(const std::string& place, const std::string& msg) override;
  // Being final, this keeps the rewarded load failure the same event in every derived factory.
  EventPtr RewardedLoadFail(const std::string& place, const std::string& msg) final;
  EventPtr AppOpenCalled() override;
  EventPtr AppOpenEligible() override;
  EventPtr AppOpenLoadFailed() override;
  EventPtr AppOpenLoaded() override;
  EventPtr AppOpenFullScreenContentClosed() override;
  EventPtr AppOpenFullScreenContentFailed() override;
  EventPtr AppOpenFullScreenContentOpened() override;
  EventPtr AppOpenClicked() override;
  EventPtr LevelStart(int level, int gold) override;
  EventPtr LevelWin(int level, int timeSpent, int winCount) override;
  EventPtr LevelLose(int level, int timeSpent, int loseCount) override;
  EventPtr FirstWin(int level, int timeSpent) override;
  EventPtr LevelSkipped(int level, int timeSpent) override;
  EventPtr TutorialCompletion(bool success, const std::string& tutorialId) override;
  void ForceUpdateAllProperties() override {}
  // User properties are stored under such keys, so changing a name here starts a separate property
  // and leaves the old one's value behind.
  std::string LevelMaxProperty() const override { return "level_max"; }
  std::string LastLevelProperty() const override { return "last_level"; }
  std::string LastAdsPlacementProperty() const override { return "last_placement"; }
  std::string TotalInterstitialAdsProperty() const override { return "total_interstitial_ads"; }
  std::string TotalRewardedAdsProperty() const override { return "total_rewarded_ads"; }
  std::string TotalVirtualCurrencySpentProperty() const override { return "total_spent"; }
  std::string TotalVirtualCurrencyEarnedProperty() const override { return "total_earned"; }
  std::string DaysPlayedProperty() const override { return "days_played"; }
  std::string RetentionDayProperty() const override { return "retention"; }
  std::shared_ptr<AnalyticsEventCustomizationConfig> FireBaseAnalyticsEventCustomizationConfig() const override {
    return fireBaseCustomization;
  }
  std::shared_ptr<AnalyticsEventCustomizationConfig> ByteBrewAnalyticsEventCustomizationConfig() const override {
    return byteBrewCustomization;
  }
  // Not part of the interface: code that needs these settings must hold a BaseAnalyticEventFactory
  // or a class derived from it.
  std::shared_ptr<AnalyticsEventCustomizationConfig> AppsFlyerAnalyticsEventCustomizationConfig() const {
    return appsFlyerCustomization;
  }
  // The name given to the custom event built for each ad-revenue signal; override it to report
  // revenue under another name.
  virtual std::string EvenName() const { return "ad_impression"; }

 protected:
  std::shared_ptr<IAnalyticServices> analyticServices;
  // These initialisers run before any derived constructor body, so a derived factory can fill the
  // three objects without creating them first.
  std::shared_ptr<AnalyticsEventCustomizationConfig> appsFlyerCustomization =
      std::make_shared<AnalyticsEventCustomizationConfig>();
  std::shared_ptr<AnalyticsEventCustomizationConfig> fireBaseCustomization =
      std::make_shared<AnalyticsEventCustomizationConfig>();
  std::shared_ptr<AnalyticsEventCustomizationConfig> byteBrewCustomization =
      std::make_shared<AnalyticsEventCustomizationConfig>();

 private:
  // Copies the signal's revenue data into a custom event and passes it to Track, which holds it if
  // the services have not started yet.
  void OnAdsRevenue(const AdRevenueSignal& signal);
  // Shared ownership keeps the bus alive until the destructor has unsubscribed.
  std::shared_ptr<foundation::SignalBus> signalBus;
};

/// The publishing partner's factory: its own level, interstitial and rewarded events.
class VadrixAnalyticEventFactory : public BaseAnalyticEventFactory {
 public:
  // Passes the bus and services on to the base class, which subscribes to ad revenue, then fills
  // the AppsFlyer and Firebase settings. The ByteBrew settings stay at their defaults.
  VadrixAnalyticEventFactory(std::shared_ptr<foundation::SignalBus> signalBus,
                             std::shared_ptr<IAnalyticServices> analyticServices,
                             std::shared_ptr<IInternetService> internetService,
                             std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController);

  // Asks the internet service on each call, so the event records connectivity at that moment;
  // RewardedVideoShow does the same.
  EventPtr InterstitialShow(int level, const std::string& place) override;
  EventPtr InterstitialShowCompleted(int level, const std::string& place) override;
  EventPtr RewardedVideoEligible(const std::string& place) override;
  EventPtr RewardedVideoOffer(const std::string& place) override;
  EventPtr RewardedVideoDownloaded(const std::string& place, long long loadingMilis) override;
  EventPtr RewardedVideoCalled(const std::string& place) override;
  EventPtr RewardedVideoShow(int level, const std::string& place) override;
  EventPtr RewardedVideoShowCompleted(int level, const std::string& place, bool isRewarded) override;
  EventPtr LevelLose(int level, int timeSpent, int loseCount) override;
  // Reads the stored level data when called, so ask for this event before anything updates the
  // level's status for the new attempt.
  EventPtr LevelStart(int level, int gold) override;
  EventPtr LevelWin(int level, int timeSpent, int winCount) override;
  EventPtr LevelSkipped(int level, int timeSpent) override;

 private:
  // May be null; the show events then report no internet.
  std::shared_ptr<IInternetService> internetService;
  // May be null; every level start then counts as a first one, with restart false.
  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController;
};

}  // namespace analytics
