/*
 * Fills the platform's two process-wide registries with what the feature screens need: injectable
 * types for the containers and component types for game objects. `UseFeatureScreens` is the way
 * in; it runs the entries of the feature services, analytics and ads layers, then hands each
 * registry to its own function here. Both functions wrap their list in a callback filed under a
 * module key, and the callback gets the registry to write to. Small types are described inline,
 * while larger groups bring a `Register` function of their own. A class left out of both lists is
 * not announced by this module.
 */
#include "featurescreens/module/FeatureScreensModule.h"

#include "ads/module/AdsModule.h"
#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "analytics/module/AnalyticsModule.h"
#include "featurescreens/badges/ScaffaBadges.h"
#include "featurescreens/config/FeatureSettings.h"
#include "featurescreens/dailyreward/ScaffaDailyReward.h"
#include "featurescreens/helpers/ScaffaHelpers.h"
#include "featurescreens/installers/ScaffaInstallers.h"
#include "featurescreens/layout/ScaffaLayoutHelpers.h"
#include "featurescreens/loading/LoadingAds.h"
#include "featurescreens/loading/ScaffaLoadingScreen.h"
#include "featurescreens/presenters/FeatureAnalytics.h"
#include "featurescreens/services/ScaffaFeatureServices.h"
#include "featurescreens/stock/ScaffaStockPopups.h"
#include "featurescreens/stock/ScaffaStockScreens.h"
#include "featurescreens/widgets/ScaffaCurrencyView.h"
#include "featurescreens/widgets/ScaffaSettingButtonView.h"
#include "featurescreens/widgets/ScaffaWidgets.h"
#include "featureservices/module/FeatureServicesModule.h"
#include "platform/all/ComponentModule.h"
#include "playerdata/module/PlayerDataModule.h"

namespace featurescreens {

// The template arguments of `Constructor` name the dependencies in the order the class's
// constructor takes them, without the `shared_ptr`. `AnalyticsFeatureTracking`, for one, takes a
// `shared_ptr<analytics::IAnalyticServices>` and is listed with `analytics::IAnalyticServices`.
// Changing a constructor's parameters therefore means changing its line as well.
void RegisterFeatureScreensModuleTypes(platform::TypeRegistry& registry) {
  registry.RegisterModule("featurescreens", [](platform::TypeRegistry& r) {
    r.Register<IFeatureAnalytics>().AsInterface();
    r.Register<ILoadingAdService>().AsInterface();
    // Consumers ask for the interface: the loading presenter takes an `ILoadingAdService` and does
    // not name this class, so another implementation can be put in its place here.
    r.Register<WrapperLoadingAds>().Interface<ILoadingAdService>().Constructor<ads::ScaffaAdServiceWrapper>();
    r.Register<AnalyticsFeatureTracking>().Interface<IFeatureAnalytics>().Constructor<analytics::IAnalyticServices>();
    GameFeaturesSetting::Register(r);
    ScaffaFeatureConfig::Register(r);
    RegisterHelperTypes(r);
    ScaffaDailyRewardController::Register(r);
    ScaffaLoadingScreenPresenter::Register(r);
    RegisterFeatureServiceTypes(r);
    RegisterStockPopupTypes(r);
    RegisterStockScreenTypes(r);
    ScaffaBadgeNotifySystem::Register(r);
  });
}

namespace {
// Has no members because only its identity matters: it is the template argument that tells this
// component module from others. The unnamed namespace keeps it distinct from a struct of the same
// name in another source.
struct FeatureScreensModule {};
}  // namespace

// Holds views and other scene components, whereas presenters and services belong in the type
// registry above. A screen with a view of its own needs an entry on both sides, as the loading
// screen has with its presenter there and its view here.
void RegisterFeatureScreensModuleComponents(platform::ComponentRegistry& registry) {
  platform::RegisterComponentModule<FeatureScreensModule>(registry, "module:featurescreens",
                                                          [](platform::ComponentRegistry& r) {
                                                            ScaffaLoadingScreenView::Register(r);
                                                            ScaffaCurrencyView::Register(r);
                                                            ScaffaAdsButton::Register(r);
                                                            ScaffaBlendButton::Register(r);
                                                            ScaffaLuckyBarView::Register(r);
                                                            ScaffaOnOffButton::Register(r);
                                                            ScaffaStarRateView::Register(r);
                                                            ScaffaSettingButtonView::Register(r);
                                                            RegisterStockPopupComponents(r);
                                                            RegisterStockScreenComponents(r);
                                                            ScaffaBadgeNotifyView::Register(r);
                                                            ResponsiveCamera::Register(r);
                                                            ScaffaChoiceSlider::Register(r);
                                                            AdjustSizeBoxCollider3DWithRectTransform::Register(r);
                                                          });
}

// The lower layers go first because the types registered here name theirs as constructor
// dependencies and interfaces.
void UseFeatureScreens() {
  featureservices::UseFeatureServices();
  analytics::UseAnalytics();
  ads::UseAds();
  RegisterFeatureScreensModuleTypes(platform::TypeRegistry::Instance());
  RegisterFeatureScreensModuleComponents(platform::ComponentRegistry::Instance());
}

}  // namespace featurescreens
