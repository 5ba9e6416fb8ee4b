/*
 * Reads and increments go straight to one shared ScaffaAdsData record; the controller keeps no
 * counts of its own, so other holders of the record see each change at once.
 */
#pragma once
/// The watched-ad counters.

#include <memory>

#include "playerdata/controllers/OwnedData.h"
#include "playerdata/data/ScaffaLocalData.h"
#include "playerdata/signals/ScaffaSignals.h"

namespace playerdata {

class ScaffaAdsController : public IScaffaControllerData {
 public:
  explicit ScaffaAdsController(std::shared_ptr<ScaffaAdsData> adsData);

  [[nodiscard]] int WatchRewardedAds() const { return adsData->WatchedRewardedAds; }
  [[nodiscard]] int WatchedInterstitialAds() const { return adsData->WatchedInterstitialAds; }
  // At the largest int the count stays put.
  void UpdateWatchedInterstitialAds() { SaturatingIncrement(adsData->WatchedInterstitialAds); }
  void UpdateWatchedRewardedAds() { SaturatingIncrement(adsData->WatchedRewardedAds); }

  static void Register(platform::TypeRegistry& registry);

 private:
  std::shared_ptr<ScaffaAdsData> adsData;
};

}  // namespace playerdata
