#pragma once
/// The AdMob mobile ads SDK surface, over the run's AdSimulator: the calls the game makes, with the SDK's names.
/// Journal network "admob".

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/sdk/ads/AdSimulator.h"

namespace platform {
class GameObject;
}

namespace platform::sdk::admob {

struct AdRequest {
  std::map<std::string, std::string> Extras;
};

/// One paid impression: `Value` in micros of `CurrencyCode`.
struct AdValue {
  std::int64_t Value = 0;
  std::string CurrencyCode = "USD";
};

struct AdError {
  std::string Message;
  std::string GetMessage() const { return Message; }
};
using LoadAdError = AdError;

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* ToString(AdPosition p);

struct AdSize {
  int Width = 320;
  int Height = 50;
  static AdSize Banner() { return {320, 50}; }
  /// Full-width adaptive size for the current orientation.
  static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
  static constexpr int FullWidth = -1;
};

struct Reward {
  std::string Type = "coins";
  double Amount = 1;
};

class MobileAds {
 public:
  /// Starts the SDK; `completion` runs from the pump.
  static void Initialize(std::function<void()> completion);
  /// The simulator delivers on the main thread always; kept for the call's sake.
  static void SetRaiseAdEventsOnUnityMainThread(bool value);
  static bool IsInitialized();
};

/// Events and state shared by the three full-screen formats.
class FullScreenAdBase : public std::enable_shared_from_this<FullScreenAdBase> {
 public:
  virtual ~FullScreenAdBase() = default;
  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdFullScreenContentClosed;
  Event<AdError> OnAdFullScreenContentFailed;
  Event<> OnAdImpressionRecorded;
  Event<> OnAdClicked;
  Event<AdValue> OnAdPaid;
  /// Loaded and not shown yet.
  bool CanShowAd() const { return !shown_ && !destroyed_; }
  void Destroy();
  const std::string& UnitId() const { return unit_; }

 protected:
  FullScreenAdBase(std::string unit, AdKind kind) : unit_(std::move(unit)), kind_(kind) {}
  void ShowInternal(std::function<void(Reward)> onReward);

  std::string unit_;
  AdKind kind_;
  bool shown_ = false;
  bool destroyed_ = false;
};

class AppOpenAd : public FullScreenAdBase {
 public:
  using Completion = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, Completion completion);
  void Show() { ShowInternal(nullptr); }
  explicit AppOpenAd(std::string unit) : FullScreenAdBase(std::move(unit), AdKind::AppOpen) {}
};

class InterstitialAd : public FullScreenAdBase {
 public:
  using Completion = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, Completion completion);
  void Show() { ShowInternal(nullptr); }
  explicit InterstitialAd(std::string unit) : FullScreenAdBase(std::move(unit), AdKind::Interstitial) {}
};

class RewardedAd : public FullScreenAdBase {
 public:
  using Completion = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, Completion completion);
  void Show(std::function<void(Reward)> onUserEarnedReward) { ShowInternal(std::move(onUserEarnedReward)); }
  explicit RewardedAd(std::string unit) : FullScreenAdBase(std::move(unit), AdKind::Rewarded) {}
};

/// A banner strip; its state is kept per banner under the journal name "admob.banner" or
/// "admob.collapsible" (chosen by whether the request carries the "collapsible" extra).
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  Event<> OnBannerAdLoaded;
  Event<LoadAdError> OnBannerAdLoadFailed;
  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdFullScreenContentClosed;
  Event<> OnAdClicked;
  Event<AdValue> OnAdPaid;
  void LoadAd(const AdRequest& request);
  void SetPosition(AdPosition position);
  void Show();
  void Hide();
  void Destroy();
  const AdSize& Size() const { return size_; }
  AdPosition Position() const { return position_; }
  const std::string& SlotName() const { return slot_; }

 private:
  void Publish();
  std::string unit_;
  AdSize size_;
  AdPosition position_;
  std::string slot_ = "admob.banner";
  bool loaded_ = false;
  bool visible_ = true;
  bool destroyed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// A texture of a native ad (icon or ad-choices badge).
struct NativeTexture {
  int width = 0;
  int height = 0;
};

class NativeAd {
 public:
  explicit NativeAd(NativeCreative creative, std::string unit)
      : creative_(std::move(creative)), unit_(std::move(unit)) {}
  Event<AdValue> OnPaidEvent;
  std::string GetHeadlineText() const { return creative_.headline; }
  std::string GetAdvertiserText() const { return creative_.advertiser; }
  std::string GetCallToActionText() const { return creative_.callToAction; }
  std::string GetStore() const { return creative_.store; }
  std::string GetPrice() const { return creative_.price; }
  double GetStarRating() const { return creative_.starRating; }
  std::shared_ptr<NativeTexture> GetIconTexture() const;
  std::shared_ptr<NativeTexture> GetAdChoicesLogoTexture() const;
  /// Registration answers false for a missing object, as the SDK does for an inactive one.
  bool RegisterHeadlineTextGameObject(GameObject* object);
  bool RegisterAdvertiserTextGameObject(GameObject* object);
  bool RegisterCallToActionGameObject(GameObject* object);
  bool RegisterIconImageGameObject(GameObject* object);
  bool RegisterAdChoicesLogoGameObject(GameObject* object);
  const NativeCreative& Creative() const { return creative_; }
  const std::string& UnitId() const { return unit_; }

 private:
  bool RegisterAsset(const char* asset, GameObject* object);
  NativeCreative creative_;
  std::string unit_;
};

class AdLoader {
 public:
  class Builder {
   public:
    explicit Builder(std::string adUnitId) : unit_(std::move(adUnitId)) {}
    Builder& ForNativeAd() {
      native_ = true;
      return *this;
    }
    std::shared_ptr<AdLoader> Build() const { return std::shared_ptr<AdLoader>(new AdLoader(unit_)); }

   private:
    std::string unit_;
    bool native_ = false;
  };
  Event<std::shared_ptr<NativeAd>> OnNativeAdLoaded;
  Event<AdError> OnAdFailedToLoad;
  Event<> OnNativeAdClicked;
  void LoadAd(const AdRequest& request);

 private:
  explicit AdLoader(std::string unit) : unit_(std::move(unit)) {}
  std::string unit_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::sdk::admob
