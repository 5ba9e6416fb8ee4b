#include "featurescreens/module/FeatureScreensModule.h"

#include "featurescreens/config/FeatureSettings.h"
#include "featurescreens/dailyreward/ScaffaDailyReward.h"
#include "featurescreens/helpers/ScaffaHelpers.h"
#include "playerdata/module/PlayerDataModule.h"

namespace featurescreens {

void RegisterFeatureScreensModuleTypes(platform::TypeRegistry& registry) {
  registry.RegisterModule("featurescreens", [](platform::TypeRegistry& r) {
    r.Register<IFeatureAnalytics>().AsInterface();
    r.Register<IClickSoundService>().AsInterface();
    r.Register<ILoadingAdService>().AsInterface();
    GameFeaturesSetting::Register(r);
    ScaffaFeatureConfig::Register(r);
    RegisterHelperTypes(r);
    ScaffaDailyRewardController::Register(r);
  });
}

void UseFeatureScreens() {
  playerdata::UsePlayerData();
  RegisterFeatureScreensModuleTypes(platform::TypeRegistry::Instance());
}

}  // namespace featurescreens
