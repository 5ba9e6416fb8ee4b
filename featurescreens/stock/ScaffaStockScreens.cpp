#include "featurescreens/stock/ScaffaStockScreens.h"

#include "featurescreens/config/FeatureSettings.h"
#include "featurescreens/widgets/ScaffaSettingButtonView.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/ObjectTemplate.h"

namespace featurescreens {

ScaffaHomeSimpleScreenPresenter::ScaffaHomeSimpleScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                                                 std::shared_ptr<foundation::ILogService> logger,
                                                                 std::shared_ptr<screenflow::IScreenManager> manager,
                                                                 std::shared_ptr<GameFeaturesSetting> featuresSetting)
    : ScaffaBaseScreenPresenter(std::move(signalBus), std::move(logger)),
      screenManager(std::move(manager)),
      gameFeaturesSetting(std::move(featuresSetting)) {}

void ScaffaHomeSimpleScreenPresenter::OnViewReady() {
  ScaffaBaseScreenPresenter::OnViewReady();
  // A home view placed in the scene by hand opens itself.
  if (!gameFeaturesSetting || gameFeaturesSetting->enableInitHomeScreenManually) OpenViewAsync().Forget();
  auto* v = View();
  if (v->PlayButton) v->PlayButton->onClick().Add([this] { OnClickPlay(); });
  if (v->LevelButton) v->LevelButton->onClick().Add([this] { OnClickLevel(); });
  if (v->ShopButton) v->ShopButton->onClick().Add([this] { OnClickShop(); });
}

void RegisterStockScreenTypes(platform::TypeRegistry& r) {
  r.Register<ScaffaHomeSimpleScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, screenflow::IScreenManager, GameFeaturesSetting>()
      .Attribute(screenflow::ScreenInfoAttribute("ScaffaHomeSimpleScreenView"));
}

void RegisterStockScreenComponents(platform::ComponentRegistry& registry) {
  screenflow::RegisterViewType<ScaffaHomeSimpleScreenView>(registry)
      .Field("PlayButton", &ScaffaHomeSimpleScreenView::PlayButton)
      .Field("LevelButton", &ScaffaHomeSimpleScreenView::LevelButton)
      .Field("ShopButton", &ScaffaHomeSimpleScreenView::ShopButton)
      .Field("SettingButtonView", &ScaffaHomeSimpleScreenView::SettingButtonView);
}

}  // namespace featurescreens
