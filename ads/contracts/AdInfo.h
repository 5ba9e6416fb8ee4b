#pragma once
/// What is known of one ad: who served it and what it earned.

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace ads {

class AdInfo {
 public:
  AdInfo() = default;
  AdInfo(std::string adPlatform, std::string adUnitId, std::string adFormat, std::optional<std::string> adSource,
         std::optional<std::string> adSourceUnitId, double value, std::string currency)
      : AdPlatform(std::move(adPlatform)),
        AdUnitId(std::move(adUnitId)),
        AdFormat(std::move(adFormat)),
        AdSource(std::move(adSource)),
        AdSourceUnitId(std::move(adSourceUnitId)),
        Value(value),
        Currency(std::move(currency)) {}

  /// "admob_sdk" or "ironsource_sdk": the service that handled the ad.
  std::string AdPlatform;
  /// The network's unit id; the facade puts the placement name here.
  std::string AdUnitId;
  /// "INTER", "REWARDED", "AOA", "BANNER", "COLLAPSIBLE_BANNER" (the preloader: "Interstitial", "Rewarded").
  std::string AdFormat;
  /// The mediated network, when the network names one.
  std::optional<std::string> AdSource;
  std::optional<std::string> AdSourceUnitId;
  /// Revenue of the impression; 0 when the network gives none.
  double Value = 0.0;
  std::string Currency = "USD";
};

using AdInfoPtr = std::shared_ptr<const AdInfo>;

}  // namespace ads
