#pragma once
/// A tracker connects the analytics service to one outside analytics service: it receives every published
/// event, applies its customisation, turns the event into a name and a parameter map, and sends both.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "analytics/core/AnalyticServices.h"
#include "analytics/trackers/EventCustomization.h"
#include "foundation/di/Lifecycle.h"

namespace foundation {
class SignalBus;
}

namespace analytics {

using EventDelegate = std::function<void(const IEvent&, const std::optional<ParamMap>&)>;
using EventDelegates = std::map<std::type_index, EventDelegate>;

class BaseTracker : public foundation::IInitializable {
 public:
  enum class Readiness { Pending, Ready, Failed };

  BaseTracker(std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<AnalyticConfig> analyticConfig);
  ~BaseTracker() override;
  BaseTracker(const BaseTracker&) = delete;
  BaseTracker& operator=(const BaseTracker&) = delete;

  /// Starts the outside service, then subscribes to tracked events and user ids.
  void Initialize() override;

  [[nodiscard]] Readiness TrackerReady() const { return readiness; }

  /// The mapped name, else the snake_case form.
  std::string GetCorrectName(std::string_view rawName);
  /// Every declared field of the event under its corrected name; two fields with one name throw.
  ParamMap ConvertObjectToDic(const IEvent& event);

 protected:
  virtual const std::set<std::type_index>* IgnoreEvents() const = 0;
  virtual const std::set<std::string, std::less<>>* IncludeEvents() const = 0;
  virtual const std::map<std::string, std::string, std::less<>>* CustomEventKeys() const = 0;
  /// Per-type handlers, or null.
  virtual const EventDelegates* CustomEventDelegates() = 0;
  virtual void OnChangedProps(const ParamMap& changedProps) = 0;
  virtual void OnEvent(const std::string& name, const std::optional<ParamMap>& data) = 0;
  /// Starts the outside service and calls `SetReady` (or `SetFailed`).
  virtual void TrackerSetup() = 0;
  virtual void SetUserId(const std::string& userId) = 0;

  /// Completes readiness; events that waited go on in their order of arrival.
  void SetReady();
  void SetFailed();

 private:
  struct Pending {
    std::shared_ptr<const IEvent> event;
    std::optional<ParamMap> changedProps;
  };
  void EventTracked(const EventTrackedSignal& signal);
  void OnUserId(const SetUserIdSignal& signal);
  void Handle(const IEvent& event, const std::optional<ParamMap>& changedProps);

  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<AnalyticConfig> analyticConfig;
  Readiness readiness = Readiness::Pending;
  std::deque<Pending> waiting;
  bool subscribed = false;
  std::unordered_map<std::string, std::string> nameCache;
};

/// Name and value checks of the app-analytics service; each returns "Valid" or the reason.
class FirebaseExtension {
 public:
  static std::string IsNameValid(const std::optional<std::string>& text);
  static std::string IsParameterValueValid(const AnalyticValue& value);
};

}  // namespace analytics
