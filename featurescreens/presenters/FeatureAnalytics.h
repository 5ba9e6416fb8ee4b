#pragma once
/// The feature screens' analytics, sent through the analytics services: `ButtonClick` and `CustomEvent`.

#include <memory>

#include "analytics/core/AnalyticServices.h"
#include "featurescreens/contracts/FeatureContracts.h"

namespace featurescreens {

class AnalyticsFeatureTracking : public IFeatureAnalytics {
 public:
  explicit AnalyticsFeatureTracking(std::shared_ptr<analytics::IAnalyticServices> analyticServices);
  void TrackButtonClick(const std::string& screenName, const std::string& name) override;
  void TrackCustomEvent(const std::string& eventName,
                        const std::map<std::string, std::int64_t>& eventProperties) override;

 private:
  std::shared_ptr<analytics::IAnalyticServices> analyticServices_;
};

}  // namespace featurescreens
