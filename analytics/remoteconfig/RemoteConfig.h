#pragma once
/// Remote configuration: values fetched from the remote-config service override the key table's defaults.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/contracts/AdIds.h"
#include "foundation/di/Lifecycle.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/sdk/remoteconfig/FirebaseRemoteConfig.h"

namespace foundation {
class ILogService;
class SignalBus;
}  // namespace foundation

namespace analytics {

class IRemoteConfig {
 public:
  IRemoteConfig() = default;
  IRemoteConfig(const IRemoteConfig&) = delete;
  IRemoteConfig& operator=(const IRemoteConfig&) = delete;
  virtual ~IRemoteConfig() {
    alive_->store(false);
    asyncGetters_.Cancel();
  }
  [[nodiscard]] virtual bool IsConfigFetchedSucceed() const = 0;
  virtual std::string GetRemoteConfigStringValue(const std::string& key, const std::string& defaultValue) = 0;
  virtual bool GetRemoteConfigBoolValue(const std::string& key, bool defaultValue) = 0;
  /// Checks once per frame (update phase) until a fetch has succeeded, then calls `setter` once with the value.
  /// Without a successful fetch the setter is never called.
  virtual void GetRemoteConfigBoolValueAsync(const std::string& key, std::function<void(bool)> setter,
                                             bool defaultValue);
  virtual int GetRemoteConfigIntValue(const std::string& key, int defaultValue) = 0;
  virtual float GetRemoteConfigFloatValue(const std::string& key, float defaultValue) = 0;

 protected:
  platform::CancellationTokenSource asyncGetters_;
  /// Read by pending asynchronous getters, which may outlive the provider.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

class IInGameRemoteConfig : public IRemoteConfig {};

/// One key of the table: the name inside the system, the key asked of the provider, the default text.
struct RemoteConfig {
  RemoteConfig() = default;
  RemoteConfig(const std::string& key, const std::string& mappingKey, const std::string& defaultText)
      : key(key), mapping(mappingKey, mappingKey), defaultValue(defaultText, defaultText) {}
  std::string key;
  ads::AdId mapping;
  ads::AdId defaultValue;
};

enum class RemoteConfigProviderType { FireBase = 0, ByteBrew = 1 };

/// The key table asset: ads, misc and game lists.
class RemoteConfigSetting {
 public:
  analytics::RemoteConfigProviderType RemoteConfigProviderType = analytics::RemoteConfigProviderType::FireBase;
  std::vector<RemoteConfig> AdsRemoteConfigs, MiscRemoteConfigs, GameRemoteConfigs;

  /// Seeds the 27 ad keys (run whenever the asset is enabled); entries already there keep their values.
  void OnEnable();
  bool TryAddAddsConfig(const std::string& key, const std::string& value);
  /// The first entry with the key in the ads, misc, then game list; none (with an error line) otherwise.
  const RemoteConfig* GetRemoteConfig(const std::string& key) const;
};

class RemoteConfigHelpers {
 public:
  static int GetIntRemoteValue(IRemoteConfig& remoteConfig, const RemoteConfigSetting& setting, const std::string& key);
  static bool GetBoolRemoteValue(IRemoteConfig& remoteConfig, const RemoteConfigSetting& setting,
                                 const std::string& key);
  static float GetFloatRemoteValue(IRemoteConfig& remoteConfig, const RemoteConfigSetting& setting,
                                   const std::string& key);
  static std::string GetStringRemoteValue(IRemoteConfig& remoteConfig, const RemoteConfigSetting& setting,
                                          const std::string& key);
};

/// Over the remote-config service: fetches once at start, activates, and announces the values.
class FirebaseRemoteConfigMobile : public IRemoteConfig,
                                   public foundation::IInitializable,
                                   public std::enable_shared_from_this<FirebaseRemoteConfigMobile> {
 public:
  FirebaseRemoteConfigMobile(std::shared_ptr<foundation::ILogService> logger,
                             std::shared_ptr<foundation::SignalBus> signalBus);

  [[nodiscard]] bool IsConfigFetchedSucceed() const override { return fetched.load(); }
  void Initialize() override;
  std::string GetRemoteConfigStringValue(const std::string& key, const std::string& defaultValue) override;
  bool GetRemoteConfigBoolValue(const std::string& key, bool defaultValue) override;
  int GetRemoteConfigIntValue(const std::string& key, int defaultValue) override;
  float GetRemoteConfigFloatValue(const std::string& key, float defaultValue) override;
  bool HasKey(const std::string& key) const;

 private:
  void FetchDataAsync();
  void FetchComplete(platform::sdk::FetchTaskState state);

  std::shared_ptr<foundation::ILogService> logger;
  std::shared_ptr<foundation::SignalBus> signalBus;
  std::atomic<bool> fetched{false};
};

/// Over the third analytics service's remote configs; nothing asks it for values, but it announces updates.
class ByteBrewRemoteConfig : public IInGameRemoteConfig, public foundation::IInitializable {
 public:
  ByteBrewRemoteConfig(std::shared_ptr<foundation::SignalBus> signalBus,
                       std::shared_ptr<foundation::ILogService> logService);
  ~ByteBrewRemoteConfig() override;
  [[nodiscard]] bool IsConfigFetchedSucceed() const override { return fetched; }
  void Initialize() override;
  std::string GetRemoteConfigStringValue(const std::string& key, const std::string& defaultValue) override;
  /// A text that does not parse throws std::invalid_argument (a format error).
  bool GetRemoteConfigBoolValue(const std::string& key, bool defaultValue) override;
  int GetRemoteConfigIntValue(const std::string& key, int defaultValue) override;
  float GetRemoteConfigFloatValue(const std::string& key, float defaultValue) override;

 private:
  platform::Task<void> WaitForSdk(platform::CancellationToken token);
  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<foundation::ILogService> logService;
  bool fetched = false;
  platform::CancellationTokenSource cancel_;
};

/// Standard boolean text: "true" or "false" in any letter case, blanks around allowed.
bool TryParseBoolText(std::string_view text, bool& out);

}  // namespace analytics
