#pragma once
/// The feature framework's stock home screen: play, level and shop buttons whose hooks a game overrides,
/// and the setting button.

#include <memory>

#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/BaseView.h"
#include "screenflow/screens/ScreenManager.h"

namespace platform {
class ComponentRegistry;
class TypeRegistry;
}  // namespace platform

namespace featurescreens {

class GameFeaturesSetting;
class ScaffaSettingButtonView;

class ScaffaHomeSimpleScreenView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Button> PlayButton;
  platform::Ref<platform::Button> LevelButton;  // may be absent
  platform::Ref<platform::Button> ShopButton;   // may be absent
  platform::Ref<ScaffaSettingButtonView> SettingButtonView;
};

class ScaffaHomeSimpleScreenPresenter : public ScaffaBaseScreenPresenter<ScaffaHomeSimpleScreenView> {
 public:
  ScaffaHomeSimpleScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                  std::shared_ptr<foundation::ILogService> logger,
                                  std::shared_ptr<screenflow::IScreenManager> screenManager,
                                  std::shared_ptr<GameFeaturesSetting> featuresSetting);
  platform::Task<void> BindData() override { co_return; }

  virtual void OnClickLevel() {}
  virtual void OnClickShop() {}
  virtual void OnClickPlay() {}

 protected:
  void OnViewReady() override;
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<GameFeaturesSetting> gameFeaturesSetting;
};

void RegisterStockScreenTypes(platform::TypeRegistry& r);
void RegisterStockScreenComponents(platform::ComponentRegistry& registry);

}  // namespace featurescreens
