#pragma once
/// The stock item shop and wardrobe: category tabs over a grid of item cells. A cell offers what its item's
/// status and unlock type allow (buy with coins, buy with rewarded ads, preview, use); the screen also
/// gives 500 coins for an ad and a random unlock of an item the player does not own, picked by a short
/// animated draw during which touch input is off.
///
/// Items, coins and the chosen item per category are the inventory's; the screen changes them only through
/// its operations. `ScaffaCollectionItemViewHelper` (a root-scope singleton) decides a cell's look, so a
/// game restyles cells by registering a subclass in its place.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "featurescreens/presenters/PresenterServices.h"
#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "platform/async/Task.h"
#include "platform/core/Disposable.h"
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

// ---- cells -----------------------------------------------------------------------------------------

struct ItemCollectionItemModel;
/// Shared, so the indices the screen sets are the ones its cells show.
using ItemCollectionItemModelPtr = std::shared_ptr<ItemCollectionItemModel>;
using ItemCollectionItemAction = std::function<void(const ItemCollectionItemModelPtr&)>;

struct ItemCollectionItemModel {
  /// Position of the cell within its category (item-table order).
  int ItemIndex = 0;
  /// Position, within the category, of the item in use.
  int IndexItemUsed = 0;
  /// Position, within the category, of the framed item; -1 for none.
  int IndexItemSelected = -1;
  std::shared_ptr<playerdata::ScaffaItemData> ItemData;
  ItemCollectionItemAction OnSelectItem, OnBuyItem, OnUseItem;

  /// The item's rows, as bound to `ItemData` by the inventory.
  [[nodiscard]] const playerdata::ScaffaItemRecord& ItemBlueprintRecord() const;
  [[nodiscard]] const playerdata::ScaffaShopRecord& ShopBlueprintRecord() const;
};

/// A cell; each button calls its callback when one is set.
class ItemCollectionItemView : public screenflow::TViewMono {
 public:
  platform::Ref<platform::GameObject> objChoose, objNormal, objUsed;
  platform::Ref<platform::Image> imgIcon;
  platform::Ref<platform::Image> imgLockBuyCoin;
  platform::Ref<platform::Text> txtPrice;
  platform::Ref<platform::Button> btnBuyCoin, btnBuyAds, btnDailyReward, btnLuckySpin, btnSelect, btnUse;
  std::function<void()> OnBuyCoin, OnBuyAds, OnBuyDailyReward, OnBuyLuckySpin, OnSelect, OnUse;

  /// Raised by each bind, so a bind still waiting for its sprite knows a later one took the cell.
  int bindVersion = 0;

 protected:
  void Awake() override;
};

/// Binds cells: a game subclasses it to restyle them.
class ScaffaCollectionItemViewHelper {
 public:
  ScaffaCollectionItemViewHelper(std::shared_ptr<foundation::IGameAssets> gameAssets,
                                 std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory);
  virtual ~ScaffaCollectionItemViewHelper() = default;

  /// Loads the icon, then shows the price and wires and marks the cell. Fire and forget.
  virtual void BindDataItem(const ItemCollectionItemModelPtr& model, ItemCollectionItemView& view);
  virtual void DisposeItem(ItemCollectionItemView& view);
  virtual void SetViewItem(const ItemCollectionItemModelPtr& model, ItemCollectionItemView& view);
  /// The buttons and marks of the table of statuses and unlock types (compared for equality, not as flags).
  virtual void SetButtonStatusAndBorderStatus(const ItemCollectionItemModelPtr& model, ItemCollectionItemView& view);
  /// True for an item without a currency, else when the balance covers its price.
  virtual bool IsItemBuyCoinAble(const ItemCollectionItemModelPtr& model);

 protected:
  std::shared_ptr<foundation::IGameAssets> gameAssets;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController;

 private:
  platform::Task<void> Bind(ItemCollectionItemModelPtr model, platform::Ref<ItemCollectionItemView> view);
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class ItemCollectionItemPresenter
    : public screenflow::BaseUIItemPresenter<ItemCollectionItemView, ItemCollectionItemModelPtr> {
 public:
  ItemCollectionItemPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets,
                              std::shared_ptr<ScaffaCollectionItemViewHelper> helper);
  void BindData(const ItemCollectionItemModelPtr& model) override;
  void Dispose() override;
  [[nodiscard]] const ItemCollectionItemModelPtr& Model() const { return model_; }

 protected:
  std::shared_ptr<ScaffaCollectionItemViewHelper> collectionItemViewHelper;

 private:
  ItemCollectionItemModelPtr model_;
};

class ItemCollectionGridAdapter
    : public screenflow::BasicGridAdapter<ItemCollectionItemModelPtr, ItemCollectionItemView,
                                          ItemCollectionItemPresenter> {};

// ---- category tabs ---------------------------------------------------------------------------------

struct TopButtonItemModel;
using TopButtonItemModelPtr = std::shared_ptr<TopButtonItemModel>;

struct TopButtonItemModel {
  int Index = 0;
  int SelectedIndex = 0;
  std::string Title;
  std::shared_ptr<platform::Sprite> Icon;
  std::function<void(const TopButtonItemModelPtr&)> OnSelected;
};

class TopButtonBarItemView : public screenflow::TViewMono {
 public:
  platform::Ref<platform::Button> btnChoose, btnNormal;
  platform::Ref<platform::Image> imgIcon;   // optional
  platform::Ref<platform::Text> txtTittle;  // optional
  std::function<void()> OnButtonClick;

 protected:
  void Awake() override;
};

class TopButtonPresenter : public screenflow::BaseUIItemPresenter<TopButtonBarItemView, TopButtonItemModelPtr> {
 public:
  explicit TopButtonPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets);
  void BindData(const TopButtonItemModelPtr& model) override;
};

class TopButtonBarAdapter
    : public screenflow::BasicListAdapter<TopButtonItemModelPtr, TopButtonBarItemView, TopButtonPresenter> {};

// ---- the screen ------------------------------------------------------------------------------------

class ScaffaNewCollectionScreen : public screenflow::BaseView {
 public:
  platform::Ref<platform::Button> btnHome, btnUnlockRandom, btnAddMoreCoin;
  platform::Ref<TopButtonBarAdapter> topButtonBarAdapter;
  platform::Ref<ItemCollectionGridAdapter> itemCollectionGridAdapter;
  platform::Ref<ScaffaCurrencyView> coinText;
};

class ScaffaNewCollectionScreenPresenter : public ScaffaBaseScreenPresenter<ScaffaNewCollectionScreen> {
 public:
  /// The rewarded-ad placement of the screen's three ad uses.
  static constexpr const char* placement = "Collection";
  /// The random pick's frame moves this often; its draw lasts this long (0.3 s with one candidate).
  static constexpr float kRandomCycle = 0.1f;
  static constexpr float kRandomCooldown = 3.0f;
  static constexpr float kRandomCooldownSingle = 0.3f;

  ScaffaNewCollectionScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                     std::shared_ptr<foundation::ILogService> logger,
                                     std::shared_ptr<playerdata::ScaffaCategoryItemBlueprint> categoryBlueprint,
                                     std::shared_ptr<playerdata::ScaffaItemBlueprint> itemBlueprint,
                                     std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory,
                                     std::shared_ptr<platform::EventSystem> eventSystem,
                                     std::shared_ptr<ads::ScaffaAdServiceWrapper> adService,
                                     std::shared_ptr<foundation::IGameAssets> gameAssets,
                                     std::shared_ptr<playerdata::ScaffaLevelDataController> levels,
                                     std::shared_ptr<screenflow::IScreenManager> screenManager);
  ~ScaffaNewCollectionScreenPresenter() override;

  /// Rebuilds the cells and tabs and selects the first category.
  platform::Task<void> BindData() override;
  /// Stops a running random pick and gives touch input back.
  void Dispose() override;

  virtual int CoinAddAmount() const { return 500; }
  virtual void OnClickAddMoreCoinButton();
  virtual void OnClickUnlockRandomButton();
  virtual void OnRandomItemComplete(const ItemCollectionItemModelPtr& model) { (void)model; }
  virtual void OnClickHomeButton();
  virtual void RebindModelData() {}
  virtual platform::Task<void> OnButtonCategorySelected(TopButtonItemModelPtr tab);
  virtual void OnUsedItem(const std::shared_ptr<playerdata::ScaffaItemData>& item) { (void)item; }
  virtual void OnSelectedItem(const std::shared_ptr<playerdata::ScaffaItemData>& item) { (void)item; }
  virtual void BuyWithDailyReward(const ItemCollectionItemModelPtr& model) { (void)model; }
  virtual void BuyWithLuckySpin(const ItemCollectionItemModelPtr& model) { (void)model; }
  /// Spends the price and completes the purchase; not enough: the log line, then `onFail` when given.
  virtual void BuyWithSoftCurrency(const ItemCollectionItemModelPtr& model, std::function<void()> onFail);

  void PrePareModel();
  platform::Task<void> BindDataCollectionForAdapter();
  void OnSelectItem(const ItemCollectionItemModelPtr& model);
  void OnUseItem(const ItemCollectionItemModelPtr& model);
  /// By the shop row's unlock type; one outside the table is std::out_of_range.
  void OnBuyItem(const ItemCollectionItemModelPtr& model);
  void BuyWithAds(const ItemCollectionItemModelPtr& model);
  /// One step of the item's progress; owned and used once no ads remain.
  void BuyItemCompleted(const ItemCollectionItemModelPtr& model);
  /// Grants the coins of the add-coins ad, flying from its button, then refreshes the grid.
  platform::Task<void> BuyItemCompleted();

  /// The cells of a category that a random unlock may pick: those whose item the player does not own.
  [[nodiscard]] std::vector<ItemCollectionItemModelPtr> RandomCandidates(const std::string& categoryId) const;
  /// The cells of a category, in list order.
  [[nodiscard]] std::vector<ItemCollectionItemModelPtr> CategoryCells(const std::string& categoryId) const;
  /// From the ad's completion until the final pick; touch input is off meanwhile.
  [[nodiscard]] bool IsRandomPickRunning() const { return randomPicking_; }
  /// Re-binds every visible cell.
  void RefreshItemGrid();

  std::vector<ItemCollectionItemModelPtr> itemCollectionItemModels;
  std::vector<TopButtonItemModelPtr> topButtonItemModels;
  int currentSelectedCategoryIndex = 0;

 protected:
  void OnViewReady() override;
  /// The row of the selected category; null without categories.
  [[nodiscard]] const playerdata::ScaffaCategoryItemRecord* CurrentCategory() const;
  void StartRandomPick();
  void UpdateRandomButton();
  void SetInput(bool enabled);
  /// Stops the pick's timer; a pick cut short gives touch input back.
  void StopRandomPick();

  std::shared_ptr<playerdata::ScaffaCategoryItemBlueprint> categoryItemBlueprint;
  std::shared_ptr<playerdata::ScaffaItemBlueprint> itemBlueprint;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController;
  platform::Ref<platform::EventSystem> eventSystem;
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adService;
  std::shared_ptr<foundation::IGameAssets> gameAssets;
  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController;
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  platform::DisposablePtr randomTimerDispose;

 private:
  /// Read by callbacks that may arrive after the presenter is gone (ads, loads, the pick's timer).
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  bool randomPicking_ = false;
};

void RegisterNewCollectionScreenTypes(platform::TypeRegistry& r);
void RegisterNewCollectionScreenComponents(platform::ComponentRegistry& registry);

}  // namespace featurescreens
