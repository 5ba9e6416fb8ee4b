#pragma once
/// What the ads layer uses of analytics and remote configuration, in one place: the revenue event and signal,
/// the analytics service's Track, the remote-config provider and key table, the real-time stopwatches.
/// The analytics layer is being built beside this one; until its headers are on main these are its contracts
/// as the ads services call them, and this file becomes the list of includes once they land.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace analytics {

/// An analytics event; its name and parameters come from its class and public fields.
class IEvent {
 public:
  virtual ~IEvent() = default;
  virtual std::string EventClassName() const = 0;
};

/// One paid ad impression.
class AdsRevenueEvent : public IEvent {
 public:
  std::string EventClassName() const override { return "AdsRevenueEvent"; }
  std::string AdsRevenueSourceId;
  std::string AdNetwork;
  std::string AdUnit;
  std::string AdFormat;
  std::optional<std::string> NetworkPlacement;
  std::optional<std::string> Placement;
  std::string Currency;
  double Revenue = 0;
};

struct AdRevenueSignal {
  AdRevenueSignal() = default;
  explicit AdRevenueSignal(std::shared_ptr<analytics::AdsRevenueEvent> e) : AdsRevenueEvent(std::move(e)) {}
  std::shared_ptr<analytics::AdsRevenueEvent> AdsRevenueEvent;
};

class IAnalyticServices {
 public:
  virtual ~IAnalyticServices() = default;
  virtual void Track(std::shared_ptr<IEvent> trackedEvent) = 0;
};

class IRemoteConfig {
 public:
  virtual ~IRemoteConfig() = default;
  virtual bool IsConfigFetchedSucceed() const = 0;
  virtual std::string GetRemoteConfigStringValue(const std::string& key, const std::string& defaultValue) = 0;
  virtual bool GetRemoteConfigBoolValue(const std::string& key, bool defaultValue) = 0;
  virtual int GetRemoteConfigIntValue(const std::string& key, int defaultValue) = 0;
  virtual float GetRemoteConfigFloatValue(const std::string& key, float defaultValue) = 0;
};

/// The remote-config key table: per area, entries of (key, remote name, default text).
class RemoteConfigSetting {
 public:
  struct RemoteConfig {
    std::string key;
    std::string mapping;
    std::string defaultValue;
  };
  std::vector<RemoteConfig> ads;
  std::vector<RemoteConfig> misc;
  std::vector<RemoteConfig> game;
  /// Adds (key, key, value) to the ads list unless an entry with that key is there.
  bool TryAddAddsConfig(const std::string& key, const std::string& value) {
    for (const auto& e : ads)
      if (e.key == key) return false;
    ads.push_back({key, key, value});
    return true;
  }
  /// The entry in the ads, then misc, then game list; null when none.
  const RemoteConfig* GetRemoteConfig(const std::string& key) const {
    for (const auto* list : {&ads, &misc, &game})
      for (const auto& e : *list)
        if (e.key == key) return &e;
    return nullptr;
  }
};

/// Real-time stopwatches that stand still while the application is paused.
class UnScaleInGameStopWatch;
class UnScaleInGameStopWatchManager {
 public:
  virtual ~UnScaleInGameStopWatchManager() = default;
  virtual std::shared_ptr<UnScaleInGameStopWatch> StartNew() = 0;
  /// Elapsed whole milliseconds; the stopwatch goes back to the pool.
  virtual long long Stop(const std::shared_ptr<UnScaleInGameStopWatch>& stopWatch) = 0;
};

}  // namespace analytics
