#pragma once
/// The one entry through which the system reports analytics events: user properties, install facts, and the
/// publication of each tracked event (with the properties changed since the event before) on the signal bus.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/core/AnalyticValue.h"
#include "analytics/core/Event.h"
#include "foundation/config/VantorConfig.h"
#include "foundation/signals/SignalBus.h"
#include "platform/core/Clock.h"

namespace platform {
class IPreferenceStore;
class TypeRegistry;
class ContainerBuilder;
}  // namespace platform
namespace foundation {
class SignalBus;
}

namespace analytics {

/// The snake_case form of a name (`StringExtension::ToSnakeCase`).
std::string foundation_snake_case(std::string_view name);

class AnalyticServices;
class AdsRevenueEvent;

/// Published once per tracked event; the service reuses one object, so receivers copy what they keep.
struct EventTrackedSignal {
  std::shared_ptr<const IEvent> TrackedEvent;
  /// None when no user property changed since the previous event.
  std::optional<ParamMap> ChangedProps;
};

struct SetUserIdSignal {
  std::string UserId;
};

/// One paid ad impression, fired by the ad services.
using AdsRevenueEventPtr = std::shared_ptr<const AdsRevenueEvent>;
struct AdRevenueSignal {
  AdRevenueSignal() = default;
  explicit AdRevenueSignal(AdsRevenueEventPtr event) : AdsRevenueEvent(std::move(event)) {}
  AdsRevenueEventPtr AdsRevenueEvent;
};

/// The signals the analytics installer declares.
using AnalyticsSignals = foundation::SignalList<EventTrackedSignal, SetUserIdSignal, AdRevenueSignal>;

/// The analytics settings asset; only the Adjust app token is read at run time.
struct AnalyticConfig : foundation::IGameConfig {
  bool isAdjustEnabled = false;
  std::string adjustAndroidAppToken;
  std::string adjustIOSAppToken;
  bool adjustIsDebug = false;
  bool isAppsflyerEnabled = false;
  bool isByteBrewEnabled = true;
  bool androidEnabled = false;
  std::string byteBrewAppIdAndroid, byteBrewSDKKeyAndroid;
  bool iosEnabled = false;
  std::string byteBrewAppIdIos, byteBrewSDKKeyIos;
  const std::string& AdjustAppToken() const { return adjustAndroidAppToken; }
};

/// User properties by snake_case key; a change is remembered until the next tracked event.
class UserProperties {
 public:
  explicit UserProperties(AnalyticServices* services) : analyticServices(services) {}

  /// Stores `value` under the snake_case form of `key`; false (nothing changes) for null or an equal value.
  bool Set(AnalyticValue value, std::string_view key);
  template <class T>
  bool Set(const std::optional<T>& value, std::string_view key) {
    return value ? Set(AnalyticValue(*value), key) : false;
  }
  /// The stored value when it is a T; a value of another type logs "attempted to get {0} by wrong type {1}".
  template <class T>
  T Get(std::string_view key) const;
  /// The indexer: `props.Index("level_max") = 5` is `Set(5, "level_max")`.
  bool SetIndexed(std::string_view key, AnalyticValue value) { return Set(std::move(value), key); }

  bool DeviceLanguage(std::optional<std::string> v) { return Set(v, "DeviceLanguage"); }
  bool DeviceLocale(std::optional<std::string> v) { return Set(v, "DeviceLocale"); }
  bool DeviceCountry(std::optional<std::string> v) { return Set(v, "DeviceCountry"); }
  bool DeviceModel(std::optional<std::string> v) { return Set(v, "DeviceModel"); }
  bool DeviceMake(std::optional<std::string> v) { return Set(v, "DeviceMake"); }
  bool DeviceFamily(std::optional<std::string> v) { return Set(v, "DeviceFamily"); }
  bool DeviceVendorId(std::optional<std::string> v) { return Set(v, "DeviceVendorId"); }
  bool DeviceAdvertisingId(std::optional<std::string> v) { return Set(v, "DeviceAdvertisingId"); }
  bool PlatformName(std::optional<std::string> v) { return Set(v, "PlatformName"); }
  bool PlatformVersion(std::optional<std::string> v) { return Set(v, "PlatformVersion"); }
  bool GameVersionName(std::optional<std::string> v) { return Set(v, "GameVersionName"); }
  bool GameVersionCode(std::optional<std::string> v) { return Set(v, "GameVersionCode"); }
  bool GameBundleId(std::optional<std::string> v) { return Set(v, "GameBundleId"); }
  bool GameIsTestflight(bool v) { return Set(v, "GameIsTestflight"); }
  bool GameInstallMode(std::optional<std::string> v) { return Set(v, "GameInstallMode"); }
  bool InstallId(std::optional<std::string> v) { return Set(v, "InstallId"); }
  bool InstallDate(std::optional<std::string> v) { return Set(v, "InstallDate"); }
  bool InstallTimestamp(double v) { return Set(v, "InstallTimestamp"); }
  bool InstallAge(int v) { return Set(v, "InstallAge"); }
  std::string UserId() const { return Get<std::string>("UserId"); }

  const ParamMap& Store() const { return store; }
  ParamMap& ChangedProps() { return changedProps; }

  /// Raised after a value changed, with the name as the caller gave it.
  std::vector<std::function<void(const std::string&)>> PropertyChanged;

 private:
  void LogWrongType(const std::string& key, const char* typeName) const;
  ParamMap store;
  ParamMap changedProps;
  AnalyticServices* analyticServices;
};

/// Install and device facts; only `Platform` and the two preference-backed properties are ever filled.
class DeviceInfo {
 public:
  explicit DeviceInfo(std::shared_ptr<platform::IPreferenceStore> preferences,
                      const platform::IClock& clock = platform::SystemClock::Instance());

  std::optional<std::string> BundleId, GameVersion, GameBuildNumber, Language, Country, OSVersion, Family, Make, Gaid,
      AndroidId;
  bool IsTestflightBuild = false;
  std::optional<std::string> Platform;

  /// The stored install id; on the first read ever a new GUID, with the UTC time of that read as install date.
  std::string InstallId();
  /// True for the first read in the life of the installation only.
  bool IsFirstLaunch();
  void ScrapeDeviceData() { Platform = "Android"; }

  /// The stored install time, when there is one.
  std::optional<std::chrono::system_clock::time_point> InstallTime() const;
  const platform::IClock& Clock() const { return clock_; }

  static constexpr const char* kInstallIdKey = "sdk.install_id";
  static constexpr const char* kInstallDateKey = "sdk.install_date";
  static constexpr const char* kPreviouslyLaunchedKey = "sdk.game_previously_lanched";

 private:
  void SaveStore();
  std::shared_ptr<platform::IPreferenceStore> preferences_;
  const platform::IClock& clock_;
};

class IAnalyticServices {
 public:
  virtual ~IAnalyticServices() = default;
  virtual analytics::UserProperties& UserProperties() = 0;
  virtual void Start() = 0;
  /// Fire and forget: published at once once started; held until then.
  virtual void Track(std::shared_ptr<const IEvent> trackedEvent) = 0;
};

class AnalyticServices : public IAnalyticServices {
 public:
  AnalyticServices(std::shared_ptr<DeviceInfo> deviceInfo, std::shared_ptr<foundation::SignalBus> signalBus);

  analytics::UserProperties& UserProperties() override { return userProperties; }
  /// Tracks `GameLaunched` and fills the user properties. The held events (`GameLaunched` first, then the
  /// others in tracking order) are published at the next frame, so that trackers subscribing later in the same
  /// initialise pass receive them.
  void Start() override;
  void Track(std::shared_ptr<const IEvent> trackedEvent) override;

  [[nodiscard]] bool IsStarted() const { return started; }
  /// True once the held events have been published.
  [[nodiscard]] bool IsPublishing() const { return publishing; }
  /// Publishes the held events now (the frame callback does this; tests and tools may too).
  void PublishHeld();

 private:
  void Publish(const std::shared_ptr<const IEvent>& trackedEvent);
  void SetupUserProperties();

  std::shared_ptr<DeviceInfo> deviceInfo;
  std::shared_ptr<foundation::SignalBus> signalBus;
  EventTrackedSignal eventTrackedSignal;
  analytics::UserProperties userProperties;
  bool started = false;
  bool publishing = false;
  std::vector<std::shared_ptr<const IEvent>> held;
};

/// "yyyyMMdd" of a UTC time.
std::string FormatInstallDate(std::chrono::system_clock::time_point utc);
/// The invariant general form "MM/dd/yyyy HH:mm:ss" and back.
std::string FormatInvariantGeneral(std::chrono::system_clock::time_point utc);
std::optional<std::chrono::system_clock::time_point> ParseInvariantGeneral(std::string_view text);
/// A new random GUID, "D" form (36 characters, hyphens) or "N" form (32 hex digits).
std::string NewGuid(bool hyphens = true);

}  // namespace analytics

namespace analytics {

template <class T>
T UserProperties::Get(std::string_view key) const {
  const std::string snake = foundation_snake_case(key);
  const AnalyticValue* v = store.Find(snake);
  if (!v) return T{};
  if (const T* typed = std::get_if<T>(v)) return *typed;
  LogWrongType(snake, TypeNameOf(AnalyticValue(T{})).c_str());
  return T{};
}

}  // namespace analytics
