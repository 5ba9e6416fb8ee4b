#include "featurescreens/module/FeatureScreensModule.h"

#include "featurescreens/config/FeatureSettings.h"
#include "featurescreens/dailyreward/ScaffaDailyReward.h"
#include "featurescreens/helpers/ScaffaHelpers.h"

namespace featurescreens {

void RegisterFeatureScreensModuleTypes(platform::TypeRegistry& registry) {
  registry.RegisterModule("featurescreens", [](platform::TypeRegistry& r) {
    r.Register<IFeatureAnalytics>("IFeatureAnalytics").Namespace("featurescreens").AsInterface();
    r.Register<IClickSoundService>("IClickSoundService").Namespace("featurescreens").AsInterface();
    r.Register<ILoadingAdService>("ILoadingAdService").Namespace("featurescreens").AsInterface();
    GameFeaturesSetting::Register(r);
    ScaffaFeatureConfig::Register(r);
    RegisterHelperTypes(r);
    ScaffaDailyRewardController::Register(r);
  });
}

}  // namespace featurescreens
