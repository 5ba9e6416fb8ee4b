/*
 * Simulates the LevelPlay agent: calls are journaled, load outcomes come from the simulator's
 * NextLoad, and results reach the game as events fired from delayed callbacks. Interstitial and
 * rewarded video follow the same path, where a load sets a ready flag and a show spends it and
 * hands the ad to ShowFullScreen with a set of callbacks. The banner instead keeps loaded and
 * visible flags and republishes its whole state when they change. The agent lives as long as the
 * simulator it was made for.
 */
#include "platform/sdk/ads/LevelPlay.h"

namespace platform::sdk::levelplay {

namespace {
constexpr const char* kNet = "levelplay";
}

// Compares the simulator remembered from the last call with the current one and builds a fresh
// agent when they differ. The weak pointer keeps the agent from prolonging a simulator's life.
// Replacement destroys the old agent with its flags and event subscribers, so don't hold the
// returned reference across a change of simulator; subscribe again on the new one.
IronSourceAgent& IronSource::Agent() {
  static std::weak_ptr<AdSimulator> owner;
  static std::unique_ptr<IronSourceAgent> agent;
  auto sim = AdSimulator::CurrentShared();
  if (!agent || owner.lock() != sim) {
    agent = std::make_unique<IronSourceAgent>();
    owner = sim;
  }
  return *agent;
}

// Revenue is read from the settings when the event fires, not when the ad was loaded; the network
// name stays at the struct's default.
IronSourceAdInfo IronSourceAgent::Info(const std::string& unit) const {
  IronSourceAdInfo info;
  info.adUnit = unit;
  info.revenue = AdSimulator::Current().Settings().revenuePerImpression;
  return info;
}

void IronSourceAgent::init(const std::string& appKey) {
  AdSimulator& sim = AdSimulator::Current();
  sim.Record(kNet, "init", {appKey});
  // The flag is set before the event, so a listener that asks isInitialized() gets true.
  sim.After(sim.Settings().loadLatency, [this] {
    initialized_ = true;
    onSdkInitializationCompletedEvent.Invoke();
  });
}

// Sends a full snapshot rather than a change. The slot is named after the network, so the agent
// has a single banner and each publish describes that one.
void IronSourceAgent::PublishBanner() {
  BannerState st;
  st.unit = "banner";
  st.loaded = bannerLoaded_;
  // Visibility is a wish until something is loaded; a banner that is wanted but not loaded is
  // reported as not visible.
  st.visible = bannerLoaded_ && bannerVisible_;
  st.position = bannerPosition_ == IronSourceBannerPosition::TOP ? "Top" : "Bottom";
  st.width = bannerSize_.width;
  st.height = bannerSize_.height;
  AdSimulator::Current().SetBanner(kNet, st);
}

void IronSourceAgent::loadBanner(IronSourceBannerSize size, IronSourceBannerPosition position) {
  AdSimulator& sim = AdSimulator::Current();
  sim.Record(kNet, "loadBanner",
             {std::to_string(size.width) + "x" + std::to_string(size.height) + (size.adaptive ? " adaptive" : ""),
              position == IronSourceBannerPosition::TOP ? "TOP" : "BOTTOM"});
  bannerSize_ = size;
  bannerPosition_ = position;
  // A load asks for display again, even after an earlier hideBanner().
  bannerVisible_ = true;
  // Ties the answer to this request. If a first load takes generation 1 and a second load or
  // destroyBanner() raises the counter to 2, the first answer finds 1 != 2 and drops out without
  // events.
  const std::uint64_t generation = ++bannerGeneration_;
  AdSimulator::LoadDecision d = sim.NextLoad();
  sim.AfterLoad(d.latency, [this, d, generation] {
    if (generation != bannerGeneration_) return;  // destroyed or reloaded meanwhile
    if (!d.fill) {
      Banner.onAdLoadFailedEvent.Invoke(IronSourceError{509, d.message});
      return;
    }
    bannerLoaded_ = true;
    PublishBanner();
    Banner.onAdLoadedEvent.Invoke(Info("banner"));
    // The flag is read again here, so a banner hidden while loading, or by a listener of the
    // loaded event just above, gets no presented event.
    if (bannerVisible_) Banner.onAdScreenPresentedEvent.Invoke(Info("banner"));
    IronSourceImpressionData imp{"banner", "DefaultBanner", "ironSource",
                                 AdSimulator::Current().Settings().revenuePerImpression};
    onImpressionDataReadyEvent.Invoke(imp);
  });
}

void IronSourceAgent::displayBanner() {
  AdSimulator::Current().Record(kNet, "displayBanner");
  bannerVisible_ = true;
  // Before the load finishes only the wish is stored; the load callback publishes it.
  if (bannerLoaded_) PublishBanner();
}

void IronSourceAgent::hideBanner() {
  AdSimulator::Current().Record(kNet, "hideBanner");
  bannerVisible_ = false;
  if (bannerLoaded_) PublishBanner();
}

void IronSourceAgent::destroyBanner() {
  AdSimulator::Current().Record(kNet, "destroyBanner");
  // Cancels the answer of a load still under way, which would otherwise bring the banner back
  // after its removal.
  ++bannerGeneration_;
  bannerLoaded_ = false;
  bannerVisible_ = false;
  AdSimulator::Current().RemoveBanner(kNet);
}

void IronSourceAgent::loadInterstitial() {
  AdSimulator& sim = AdSimulator::Current();
  sim.Record(kNet, "loadInterstitial");
  // A repeated call is journaled but takes no load decision and fires no event of its own; the
  // load under way answers for both.
  if (interstitialReady_ || interstitialLoading_) return;  // the SDK keeps one
  interstitialLoading_ = true;
  AdSimulator::LoadDecision d = sim.NextLoad();
  sim.AfterLoad(d.latency, [this, d] {
    // Cleared before any event, so a failure listener can call loadInterstitial() again and get a
    // new request.
    interstitialLoading_ = false;
    if (!d.fill) {
      Interstitial.onAdLoadFailedEvent.Invoke(IronSourceError{509, d.message});
      return;
    }
    interstitialReady_ = true;
    Interstitial.onAdReadyEvent.Invoke(Info("interstitial"));
  });
}

void IronSourceAgent::showInterstitial(const std::string& placementName) {
  AdSimulator& sim = AdSimulator::Current();
  sim.Record(kNet, "showInterstitial", {placementName});
  if (!interstitialReady_) {
    // The failure goes through After with zero delay instead of being raised directly in the
    // caller's stack.
    sim.After(0, [this] {
      Interstitial.onAdShowFailedEvent.Invoke(IronSourceError{509, "No ads to show"}, Info("interstitial"));
    });
    return;
  }
  // Spent before the show begins, so a show that fails also uses up the ad, and listeners can
  // already load the next one.
  interstitialReady_ = false;
  FullScreenAd ad;
  ad.network = kNet;
  ad.kind = AdKind::Interstitial;
  ad.unit = "interstitial";
  ad.placement = placementName;
  FullScreenCallbacks cb;
  // One opened callback yields two events, opened first and then show succeeded.
  cb.opened = [this] {
    Interstitial.onAdOpenedEvent.Invoke(Info("interstitial"));
    Interstitial.onAdShowSucceededEvent.Invoke(Info("interstitial"));
  };
  cb.failed = [this](const std::string& m) {
    Interstitial.onAdShowFailedEvent.Invoke(IronSourceError{520, m}, Info("interstitial"));
  };
  cb.closed = [this] { Interstitial.onAdClosedEvent.Invoke(Info("interstitial")); };
  // The amount passed in is ignored; the impression event reports the settings' revenue per
  // impression instead.
  cb.paid = [this, placementName](std::int64_t) {
    onImpressionDataReadyEvent.Invoke(IronSourceImpressionData{"interstitial", placementName, "ironSource",
                                                               AdSimulator::Current().Settings().revenuePerImpression});
  };
  sim.ShowFullScreen(std::move(ad), std::move(cb));
}

void IronSourceAgent::loadRewardedVideo() {
  AdSimulator& sim = AdSimulator::Current();
  sim.Record(kNet, "loadRewardedVideo");
  if (rewardedReady_ || rewardedLoading_) return;
  rewardedLoading_ = true;
  AdSimulator::LoadDecision d = sim.NextLoad();
  sim.AfterLoad(d.latency, [this, d] {
    rewardedLoading_ = false;
    if (!d.fill) {
      // No fill is reported without an error: the event carries no arguments, so the decision's
      // message is dropped here.
      RewardedVideo.onAdUnavailableEvent.Invoke();
      return;
    }
    rewardedReady_ = true;
    RewardedVideo.onAdAvailableEvent.Invoke(Info("rewarded_video"));
  });
}

void IronSourceAgent::showRewardedVideo(const std::string& placementName) {
  AdSimulator& sim = AdSimulator::Current();
  sim.Record(kNet, "showRewardedVideo", {placementName});
  if (!rewardedReady_) {
    sim.After(0, [this] {
      RewardedVideo.onAdShowFailedEvent.Invoke(IronSourceError{509, "No ads to show"}, Info("rewarded_video"));
    });
    return;
  }
  // The ready flag is spent on the attempt, as for interstitials; isRewardedVideoAvailable() is
  // false until another load fills.
  rewardedReady_ = false;
  FullScreenAd ad;
  ad.network = kNet;
  ad.kind = AdKind::Rewarded;
  ad.unit = "rewarded_video";
  ad.placement = placementName;
  FullScreenCallbacks cb;
  cb.opened = [this] { RewardedVideo.onAdOpenedEvent.Invoke(Info("rewarded_video")); };
  cb.failed = [this](const std::string& m) {
    RewardedVideo.onAdShowFailedEvent.Invoke(IronSourceError{520, m}, Info("rewarded_video"));
  };
  // Only the placement name is passed on, so reward name and amount come from the struct's
  // defaults, "Reward" and 1. Closing is a separate callback, so a listener shouldn't take a close
  // as proof of a reward.
  cb.rewarded = [this, placementName] {
    RewardedVideo.onAdRewardedEvent.Invoke(IronSourcePlacement{placementName}, Info("rewarded_video"));
  };
  cb.closed = [this] { RewardedVideo.onAdClosedEvent.Invoke(Info("rewarded_video")); };
  cb.paid = [this, placementName](std::int64_t) {
    onImpressionDataReadyEvent.Invoke(IronSourceImpressionData{"rewarded_video", placementName, "ironSource",
                                                               AdSimulator::Current().Settings().revenuePerImpression});
  };
  sim.ShowFullScreen(std::move(ad), std::move(cb));
}

}  // namespace platform::sdk::levelplay
