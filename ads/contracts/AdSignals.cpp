#include "ads/contracts/AdSignals.h"

#include "ads/contracts/AdIds.h"
#include "ads/contracts/AdServices.h"
#include "platform/di/TypeRegistry.h"

namespace ads {

void RegisterAdSignalTypes(platform::TypeRegistry& registry) {
  registry.Register<AdInfo>();
  registry.Register<BaseAdsSignal>();
  BaseAdSignals::RegisterWithBase<BaseAdsSignal>(registry);
  registry.Register<AdRequestSignal>().Base<BaseAdsSignal>();
  registry.Register<AppStateChangeSignal>();
  registry.Register<IAdServices>().AsInterface();
  registry.Register<IAdLoadService>().AsInterface();
  registry.Register<IAOAAdService>().AsInterface();
  registry.Register<IMRECAdService>().AsInterface();
  registry.Register<INativeAdsService>().AsInterface();
  registry.Register<ICollapsibleBannerAd>().AsInterface();
}

}  // namespace ads
