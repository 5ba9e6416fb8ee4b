/*
 * Adapts the ad service wrapper to the loading screen's interface by forwarding each call and
 * translating the banner strategy between two separate enums.
 */
#include "featurescreens/loading/LoadingAds.h"

#include "ads/wrapper/ScaffaAdServiceWrapper.h"

namespace featurescreens {

// The wrapper must not be null, as the methods use it without a check.
WrapperLoadingAds::WrapperLoadingAds(std::shared_ptr<ads::ScaffaAdServiceWrapper> wrapper)
    : wrapper_(std::move(wrapper)) {}

// Mapped by name, so the two enums need not share numeric values; a value outside the listed cases
// ends as Manually.
featurescreens::BannerLoadStrategy WrapperLoadingAds::BannerLoadStrategy() const {
  switch (wrapper_->BannerLoadStrategy()) {
    case ads::BannerLoadStrategy::Instantiate:
      return featurescreens::BannerLoadStrategy::Instantiate;
    case ads::BannerLoadStrategy::AfterLoading:
      return featurescreens::BannerLoadStrategy::AfterLoading;
    case ads::BannerLoadStrategy::Manually:
      break;
  }
  return featurescreens::BannerLoadStrategy::Manually;
}

void WrapperLoadingAds::ShowBannerAd(int width, int height, bool forceShowMediation) {
  wrapper_->ShowBannerAd(width, height, forceShowMediation);
}

bool WrapperLoadingAds::IsOpenedAOAFirstOpen() const { return wrapper_->IsOpenedAOAFirstOpen(); }

double WrapperLoadingAds::LoadingTimeToShowAOA() const { return wrapper_->LoadingTimeToShowAOA(); }

}  // namespace featurescreens
