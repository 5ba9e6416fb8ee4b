/*
 * Declares an adapter that lets the loading screen depend on ILoadingAdService alone.
 */
#pragma once
/// The ad service wrapper as the loading screen uses it.

#include <memory>

#include "featurescreens/contracts/FeatureContracts.h"

namespace ads {
// A forward declaration is enough for the shared pointer and keeps the ad layer's header out of
// includers.
class ScaffaAdServiceWrapper;
}

namespace featurescreens {

class WrapperLoadingAds : public ILoadingAdService {
 public:
  explicit WrapperLoadingAds(std::shared_ptr<ads::ScaffaAdServiceWrapper> wrapper);
  featurescreens::BannerLoadStrategy BannerLoadStrategy() const override;
  void ShowBannerAd(int width, int height, bool forceShowMediation) override;
  bool IsOpenedAOAFirstOpen() const override;
  double LoadingTimeToShowAOA() const override;

 private:
  std::shared_ptr<ads::ScaffaAdServiceWrapper> wrapper_;
};

}  // namespace featurescreens
