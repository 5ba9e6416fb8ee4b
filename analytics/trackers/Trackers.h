/*
 * Declares the concrete trackers that fill in the hooks of `BaseTracker`. The base asks the
 * getters for the customisation while it handles an event, then calls `OnEvent` or a per-type
 * handler. The hooks are protected, so callers drive a tracker through `Initialize` and the signal
 * bus. The configuration object is shared with whoever passed it in, and it is read anew for each
 * event.
 */
#pragma once
/// The three trackers: app analytics (typed parameters, user properties, user id), attribution (event tokens
/// with callback parameters, ad revenue) and the third service (custom events with text parameters, user
/// attributes). Each starts its outside service in its initialise step and is ready at once.

#include <memory>

#include "analytics/trackers/BaseTracker.h"

namespace foundation {
class ILogService;
}

namespace analytics {

// Relies on the base for routing and adds the checks of `FirebaseExtension` before anything is
// sent.
class FirebaseAnalyticTracker : public BaseTracker {
 public:
  FirebaseAnalyticTracker(std::shared_ptr<foundation::SignalBus> signalBus,
                          std::shared_ptr<AnalyticConfig> analyticConfig,
                          std::shared_ptr<AnalyticsEventCustomizationConfig> customizationConfig);

 protected:
  // The returned address points into `customizationConfig`, which the constructor never leaves
  // null. It stays valid as long as the tracker, because the pointer is not reassigned.
  const std::set<std::type_index>* IgnoreEvents() const override { return &customizationConfig->IgnoreEvents; }
  const std::set<std::string, std::less<>>* IncludeEvents() const override {
    return &customizationConfig->IncludeEvents;
  }
  const std::map<std::string, std::string, std::less<>>* CustomEventKeys() const override {
    return &customizationConfig->CustomEventKeys;
  }
  // With null, `Handle` skips the handler lookup, so ad revenue is sent as an ordinary event here.
  const EventDelegates* CustomEventDelegates() override { return nullptr; }
  void OnChangedProps(const ParamMap& changedProps) override;
  void OnEvent(const std::string& name, const std::optional<ParamMap>& data) override;
  // There is nothing to start, so the tracker is ready before `Initialize` subscribes. Repeated
  // calls do nothing, as `SetReady` acts only while readiness is pending.
  void TrackerSetup() override { SetReady(); }
  void SetUserId(const std::string& userId) override;

 private:
  std::shared_ptr<AnalyticsEventCustomizationConfig> customizationConfig;
};

// Splits events in two: `AdsRevenueEvent` goes to `TrackAdRevenue`, the rest to `OnEvent`. User
// ids and changed properties are accepted and dropped.
class AdjustTracker : public BaseTracker {
 public:
  AdjustTracker(std::shared_ptr<foundation::ILogService> logger, std::shared_ptr<foundation::SignalBus> signalBus,
                std::shared_ptr<AnalyticConfig> analyticConfig,
                std::shared_ptr<AnalyticsEventCustomizationConfig> analyticsEventCustomizationConfig);

 protected:
  const std::set<std::type_index>* IgnoreEvents() const override { return &customization->IgnoreEvents; }
  const std::set<std::string, std::less<>>* IncludeEvents() const override { return &customization->IncludeEvents; }
  const std::map<std::string, std::string, std::less<>>* CustomEventKeys() const override {
    return &customization->CustomEventKeys;
  }
  // Not const, because it refills `delegates` before it returns the address.
  const EventDelegates* CustomEventDelegates() override;
  void OnChangedProps(const ParamMap&) override {}
  void OnEvent(const std::string& name, const std::optional<ParamMap>& data) override;
  void TrackerSetup() override;
  void SetUserId(const std::string&) override {}

 private:
  void TrackAdRevenue(const IEvent& trackedEvent);
  std::shared_ptr<foundation::ILogService> logger;
  // The base keeps its own pointer private, so this one serves `TrackerSetup`. A null argument is
  // replaced by a default `AnalyticConfig`.
  std::shared_ptr<AnalyticConfig> config;
  std::shared_ptr<AnalyticsEventCustomizationConfig> customization;
  // The handlers capture `this`, so they must not outlive the tracker.
  EventDelegates delegates;
};

// Sends changed properties and the user id through the same attribute call, the id under the key
// `user_id`.
class ByteBrewTracker : public BaseTracker {
 public:
  ByteBrewTracker(std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<AnalyticConfig> analyticConfig,
                  std::shared_ptr<AnalyticsEventCustomizationConfig> analyticsEventCustomizationConfig);

 protected:
  const std::set<std::type_index>* IgnoreEvents() const override { return &customization->IgnoreEvents; }
  const std::set<std::string, std::less<>>* IncludeEvents() const override { return &customization->IncludeEvents; }
  const std::map<std::string, std::string, std::less<>>* CustomEventKeys() const override {
    return &customization->CustomEventKeys;
  }
  // An empty map has the same effect as null: `Handle` finds no entry and the event takes the
  // common path.
  const EventDelegates* CustomEventDelegates() override { return &delegates; }
  void OnChangedProps(const ParamMap& changedProps) override;
  void OnEvent(const std::string& name, const std::optional<ParamMap>& data) override;
  void TrackerSetup() override;
  void SetUserId(const std::string& userId) override;

 private:
  std::shared_ptr<AnalyticsEventCustomizationConfig> customization;
  EventDelegates delegates;
};

}  // namespace analytics
