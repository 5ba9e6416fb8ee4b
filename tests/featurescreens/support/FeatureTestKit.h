#pragma once
// Shared doubles of the feature-screen tests: recording stand-ins for the analytics, remote configuration,
// click sound, connectivity and notification services, and the registry modules.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analytics/connectivity/InternetService.h"
#include "analytics/remoteconfig/RemoteConfig.h"
#include "featurescreens/contracts/FeatureContracts.h"
#include "featurescreens/module/FeatureScreensModule.h"
#include "featureservices/feedback/Feedback.h"
#include "featureservices/notifications/NotificationServices.h"
#include "tests/playerdata/support/PlayerDataTestSupport.h"

namespace featurescreens::testkit {

inline void RegisterModules() { UseFeatureScreens(); }

/// Events in order, as "ButtonClick screen|name" and "custom name k=v ...".
class RecordingAnalytics : public IFeatureAnalytics {
 public:
  explicit RecordingAnalytics(std::vector<std::string>* order = nullptr) : order_(order) {}
  void TrackButtonClick(const std::string& screenName, const std::string& name) override {
    events.push_back("ButtonClick " + screenName + "|" + name);
    if (order_) order_->push_back("analytics");
  }
  void TrackCustomEvent(const std::string& eventName, const std::map<std::string, std::int64_t>& props) override {
    std::string text = "custom " + eventName;
    for (auto& [k, v] : props) text += " " + k + "=" + std::to_string(v);
    events.push_back(text);
    customProps[eventName] = props;
  }
  std::vector<std::string> events;
  std::map<std::string, std::map<std::string, std::int64_t>> customProps;

 private:
  std::vector<std::string>* order_;
};

class RecordingClickSound : public featureservices::ScaffaSoundServices {
 public:
  explicit RecordingClickSound(std::vector<std::string>* order = nullptr) : order_(order) {}
  void PlaySoundClick() override {
    ++clicks;
    if (order_) order_->push_back("sound");
  }
  int clicks = 0;

 private:
  std::vector<std::string>* order_;
};

/// A remote configuration with no fetch until `Fetch`; the asynchronous getters are the analytics layer's own,
/// so a setter runs on the first frame after the fetch.
class RecordingRemoteConfig : public analytics::IRemoteConfig {
 public:
  bool IsConfigFetchedSucceed() const override { return fetched; }
  std::string GetRemoteConfigStringValue(const std::string&, const std::string& d) override { return d; }
  bool GetRemoteConfigBoolValue(const std::string& key, bool defaultValue) override {
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
  }
  void GetRemoteConfigBoolValueAsync(const std::string& key, std::function<void(bool)> setter,
                                     bool defaultValue) override {
    requests.push_back({key, defaultValue});
    IRemoteConfig::GetRemoteConfigBoolValueAsync(key, std::move(setter), defaultValue);
  }
  int GetRemoteConfigIntValue(const std::string&, int d) override { return d; }
  float GetRemoteConfigFloatValue(const std::string&, float d) override { return d; }
  void Fetch(const std::map<std::string, bool>& fetchedValues) {
    values = fetchedValues;
    fetched = true;
  }
  struct Request {
    std::string key;
    bool defaultValue;
  };
  std::vector<Request> requests;
  std::map<std::string, bool> values;
  bool fetched = false;
};

/// The connectivity service's rule: a whole day of 24 hours, whatever the calendar says.
class DayCheck : public analytics::IInternetService {
 public:
  bool IsInternetAvailable() const override { return true; }
  bool IsDifferentDay(std::chrono::system_clock::time_point a, std::chrono::system_clock::time_point b) const override {
    return b - a >= std::chrono::hours(24);
  }
};

class RecordingNotifications : public featureservices::INotificationService {
 public:
  void SetupCustomNotification(const std::string& id, std::optional<std::chrono::seconds> delay) override {
    ids.push_back(id);
    EXPECT_FALSE(delay.has_value());
  }
  std::vector<std::string> ids;
};

}  // namespace featurescreens::testkit
