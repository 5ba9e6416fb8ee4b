/*
 * Declares the agent that the game drives, the event groups it listens to and the small value
 * types those events carry. Calls on the agent return nothing; a caller learns the outcome from
 * the events or by polling the ready flags. The agent is reached through IronSource::Agent(),
 * which ties it to the current simulator.
 */
#pragma once
/// The IronSource LevelPlay SDK surface over the run's AdSimulator: one agent with init, banner, interstitial,
/// rewarded video and availability calls, and multicast events. Journal network "levelplay".

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Event.h"
#include "platform/sdk/ads/AdSimulator.h"

namespace platform::sdk::levelplay {

/// Ad info of an event: ad unit ("banner", "interstitial", "rewarded_video"), the serving network, revenue.
struct IronSourceAdInfo {
  std::string adUnit;
  std::string adNetwork = "ironSource";
  std::optional<double> revenue;
};

// Carried by the load and show failure events. The agent uses code 509 both for a load without
// fill and for a show with nothing ready, and 520 when a show that had started from a ready ad
// fails; the description tells the 509 cases apart.
struct IronSourceError {
  int code = 0;
  std::string description;
  std::string getDescription() const { return description; }
};

struct IronSourcePlacement {
  std::string placementName;
  std::string rewardName = "Reward";
  int rewardAmount = 1;
};

struct IronSourceImpressionData {
  std::string adUnit;
  std::string placement;
  std::string adNetwork = "ironSource";
  /// US dollars; none when the network does not report it.
  std::optional<double> revenue;
};

// Plain width and height, 320 by 50 by default, plus the adaptive settings. The declared
// constructors mean it isn't an aggregate, so braces such as {320, 50, false, -1} pick a
// constructor by argument count.
struct IronSourceBannerSize {
  int width = 320;
  int height = 50;
  bool adaptive = false;
  int customWidth = -1;
  static IronSourceBannerSize BANNER() { return {320, 50, false, -1}; }
  IronSourceBannerSize() = default;
  IronSourceBannerSize(int w, int h) : width(w), height(h) {}
  IronSourceBannerSize(int w, int h, bool a, int cw) : width(w), height(h), adaptive(a), customWidth(cw) {}
  // Leaving out the width puts customWidth back to -1, even if an earlier call had set one.
  void SetAdaptive(bool value, int width_ = -1) {
    adaptive = value;
    customWidth = width_;
  }
};

enum class IronSourceBannerPosition { TOP = 1, BOTTOM = 2 };

// A load ends in available or unavailable. A show ends in show failed, or runs through opened,
// rewarded when the reward is earned, and closed.
struct RewardedVideoEvents {
  Event<IronSourceAdInfo> onAdOpenedEvent;
  Event<IronSourceAdInfo> onAdClosedEvent;
  Event<IronSourceAdInfo> onAdAvailableEvent;
  Event<> onAdUnavailableEvent;
  Event<IronSourceError, IronSourceAdInfo> onAdShowFailedEvent;
  Event<IronSourcePlacement, IronSourceAdInfo> onAdRewardedEvent;
  Event<IronSourcePlacement, IronSourceAdInfo> onAdClickedEvent;
};

// A load ends in ready or load failed; a show with nothing ready goes straight to show failed,
// with no opened event before it.
struct InterstitialEvents {
  Event<IronSourceAdInfo> onAdReadyEvent;
  Event<IronSourceError> onAdLoadFailedEvent;
  Event<IronSourceAdInfo> onAdOpenedEvent;
  Event<IronSourceAdInfo> onAdClickedEvent;
  Event<IronSourceAdInfo> onAdShowSucceededEvent;
  Event<IronSourceError, IronSourceAdInfo> onAdShowFailedEvent;
  Event<IronSourceAdInfo> onAdClosedEvent;
};

struct BannerEvents {
  Event<IronSourceAdInfo> onAdLoadedEvent;
  Event<IronSourceError> onAdLoadFailedEvent;
  Event<IronSourceAdInfo> onAdClickedEvent;
  Event<IronSourceAdInfo> onAdScreenPresentedEvent;
  Event<IronSourceAdInfo> onAdScreenDismissedEvent;
  Event<IronSourceAdInfo> onAdLeftApplicationEvent;
};

/// The SDK agent. It keeps one ad of each full-screen kind, as the SDK does.
class IronSourceAgent {
 public:
  // Shared by all three formats; listeners tell them apart by the adUnit field.
  Event<IronSourceImpressionData> onImpressionDataReadyEvent;
  Event<> onSdkInitializationCompletedEvent;
  RewardedVideoEvents RewardedVideo;
  InterstitialEvents Interstitial;
  BannerEvents Banner;

  void init(const std::string& appKey);
  void loadBanner(IronSourceBannerSize size, IronSourceBannerPosition position);
  void displayBanner();
  void hideBanner();
  void destroyBanner();
  void loadInterstitial();
  // Turns false as soon as a show starts, not when the ad closes.
  bool isInterstitialReady() const { return interstitialReady_; }
  void showInterstitial(const std::string& placementName);
  void loadRewardedVideo();
  bool isRewardedVideoAvailable() const { return rewardedReady_; }
  void showRewardedVideo(const std::string& placementName);
  // Still false right after init() returns on a new agent; it changes when the delayed answer
  // arrives, just before the completion event.
  bool isInitialized() const { return initialized_; }

 private:
  void PublishBanner();
  IronSourceAdInfo Info(const std::string& unit) const;
  bool initialized_ = false;
  bool interstitialReady_ = false;
  // Set from an accepted load request until its answer; together with the ready flag it blocks a
  // second request. The rewarded pair below works the same way.
  bool interstitialLoading_ = false;
  bool rewardedReady_ = false;
  bool rewardedLoading_ = false;
  bool bannerLoaded_ = false;
  // What the game asked for, kept apart from bannerLoaded_ so that hiding or showing during a load
  // is remembered.
  bool bannerVisible_ = false;
  // Only ever grows, by one per load or destroy; a load callback acts only if its own number is
  // still current.
  std::uint64_t bannerGeneration_ = 0;
  IronSourceBannerSize bannerSize_;
  IronSourceBannerPosition bannerPosition_ = IronSourceBannerPosition::BOTTOM;
};

class IronSource {
 public:
  /// The run's agent, reset with the simulator.
  static IronSourceAgent& Agent();
};

}  // namespace platform::sdk::levelplay
