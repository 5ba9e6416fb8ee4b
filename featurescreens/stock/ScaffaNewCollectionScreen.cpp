/*
 * Runs the collection screen, where items are browsed by category, selected, used, and unlocked by
 * coins, rewarded ads or a random draw. BindData builds the item models, then a tab per category,
 * then opens the first tab, which fills the grid. A click goes from the cell's button through its
 * model to the presenter, which changes the models and the inventory and re-binds the visible
 * cells. Work that ends later, such as icon loads, ads and the draw's timer, tests a weak pointer
 * to alive_ before touching its owner. A draw keeps the event system off until it completes or is
 * stopped.
 */
#include "featurescreens/stock/ScaffaNewCollectionScreen.h"

#include <stdexcept>

#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "featurescreens/helpers/ScaffaHelpers.h"
#include "featurescreens/installers/ScaffaInstallers.h"
#include "featurescreens/stock/ScaffaStockScreens.h"
#include "featurescreens/widgets/ScaffaCurrencyView.h"
#include "foundation/assets/IGameAssets.h"
#include "platform/core/Console.h"
#include "platform/core/Format.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/FieldTraits.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Sprite.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"

namespace featurescreens {

namespace {

using Status = playerdata::ScaffaItemData::Status;
using UnlockType = playerdata::ScaffaItemData::UnlockType;

// References that are not set are skipped, so callers can list a cell's widgets without testing
// each one.
template <class T>
void Show(const platform::Ref<T>& ref, bool shown) {
  if (!ref) return;
  if (platform::GameObject* go = ref->gameObject()) go->SetActive(shown);
}
// Takes game object references directly; as a non-template it is preferred over the one above for
// this type.
void Show(const platform::Ref<platform::GameObject>& ref, bool shown) {
  if (ref) ref->SetActive(shown);
}

/// A click on `button` calls the view's callback `member` when one is set.
template <class V>
void Hook(V* view, const platform::Ref<platform::Button>& button, std::function<void()> V::*member) {
  if (!button) return;
  // A Ref instead of the raw pointer, so a click after the view is destroyed finds null. The
  // member is read at click time, which lets one listener serve whatever callback a recycled cell
  // currently has.
  platform::Ref<V> self(view);
  button->onClick().Add([self, member] {
    if (V* v = self.get(); v && v->*member) (v->*member)();
  });
}

/// Re-binds the visible cells of a list or grid.
void RefreshVisible(platform::RecyclingScrollView& list) {
  for (platform::ItemViewsHolder* holder : list.VisibleItems())
    list.ForceUpdateViewsHolderIfVisible(holder->ItemIndex());
}

/// A sprite by address, or null with one error line naming what wanted it.
platform::Task<std::shared_ptr<platform::Sprite>> LoadSprite(std::shared_ptr<foundation::IGameAssets> assets,
                                                             std::string address, std::string owner) {
  std::shared_ptr<platform::Sprite> sprite;
  // Kept outside the try so that a load that throws and a load that yields null end in the same
  // log line. The caller gets null in both cases.
  std::string error;
  try {
    auto handle = assets->LoadAssetAsync<platform::Sprite>(address, true, "");
    sprite = co_await handle;
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!sprite)
    platform::Console::LogError(owner + ": no sprite at '" + address + "'" + (error.empty() ? "" : ": " + error));
  co_return sprite;
}

}  // namespace

// ---- cells -----------------------------------------------------------------------------------------

const playerdata::ScaffaItemRecord& ItemCollectionItemModel::ItemBlueprintRecord() const {
  // CategoryCells calls this on the models it filters, so an item without its table row stops the
  // binding of the whole screen, not just of its own cell.
  if (!ItemData || !ItemData->ItemBlueprintRecord)
    throw std::logic_error("ItemCollectionItemModel: the item has no item table row");
  return *ItemData->ItemBlueprintRecord;
}

// PrePareModel leaves out items that have no shop row, so the models it builds pass this check
// unless the row is removed later.
const playerdata::ScaffaShopRecord& ItemCollectionItemModel::ShopBlueprintRecord() const {
  if (!ItemData || !ItemData->ShopBlueprintRecord)
    throw std::logic_error("ItemCollectionItemModel: the item has no shop table row");
  return *ItemData->ShopBlueprintRecord;
}

// Listeners are added here once; SetViewItem later swaps the callbacks behind them, so binding a
// cell again does not stack up clicks.
void ItemCollectionItemView::Awake() {
  Hook(this, btnBuyCoin, &ItemCollectionItemView::OnBuyCoin);
  Hook(this, btnBuyAds, &ItemCollectionItemView::OnBuyAds);
  Hook(this, btnDailyReward, &ItemCollectionItemView::OnBuyDailyReward);
  Hook(this, btnLuckySpin, &ItemCollectionItemView::OnBuyLuckySpin);
  Hook(this, btnSelect, &ItemCollectionItemView::OnSelect);
  Hook(this, btnUse, &ItemCollectionItemView::OnUse);
}

ScaffaCollectionItemViewHelper::ScaffaCollectionItemViewHelper(
    std::shared_ptr<foundation::IGameAssets> assets,
    std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory)
    : gameAssets(std::move(assets)), inventoryDataController(std::move(inventory)) {}

// Returns before the cell is filled: Bind waits for the icon and finishes on its own.
void ScaffaCollectionItemViewHelper::BindDataItem(const ItemCollectionItemModelPtr& model,
                                                  ItemCollectionItemView& view) {
  Bind(model, platform::Ref<ItemCollectionItemView>(&view)).Forget();
}

platform::Task<void> ScaffaCollectionItemViewHelper::Bind(ItemCollectionItemModelPtr model,
                                                          platform::Ref<ItemCollectionItemView> view) {
  std::weak_ptr<int> alive = alive_;
  // Stamps this binding. If the cell is bound to item A as version 5 and then to item B as version
  // 6, the load for A ends, finds 6 instead of 5 and leaves the cell to B.
  const int version = ++view->bindVersion;
  auto loading = LoadSprite(gameAssets, model->ItemBlueprintRecord().ImageAddress, "ItemCollectionItemView");
  std::shared_ptr<platform::Sprite> sprite = co_await loading;
  // The cell may have been destroyed or bound to another item while the icon loaded.
  if (alive.expired() || !view || view->bindVersion != version) co_return;
  // Price, handlers and marks are also set after the load, so the cell changes over to the new
  // item in one step. They are set even when no sprite came back.
  if (view->imgIcon && sprite) view->imgIcon->sprite = sprite;
  if (view->txtPrice) view->txtPrice->text = platform::Format("{0}", model->ShopBlueprintRecord().Price);
  SetViewItem(model, *view);
}

// Bind holds nothing on behalf of a cell, so there is nothing to give back when the item presenter
// calls this from its Dispose.
void ScaffaCollectionItemViewHelper::DisposeItem(ItemCollectionItemView&) {}

void ScaffaCollectionItemViewHelper::SetViewItem(const ItemCollectionItemModelPtr& model,
                                                 ItemCollectionItemView& view) {
  // The model, not the view, holds the handlers: a recycled cell gets the ones of its new item.
  std::weak_ptr<ItemCollectionItemModel> weak = model;
  // Makes a callback for one of the model's handler members. The weak pointer lets models be
  // released while cells still refer to them, and the handler is read when the click comes, so it
  // can be replaced after binding.
  auto call = [weak](ItemCollectionItemAction ItemCollectionItemModel::*handler) {
    return [weak, handler] {
      if (auto m = weak.lock(); m && (*m.*handler)) (*m.*handler)(m);
    };
  };
  // The four buy buttons share one handler: OnBuyItem branches on the shop row's UnlockType, not
  // on the button that was pressed.
  view.OnBuyAds = call(&ItemCollectionItemModel::OnBuyItem);
  view.OnBuyCoin = call(&ItemCollectionItemModel::OnBuyItem);
  view.OnBuyDailyReward = call(&ItemCollectionItemModel::OnBuyItem);
  view.OnBuyLuckySpin = call(&ItemCollectionItemModel::OnBuyItem);
  view.OnSelect = call(&ItemCollectionItemModel::OnSelectItem);
  view.OnUse = call(&ItemCollectionItemModel::OnUseItem);
  SetButtonStatusAndBorderStatus(model, view);
}

// Derives the look of the cell from the status, the unlock type and three indexes. An owned item
// at index 3, with 1 in use and 3 selected, shows btnUse, btnSelect and objChoose, and hides
// objUsed, objNormal and the buy buttons. An item in use shows objUsed and not objChoose, even
// when it is also the selected one.
void ScaffaCollectionItemViewHelper::SetButtonStatusAndBorderStatus(const ItemCollectionItemModelPtr& model,
                                                                    ItemCollectionItemView& view) {
  const Status status = model->ItemData->CurrentStatus;
  const UnlockType type = model->ShopBlueprintRecord().UnlockType;
  const bool unlocked = status == Status::Unlocked;
  Show(view.btnBuyCoin, unlocked && type == UnlockType::SoftCurrency);
  // Follows the balance alone, whatever the status or unlock type, so cells must be re-bound when
  // the balance changes.
  Show(view.imgLockBuyCoin, !IsItemBuyCoinAble(model));
  Show(view.btnUse, status == Status::Owned && model->ItemIndex != model->IndexItemUsed);
  Show(view.btnSelect, status != Status::Locked);
  Show(view.btnBuyAds, unlocked && type == UnlockType::Ads);
  Show(view.btnDailyReward, unlocked && type == UnlockType::DailyReward);
  Show(view.btnLuckySpin, unlocked && type == UnlockType::LuckySpin);
  Show(view.objUsed, model->ItemIndex == model->IndexItemUsed);
  Show(view.objChoose, model->ItemIndex == model->IndexItemSelected && model->ItemIndex != model->IndexItemUsed);
  Show(view.objNormal, model->ItemIndex != model->IndexItemSelected);
}

// An item without a currency counts as affordable. A balance equal to the price is enough, which
// agrees with the test in BuyWithSoftCurrency.
bool ScaffaCollectionItemViewHelper::IsItemBuyCoinAble(const ItemCollectionItemModelPtr& model) {
  const playerdata::ScaffaShopRecord& shop = model->ShopBlueprintRecord();
  if (shop.CurrencyID.empty()) return true;
  return inventoryDataController->GetCurrencyValue(shop.CurrencyID) >= shop.Price;
}

ItemCollectionItemPresenter::ItemCollectionItemPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets,
                                                         std::shared_ptr<ScaffaCollectionItemViewHelper> helper)
    : BaseUIItemPresenter(std::move(gameAssets)), collectionItemViewHelper(std::move(helper)) {}

void ItemCollectionItemPresenter::BindData(const ItemCollectionItemModelPtr& model) {
  model_ = model;
  // Without a view or a model the cell is left as it is.
  if (auto* v = View(); v && model) collectionItemViewHelper->BindDataItem(model, *v);
}

void ItemCollectionItemPresenter::Dispose() {
  if (auto* v = View()) collectionItemViewHelper->DisposeItem(*v);
  BaseUIItemPresenter::Dispose();
}

// ---- tabs ------------------------------------------------------------------------------------------

void TopButtonBarItemView::Awake() {
  // Both looks of the tab lead to the same callback, so clicking the tab that is already chosen
  // selects it again.
  Hook(this, btnChoose, &TopButtonBarItemView::OnButtonClick);
  Hook(this, btnNormal, &TopButtonBarItemView::OnButtonClick);
}

TopButtonPresenter::TopButtonPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets)
    : BaseUIItemPresenter(std::move(gameAssets)) {}

void TopButtonPresenter::BindData(const TopButtonItemModelPtr& model) {
  auto* v = View();
  if (!v || !model) return;
  if (v->txtTittle) v->txtTittle->text = model->Title;
  if (v->imgIcon) v->imgIcon->sprite = model->Icon;
  // One of the two buttons is shown at a time. The mark moves when OnButtonCategorySelected writes
  // the new SelectedIndex into the tab models and re-binds the tabs.
  Show(v->btnChoose, model->Index == model->SelectedIndex);
  Show(v->btnNormal, model->Index != model->SelectedIndex);
  std::weak_ptr<TopButtonItemModel> weak = model;
  v->OnButtonClick = [weak] {
    if (auto m = weak.lock(); m && m->OnSelected) m->OnSelected(m);
  };
}

// ---- the screen ------------------------------------------------------------------------------------

ScaffaNewCollectionScreenPresenter::ScaffaNewCollectionScreenPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<playerdata::ScaffaCategoryItemBlueprint> categories,
    std::shared_ptr<playerdata::ScaffaItemBlueprint> items,
    std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory, std::shared_ptr<platform::EventSystem> events,
    std::shared_ptr<ads::ScaffaAdServiceWrapper> ads, std::shared_ptr<foundation::IGameAssets> assets,
    std::shared_ptr<playerdata::ScaffaLevelDataController> levels, std::shared_ptr<screenflow::IScreenManager> manager)
    : ScaffaBaseScreenPresenter(std::move(signalBus), std::move(logger)),
      categoryItemBlueprint(std::move(categories)),
      itemBlueprint(std::move(items)),
      inventoryDataController(std::move(inventory)),
      eventSystem(events.get()),
      adService(std::move(ads)),
      gameAssets(std::move(assets)),
      levelDataController(std::move(levels)),
      screenManager(std::move(manager)) {}

// A draw cut off by destruction still has to give input back.
ScaffaNewCollectionScreenPresenter::~ScaffaNewCollectionScreenPresenter() { StopRandomPick(); }

void ScaffaNewCollectionScreenPresenter::OnViewReady() {
  ScaffaBaseScreenPresenter::OnViewReady();
  auto* v = View();
  if (v->btnHome) v->btnHome->onClick().Add([this] { OnClickHomeButton(); });
  if (v->btnUnlockRandom) v->btnUnlockRandom->onClick().Add([this] { OnClickUnlockRandomButton(); });
  if (v->btnAddMoreCoin) v->btnAddMoreCoin->onClick().Add([this] { OnClickAddMoreCoinButton(); });
}

platform::Task<void> ScaffaNewCollectionScreenPresenter::BindData() {
  // Keeps the presenter alive across the two awaits.
  auto self = shared_from_this();
  itemCollectionItemModels.clear();
  PrePareModel();
  // Must finish before a tab is selected: it creates the tabs and gives the cells the indexes they
  // are drawn from.
  platform::Task<void> binding = BindDataCollectionForAdapter();
  co_await binding;
  // Tested before front(), which is undefined on an empty vector.
  if (topButtonItemModels.empty())
    throw std::out_of_range("ScaffaNewCollectionScreenPresenter: the category table ScaffaCategoryItem has no row");
  platform::Task<void> selecting = OnButtonCategorySelected(topButtonItemModels.front());
  co_await selecting;
}

void ScaffaNewCollectionScreenPresenter::PrePareModel() {
  itemCollectionItemModels.clear();
  const UnlockType unlocked = levelDataController->UnlockedFeature();
  std::weak_ptr<int> alive = alive_;
  // Wraps a member function so that it does nothing once the presenter is gone. Models can outlive
  // it, for instance inside the callback of an ad that is still running.
  auto handler = [this, alive](void (ScaffaNewCollectionScreenPresenter::*member)(const ItemCollectionItemModelPtr&)) {
    return [this, alive, member](const ItemCollectionItemModelPtr& model) {
      if (!alive.expired()) (this->*member)(model);
    };
  };
  for (const playerdata::ScaffaItemRecord* row : itemBlueprint->Values()) {
    auto item = inventoryDataController->GetItemData(row->Id, Status::Unlocked);
    // UnlockedFeature is a bit mask, and an item is offered when its unlock type shares a bit with
    // it. If the mask holds SoftCurrency and Ads, a LuckySpin item gets no model and so appears
    // neither in the grid nor in a random draw.
    if (!item->ShopBlueprintRecord || (unlocked & item->ShopBlueprintRecord->UnlockType) == UnlockType::None) continue;
    auto model = std::make_shared<ItemCollectionItemModel>();
    model->ItemData = item;
    model->OnBuyItem = handler(&ScaffaNewCollectionScreenPresenter::OnBuyItem);
    model->OnSelectItem = handler(&ScaffaNewCollectionScreenPresenter::OnSelectItem);
    model->OnUseItem = handler(&ScaffaNewCollectionScreenPresenter::OnUseItem);
    itemCollectionItemModels.push_back(std::move(model));
  }
}

// Works in two passes over the category table: the first makes the tabs and waits for their icons,
// the second numbers the cells of each category and marks the used one. The tab list is bound
// last, when the models are complete.
platform::Task<void> ScaffaNewCollectionScreenPresenter::BindDataCollectionForAdapter() {
  std::weak_ptr<int> alive = alive_;
  currentSelectedCategoryIndex = 0;
  topButtonItemModels.clear();
  int index = 0;
  // A tab's Index is the position of its row, and CurrentCategory reads the table with that same
  // number, so skipping a row here would shift the later tabs. Icons load one after another, which
  // keeps the order, and a tab is made even when its icon is null.
  for (const playerdata::ScaffaCategoryItemRecord* row : categoryItemBlueprint->Values()) {
    auto loading = LoadSprite(gameAssets, row->Icon, "TopButtonBarItemView");
    std::shared_ptr<platform::Sprite> icon = co_await loading;
    // Nothing in this coroutine holds the presenter, so members may be used after the wait only if
    // it still exists.
    if (alive.expired()) co_return;
    auto tab = std::make_shared<TopButtonItemModel>();
    tab->Index = index++;
    tab->SelectedIndex = 0;
    tab->Title = row->Title;
    tab->Icon = std::move(icon);
    tab->OnSelected = [this, alive](const TopButtonItemModelPtr& selected) {
      if (!alive.expired()) OnButtonCategorySelected(selected).Forget();
    };
    topButtonItemModels.push_back(std::move(tab));
  }
  for (const playerdata::ScaffaCategoryItemRecord* row : categoryItemBlueprint->Values()) {
    std::vector<ItemCollectionItemModelPtr> cells = CategoryCells(row->Id);
    const std::optional<std::string> chosen = inventoryDataController->GetCurrentItemSelected(row->Id);
    // Position 0 stands in when no item is stored or the stored one has no model here. With cells
    // a, b and c and c stored, used becomes 2, the cells get ItemIndex 0, 1 and 2, and their other
    // two indexes are 2.
    int used = 0;
    for (std::size_t i = 0; i < cells.size(); ++i)
      if (chosen && cells[i]->ItemData->Id() == *chosen) {
        used = static_cast<int>(i);
        break;
      }
    // ItemIndex starts again at 0 in each category, so indexes may be compared only within one.
    // Each cell has its own copy of the used and selected index, which is why a later change is
    // written to the whole category.
    for (std::size_t i = 0; i < cells.size(); ++i) {
      cells[i]->ItemIndex = static_cast<int>(i);
      cells[i]->IndexItemUsed = used;
      cells[i]->IndexItemSelected = used;
    }
  }
  // Placed after the indexes are set and before the tabs are bound.
  RebindModelData();
  auto* v = View();
  if (!v || !v->topButtonBarAdapter)
    throw std::logic_error("ScaffaNewCollectionScreen: 'topButtonBarAdapter' is not set in the view template");
  platform::Ref<TopButtonBarAdapter> tabs = v->topButtonBarAdapter;
  platform::Task<void> init = tabs->InitItemAdapter(topButtonItemModels);
  co_await init;
}

// Null when the index lies outside the table; callers treat that as a category without items.
const playerdata::ScaffaCategoryItemRecord* ScaffaNewCollectionScreenPresenter::CurrentCategory() const {
  const auto rows = categoryItemBlueprint->Values();
  if (currentSelectedCategoryIndex < 0 || static_cast<std::size_t>(currentSelectedCategoryIndex) >= rows.size())
    return nullptr;
  return rows[static_cast<std::size_t>(currentSelectedCategoryIndex)];
}

// The vector is a copy but the models are shared, so a write through these pointers changes what
// the grid draws. The order is that in which PrePareModel added them, so ItemIndex agrees with the
// place in the grid.
std::vector<ItemCollectionItemModelPtr> ScaffaNewCollectionScreenPresenter::CategoryCells(
    const std::string& categoryId) const {
  std::vector<ItemCollectionItemModelPtr> cells;
  for (const auto& model : itemCollectionItemModels)
    if (model->ItemBlueprintRecord().Category == categoryId) cells.push_back(model);
  return cells;
}

std::vector<ItemCollectionItemModelPtr> ScaffaNewCollectionScreenPresenter::RandomCandidates(
    const std::string& categoryId) const {
  std::vector<ItemCollectionItemModelPtr> candidates;
  // The test is for not being owned, so locked items are candidates as well.
  for (const auto& model : CategoryCells(categoryId))
    if (model->ItemData->CurrentStatus != Status::Owned) candidates.push_back(model);
  return candidates;
}

platform::Task<void> ScaffaNewCollectionScreenPresenter::OnButtonCategorySelected(TopButtonItemModelPtr tab) {
  std::weak_ptr<int> alive = alive_;
  currentSelectedCategoryIndex = tab->Index;
  // Each tab model carries the selected index itself, so all of them are updated, not just the old
  // and the new tab.
  for (auto& t : topButtonItemModels) t->SelectedIndex = tab->Index;
  const playerdata::ScaffaCategoryItemRecord* category = CurrentCategory();
  auto* v = View();
  if (!v || !v->itemCollectionGridAdapter)
    throw std::logic_error("ScaffaNewCollectionScreen: 'itemCollectionGridAdapter' is not set in the view template");
  platform::Ref<ItemCollectionGridAdapter> grid = v->itemCollectionGridAdapter;
  // Without a category the grid is bound to an empty list, which clears the cells of the former
  // tab.
  platform::Task<void> init =
      grid->InitItemAdapter(category ? CategoryCells(category->Id) : std::vector<ItemCollectionItemModelPtr>{});
  co_await init;
  if (alive.expired()) co_return;
  // The view is fetched again because it may have closed during the await. The tabs are re-bound
  // in place, since their marks changed but the list did not.
  if (auto* view = View(); view && view->topButtonBarAdapter) RefreshVisible(*view->topButtonBarAdapter);
  UpdateRandomButton();
}

// Hides the button when the open category has nothing left to own, so an ad is not offered for an
// empty draw. It has to be called after a change of tab and after an item is granted.
void ScaffaNewCollectionScreenPresenter::UpdateRandomButton() {
  auto* v = View();
  if (!v) return;
  const playerdata::ScaffaCategoryItemRecord* category = CurrentCategory();
  Show(v->btnUnlockRandom, category && !RandomCandidates(category->Id).empty());
}

// Cells out of view need no call: the new indexes are already in their models and are read when
// they are next bound.
void ScaffaNewCollectionScreenPresenter::RefreshItemGrid() {
  if (auto* v = View(); v && v->itemCollectionGridAdapter) RefreshVisible(*v->itemCollectionGridAdapter);
}

// Moves the selection mark only. The stored choice is not written here but in OnUseItem.
void ScaffaNewCollectionScreenPresenter::OnSelectItem(const ItemCollectionItemModelPtr& model) {
  // The cell's own category: an ad may complete after the player moved to another tab.
  for (auto& cell : CategoryCells(model->ItemBlueprintRecord().Category)) cell->IndexItemSelected = model->ItemIndex;
  OnSelectedItem(model->ItemData);
  RefreshItemGrid();
}

void ScaffaNewCollectionScreenPresenter::OnUseItem(const ItemCollectionItemModelPtr& model) {
  std::shared_ptr<playerdata::ScaffaItemData> item;
  // Ownership is asked of the inventory, not taken from the model, and a click on an item that is
  // not owned ends here silently. BuyItemCompleted therefore marks the item as owned before it
  // calls this method.
  if (!inventoryDataController->TryGetItemData(model->ItemData->Id(), item) || !item ||
      item->CurrentStatus != Status::Owned)
    return;
  const std::string& category = model->ItemBlueprintRecord().Category;
  for (auto& cell : CategoryCells(category)) {
    cell->IndexItemUsed = model->ItemIndex;
    cell->IndexItemSelected = model->ItemIndex;
  }
  // BindDataCollectionForAdapter reads this id back through GetCurrentItemSelected to find the
  // used cell the next time the screen is bound.
  inventoryDataController->UpdateCurrentSelectedItem(category, model->ItemData->Id());
  OnUsedItem(model->ItemData);
  RefreshItemGrid();
}

void ScaffaNewCollectionScreenPresenter::OnBuyItem(const ItemCollectionItemModelPtr& model) {
  const UnlockType type = model->ShopBlueprintRecord().UnlockType;
  switch (type) {
    // These types have no purchase behind them, so the click is ignored. A value that matches none
    // of the cases reaches the throw at the end.
    case UnlockType::None:
    case UnlockType::Progression:
    case UnlockType::Gift:
    case UnlockType::All:
      return;
    case UnlockType::SoftCurrency:
      BuyWithSoftCurrency(model, nullptr);
      return;
    case UnlockType::Ads:
      BuyWithAds(model);
      return;
    case UnlockType::DailyReward:
      BuyWithDailyReward(model);
      return;
    case UnlockType::LuckySpin:
      BuyWithLuckySpin(model);
      return;
    default:
      break;
  }
  throw std::out_of_range(platform::Format(
      "Specified argument was out of the range of valid values. (Parameter 'UnlockType')\nActual value was {0}.",
      static_cast<int>(type)));
}

void ScaffaNewCollectionScreenPresenter::BuyWithSoftCurrency(const ItemCollectionItemModelPtr& model,
                                                             std::function<void()> onFail) {
  const playerdata::ScaffaShopRecord& shop = model->ShopBlueprintRecord();
  const int current = inventoryDataController->GetCurrencyValue(shop.CurrencyID);
  // With a price of 500, a balance of 499 logs the shortfall and calls onFail, while 500 goes
  // through. OnBuyItem passes no onFail, so there the log line is the only result.
  if (current < shop.Price) {
    Logger->Log(platform::Format("Not Enough {0}\nCurrent: {1}, Needed: {2}", shop.CurrencyID, current, shop.Price),
                foundation::LogLevel::LOG);
    if (onFail) onFail();
    return;
  }
  // Paying is adding a negative amount. The task is not awaited, so the item is granted without
  // waiting for it to end.
  inventoryDataController->AddCurrency(-shop.Price, shop.CurrencyID, {}, "", 6, 10, 1.0f, 0.3f).Forget();
  BuyItemCompleted(model);
}

void ScaffaNewCollectionScreenPresenter::BuyWithAds(const ItemCollectionItemModelPtr& model) {
  std::weak_ptr<int> alive = alive_;
  // The callback owns the model, so the item is still there when the ad ends even if the screen
  // has rebuilt its list; the presenter is only watched through alive.
  adService->ShowRewardedAd(
      placement,
      [this, alive, model] {
        if (!alive.expired()) BuyItemCompleted(model);
      },
      nullptr);
}

// Where coin purchases, item ads and the random draw come together. Each call takes one step off:
// an item with RemainingAdsProgress 3 goes to 2, then 1, and is granted on the third call, while
// one that stands at 1 is granted at once.
void ScaffaNewCollectionScreenPresenter::BuyItemCompleted(const ItemCollectionItemModelPtr& model) {
  const std::shared_ptr<playerdata::ScaffaItemData>& item = model->ItemData;
  item->RemainingAdsProgress -= 1;
  if (item->RemainingAdsProgress <= 0) {
    // Comes before OnUseItem, which refuses an item the inventory does not report as owned.
    inventoryDataController->SetOwnedItemData(item, true);
    OnUseItem(model);
  }
  // The last item of a category to own takes the random unlock away.
  UpdateRandomButton();
}

// The reward is coins, paid by the BuyItemCompleted overload without arguments; no item is
// involved.
void ScaffaNewCollectionScreenPresenter::OnClickAddMoreCoinButton() {
  std::weak_ptr<int> alive = alive_;
  adService->ShowRewardedAd(
      placement,
      [this, alive] {
        if (!alive.expired()) BuyItemCompleted().Forget();
      },
      nullptr);
}

platform::Task<void> ScaffaNewCollectionScreenPresenter::BuyItemCompleted() {
  std::weak_ptr<int> alive = alive_;
  // Stays empty when the view or the button is gone; the coins are added all the same.
  platform::Ref<platform::RectTransform> from;
  if (auto* v = View(); v && v->btnAddMoreCoin)
    from = platform::Ref<platform::RectTransform>(v->btnAddMoreCoin->GetComponent<platform::RectTransform>());
  platform::Task<bool> adding = inventoryDataController->AddCurrency(
      CoinAddAmount(), playerdata::ScaffaInventoryDataController::DefaultSoftCurrencyID, from, "", 6, 10, 1.0f, 0.3f);
  (void)co_await adding;
  // The presenter may have been destroyed while the coins were being added, since this coroutine
  // does not keep it alive.
  if (alive.expired()) co_return;
  // Affordability marks follow the new balance.
  RefreshItemGrid();
}

// The draw starts from the ad's callback, by which time the screen may have closed or changed tab,
// so StartRandomPick checks both again.
void ScaffaNewCollectionScreenPresenter::OnClickUnlockRandomButton() {
  std::weak_ptr<int> alive = alive_;
  adService->ShowRewardedAd(
      placement,
      [this, alive] {
        if (!alive.expired()) StartRandomPick();
      },
      nullptr);
}

void ScaffaNewCollectionScreenPresenter::StartRandomPick() {
  if (GetScreenStatus() != screenflow::ScreenStatus::Opened || !View()) {
    Logger->Warning(
        "ScaffaNewCollectionScreenPresenter: the random unlock's ad ended after the screen closed; no pick");
    return;
  }
  // Read when the ad has ended, so the draw covers the tab that is open then, not the one open at
  // the click.
  const playerdata::ScaffaCategoryItemRecord* category = CurrentCategory();
  std::vector<ItemCollectionItemModelPtr> candidates =
      category ? RandomCandidates(category->Id) : std::vector<ItemCollectionItemModelPtr>{};
  // Checked before input goes off: with nothing to pick, nothing would turn it on again.
  if (candidates.empty()) {
    Logger->Warning("ScaffaNewCollectionScreenPresenter: no item of this category is left to unlock");
    UpdateRandomButton();
    return;
  }
  // Must come before the next two lines: stopping a draw that is still running switches input on
  // and clears randomPicking_, which would undo them.
  StopRandomPick();
  SetInput(false);
  randomPicking_ = true;
  // Indexes start at 0, so -1 matches no cell and the old selection loses its mark before the draw
  // shows its first one.
  for (auto& model : itemCollectionItemModels) model->IndexItemSelected = -1;
  std::weak_ptr<int> alive = alive_;
  auto everyCycle = [this, alive, candidates](const ItemCollectionItemModelPtr& drawn) {
    if (alive.expired()) return;
    // Writing the drawn index to all candidates lights the new cell and unlights the previous one
    // in the same pass. Owned cells are not in the list and keep -1.
    for (auto& cell : candidates) cell->IndexItemSelected = drawn->ItemIndex;
    RefreshItemGrid();
  };
  auto onComplete = [this, alive, candidates](const ItemCollectionItemModelPtr& pick) {
    if (alive.expired()) return;
    // Cleared before the grant, so a StopRandomPick call from here on finds no draw to end; giving
    // input back is now the job of inputBack.
    randomPicking_ = false;
    // Input comes back whatever the grant does.
    struct InputBack {
      ScaffaNewCollectionScreenPresenter* self;
      ~InputBack() { self->SetInput(true); }
    } inputBack{this};
    for (auto& cell : candidates) cell->IndexItemSelected = pick->ItemIndex;
    OnRandomItemComplete(pick);
    // The ad for the draw counts as one step of the picked item, just like an ad watched for that
    // item directly.
    BuyItemCompleted(pick);
  };
  // With a single candidate the highlight has nowhere to move, so a cooldown of its own applies.
  const float cooldown = candidates.size() == 1 ? kRandomCooldownSingle : kRandomCooldown;
  // The returned handle is what StopRandomPick disposes to end the draw early, so it has to be
  // kept in the member.
  randomTimerDispose = ScaffaExtension::GachaItemWithTimer<ItemCollectionItemModelPtr>(
      candidates, randomTimerDispose, onComplete, everyCycle, cooldown, kRandomCycle, -1);
}

// Called before a new draw, from Dispose and from the destructor. Repeating it changes nothing:
// the handle is null and the flag is down, so input is left as it stands.
void ScaffaNewCollectionScreenPresenter::StopRandomPick() {
  if (auto timer = std::move(randomTimerDispose)) timer->Dispose();
  randomTimerDispose = nullptr;
  // A pick cut short would otherwise leave every touch blocked.
  if (randomPicking_) {
    randomPicking_ = false;
    SetInput(true);
  }
}

// Switches the event system itself, not just this screen's buttons, so other screens lose input
// too. For that reason each path that turns it off needs one that turns it on again.
void ScaffaNewCollectionScreenPresenter::SetInput(bool enabled) {
  if (platform::EventSystem* system = eventSystem.get()) system->setEnabled(enabled);
}

void ScaffaNewCollectionScreenPresenter::Dispose() {
  ScaffaBaseScreenPresenter::Dispose();
  // Closing the screen in mid-draw ends the timer, so its callbacks do not go on to grant an item.
  StopRandomPick();
}

void ScaffaNewCollectionScreenPresenter::OnClickHomeButton() {
  screenManager->OpenScreen<ScaffaHomeTapToPlayScreenPresenter>().Forget();
}

// ---- registration ----------------------------------------------------------------------------------

void RegisterNewCollectionScreenTypes(platform::TypeRegistry& r) {
  // Constructor arguments follow the parameter order of each class, so a new dependency has to be
  // added in both places.
  r.Register<ScaffaCollectionItemViewHelper>()
      .Constructor<foundation::IGameAssets, playerdata::ScaffaInventoryDataController>();
  r.Register<ItemCollectionItemPresenter>().Constructor<foundation::IGameAssets, ScaffaCollectionItemViewHelper>();
  r.Register<TopButtonPresenter>().Constructor<foundation::IGameAssets>();
  // Under the presenter interface too: the tap-to-play home finds and opens it by its name.
  r.Register<ScaffaNewCollectionScreenPresenter>()
      .Interface<screenflow::IScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, playerdata::ScaffaCategoryItemBlueprint,
                   playerdata::ScaffaItemBlueprint, playerdata::ScaffaInventoryDataController, platform::EventSystem,
                   ads::ScaffaAdServiceWrapper, foundation::IGameAssets, playerdata::ScaffaLevelDataController,
                   screenflow::IScreenManager>()
      .Attribute(screenflow::ScreenInfoAttribute("ScaffaNewCollectionScreen"));
  // The root installer registers the cell binder; a game that subclasses it registers its own instead.
  auto& slots = ScaffaInstaller::Slots();
  // Filled only while empty, so a binder the game has set earlier stays in place. One binder
  // instance serves many cells, which works because the binding version is kept in the view and
  // not in the binder.
  if (!slots.RegisterCollectionItemViewHelper)
    slots.RegisterCollectionItemViewHelper = [](platform::ContainerBuilder& builder) {
      builder.Register<ScaffaCollectionItemViewHelper>(platform::Lifetime::Singleton).AsSelf();
    };
}

// These names tie template values to members, so renaming one here cuts it off from templates that
// use the old name. The presenter throws if either adapter is unset, while it skips missing
// buttons.
void RegisterNewCollectionScreenComponents(platform::ComponentRegistry& registry) {
  screenflow::RegisterViewType<ScaffaNewCollectionScreen>(registry)
      .Field("btnHome", &ScaffaNewCollectionScreen::btnHome)
      .Field("btnUnlockRandom", &ScaffaNewCollectionScreen::btnUnlockRandom)
      .Field("btnAddMoreCoin", &ScaffaNewCollectionScreen::btnAddMoreCoin)
      .Field("topButtonBarAdapter", &ScaffaNewCollectionScreen::topButtonBarAdapter)
      .Field("itemCollectionGridAdapter", &ScaffaNewCollectionScreen::itemCollectionGridAdapter)
      .Field("coinText", &ScaffaNewCollectionScreen::coinText);
  using V = ItemCollectionItemView;
  registry.Register<ItemCollectionItemView>()
      .Field("objChoose", &V::objChoose)
      .Field("objNormal", &V::objNormal)
      .Field("objUsed", &V::objUsed)
      .Field("imgIcon", &V::imgIcon)
      .Field("imgLockBuyCoin", &V::imgLockBuyCoin)
      .Field("txtPrice", &V::txtPrice)
      .Field("btnBuyCoin", &V::btnBuyCoin)
      .Field("btnBuyAds", &V::btnBuyAds)
      .Field("btnDailyReward", &V::btnDailyReward)
      .Field("btnLuckySpin", &V::btnLuckySpin)
      .Field("btnSelect", &V::btnSelect)
      .Field("btnUse", &V::btnUse);
  registry.Register<TopButtonBarItemView>()
      .Field("btnChoose", &TopButtonBarItemView::btnChoose)
      .Field("btnNormal", &TopButtonBarItemView::btnNormal)
      .Field("imgIcon", &TopButtonBarItemView::imgIcon)
      .Field("txtTittle", &TopButtonBarItemView::txtTittle);
  screenflow::RegisterListAdapterType<ItemCollectionGridAdapter>(registry);
  screenflow::RegisterListAdapterType<TopButtonBarAdapter>(registry);
}

}  // namespace featurescreens
