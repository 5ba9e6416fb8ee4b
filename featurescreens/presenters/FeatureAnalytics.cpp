/*
 * Turns the feature screens' two tracking calls into event objects and passes them to the
 * analytics services, keeping no state between calls.
 */
#include "featurescreens/presenters/FeatureAnalytics.h"

#include "analytics/core/Event.h"
#include "analytics/events/AnalyticEvents.h"

namespace featurescreens {

AnalyticsFeatureTracking::AnalyticsFeatureTracking(std::shared_ptr<analytics::IAnalyticServices> analyticServices)
    : analyticServices_(std::move(analyticServices)) {}

void AnalyticsFeatureTracking::TrackButtonClick(const std::string& screenName, const std::string& name) {
  auto event = std::make_shared<analytics::vadrix::ButtonClick>();
  event->screen_name = screenName;
  event->name = name;
  analyticServices_->Track(event);
}

// An empty map still sends the event, just without properties.
void AnalyticsFeatureTracking::TrackCustomEvent(const std::string& eventName,
                                                const std::map<std::string, std::int64_t>& eventProperties) {
  analytics::ParamMap properties;
  // `std::int64_t` is `long` on some platforms and `long long` on others; the cast hands `Add` the
  // same type on both.
  for (const auto& [key, value] : eventProperties) properties.Add(key, static_cast<long long>(value));
  analyticServices_->Track(std::make_shared<analytics::CustomEvent>(eventName, std::move(properties)));
}

}  // namespace featurescreens
