/*
 * Answers typed requests for configuration values from two providers, with a key table supplying
 * names and default texts. A helper finds the table entry, parses its default text, and asks the
 * provider for the mapped key with that default. The Firebase provider checks dependencies,
 * fetches, activates, then sets its fetched flag and fires a signal; its bool, int and float
 * getters return the default until that flag is set. The ByteBrew provider waits for its SDK to
 * initialise and then listens for updates, firing the same signal type. Callbacks and coroutines
 * can outlast a provider, so they check a weak pointer or an alive flag before touching it.
 */
#include "analytics/remoteconfig/RemoteConfig.h"

#include <cctype>

#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/Awaiters.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Console.h"
#include "platform/core/Format.h"
#include "platform/core/Invariant.h"
#include "platform/sdk/bytebrew/ByteBrew.h"
#include "playerdata/signals/ScaffaSignals.h"

namespace analytics {

using platform::sdk::FirebaseRemoteConfigSdk;

// Trims blanks at both ends, then compares without regard to case: " True " gives true, while "1"
// and "yes" are refused. `out` is written only on success, so a caller's earlier value survives a
// failure. The cast to unsigned char is needed because std::isspace is undefined for negative char
// values.
bool TryParseBoolText(std::string_view text, bool& out) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (platform::EqualsIgnoreCase(text, "true")) {
    out = true;
    return true;
  }
  if (platform::EqualsIgnoreCase(text, "false")) {
    out = false;
    return true;
  }
  return false;
}

namespace {
// A free coroutine that takes its arguments by value, so the key, setter and flag live in its own
// frame across the wait. `config` is a raw pointer, usable only while `alive` is true; this relies
// on the provider being destroyed on the thread that runs the polling.
platform::Task<void> WaitThenSet(std::shared_ptr<std::atomic<bool>> alive, IRemoteConfig* config, std::string key,
                                 std::function<void(bool)> setter, bool defaultValue,
                                 platform::CancellationToken token) {
  // The alive flag is tested first, so a destroyed provider ends the wait instead of being called.
  auto ready = [alive, config] { return !alive->load() || config->IsConfigFetchedSucceed(); };
  co_await platform::WaitUntil(ready, token);
  // The wait also ends when the provider is gone, so the two outcomes must be told apart before
  // `config` is used.
  if (!alive->load()) co_return;
  setter(config->GetRemoteConfigBoolValue(key, defaultValue));
}
}  // namespace

void IRemoteConfig::GetRemoteConfigBoolValueAsync(const std::string& key, std::function<void(bool)> setter,
                                                  bool defaultValue) {
  // Calling an empty std::function throws, so without a setter no wait is started.
  if (!setter) return;
  // Nobody awaits the task. The provider's destructor clears the flag and cancels the token, which
  // ends any wait still pending.
  WaitThenSet(alive_, this, key, std::move(setter), defaultValue, asyncGetters_.Token()).Forget();
}

// ---- key table ----

void RemoteConfigSetting::OnEnable() {
  // Defaults are kept as text because values of every type share one table; the typed helpers
  // parse them, so "15" becomes 15 through GetIntRemoteValue. Each key also serves as the name
  // asked of the provider, so its spelling and letter case must stay exactly as the service has
  // it.
  static const std::pair<const char*, const char*> kSeeds[] = {
      {"enable_banner_ad", "true"},
      {"enable_interstitial_ad", "true"},
      {"enable_mrec_ad", "true"},
      {"enable_aoa_ad", "true"},
      {"enable_rewarded_ad", "true"},
      {"enable_rewarded_interstitial_ad", "true"},
      {"enable_native_ad", "true"},
      {"enable_collapsible_banner", "false"},
      {"interval_load_ads", "5"},
      {"enable_ads", "true"},
      {"aoa_loading_threshold", "5"},
      {"min_pause_second_to_show_aoa_ad", "0"},
      {"aoa_start_session", "2"},
      {"use_aoa_admob", "true"},
      {"interstitial_ad_interval", "15"},
      {"interstitial_ad_start_level", "1"},
      {"interstitial_ad_active_placements", ""},
      {"delay_first_inters_ad_interval", "0"},
      {"delay_first_inters_new_session", "0"},
      {"reset_inter_ad_interval_after_reward_ad", "true"},
      {"is_inters_instead_aoa_resume", "false"},
      {"Rewared_ad_free_placements", ""},
      {"colapsible_banner_ad_interval", "0"},
      {"collapsible_banner_expand_on_refresh_interval", "0"},
      {"enable_collapsible_banner_fallback", "false"},
      {"collapsible_banner_auto_refresh_enabled", "true"},
      {"collapsible_banner_expand_on_refresh_enabled", "false"},
  };
  for (const auto& [key, value] : kSeeds) TryAddAddsConfig(key, value);
}

// Looks for duplicates in the ads list only. A key already in the misc or game list is still added
// here, and then wins, because GetRemoteConfig searches the ads list first.
bool RemoteConfigSetting::TryAddAddsConfig(const std::string& key, const std::string& value) {
  for (const auto& entry : AdsRemoteConfigs)
    if (entry.key == key) return false;
  // The key is passed twice: once as the table name and once as the provider's name for it.
  AdsRemoteConfigs.emplace_back(key, key, value);
  return true;
}

// The pointer refers to an element inside one of the vectors, so use it before anything is added
// to that list; growth can move the elements.
const RemoteConfig* RemoteConfigSetting::GetRemoteConfig(const std::string& key) const {
  // Iterates over addresses so that the three vectors are not copied into the initializer list.
  for (const auto* list : {&AdsRemoteConfigs, &MiscRemoteConfigs, &GameRemoteConfigs})
    for (const auto& entry : *list)
      if (entry.key == key) return &entry;
  platform::Console::LogError("RemoteConfigSetting.GetRemoteConfig: Cannot find remote config with key: " + key);
  return nullptr;
}

// For "interval_load_ads" with the seeded default "5", the provider is asked for that key with
// default 5. An unknown key returns 0 without asking the provider at all, whereas a default that
// does not parse is logged and the provider is still asked, with 0.
int RemoteConfigHelpers::GetIntRemoteValue(IRemoteConfig& rc, const RemoteConfigSetting& setting,
                                           const std::string& key) {
  const RemoteConfig* entry = setting.GetRemoteConfig(key);
  if (!entry) return 0;
  int def = 0;
  if (!platform::TryParseInt(entry->defaultValue.Id(), def)) {
    platform::Console::LogError("Can not parse int value from remote config key: " + key);
    // Set again so the result does not depend on what a failed parse left in `def`.
    def = 0;
  }
  return rc.GetRemoteConfigIntValue(entry->mapping.Id(), def);
}

// Takes the same path as the int helper, with false in place of 0. The default must read "true" or
// "false"; a default of "1" is logged as an error and becomes false.
bool RemoteConfigHelpers::GetBoolRemoteValue(IRemoteConfig& rc, const RemoteConfigSetting& setting,
                                             const std::string& key) {
  const RemoteConfig* entry = setting.GetRemoteConfig(key);
  if (!entry) return false;
  bool def = false;
  if (!TryParseBoolText(entry->defaultValue.Id(), def)) {
    platform::Console::LogError("Can not parse bool value from remote config key: " + key);
    def = false;
  }
  return rc.GetRemoteConfigBoolValue(entry->mapping.Id(), def);
}

// Here too an unknown key gives 0 without a provider call, while an unreadable default still leads
// to one.
float RemoteConfigHelpers::GetFloatRemoteValue(IRemoteConfig& rc, const RemoteConfigSetting& setting,
                                               const std::string& key) {
  const RemoteConfig* entry = setting.GetRemoteConfig(key);
  if (!entry) return 0.0f;
  float def = 0.0f;
  if (!platform::TryParseFloat(entry->defaultValue.Id(), def)) {
    platform::Console::LogError("Can not parse float value from remote config key: " + key);
    def = 0.0f;
  }
  return rc.GetRemoteConfigFloatValue(entry->mapping.Id(), def);
}

// Text needs no parsing, so the default goes to the provider as it stands and no parse error can
// arise.
std::string RemoteConfigHelpers::GetStringRemoteValue(IRemoteConfig& rc, const RemoteConfigSetting& setting,
                                                      const std::string& key) {
  const RemoteConfig* entry = setting.GetRemoteConfig(key);
  if (!entry) return {};
  return rc.GetRemoteConfigStringValue(entry->mapping.Id(), entry->defaultValue.Id());
}

// ---- the remote-config service provider ----

FirebaseRemoteConfigMobile::FirebaseRemoteConfigMobile(std::shared_ptr<foundation::ILogService> log,
                                                       std::shared_ptr<foundation::SignalBus> bus)
    : logger(std::move(log)), signalBus(std::move(bus)) {}

// Starts the chain of callbacks and returns without waiting for it. The object must already be
// owned by a shared pointer, or weak_from_this is empty and the callback does nothing.
void FirebaseRemoteConfigMobile::Initialize() {
  logger->Log("orlavilog: FirebaseRemoteConfig InitFirebase");
  // Captured weakly so that a pending SDK call neither keeps the provider alive nor reaches it
  // after destruction.
  std::weak_ptr<FirebaseRemoteConfigMobile> weak = weak_from_this();
  FirebaseRemoteConfigSdk::Instance().CheckAndFixDependenciesAsync([weak](platform::sdk::DependencyStatus status) {
    auto self = weak.lock();
    if (!self) return;
    // Worker thread: only log and start the fetch.
    self->logger->Log(platform::Format("orlavilog: FirebaseRemoteConfig CheckAndFixDependenciesAsync {0}",
                                       platform::sdk::ToString(status)));
    // Without the dependencies no fetch is started, so the flag stays false and the bool, int and
    // float getters keep returning their defaults.
    if (status != platform::sdk::DependencyStatus::Available) {
      self->logger->Error(
          platform::Format("Could not resolve all Firebase dependencies: {0}", platform::sdk::ToString(status)));
      return;
    }
    self->FetchDataAsync();
  });
}

void FirebaseRemoteConfigMobile::FetchDataAsync() {
  std::weak_ptr<FirebaseRemoteConfigMobile> weak = weak_from_this();
  // A cache lifetime of zero asks for values from the server rather than accepting ones fetched
  // earlier.
  FirebaseRemoteConfigSdk::Instance().FetchAsync(std::chrono::seconds(0), [weak](platform::sdk::FetchTaskState state) {
    if (auto self = weak.lock()) self->FetchComplete(state);
  });
}

// The task state only chooses the first log line. What happens next depends on the status the SDK
// reports in Info(), so a new reaction to a fetch result belongs in the switch.
void FirebaseRemoteConfigMobile::FetchComplete(platform::sdk::FetchTaskState state) {
  using platform::sdk::FetchFailureReason;
  using platform::sdk::FetchStatus;
  using platform::sdk::FetchTaskState;
  if (state == FetchTaskState::Cancelled)
    logger->Log("orlavilog: FirebaseRemoteConfig Fetch canceled.");
  else if (state == FetchTaskState::Faulted)
    logger->Log("orlavilog: FirebaseRemoteConfig Fetch encountered an error.");
  else
    logger->Log("orlavilog: FirebaseRemoteConfig Fetch completed successfully!");

  auto& sdk = FirebaseRemoteConfigSdk::Instance();
  const auto info = sdk.Info();
  // Indexed by the enum's numeric value, so the texts must stay in the order of FetchStatus.
  static const char* kStatus[] = {"Success", "Failure", "Pending"};
  logger->Log(platform::Format("orlavilog: FirebaseRemoteConfig FetchComplete {0}",
                               kStatus[static_cast<int>(info.LastFetchStatus)]));
  switch (info.LastFetchStatus) {
    case FetchStatus::Success: {
      std::weak_ptr<FirebaseRemoteConfigMobile> weak = weak_from_this();
      // Fetched values take effect only once activated, so readiness is announced from this
      // callback and not when the fetch ends. The bool result is not consulted: either outcome
      // sets the flag and fires the signal.
      sdk.ActivateAsync([weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->logger->Log(
            platform::Format("orlavilog: FirebaseRemoteConfig Remote data loaded and ready (last fetch time {0}).",
                             platform::sdk::FormatUtc(FirebaseRemoteConfigSdk::Instance().Info().FetchTime)));
        // Set before firing, so a listener that reads values during the signal gets the remote
        // ones; with the flag still false, the typed getters would give it defaults. It is atomic
        // because SDK callbacks can run on a worker thread.
        self->fetched.store(true);
        self->signalBus->Fire(playerdata::RemoteConfigFetchedSucceededSignal{});
      });
      break;
    }
    // Only logs: the flag is left as it was, no signal is fired and no new fetch is started from
    // here.
    case FetchStatus::Failure:
      if (info.LastFetchFailureReason == FetchFailureReason::Throttled)
        logger->Log("orlavilog: FirebaseRemoteConfig Fetch throttled until " +
                    platform::sdk::FormatUtc(info.ThrottledEndTime));
      else if (info.LastFetchFailureReason == FetchFailureReason::Error)
        logger->Log("orlavilog: FirebaseRemoteConfig Fetch failed for unknown reason");
      break;
    case FetchStatus::Pending:
      logger->Log("orlavilog: FirebaseRemoteConfig Latest Fetch call still pending.");
      break;
  }
}

// Asks the SDK directly, whatever the state of the fetched flag.
bool FirebaseRemoteConfigMobile::HasKey(const std::string& key) const {
  return FirebaseRemoteConfigSdk::Instance().GetValue(key).has_value();
}

// Does not look at the fetched flag, unlike the three getters below, so it returns any value the
// SDK holds and the default only when there is none.
std::string FirebaseRemoteConfigMobile::GetRemoteConfigStringValue(const std::string& key,
                                                                   const std::string& defaultValue) {
  return FirebaseRemoteConfigSdk::Instance().GetValue(key).value_or(defaultValue);
}

// The default covers a missing value or a fetch that has not succeeded. Once there is a text, one
// that does not parse gives false and not the default: "yes" with default true returns false.
bool FirebaseRemoteConfigMobile::GetRemoteConfigBoolValue(const std::string& key, bool defaultValue) {
  auto value = FirebaseRemoteConfigSdk::Instance().GetValue(key);
  if (!value || !IsConfigFetchedSucceed()) return defaultValue;
  bool parsed = false;
  return TryParseBoolText(*value, parsed) ? parsed : false;
}

// Unlike the bool getter, this returns the default for unreadable text too: "abc" with default 15
// gives 15.
int FirebaseRemoteConfigMobile::GetRemoteConfigIntValue(const std::string& key, int defaultValue) {
  auto value = FirebaseRemoteConfigSdk::Instance().GetValue(key);
  if (!value || !IsConfigFetchedSucceed()) return defaultValue;
  int parsed = 0;
  return platform::TryParseInt(*value, parsed) ? parsed : defaultValue;
}

// Follows the int getter: a missing value, an unfinished fetch and unreadable text all lead to the
// default.
float FirebaseRemoteConfigMobile::GetRemoteConfigFloatValue(const std::string& key, float defaultValue) {
  auto value = FirebaseRemoteConfigSdk::Instance().GetValue(key);
  if (!value || !IsConfigFetchedSucceed()) return defaultValue;
  float parsed = 0.0f;
  return platform::TryParseFloat(*value, parsed) ? parsed : defaultValue;
}

// ---- the third service's remote configs ----

ByteBrewRemoteConfig::ByteBrewRemoteConfig(std::shared_ptr<foundation::SignalBus> bus,
                                           std::shared_ptr<foundation::ILogService> log)
    : signalBus(std::move(bus)), logService(std::move(log)) {}

// Stops a pending WaitForSdk from resuming into a destroyed object. The base destructor runs
// afterwards and clears the alive flag, which silences a callback already registered with the SDK.
ByteBrewRemoteConfig::~ByteBrewRemoteConfig() { cancel_.Cancel(); }

// Returns at once; the wait continues as a detached task held back only by the token.
void ByteBrewRemoteConfig::Initialize() { WaitForSdk(cancel_.Token()).Forget(); }

platform::Task<void> ByteBrewRemoteConfig::WaitForSdk(platform::CancellationToken token) {
  auto initialised = [] { return platform::sdk::ByteBrew::IsByteBrewInitialized(); };
  // The update callback is registered only once the SDK reports itself initialised. If that never
  // happens, no callback is registered and `fetched` stays false.
  co_await platform::WaitUntil(initialised, token);
  // The callback captures a raw `this`, so it needs a separate sign of life. Being weak, the
  // pointer expires with the provider, and a failed lock stops the callback before any member is
  // read.
  std::weak_ptr<std::atomic<bool>> alive = alive_;
  platform::sdk::ByteBrew::RemoteConfigsUpdated([this, alive] {
    auto flag = alive.lock();
    if (!flag || !flag->load()) return;
    // The log is optional here, but the bus is used without a test and so must not be null.
    if (logService) logService->Log("ByteBrew remote config updated");
    fetched = true;
    // Fired on each run of the callback, after the flag is set. It is the same signal type the
    // Firebase provider fires, so receiving it does not tell a listener which provider is ready.
    signalBus->Fire(playerdata::RemoteConfigFetchedSucceededSignal{});
  });
}

// This getter and the three below do not consult `fetched`; they hand the default to the SDK along
// with the key.
std::string ByteBrewRemoteConfig::GetRemoteConfigStringValue(const std::string& key, const std::string& defaultValue) {
  return platform::sdk::ByteBrew::GetRemoteConfigForKey(key, defaultValue);
}

// The SDK call works in text, so the default makes a round trip: true is sent as "True", comes
// back unchanged if the key has no value, and parses to true again.
bool ByteBrewRemoteConfig::GetRemoteConfigBoolValue(const std::string& key, bool defaultValue) {
  const auto text = platform::sdk::ByteBrew::GetRemoteConfigForKey(key, defaultValue ? "True" : "False");
  bool parsed = false;
  if (!TryParseBoolText(text, parsed))
    throw std::invalid_argument("String '" + text + "' was not recognized as a valid Boolean.");
  return parsed;
}

// The default travels as text here too: 15 is sent as "15" and parsed back to 15. Text that is not
// a number goes straight to ParseInt, with no return to the default here.
int ByteBrewRemoteConfig::GetRemoteConfigIntValue(const std::string& key, int defaultValue) {
  return platform::ParseInt(platform::sdk::ByteBrew::GetRemoteConfigForKey(key, platform::ToString(defaultValue)));
}

// Relies on ToString writing floats in a form that ParseFloat reads back, so the two have to keep
// the same number format.
float ByteBrewRemoteConfig::GetRemoteConfigFloatValue(const std::string& key, float defaultValue) {
  return platform::ParseFloat(platform::sdk::ByteBrew::GetRemoteConfigForKey(key, platform::ToString(defaultValue)));
}

}  // namespace analytics
