/*
 * Supplies ad settings from two sources: a JSON resource read through Load, and remote
 * configuration values copied into plain fields. Parsing is tolerant: a missing or malformed
 * resource is logged as an error and yields a config with defaults, while a bad single value is in
 * most cases logged as a warning and passed over. The placement tables filled there are what
 * AdPlacementHelper searches when it turns a placement name into an ad id. The remote values are
 * read once at Initialize and again on each fetch-succeeded signal, so their readers should expect
 * them to change while the game runs.
 */
#include "ads/config/AdConfig.h"

#include <nlohmann/json.hpp>

#include "platform/core/Console.h"
#include "platform/core/Invariant.h"
#include "platform/data/SettingsAssets.h"
#include "playerdata/signals/ScaffaSignals.h"

namespace ads {

using nlohmann::json;

// Splits without trimming or dropping anything: "a,,b" gives "a", "" and "b", and "a, b" keeps the
// space before b. An empty text gives one empty entry, so the result always has at least one
// element.
std::vector<std::string> SplitCommaKeepEmpty(const std::string& text) {
  std::vector<std::string> out;
  std::string::size_type start = 0;
  while (true) {
    auto comma = text.find(',', start);
    if (comma == std::string::npos) {
      // The rest after the last comma. If the text ends in a comma, start equals its length, which
      // substr accepts, and the last entry is empty.
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

// ---- ThirdPartiesConfig ----

namespace {

// Reads single members of a JSON object into settings and logs what it cannot use instead of
// throwing. The where argument carries the dotted path of the enclosing object, so a warning names
// the exact spot. It keeps only a reference to the logger, which must outlive it.
class Reader {
 public:
  Reader(foundation::ILogService& log) : log_(log) {}

  void Warn(const std::string& where, const std::string& what) {
    log_.Warning("ThirdPartiesConfig: " + where + ": " + what);
  }

  // A missing member keeps the target's default without a word; a value of the wrong type keeps it
  // with a warning. The JSON library converts between kinds of numbers, so 2.7 read into an int
  // becomes 2 and raises no warning.
  template <class T>
  void Field(const json& obj, const char* name, T& target, const std::string& where) {
    auto it = obj.find(name);
    if (it == obj.end()) return;
    try {
      // The conversion throws before the assignment takes place, so the target is not left half
      // written.
      target = it->template get<T>();
    } catch (const json::exception&) {
      Warn(where + "." + name, "value of the wrong type, default kept");
    }
  }

  // A plain text fills only the Android id and leaves the iOS one empty; the object form can set
  // both. A null gives an empty id silently, any other kind gives one with a warning, and an
  // object member that is missing or not a text just stays empty.
  AdId Id(const json& v, const std::string& where) {
    if (v.is_string()) return AdId("", v.get<std::string>());
    if (v.is_object()) {
      std::string ios, android;
      if (v.contains("mIosId") && v["mIosId"].is_string()) ios = v["mIosId"].get<std::string>();
      if (v.contains("mAndroidId") && v["mAndroidId"].is_string()) android = v["mAndroidId"].get<std::string>();
      return AdId(ios, android);
    }
    if (!v.is_null()) Warn(where, "an ad id must be a text or {mIosId, mAndroidId}");
    return AdId();
  }

  // Unlike Field, a member that is present replaces the target even when it is null or malformed,
  // so the default is then lost to an empty id.
  void IdField(const json& obj, const char* name, AdId& target, const std::string& where) {
    auto it = obj.find(name);
    if (it != obj.end()) target = Id(*it, where + "." + name);
  }

  /// {"keys": [...], "values": [...]} as stored, or a plain object of placement name -> id.
  void IdTable(const json& obj, const char* name, Dictionary_AdPlacement_AdId& table, const std::string& where) {
    auto it = obj.find(name);
    if (it == obj.end()) return;
    const std::string at = where + "." + name;
    const json& t = *it;
    std::vector<std::pair<std::string, AdId>> rows;
    // Both members must be there for the stored form. An object with only "keys" is read as the
    // plain form, with "keys" taken as a placement name.
    if (t.is_object() && t.contains("keys") && t.contains("values")) {
      const json& ks = t["keys"];
      const json& vs = t["values"];
      // Rows are paired by index, so lists of unequal length cannot be matched up reliably and the
      // whole table is given up.
      if (!ks.is_array() || !vs.is_array() || ks.size() != vs.size()) {
        Warn(at, "keys and values differ in length, table left empty");
        return;
      }
      // A key that is not a text becomes an empty name rather than being dropped here, which keeps
      // the pairs aligned; the loop below then skips it with a warning.
      for (std::size_t i = 0; i < ks.size(); ++i)
        rows.emplace_back(ks[i].is_string() ? ks[i].get<std::string>() : std::string(), Id(vs[i], at));
    } else if (t.is_object()) {
      for (auto& [k, v] : t.items()) rows.emplace_back(k, Id(v, at + "." + k));
    } else {
      Warn(at, "a table must be an object");
      return;
    }
    for (auto& [place, id] : rows) {
      if (place.empty()) {
        Warn(at, "entry with an empty placement skipped");
        continue;
      }
      // A row without a usable id is left out, so a later search treats that placement as not
      // listed.
      if (id.Id().empty()) {
        Warn(at, "placement \"" + place + "\" has an empty id, skipped");
        continue;
      }
      // The two lists are parallel, so a key and its value must be added together.
      table.keys.push_back(PlacementKey(AdPlacement::PlacementWithName(place)));
      table.values.push_back(id);
    }
    // The rows went straight into the lists, so this hook runs once after the last of them.
    // CappingTable goes through Set and has no such step.
    table.OnAfterDeserialize();
  }

  /// Reads the object member `name` with `read(member, where)`; anything else there is left alone.
  template <class Read>
  void Section(const json& obj, const char* name, const std::string& where, Read read) {
    auto it = obj.find(name);
    if (it != obj.end() && it->is_object()) read(*it, where + "." + name);
  }

  /// The banner, interstitial and rewarded placement tables a network carries, stored under
  /// `<prefix>CustomBannerAdIds` and so on.
  template <class Settings>
  void CustomIdTables(const json& obj, const std::string& prefix, Settings& s, const std::string& where) {
    // The prefix "m" gives "mCustomBannerAdIds", an empty one "CustomBannerAdIds". The temporary
    // string behind c_str lives until the call returns, so the pointer stays valid for IdTable.
    IdTable(obj, (prefix + "CustomBannerAdIds").c_str(), s.mCustomBannerAdIds, where);
    IdTable(obj, (prefix + "CustomInterstitialAdIds").c_str(), s.mCustomInterstitialAdIds, where);
    IdTable(obj, (prefix + "CustomRewardedAdIds").c_str(), s.mCustomRewardedAdIds, where);
  }

  // Each placement takes either one whole number for both platforms or an object with a number per
  // platform. {"shop": 30} sets both to 30, while {"shop": {"IosCapping": 20}} sets iOS to 20 and
  // leaves Android at the default of CustomCappingTime.
  void CappingTable(const json& obj, const char* name, Dictionary_AdPlacement_CappingTime& table,
                    const std::string& where) {
    auto it = obj.find(name);
    if (it == obj.end()) return;
    const std::string at = where + "." + name;
    if (!it->is_object()) {
      Warn(at, "a table must be an object");
      return;
    }
    for (auto& [place, v] : it->items()) {
      CustomCappingTime c;
      // Only JSON integers count here: 30.0 is stored as a float and ends in the warning below.
      if (v.is_number_integer()) {
        c.AndroidCapping = c.IosCapping = v.get<int>();
      } else if (v.is_object()) {
        Field(v, "IosCapping", c.IosCapping, at + "." + place);
        Field(v, "AndroidCapping", c.AndroidCapping, at + "." + place);
      } else {
        Warn(at + "." + place, "a capping must be a whole number of seconds");
        continue;
      }
      if (place.empty()) {
        Warn(at, "entry with an empty placement skipped");
        continue;
      }
      // This only warns; the entry is still stored with its negative value by Set.
      if (c.AndroidCapping < 0)
        Warn(at + "." + place,
             "negative capping " + std::to_string(c.AndroidCapping) + ": the global interval applies");
      table.Set(place, c);
    }
  }

  // Compares each key with the list of known names and only logs the strangers; nothing is
  // removed. A setting added to the parser needs its name in that list as well, or valid files
  // would draw a warning.
  void Unknown(const json& obj, std::initializer_list<const char*> known, const std::string& where) {
    for (auto& [k, v] : obj.items()) {
      bool found = false;
      for (const char* n : known)
        if (k == n) found = true;
      if (!found) Warn(where, "unknown field \"" + k + "\" ignored");
    }
  }

 private:
  foundation::ILogService& log_;
};

// Accepts a number from 0 to 5 or one of the six names in exact spelling. A 6 or "top" falls
// through to the warning and gives Bottom.
BannerAdsPosition ParsePosition(const json& v, Reader& r, const std::string& where) {
  static const std::pair<const char*, BannerAdsPosition> names[] = {{"Top", BannerAdsPosition::Top},
                                                                    {"Bottom", BannerAdsPosition::Bottom},
                                                                    {"TopLeft", BannerAdsPosition::TopLeft},
                                                                    {"TopRight", BannerAdsPosition::TopRight},
                                                                    {"BottomLeft", BannerAdsPosition::BottomLeft},
                                                                    {"BottomRight", BannerAdsPosition::BottomRight}};
  if (v.is_number_integer()) {
    int i = v.get<int>();
    if (i >= 0 && i <= 5) return static_cast<BannerAdsPosition>(i);
  } else if (v.is_string()) {
    for (auto& [n, p] : names)
      if (v.get<std::string>() == n) return p;
  }
  r.Warn(where, "unknown banner position, Bottom used");
  return BannerAdsPosition::Bottom;
}

}  // namespace

// Does not return null: the config is created first with its defaults, and the early exits return
// it unchanged. After that each setting is read on its own, so one bad value does not spoil the
// others.
std::shared_ptr<ThirdPartiesConfig> ThirdPartiesConfig::FromJson(const std::string& text,
                                                                 foundation::ILogService& log) {
  auto config = std::make_shared<ThirdPartiesConfig>();
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    log.Error(std::string("ThirdPartiesConfig: the asset is not JSON, ad defaults used: ") + e.what());
    return config;
  }
  // The order of the checks matters: contains comes before the index access, because operator[] on
  // a non-const object would insert a missing member as null.
  if (!root.is_object() || !root.contains("mAdvertisingSettings") || !root["mAdvertisingSettings"].is_object()) {
    log.Error("ThirdPartiesConfig: no mAdvertisingSettings object, ad defaults used");
    return config;
  }
  Reader r(log);
  const json& a = root["mAdvertisingSettings"];
  ads::AdSettings& s = config->mAdvertisingSettings;
  const std::string w = "mAdvertisingSettings";
  r.Unknown(a,
            {"autoRequestATT",
             "customAtt",
             "attScenePath",
             "mBannerPosition",
             "enableInterCappingTimeFocus",
             "enableBreakAds",
             "mIntersInsteadAoaResumePlacement",
             "bannerLoadStrategy",
             "CustomInterstitialCappingTime",
             "mEnableCollapsibleBanner",
             "mCollapsibleRefreshOnScreenShow",
             "mCollapsibleIgnoreRefreshOnScreens",
             "enableAdMob",
             "mAdMob",
             "enableAppLovin",
             "mAppLovin",
             "enableIronSource",
             "mIronSource",
             "enableYandex",
             "mYandex",
             "enableImmersiveAds",
             "mImmersiveAds"},
            w);
  r.Field(a, "autoRequestATT", s.autoRequestATT, w);
  r.Field(a, "customAtt", s.customAtt, w);
  r.Field(a, "attScenePath", s.attScenePath, w);
  // The contains check keeps an absent position quiet; without it ParsePosition would need a value
  // and would warn about a setting nobody gave.
  if (a.contains("mBannerPosition")) s.mBannerPosition = ParsePosition(a["mBannerPosition"], r, w + ".mBannerPosition");
  r.Field(a, "enableInterCappingTimeFocus", s.enableInterCappingTimeFocus, w);
  r.Field(a, "enableBreakAds", s.enableBreakAds, w);
  r.Field(a, "mIntersInsteadAoaResumePlacement", s.mIntersInsteadAoaResumePlacement, w);
  if (a.contains("bannerLoadStrategy")) {
    const json& v = a["bannerLoadStrategy"];
    // Each strategy may be written by name or by number, and comparing the JSON value directly
    // avoids a conversion that could throw. The last branch assigns nothing, so the value that
    // AdSettings starts with stays in force.
    if (v == "Instantiate" || v == 0)
      s.bannerLoadStrategy = BannerLoadStrategy::Instantiate;
    else if (v == "AfterLoading" || v == 1)
      s.bannerLoadStrategy = BannerLoadStrategy::AfterLoading;
    else if (v == "Manually" || v == 2)
      s.bannerLoadStrategy = BannerLoadStrategy::Manually;
    else
      r.Warn(w + ".bannerLoadStrategy", "unknown strategy, AfterLoading used");
  }
  r.CappingTable(a, "CustomInterstitialCappingTime", s.CustomInterstitialCappingTime, w);
  r.Field(a, "mEnableCollapsibleBanner", s.mEnableCollapsibleBanner, w);
  r.Field(a, "mCollapsibleRefreshOnScreenShow", s.mCollapsibleRefreshOnScreenShow, w);
  r.Field(a, "mCollapsibleIgnoreRefreshOnScreens", s.mCollapsibleIgnoreRefreshOnScreens, w);
  // Each row pairs a JSON key with a pointer to the member it fills. A new switch needs a row here
  // and its name in the Unknown list above.
  for (auto [key, flag] : {std::pair{"enableAdMob", &AdSettings::enableAdMob},
                           {"enableAppLovin", &AdSettings::enableAppLovin},
                           {"enableIronSource", &AdSettings::enableIronSource},
                           {"enableYandex", &AdSettings::enableYandex},
                           {"enableImmersiveAds", &AdSettings::enableImmersiveAds}})
    r.Field(a, key, s.*flag, w);
  // Section calls the lambda before it returns, so capturing the reader and the settings by
  // reference is sound. A missing section leaves the AdMob defaults untouched.
  r.Section(a, "mAdMob", w, [&r, &ad = s.mAdMob](const json& m, const std::string& mw) {
    for (auto [key, id] : {std::pair{"mAndroidAppId", &AdMobSettings::mAndroidAppId},
                           {"mIosAppId", &AdMobSettings::mIosAppId},
                           {"mDefaultBannerAdId", &AdMobSettings::mDefaultBannerAdId},
                           {"mCollapsibleBannerAdId", &AdMobSettings::mCollapsibleBannerAdId},
                           {"mDefaultInterstitialAdId", &AdMobSettings::mDefaultInterstitialAdId},
                           {"mDefaultRewardedAdId", &AdMobSettings::mDefaultRewardedAdId},
                           {"mDefaultRewardedInterstitialAdId", &AdMobSettings::mDefaultRewardedInterstitialAdId},
                           {"mAoaAdId", &AdMobSettings::mAoaAdId}})
      r.IdField(m, key, ad.*id, mw);
    if (m.contains("mNativeAdIds") && m["mNativeAdIds"].is_array()) {
      for (const auto& v : m["mNativeAdIds"]) {
        AdId id = r.Id(v, mw + ".mNativeAdIds");
        // Blank entries are dropped, so the list holds only ids that are not empty and its indexes
        // may differ from those in the file.
        if (id.Id().empty())
          r.Warn(mw + ".mNativeAdIds", "empty native ad id skipped");
        else
          ad.mNativeAdIds.push_back(id);
      }
    }
    r.CustomIdTables(m, "m", ad, mw);
    r.IdTable(m, "mCustomRewardedInterstitialAdIds", ad.mCustomRewardedInterstitialAdIds, mw);
    r.IdTable(m, "mRECAdIds", ad.mRECAdIds, mw);
    r.CappingTable(m, "mCustomInterstitialCappingTime", ad.mCustomInterstitialCappingTime, mw);
    r.Field(m, "mIsAdaptiveBannerEnabled", ad.mIsAdaptiveBannerEnabled, mw);
  });
  r.Section(a, "mIronSource", w, [&r, &is = s.mIronSource](const json& m, const std::string& mw) {
    r.IdField(m, "mAppId", is.mAppId, mw);
    r.Field(m, "isAdaptiveBanner", is.isAdaptiveBanner, mw);
    r.Field(m, "enableAdQuality", is.enableAdQuality, mw);
    // The keys of these tables carry no "m" prefix, unlike the AdMob ones.
    r.CustomIdTables(m, "", is, mw);
  });
  return config;
}

// A resource that cannot be read is logged and answered with defaults, so callers need no null
// check.
std::shared_ptr<ThirdPartiesConfig> ThirdPartiesConfig::Load(foundation::ILogService& log) {
  auto text = platform::ReadResourceText(ResourcePath);
  if (!text) {
    log.Error(std::string("ThirdPartiesConfig: ") + ResourcePath + " not found, ad defaults used");
    return std::make_shared<ThirdPartiesConfig>();
  }
  return FromJson(*text, log);
}

// ---- AdPlacementHelper ----

bool AdPlacementHelper::TryGetPlacementId(const std::string& place, const AdId* defaultId,
                                          const Dictionary_AdPlacement_AdId* customIds, std::string& id) {
  AdPlacement::Ptr placement = AdPlacement::PlacementWithName(place);
  // Only the default placement, or one without a name, uses defaultId. A named placement that is
  // missing from the table does not fall back to it: the id comes out empty and the result is
  // false.
  if (placement == AdPlacement::Default() || placement->Name().empty()) {
    id = defaultId ? defaultId->Id() : std::string();
  } else {
    id = FindIdForPlacement(customIds, placement);
  }
  // The id is overwritten in both branches, so a caller's earlier value is gone even when this
  // returns false.
  return !id.empty();
}

std::string AdPlacementHelper::FindIdForPlacement(const Dictionary_AdPlacement_AdId* table,
                                                  const AdPlacement::Ptr& placement) {
  // No table, no entry and an entry with an empty id all look the same to the caller: an empty
  // text.
  if (!table) return {};
  const AdId* found = table->Find(PlacementKey(placement));
  if (!found || found->Id().empty()) return {};
  return found->Id();
}

// ---- AdServicesConfig ----

AdServicesConfig::AdServicesConfig(std::shared_ptr<foundation::SignalBus> signalBus_,
                                   std::shared_ptr<analytics::IRemoteConfig> remoteConfig_,
                                   std::shared_ptr<analytics::RemoteConfigSetting> remoteConfigSetting_)
    : signalBus(std::move(signalBus_)),
      remoteConfig(std::move(remoteConfig_)),
      remoteConfigSetting(std::move(remoteConfigSetting_)) {}

// Subscribes once, then reads at once so that the fields are filled without waiting for a fetch. A
// repeated call only reads the values again.
void AdServicesConfig::Initialize() {
  if (signalBus && !subscribed_) {
    signalBus->Subscribe<playerdata::RemoteConfigFetchedSucceededSignal>(this, &AdServicesConfig::FetchRemoteConfig);
    subscribed_ = true;
  }
  FetchRemoteConfig();
}

void AdServicesConfig::Dispose() {
  if (signalBus && subscribed_) {
    signalBus->TryUnsubscribe<playerdata::RemoteConfigFetchedSucceededSignal>(this,
                                                                              &AdServicesConfig::FetchRemoteConfig);
    // Clearing the flag lets a later Initialize subscribe again; the values read so far stay as
    // they are.
    subscribed_ = false;
  }
}

// This and the three getters below answer with false, 0 or an empty text when the provider or the
// key table is missing. EnableAds then reads as false, which turns off the ad kinds that depend on
// it.
bool AdServicesConfig::GetBool(const std::string& key) {
  if (!remoteConfig || !remoteConfigSetting) return false;
  return analytics::RemoteConfigHelpers::GetBoolRemoteValue(*remoteConfig, *remoteConfigSetting, key);
}

int AdServicesConfig::GetInt(const std::string& key) {
  if (!remoteConfig || !remoteConfigSetting) return 0;
  return analytics::RemoteConfigHelpers::GetIntRemoteValue(*remoteConfig, *remoteConfigSetting, key);
}

float AdServicesConfig::GetFloat(const std::string& key) {
  if (!remoteConfig || !remoteConfigSetting) return 0;
  return analytics::RemoteConfigHelpers::GetFloatRemoteValue(*remoteConfig, *remoteConfigSetting, key);
}

std::string AdServicesConfig::GetString(const std::string& key) {
  if (!remoteConfig || !remoteConfigSetting) return {};
  return analytics::RemoteConfigHelpers::GetStringRemoteValue(*remoteConfig, *remoteConfigSetting, key);
}

void AdServicesConfig::FetchRemoteConfig() {
  // Must be read first, since the switches below are combined with it. With enable_ads false and
  // enable_banner_ad true, EnableBannerAd is false.
  EnableAds = GetBool("enable_ads");
  EnableBannerAd = GetBool("enable_banner_ad") && EnableAds;
  EnableInterstitialAd = GetBool("enable_interstitial_ad") && EnableAds;
  EnableMRECAd = GetBool("enable_mrec_ad") && EnableAds;
  EnableAOAAd = GetBool("enable_aoa_ad") && EnableAds;
  EnableRewardedAd = GetBool("enable_rewarded_ad") && EnableAds;
  EnableRewardedInterstitialAd = GetBool("enable_rewarded_interstitial_ad") && EnableAds;
  EnableNativeAd = GetBool("enable_native_ad") && EnableAds;
  EnableCollapsibleBanner = GetBool("enable_collapsible_banner") && EnableAds;
  IntervalLoadAds = GetInt("interval_load_ads");
  AOALoadingThreshold = GetFloat("aoa_loading_threshold");
  MinPauseSecondToShowAoaAd = GetInt("min_pause_second_to_show_aoa_ad");
  AOAStartSession = GetInt("aoa_start_session");
  // From here on the switches are stored as fetched, without EnableAds, so a true value alone does
  // not say that ads are on.
  UseAoaAdmob = GetBool("use_aoa_admob");
  InterstitialAdInterval = GetInt("interstitial_ad_interval");
  InterstitialAdStartLevel = GetInt("interstitial_ad_start_level");
  // An empty remote value gives a list with one empty text, not an empty list, so test the entries
  // rather than the size.
  InterstitialAdActivePlacements = SplitCommaKeepEmpty(GetString("interstitial_ad_active_placements"));
  DelayFirstInterstitialAdInterval = GetInt("delay_first_inters_ad_interval");
  DelayFirstInterNewSession = GetInt("delay_first_inters_new_session");
  ResetInterAdIntervalAfterRewardAd = GetBool("reset_inter_ad_interval_after_reward_ad");
  IsIntersInsteadAoaResume = GetBool("is_inters_instead_aoa_resume");
  // The key is looked up as spelled here, as is "colapsible_banner_ad_interval" below; changing
  // the spelling would ask for a different key.
  RewardedAdFreePlacements = SplitCommaKeepEmpty(GetString("Rewared_ad_free_placements"));
  CollapsibleBannerADInterval = GetInt("colapsible_banner_ad_interval");
  CollapsibleBannerExpandOnRefreshInterval = GetInt("collapsible_banner_expand_on_refresh_interval");
  EnableCollapsibleBannerFallback = GetBool("enable_collapsible_banner_fallback");
  CollapsibleBannerAutoRefreshEnabled = GetBool("collapsible_banner_auto_refresh_enabled");
  CollapsibleBannerExpandOnRefreshEnabled = GetBool("collapsible_banner_expand_on_refresh_enabled");
}

// ---- MiscConfig ----

MiscConfig::MiscConfig(std::shared_ptr<foundation::SignalBus> signalBus_, std::shared_ptr<analytics::IRemoteConfig>,
                       std::shared_ptr<analytics::RemoteConfigSetting>)
    : signalBus(std::move(signalBus_)) {}

// The stored token doubles as the guard against a second subscription. The handler only ever sets
// the flag to true, so a later fetch does not reset it.
void MiscConfig::Initialize() {
  if (!signalBus || token_) return;
  token_ = signalBus->Subscribe<playerdata::RemoteConfigFetchedSucceededSignal>([this] { IsFetchSucceeded = true; });
}

// Resetting the token allows another Initialize, while IsFetchSucceeded keeps its value.
void MiscConfig::Dispose() {
  if (signalBus && token_) signalBus->TryUnsubscribe<playerdata::RemoteConfigFetchedSucceededSignal>(token_);
  token_ = {};
}

}  // namespace ads
