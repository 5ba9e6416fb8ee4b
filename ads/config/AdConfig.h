#pragma once
/// The ad settings the game ships (`ThirdPartiesConfig`, from "GameConfigs/ThirdPartiesConfig") and the ad
/// switches, intervals and caps read from remote configuration (`AdServicesConfig`).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/common/AnalyticsLink.h"
#include "ads/contracts/AdIds.h"
#include "ads/contracts/AdServices.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "platform/core/Disposable.h"

namespace ads {

/// A dictionary the settings asset can store: the dictionary plus two parallel arrays, rebuilt before the
/// asset is written and read back after it is read. Enumeration keeps insertion order.
template <class K, class V>
class SerializableDictionary {
 public:
  std::vector<K> keys;
  std::vector<V> values;

  void Set(const K& key, V value) {
    for (auto& [k, v] : entries_)
      if (k == key) {
        v = std::move(value);
        return;
      }
    entries_.emplace_back(key, std::move(value));
  }
  const V* Find(const K& key) const {
    for (const auto& [k, v] : entries_)
      if (k == key) return &v;
    return nullptr;
  }
  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const std::vector<std::pair<K, V>>& Entries() const { return entries_; }
  void Clear() { entries_.clear(); }

  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    for (const auto& [k, v] : entries_) {
      keys.push_back(k);
      values.push_back(v);
    }
  }
  /// With both arrays present and of one length, they replace the dictionary (a repeated key keeps its last
  /// value) and are dropped; otherwise the dictionary stays as it was.
  void OnAfterDeserialize() {
    if (keys.size() != values.size()) return;
    entries_.clear();
    for (std::size_t i = 0; i < keys.size(); ++i) Set(keys[i], values[i]);
    keys.clear();
    values.clear();
  }

 private:
  std::vector<std::pair<K, V>> entries_;
};

/// Placement keys compare by name.
struct PlacementKey {
  AdPlacement::Ptr placement;
  PlacementKey() = default;
  PlacementKey(AdPlacement::Ptr p) : placement(std::move(p)) {}  // NOLINT: a placement is its key
  friend bool operator==(const PlacementKey& a, const PlacementKey& b) {
    const std::string an = a.placement ? a.placement->Name() : std::string();
    const std::string bn = b.placement ? b.placement->Name() : std::string();
    return an == bn;
  }
  std::string Name() const { return placement ? placement->Name() : std::string(); }
};

using Dictionary_AdPlacement_AdId = SerializableDictionary<PlacementKey, AdId>;

/// Seconds between interstitials at one placement; a negative value leaves the global interval in force.
struct CustomCappingTime {
  int IosCapping = -1;
  int AndroidCapping = -1;
  int GetCappingTime() const { return AndroidCapping; }
};
using Dictionary_AdPlacement_CappingTime = SerializableDictionary<std::string, CustomCappingTime>;

/// When the first banner is shown.
enum class BannerLoadStrategy { Instantiate = 0, AfterLoading = 1, Manually = 2 };

/// Base of the per-network settings.
class AdNetworkSettings {
 public:
  virtual ~AdNetworkSettings() = default;
  virtual const Dictionary_AdPlacement_AdId& CustomInterstitialAdIds() const = 0;
  virtual const Dictionary_AdPlacement_AdId& CustomRewardedAdIds() const = 0;
};

class AdMobSettings : public AdNetworkSettings {
 public:
  AdId mAndroidAppId;
  AdId mIosAppId;
  AdId mDefaultBannerAdId;
  AdId mCollapsibleBannerAdId;
  AdId mDefaultInterstitialAdId;
  AdId mDefaultRewardedAdId;
  AdId mDefaultRewardedInterstitialAdId;
  AdId mAoaAdId;
  std::vector<AdId> mNativeAdIds;
  Dictionary_AdPlacement_AdId mCustomBannerAdIds;
  Dictionary_AdPlacement_AdId mCustomInterstitialAdIds;
  Dictionary_AdPlacement_AdId mCustomRewardedAdIds;
  Dictionary_AdPlacement_AdId mCustomRewardedInterstitialAdIds;
  Dictionary_AdPlacement_AdId mRECAdIds;
  Dictionary_AdPlacement_CappingTime mCustomInterstitialCappingTime;
  bool mIsAdaptiveBannerEnabled = true;

  bool IsAdaptiveBannerEnabled() const { return mIsAdaptiveBannerEnabled; }
  const AdId& DefaultBannerAdId() const { return mDefaultBannerAdId; }
  const AdId& CollapsibleBannerAdId() const { return mCollapsibleBannerAdId; }
  const AdId& DefaultInterstitialAdId() const { return mDefaultInterstitialAdId; }
  const AdId& DefaultRewardedAdId() const { return mDefaultRewardedAdId; }
  const AdId& AOAAdId() const { return mAoaAdId; }
  const std::vector<AdId>& NativeAdIds() const { return mNativeAdIds; }
  const Dictionary_AdPlacement_AdId& CustomInterstitialAdIds() const override { return mCustomInterstitialAdIds; }
  const Dictionary_AdPlacement_AdId& CustomRewardedAdIds() const override { return mCustomRewardedAdIds; }
};

class IronSourceSettings : public AdNetworkSettings {
 public:
  AdId mAppId;
  bool isAdaptiveBanner = true;
  bool enableAdQuality = true;
  Dictionary_AdPlacement_AdId mCustomBannerAdIds;
  Dictionary_AdPlacement_AdId mCustomInterstitialAdIds;
  Dictionary_AdPlacement_AdId mCustomRewardedAdIds;

  std::string AppId() const { return mAppId.AndroidId(); }
  bool IsAdaptiveBanner() const { return isAdaptiveBanner; }
  const Dictionary_AdPlacement_AdId& CustomInterstitialAdIds() const override { return mCustomInterstitialAdIds; }
  const Dictionary_AdPlacement_AdId& CustomRewardedAdIds() const override { return mCustomRewardedAdIds; }
};

/// Networks that no service of this game drives; their settings keep their place in the asset.
class AppLovinSettings : public AdNetworkSettings {
 public:
  Dictionary_AdPlacement_AdId mCustomInterstitialAdIds;
  Dictionary_AdPlacement_AdId mCustomRewardedAdIds;
  const Dictionary_AdPlacement_AdId& CustomInterstitialAdIds() const override { return mCustomInterstitialAdIds; }
  const Dictionary_AdPlacement_AdId& CustomRewardedAdIds() const override { return mCustomRewardedAdIds; }
};
class YandexSettings : public AppLovinSettings {};

class AdSettings {
 public:
  bool autoRequestATT = true;
  bool customAtt = false;
  std::string attScenePath = "Assets/Scenes/ATTScene.unity";
  BannerAdsPosition mBannerPosition = BannerAdsPosition::Bottom;
  bool enableInterCappingTimeFocus = false;
  bool enableBreakAds = false;
  std::string mIntersInsteadAoaResumePlacement = "inter_aoa";
  ads::BannerLoadStrategy bannerLoadStrategy = ads::BannerLoadStrategy::AfterLoading;
  Dictionary_AdPlacement_CappingTime CustomInterstitialCappingTime;
  bool mEnableCollapsibleBanner = false;
  bool mCollapsibleRefreshOnScreenShow = true;
  std::vector<std::string> mCollapsibleIgnoreRefreshOnScreens;
  bool enableAdMob = true;
  AdMobSettings mAdMob;
  bool enableAppLovin = false;
  AppLovinSettings mAppLovin;
  bool enableIronSource = true;
  IronSourceSettings mIronSource;
  bool enableYandex = false;
  YandexSettings mYandex;
  bool enableImmersiveAds = false;

  const AdMobSettings& AdMob() const { return mAdMob; }
  const IronSourceSettings& IronSource() const { return mIronSource; }
  bool EnableInterCappingTimeFocus() const { return enableInterCappingTimeFocus; }
  bool EnableBreakAds() const { return enableBreakAds; }
  const std::string& IntersInsteadAoaResumePlacement() const { return mIntersInsteadAoaResumePlacement; }
  bool CollapsibleRefreshOnScreenShow() const { return mCollapsibleRefreshOnScreenShow; }
  const std::vector<std::string>& CollapsibleIgnoreRefreshOnScreens() const {
    return mCollapsibleIgnoreRefreshOnScreens;
  }
  ads::BannerLoadStrategy BannerLoadStrategy() const { return bannerLoadStrategy; }
  BannerAdsPosition BannerPosition() const { return mBannerPosition; }
};

/// The settings asset of the outside services.
class ThirdPartiesConfig {
 public:
  static constexpr const char* ResourcePath = "GameConfigs/ThirdPartiesConfig";
  ads::AdSettings mAdvertisingSettings;
  const ads::AdSettings& AdSettings() const { return mAdvertisingSettings; }

  /// Reads the asset's JSON. Unknown fields, entries with an empty placement or id and values of the wrong
  /// type are logged as warnings and skipped; a text that is not JSON logs an error and gives the defaults.
  static std::shared_ptr<ThirdPartiesConfig> FromJson(const std::string& text, foundation::ILogService& log);
  /// From the resources; a missing asset logs an error and gives the defaults.
  static std::shared_ptr<ThirdPartiesConfig> Load(foundation::ILogService& log);
};

/// Placement to ad-unit id lookups of the network services.
class AdPlacementHelper {
 public:
  static bool TryGetPlacementId(const std::string& place, const AdId* defaultId,
                                const Dictionary_AdPlacement_AdId* customIds, std::string& id);
  static std::string FindIdForPlacement(const Dictionary_AdPlacement_AdId* table, const AdPlacement::Ptr& placement);
};

/// The ad switches, intervals and caps: remote values with the key table's defaults, read again on every
/// `RemoteConfigFetchedSucceededSignal`.
class AdServicesConfig : public foundation::IInitializable, public platform::IDisposable {
 public:
  AdServicesConfig(std::shared_ptr<foundation::SignalBus> signalBus,
                   std::shared_ptr<analytics::IRemoteConfig> remoteConfig,
                   std::shared_ptr<analytics::RemoteConfigSetting> remoteConfigSetting);

  void Initialize() override;
  void Dispose() override;
  void FetchRemoteConfig();

  bool EnableAds = true;
  bool EnableBannerAd = true;
  bool EnableInterstitialAd = true;
  bool EnableMRECAd = true;
  bool EnableAOAAd = true;
  bool EnableRewardedAd = true;
  bool EnableRewardedInterstitialAd = true;
  bool EnableNativeAd = true;
  bool EnableCollapsibleBanner = false;
  int IntervalLoadAds = 5;
  float AOALoadingThreshold = 5;
  int MinPauseSecondToShowAoaAd = 0;
  int AOAStartSession = 2;
  bool UseAoaAdmob = true;
  int InterstitialAdInterval = 15;
  int InterstitialAdStartLevel = 1;
  std::vector<std::string> InterstitialAdActivePlacements{""};
  int DelayFirstInterstitialAdInterval = 0;
  int DelayFirstInterNewSession = 0;
  bool ResetInterAdIntervalAfterRewardAd = true;
  bool IsIntersInsteadAoaResume = false;
  std::vector<std::string> RewardedAdFreePlacements{""};
  int CollapsibleBannerADInterval = 0;
  int CollapsibleBannerExpandOnRefreshInterval = 0;
  bool EnableCollapsibleBannerFallback = false;
  bool CollapsibleBannerAutoRefreshEnabled = true;
  bool CollapsibleBannerExpandOnRefreshEnabled = false;

 private:
  bool GetBool(const std::string& key);
  int GetInt(const std::string& key);
  float GetFloat(const std::string& key);
  std::string GetString(const std::string& key);

  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<analytics::IRemoteConfig> remoteConfig;
  std::shared_ptr<analytics::RemoteConfigSetting> remoteConfigSetting;
  bool subscribed_ = false;
};

/// Whether remote values have arrived at least once; nothing in this game reads it.
class MiscConfig : public foundation::IInitializable, public platform::IDisposable {
 public:
  MiscConfig(std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<analytics::IRemoteConfig> remoteConfig,
             std::shared_ptr<analytics::RemoteConfigSetting> remoteConfigSetting);
  void Initialize() override;
  void Dispose() override;
  void InitDefaultValue() {}
  bool IsFetchSucceeded = false;

 private:
  std::shared_ptr<foundation::SignalBus> signalBus;
  foundation::SubscriptionToken token_;
};

/// Splits on "," keeping empty items and blanks.
std::vector<std::string> SplitCommaKeepEmpty(const std::string& text);

}  // namespace ads
