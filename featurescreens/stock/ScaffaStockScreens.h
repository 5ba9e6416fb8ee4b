#pragma once
/// The feature framework's stock main-menu screens: the simple home screen (play, level and shop buttons
/// whose hooks a game overrides), the tap-to-play home screen, and the level select with its grid of cells.

#include <memory>
#include <vector>

#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "playerdata/data/ScaffaLocalData.h"
#include "screenflow/lists/ListAdapters.h"
#include "screenflow/screens/BaseView.h"
#include "screenflow/screens/ScreenManager.h"

namespace platform {
class ComponentRegistry;
class TypeRegistry;
}  // namespace platform

namespace featureservices {
class ScaffaSoundServices;
}
namespace playerdata {
class ScaffaInventoryDataController;
class ScaffaLevelDataController;
}  // namespace playerdata

namespace featurescreens {

class GameFeaturesSetting;
class ScaffaSettingButtonView;
class ScaffaCurrencyView;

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

/// Gives `image` the sprite at `address` through the asset library; a missing sprite is one error line
/// naming the address and the object, and the image keeps its colour. False then.
bool ShowSpriteAt(foundation::IGameAssets& assets, platform::Image& image, const std::string& address);

// ---- tap-to-play home -------------------------------------------------------------------------------

class ScaffaHomeTapToPlayScreenView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Button> TaptoplayButton;
  platform::Ref<platform::Button> ShopButton;
  platform::Ref<ScaffaCurrencyView> CoinText;
  platform::Ref<ScaffaSettingButtonView> SettingButtonView;
};

/// Opens itself when its view is ready; its buttons react only once it is open.
class ScaffaHomeTapToPlayScreenPresenter : public ScaffaBaseScreenPresenter<ScaffaHomeTapToPlayScreenView> {
 public:
  ScaffaHomeTapToPlayScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                     std::shared_ptr<foundation::ILogService> logger,
                                     std::shared_ptr<screenflow::IScreenManager> screenManager,
                                     std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory,
                                     std::shared_ptr<featureservices::ScaffaSoundServices> soundServices);
  platform::Task<void> BindData() override { co_return; }

  /// Opens the item collection screen without waiting.
  virtual void OnClickShopButton();
  /// Opens the stock gameplay screen without waiting.
  virtual void OnClickTapToPlayButton();
  [[nodiscard]] bool ButtonsWired() const { return wired_; }

 protected:
  void OnViewReady() override;
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController;
  std::shared_ptr<featureservices::ScaffaSoundServices> soundServices;

 private:
  platform::Task<void> OpenThenWire();
  bool wired_ = false;
};

// ---- level select ----------------------------------------------------------------------------------

using LevelDataPtr = std::shared_ptr<playerdata::LevelData>;

/// A level cell: its number, a background by status, and a button that is off for locked levels.
class ScaffaLevelItemView : public screenflow::TViewMono {
 public:
  platform::Ref<platform::Text> LevelText;
  platform::Ref<platform::Image> BackgroundImage;
  platform::Ref<platform::Button> LevelButton;
  std::string LockedSprite, NowSprite, PassedSprite, SkippedSprite;  // sprite addresses

  /// std::out_of_range naming "levelStatus" for a status outside Locked, Passed and Skipped.
  virtual void InitView(const LevelDataPtr& data, playerdata::ScaffaLevelDataController& levels);
  /// The sprite address shown for `status`; std::out_of_range naming "levelStatus" for any other value.
  [[nodiscard]] const std::string& StatusSprite(playerdata::LevelData::Status status) const;
  /// The address last given to the background (its sprite is resolved through the asset library).
  [[nodiscard]] const std::string& BackgroundSprite() const { return backgroundSprite_; }

 protected:
  void SetBackground(const std::string& address);

 private:
  std::string backgroundSprite_;
};

/// A level cell with a row of stars; a level that is not passed keeps no stars.
class ScaffaLevelItemWithStarView : public ScaffaLevelItemView {
 public:
  std::vector<platform::Ref<platform::GameObject>> StarList;
  void InitView(const LevelDataPtr& data, playerdata::ScaffaLevelDataController& levels) override;
};

class ScaffaLevelItemPresenter : public screenflow::BaseUIItemPresenter<ScaffaLevelItemView, LevelDataPtr> {
 public:
  ScaffaLevelItemPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets,
                           std::shared_ptr<playerdata::ScaffaLevelDataController> levels);
  void BindData(const LevelDataPtr& data) override;
  /// Whichever cell it is, the current level becomes passed with 1 to 3 stars.
  virtual void OnClick();

 protected:
  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController;
};

class ScaffaLevelGridAdapter
    : public screenflow::BasicGridAdapter<LevelDataPtr, ScaffaLevelItemView, ScaffaLevelItemPresenter> {};

class ScaffaLevelSelectScreenView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Button> HomeButton;
  platform::Ref<ScaffaCurrencyView> CoinText;
  platform::Ref<ScaffaLevelGridAdapter> LevelGridAdapter;
};

class ScaffaLevelSelectScreenPresenter : public ScaffaBaseScreenPresenter<ScaffaLevelSelectScreenView> {
 public:
  static constexpr float kScrollDuration = 1.f;

  ScaffaLevelSelectScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                   std::shared_ptr<foundation::ILogService> logger,
                                   std::shared_ptr<screenflow::IScreenManager> screenManager,
                                   std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory,
                                   std::shared_ptr<playerdata::ScaffaLevelDataController> levels);
  /// Rebuilds the grid from the level table and scrolls the cell at the current level's number into view.
  platform::Task<void> BindData() override;
  virtual void OnClickHome();

 protected:
  void OnViewReady() override;
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController;
  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController;
};

void RegisterStockScreenTypes(platform::TypeRegistry& r);
void RegisterStockScreenComponents(platform::ComponentRegistry& registry);

}  // namespace featurescreens
