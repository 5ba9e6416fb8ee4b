/*
 * Declares the data, views and presenters that make up the shop. ShopAdapter ties one model, view
 * and presenter type together for the grid, while the screen's presenter creates the models and
 * passes them to it. Views only hold references to scene objects; decisions about price, colour
 * and purchase sit in the presenters. Control returns from a cell to the screen through the
 * callback stored in the model, so the cell presenter needs no knowledge of the screen.
 */
#pragma once
/// The brush shop: one cell per item of the inventory with a native-ad cell after every three, and the
/// coin counter. A tap buys an item for coins or a rewarded ad, or selects an owned one.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "featurescreens/widgets/ScaffaCurrencyView.h"
#include "gamescreens/common/GameGrid.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/BaseView.h"

namespace ads {
class INativeAdsService;
class NativeAdsView;
class ScaffaAdServiceWrapper;
}  // namespace ads
namespace analytics {
class ScaffaAnalyticHandler;
}
namespace foundation {
class IDependencyContainer;
}
namespace platform {
class Sprite;
}
namespace playerdata {
class ScaffaInventoryDataController;
class ScaffaItemData;
class ScaffaLevelDataController;
}  // namespace playerdata

namespace gamescreens {

// One cell's content, either an item or an ad. InitOrRefreshShop fills it by position, so
// inserting or moving a field means changing that initialiser too.
struct ShopItemModel {
  // Null for an ad cell. The object is shared and not copied, so the Owned status written by a
  // purchase is visible to the other holders of the same item.
  std::shared_ptr<playerdata::ScaffaItemData> ItemData;
  // Source of the balance and of the chosen item. Drawing copes with null here, but a coin
  // purchase requires it.
  std::shared_ptr<playerdata::ScaffaInventoryDataController> InventoryDataController;
  std::shared_ptr<foundation::IGameAssets> GameAssets;
  // Null when the picture could not be loaded; the cell is then shown without art.
  std::shared_ptr<platform::Sprite> ItemImage;
  // Refreshes the whole shop and not just this cell, because selecting one item also changes the
  // frame of the one chosen before. May be empty, so callers test it first.
  std::function<void()> OnDataChanged;
  bool isNativeAds = false;
  // BindData hands this to ShowLayout together with the ad flag. Item models start with false.
  bool isLastElement = false;
};

// References to one cell's parts. BindData tests the ones it uses before touching them, so a cell
// may lack some of them.
class ShopItemView : public screenflow::TViewMono {
 public:
  // Its colour alone tells the three states apart: not owned, owned and chosen.
  platform::Ref<platform::Image> frame;
  platform::Ref<platform::Image> frameProgress;
  platform::Ref<platform::Image> maskDisabled;
  platform::Ref<platform::Text> textDisabled;
  platform::Ref<platform::Image> imageItem;
  // Holds the price or "GET"; its colour tells whether the balance covers the price.
  platform::Ref<platform::Text> textInfo;
  // Never shown together with imageAds: each needs the unlock type to equal a different single
  // value.
  platform::Ref<platform::Image> imageCoin;
  platform::Ref<platform::Image> imageAds;
  // Row with the price and its marks. It is hidden once the item is owned, and it is the part that
  // shakes on a refused tap.
  platform::Ref<platform::GameObject> infoGroup;
  platform::Ref<platform::Button> button;
  platform::Ref<platform::GameObject> normalView;
  platform::Ref<platform::GameObject> IsAdsView;
  platform::Ref<platform::GameObject> circleNative;
  platform::Ref<platform::GameObject> rectNative;
  platform::Ref<ads::NativeAdsView> nativeAdsView;
  platform::Ref<ads::NativeAdsView> nativeAdsViewRect;
  static void Register(platform::ComponentRegistry& registry);
};

// Draws one model in one cell and carries out its taps. It changes item status and inventory
// directly, then relies on the model's callback to have the cells redrawn.
class ShopItemPresenter : public GameGridCellPresenter<ShopItemView, ShopItemModel> {
 public:
  ShopItemPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets,
                    std::shared_ptr<foundation::SignalBus> signalBus,
                    std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper,
                    std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler,
                    std::shared_ptr<ads::INativeAdsService> nativeAdsService);

  void BindData(const std::shared_ptr<ShopItemModel>& param) override;
  void OnClick(const std::shared_ptr<ShopItemModel>& data);
  // Static like ResolvePrice: the result depends only on the model passed in, so it can be worked
  // out without a view or a bound cell.
  static platform::Color ResolveFrameColor(const ShopItemModel& data);
  static std::optional<int> ResolvePrice(const ShopItemModel& data);
  bool CanPlayAds() const;

  static void Register(platform::TypeRegistry& registry);

  /// The price of an item the coins do not cover: a warm red instead of white.
  static platform::Color UnaffordablePriceColor() { return {1.f, 0.5f, 0.44f, 1.f}; }

 private:
  // Call it only once the item is paid for, earned or already owned, since it grants ownership
  // without checking.
  void UpdateBrush(const std::shared_ptr<ShopItemModel>& data);
  /// A tap that cannot buy (too few coins, or a brush earned by playing) shakes the price row.
  void ShowRefused();

  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper;
  std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler;
  std::shared_ptr<ads::INativeAdsService> nativeAdsService;
  // The model bound last, null before the first BindData. Taps use the model captured by the
  // button's handler instead.
  std::shared_ptr<ShopItemModel> model_;
  // Null until the first refused tap, then the latest shake, which may already have ended.
  platform::TweenPtr refusedTween_;
};

class ShopAdapter : public GameGridAdapter<ShopItemModel, ShopItemView, ShopItemPresenter> {
 public:
  static void Register(platform::ComponentRegistry& registry);
};

// The grid is required: InitOrRefreshShop asks for it through RequireGrid with an error text. The
// currency counter is optional and is tested at each use.
class ShopScreenView : public screenflow::BaseView {
 public:
  platform::Ref<ShopAdapter> shopAdapter;
  platform::Ref<platform::Button> btnBack;
  platform::Ref<featurescreens::ScaffaCurrencyView> currencyView;
  static void Register(platform::ComponentRegistry& registry);
};

// Creates the models once, on the first showing, and afterwards only refreshes what the grid
// already holds.
class ShopScreenPresenter : public GameGridScreenPresenter<ShopScreenView> {
 public:
  ShopScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
                      std::shared_ptr<foundation::IDependencyContainer> container,
                      std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController,
                      std::shared_ptr<foundation::IGameAssets> gameAssets,
                      std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper,
                      std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController,
                      std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler);

  void OnBtnBackClicked() override;
  platform::Task<void> InitOrRefreshShop();
  static std::vector<std::shared_ptr<ShopItemModel>> SetNativeAdsInShop(
      const std::vector<std::shared_ptr<ShopItemModel>>& currentItems);

  static void Register(platform::TypeRegistry& registry);

 protected:
  void OnViewReady() override;
  // The grid screen's general hook leads to the shop's own method, so both names do the same work.
  platform::Task<void> InitOrRefreshGrid() override { return InitOrRefreshShop(); }
  /// Tracks "shop_entry" once the grid shows.
  void OnGridShown() override;

 private:
  /// The grid and the coin counter show the stored data again.
  void RefreshShop();
  void ShowBalance();

  std::shared_ptr<foundation::IDependencyContainer> container;
  // The same controller goes to the coin counter and into each item model, which is why a purchase
  // in a cell shows up in the balance.
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController;
  std::shared_ptr<foundation::IGameAssets> gameAssets;
  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController;
  std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler;
};

}  // namespace gamescreens
