#pragma once
/// The older, simpler collection screen: "Character" and "Item" tabs over one grid of the shop's items of
/// category "Item". A cell's buy button owns its item at once, without a price; the watch-ads button and
/// the "Character" tab are hooks a game fills. Its cells live in `legacycollection`, beside the cells of
/// the current collection screen that share their names.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "featurescreens/presenters/PresenterServices.h"
#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "platform/async/Task.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/data/ScaffaLocalData.h"
#include "screenflow/lists/ListAdapters.h"
#include "screenflow/screens/BaseView.h"
#include "screenflow/screens/ScreenManager.h"

namespace featurescreens {

class ScaffaCurrencyView;
class ScaffaOnOffButton;

/// Base of the presenters of item collection cells.
template <class TView, class TModel>
class BaseItemCollectionPresenter : public screenflow::BaseUIItemPresenter<TView, TModel> {
 public:
  explicit BaseItemCollectionPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets)
      : screenflow::BaseUIItemPresenter<TView, TModel>(std::move(gameAssets)) {}
};

namespace legacycollection {

struct BaseItemCollectionModel {
  virtual ~BaseItemCollectionModel() = default;
  /// The row's position in the shop table.
  int Index = 0;
  std::shared_ptr<playerdata::ScaffaItemData> ScaffaItemInventoryData;
  std::string Category;
  std::function<void()> OnNotEnoughMoney;

 protected:
  BaseItemCollectionModel() = default;
};

struct ItemCollectionItemModel;
using ItemCollectionItemModelPtr = std::shared_ptr<ItemCollectionItemModel>;

struct ItemCollectionItemModel : BaseItemCollectionModel {
  std::function<void(const ItemCollectionItemModelPtr&)> OnSelected, OnBuy;
};

class BaseItemCollectionView : public screenflow::TViewMono {
 public:
  platform::Ref<platform::GameObject> UnlockedObj, LockedObj, OwnedObj, ChoosedObj;
  platform::Ref<platform::Image> ItemImage;
  platform::Ref<platform::Text> PriceText;
  platform::Ref<platform::Button> SelectButton, BuyItemButton;

 protected:
  BaseItemCollectionView() = default;
};

class ItemCollectionItemView : public BaseItemCollectionView {};

class ItemCollectionItemPresenter
    : public BaseItemCollectionPresenter<ItemCollectionItemView, ItemCollectionItemModelPtr> {
 public:
  ItemCollectionItemPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets,
                              std::shared_ptr<playerdata::ScaffaInventoryData> inventoryData);
  /// Marks the status, then loads the picture and shows the price and the buttons. Fire and forget; an
  /// InProgress item stops its own cell's binding with std::out_of_range naming "status".
  void BindData(const ItemCollectionItemModelPtr& model) override;
  /// Hides the three status objects.
  void Init();
  void Init(playerdata::ScaffaItemData::Status status);
  void InitItemOwned();
  void InitItemUnLocked();
  void InitItemLocked();
  void OnSelect();
  void OnBuyItem();
  /// Removes every listener of the two buttons.
  void Dispose() override;

  ItemCollectionItemModelPtr model;

 protected:
  std::shared_ptr<playerdata::ScaffaInventoryData> inventoryData;

 private:
  platform::Task<void> Bind(ItemCollectionItemModelPtr bound, int version);
  int bindVersion_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class ItemCollectionAdapter : public screenflow::BasicGridAdapter<ItemCollectionItemModelPtr, ItemCollectionItemView,
                                                                  ItemCollectionItemPresenter> {};

}  // namespace legacycollection

class ScaffaCollectionScreenView : public screenflow::BaseView {
 public:
  platform::Ref<ScaffaCurrencyView> CoinText;
  platform::Ref<platform::Button> HomeButton;
  platform::Ref<ScaffaOnOffButton> CharactersButton, ItemsButton;
  platform::Ref<platform::Button> WatchAdsButton;
  platform::Ref<legacycollection::ItemCollectionAdapter> ItemCollectionAdapter;
};

class ScaffaCollectionScreenPresenter : public ScaffaBaseScreenPresenter<ScaffaCollectionScreenView> {
 public:
  static constexpr const char* kCharacterTab = "Character";
  static constexpr const char* kItemTab = "Item";

  ScaffaCollectionScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                  std::shared_ptr<foundation::ILogService> logger,
                                  std::shared_ptr<screenflow::IScreenManager> screenManager,
                                  std::shared_ptr<playerdata::ScaffaShopBlueprint> shopBlueprint,
                                  std::shared_ptr<playerdata::ScaffaItemBlueprint> itemBlueprint,
                                  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory);

  /// Builds the list and shows the "Character" tab.
  platform::Task<void> BindData() override;
  /// The shop rows whose item is of category "Item", in shop-table order; a row without an item row throws.
  void GetItemDataList(std::vector<legacycollection::ItemCollectionItemModelPtr>& list);
  /// Shows the grid exactly for "Item" and hands it the list. Fire and forget.
  platform::Task<void> SelectTabCategory(std::string tabName);
  void ConfigBtnStatus(bool isCharacterActive, bool isItemActive);

  virtual void OnBuyItem(const legacycollection::ItemCollectionItemModelPtr& model);
  virtual void OnSelectedItem(const legacycollection::ItemCollectionItemModelPtr& model);
  virtual void OnNotEnoughMoney() {}
  virtual void OnClickWatchAds() {}
  virtual void OnClickHome();
  virtual void OnClickCharacters();
  virtual void OnClickItem();

  std::vector<legacycollection::ItemCollectionItemModelPtr> itemLists;

 protected:
  void OnViewReady() override;
  void RefreshGrid();

  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<playerdata::ScaffaShopBlueprint> shopBlueprint;
  std::shared_ptr<playerdata::ScaffaItemBlueprint> itemBlueprint;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController;

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

void RegisterCollectionScreenTypes(platform::TypeRegistry& r);
void RegisterCollectionScreenComponents(platform::ComponentRegistry& registry);

}  // namespace featurescreens
