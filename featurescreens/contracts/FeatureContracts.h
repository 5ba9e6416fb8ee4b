#pragma once
/// What the feature screens call of the services built in other layers (analytics, ads, feature services). Each is the
/// narrow surface these screens use; the owning layer's class implements it, or the composition root registers an
/// adapter to it, under these keys.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "playerdata/data/DateTime.h"

namespace featurescreens {

/// Analytics pipeline: hands events on without waiting; failures stay inside it.
class IFeatureAnalytics {
 public:
  virtual ~IFeatureAnalytics() = default;
  /// The `ButtonClick` event with `screen_name` and `name`.
  virtual void TrackButtonClick(const std::string& screenName, const std::string& name) = 0;
  /// A `CustomEvent` with its name and integer properties.
  virtual void TrackCustomEvent(const std::string& eventName,
                                const std::map<std::string, std::int64_t>& eventProperties) = 0;
};

/// When the loading screen shows the first banner.
enum class BannerLoadStrategy : std::int32_t { Instantiate = 0, AfterLoading = 1, Manually = 2 };

/// The ad service wrapper as the loading screen uses it.
class ILoadingAdService {
 public:
  virtual ~ILoadingAdService() = default;
  /// Read each time it is asked.
  virtual featurescreens::BannerLoadStrategy BannerLoadStrategy() const = 0;
  /// Starts showing a banner and returns at once.
  virtual void ShowBannerAd(int width, int height, bool forceShowMediation) = 0;
  /// True once an app-open ad has been shown in this run.
  virtual bool IsOpenedAOAFirstOpen() const = 0;
  /// Seconds the loading screen waits for the first app-open ad.
  virtual double LoadingTimeToShowAOA() const = 0;
};

}  // namespace featurescreens
