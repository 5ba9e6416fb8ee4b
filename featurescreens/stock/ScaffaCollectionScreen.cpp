/*
 * Shows a shop collection as a grid of item cells, with a character tab and an item tab. The
 * screen joins the shop rows with the item records and the inventory into shared models, whose
 * callbacks lead back to the screen. Each cell presenter binds one model: it shows the item's
 * status, loads its picture and then wires its buttons. A press travels from the cell through the
 * model to the screen, which rebinds the visible cells, after a purchase with the inventory
 * updated.
 */
#include "featurescreens/stock/ScaffaCollectionScreen.h"

#include <stdexcept>

#include "featurescreens/stock/ScaffaStockScreens.h"
#include "featurescreens/widgets/ScaffaCurrencyView.h"
#include "featurescreens/widgets/ScaffaWidgets.h"
#include "foundation/assets/IGameAssets.h"
#include "platform/core/Console.h"
#include "platform/core/Format.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/FieldTraits.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Sprite.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"

namespace featurescreens {

namespace legacycollection {

namespace {
using Status = playerdata::ScaffaItemData::Status;

void SetShown(const platform::Ref<platform::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

const char* StatusName(Status status) {
  switch (status) {
    case Status::Owned:
      return "Owned";
    case Status::Unlocked:
      return "Unlocked";
    case Status::InProgress:
      return "InProgress";
    case Status::Locked:
      return "Locked";
  }
  return "";
}
}  // namespace

ItemCollectionItemPresenter::ItemCollectionItemPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets,
                                                         std::shared_ptr<playerdata::ScaffaInventoryData> data)
    : BaseItemCollectionPresenter(std::move(gameAssets)), inventoryData(std::move(data)) {}

void ItemCollectionItemPresenter::BindData(const ItemCollectionItemModelPtr& bound) {
  // Its own task: a cell that cannot bind stops there, and the grid goes on with the others.
  Bind(bound, ++bindVersion_).Forget();
}

// Shows the status at once and fills in picture, price and buttons after the load. The model is
// taken by value because the coroutine can outlive the caller's reference. A status that Init
// rejects throws here, before a picture or click handler is set.
platform::Task<void> ItemCollectionItemPresenter::Bind(ItemCollectionItemModelPtr bound, int version) {
  // Held weakly so that the code after the await can tell whether the presenter still exists. That
  // test comes before bindVersion_ is read, since a member of a destroyed presenter must not be
  // touched.
  std::weak_ptr<int> alive = alive_;
  model = bound;
  const std::shared_ptr<playerdata::ScaffaItemData>& item = bound->ScaffaItemInventoryData;
  Init(item->CurrentStatus);
  if (auto* v = View(); v && v->ChoosedObj) {
    // The chosen mark: the item is the chosen one of a category.
    bool chosen = false;
    // Compares with the chosen id of each category, not just the item's own.
    if (inventoryData)
      for (const auto& [category, id] : inventoryData->CategoryToChosenItem) chosen = chosen || id == item->Id();
    v->ChoosedObj->SetActive(chosen);
  }
  // An item without a blueprint record still goes through the load, with an empty address.
  const std::string address = item->ItemBlueprintRecord ? item->ItemBlueprintRecord->ImageAddress : std::string();
  std::shared_ptr<platform::Sprite> sprite;
  std::string error;
  // A failed load is kept as text and logged below, so price and buttons are still set without a
  // picture.
  try {
    auto handle = GameAssets->LoadAssetAsync<platform::Sprite>(address, true, "");
    sprite = co_await handle;
  } catch (const std::exception& e) {
    error = e.what();
  }
  // Disposed or bound to another item meanwhile: that binding owns the cell now.
  if (alive.expired() || version != bindVersion_) co_return;
  auto* v = View();
  if (!v) co_return;
  if (!sprite) platform::Console::LogError("ItemCollectionItemView: no sprite at '" + address + "': " + error);
  if (v->ItemImage && sprite) v->ItemImage->sprite = sprite;
  if (v->PriceText)
    v->PriceText->text = platform::Format("{0}", item->ShopBlueprintRecord ? item->ShopBlueprintRecord->Price : 0);
  // Add puts a handler beside those already there and Dispose clears them, so Dispose has to come
  // between two completed binds, or one press would run the handler twice.
  if (v->SelectButton) v->SelectButton->onClick().Add([this] { OnSelect(); });
  if (v->BuyItemButton) v->BuyItemButton->onClick().Add([this] { OnBuyItem(); });
}

// Hides all three status objects first, so a cell bound again does not keep the mark of its
// previous status.
void ItemCollectionItemPresenter::Init() {
  auto* v = View();
  if (!v) return;
  SetShown(v->LockedObj, false);
  SetShown(v->OwnedObj, false);
  SetShown(v->UnlockedObj, false);
}

void ItemCollectionItemPresenter::Init(Status status) {
  Init();
  switch (status) {
    case Status::Owned:
      InitItemOwned();
      return;
    case Status::Unlocked:
      InitItemUnLocked();
      return;
    case Status::Locked:
      InitItemLocked();
      return;
    // InProgress has no look of its own and goes on to the throw, as does a value outside the
    // enum. The three status objects are already hidden by then.
    case Status::InProgress:
      break;
  }
  throw std::out_of_range(platform::Format(
      "Specified argument was out of the range of valid values. (Parameter 'status')\nActual value was {0}.",
      std::string(StatusName(status))));
}

void ItemCollectionItemPresenter::InitItemOwned() {
  if (auto* v = View()) SetShown(v->OwnedObj, true);
}
void ItemCollectionItemPresenter::InitItemUnLocked() {
  if (auto* v = View()) SetShown(v->UnlockedObj, true);
}
void ItemCollectionItemPresenter::InitItemLocked() {
  if (auto* v = View()) SetShown(v->LockedObj, true);
}

void ItemCollectionItemPresenter::OnSelect() {
  if (model && model->OnSelected) model->OnSelected(model);
}

void ItemCollectionItemPresenter::OnBuyItem() {
  if (model && model->OnBuy) model->OnBuy(model);
}

// The version is raised before the view is tested, so a pending bind is dropped even when no view
// is left.
void ItemCollectionItemPresenter::Dispose() {
  BaseItemCollectionPresenter::Dispose();
  ++bindVersion_;  // a bind still loading its picture adds nothing
  auto* v = View();
  if (!v) return;
  if (v->SelectButton) v->SelectButton->onClick().Clear();
  if (v->BuyItemButton) v->BuyItemButton->onClick().Clear();
}

}  // namespace legacycollection

ScaffaCollectionScreenPresenter::ScaffaCollectionScreenPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<screenflow::IScreenManager> manager, std::shared_ptr<playerdata::ScaffaShopBlueprint> shop,
    std::shared_ptr<playerdata::ScaffaItemBlueprint> items,
    std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory)
    : ScaffaBaseScreenPresenter(std::move(signalBus), std::move(logger)),
      screenManager(std::move(manager)),
      shopBlueprint(std::move(shop)),
      itemBlueprint(std::move(items)),
      inventoryDataController(std::move(inventory)) {}

void ScaffaCollectionScreenPresenter::OnViewReady() {
  ScaffaBaseScreenPresenter::OnViewReady();
  auto* v = View();
  if (v->HomeButton) v->HomeButton->onClick().Add([this] { OnClickHome(); });
  if (v->WatchAdsButton) v->WatchAdsButton->onClick().Add([this] { OnClickWatchAds(); });
  if (v->CharactersButton)
    if (platform::Button* b = v->CharactersButton->Button()) b->onClick().Add([this] { OnClickCharacters(); });
  if (v->ItemsButton)
    if (platform::Button* b = v->ItemsButton->Button()) b->onClick().Add([this] { OnClickItem(); });
}

// The models are built before a tab is picked, because the item tab hands itemLists to the grid.
// The screen starts on the character tab, which keeps the grid hidden.
platform::Task<void> ScaffaCollectionScreenPresenter::BindData() {
  GetItemDataList(itemLists);
  SelectTabCategory(kCharacterTab).Forget();
  co_return;
}

// Rebuilds the list from the shop rows that belong to the item tab. The category is kept in the
// item record, so a row has to be looked up by id before it can be skipped.
void ScaffaCollectionScreenPresenter::GetItemDataList(std::vector<legacycollection::ItemCollectionItemModelPtr>& list) {
  list.clear();
  std::weak_ptr<int> alive = alive_;
  int index = 0;
  for (const playerdata::ScaffaShopRecord* shop : shopBlueprint->Values()) {
    // Counts skipped rows too: if the first of three shop rows is not in kItemTab and the others
    // are, the two models get Index 1 and 2 but sit at 0 and 1 in the list.
    const int position = index++;
    const playerdata::ScaffaItemRecord& item = itemBlueprint->GetDataById(shop->Id);
    if (item.Category != kItemTab) continue;
    auto model = std::make_shared<legacycollection::ItemCollectionItemModel>();
    model->Index = position;
    model->ScaffaItemInventoryData =
        inventoryDataController->GetItemData(item.Id, playerdata::ScaffaItemData::Status::Locked);
    model->Category = kItemTab;
    // The models are shared and may outlive the screen, so each callback checks the weak pointer
    // before it uses the captured presenter.
    model->OnBuy = [this, alive](const legacycollection::ItemCollectionItemModelPtr& m) {
      if (!alive.expired()) OnBuyItem(m);
    };
    model->OnSelected = [this, alive](const legacycollection::ItemCollectionItemModelPtr& m) {
      if (!alive.expired()) OnSelectedItem(m);
    };
    model->OnNotEnoughMoney = [this, alive] {
      if (!alive.expired()) OnNotEnoughMoney();
    };
    list.push_back(std::move(model));
  }
}

// Any name but kItemTab hides the grid and fills nothing. The name comes by value, as the
// coroutine may still run when the caller's string is gone.
platform::Task<void> ScaffaCollectionScreenPresenter::SelectTabCategory(std::string tabName) {
  auto* v = View();
  if (!v || !v->ItemCollectionAdapter) co_return;
  platform::Ref<legacycollection::ItemCollectionAdapter> grid = v->ItemCollectionAdapter;
  const bool items = tabName == kItemTab;
  // Shown before it is filled: a grid that was never active has not initialised and would wait for ever.
  grid->gameObject()->SetActive(items);
  if (!items) co_return;
  platform::Task<void> init = grid->InitItemAdapter(itemLists);
  co_await init;
}

void ScaffaCollectionScreenPresenter::ConfigBtnStatus(bool isCharacterActive, bool isItemActive) {
  auto* v = View();
  if (!v) return;
  if (v->CharactersButton) v->CharactersButton->SetOnOff(isCharacterActive);
  if (v->ItemsButton) v->ItemsButton->SetOnOff(isItemActive);
}

// Rebinds only the cells in view; the others read the current status from their model when they
// are bound.
void ScaffaCollectionScreenPresenter::RefreshGrid() {
  auto* v = View();
  if (!v || !v->ItemCollectionAdapter) return;
  auto& grid = *v->ItemCollectionAdapter;
  for (platform::ItemViewsHolder* holder : grid.VisibleItems())
    grid.ForceUpdateViewsHolderIfVisible(holder->ItemIndex());
}

void ScaffaCollectionScreenPresenter::OnBuyItem(const legacycollection::ItemCollectionItemModelPtr& model) {
  // No price is taken and the item does not become chosen.
  model->ScaffaItemInventoryData->CurrentStatus = playerdata::ScaffaItemData::Status::Owned;
  // The model's own data and the inventory are both set before RefreshGrid, because the rebind
  // reads the status from the model.
  inventoryDataController->UpdateStatusItemData(model->ScaffaItemInventoryData->Id(),
                                                playerdata::ScaffaItemData::Status::Owned);
  RefreshGrid();
}

void ScaffaCollectionScreenPresenter::OnSelectedItem(const legacycollection::ItemCollectionItemModelPtr&) {
  RefreshGrid();
}

void ScaffaCollectionScreenPresenter::OnClickHome() {
  screenManager->OpenScreen<ScaffaHomeSimpleScreenPresenter>().Forget();
}

void ScaffaCollectionScreenPresenter::OnClickCharacters() {
  SelectTabCategory(kCharacterTab).Forget();
  ConfigBtnStatus(true, false);
}

void ScaffaCollectionScreenPresenter::OnClickItem() {
  // The fill is not awaited, so the tab buttons change without waiting for the grid.
  SelectTabCategory(kItemTab).Forget();
  ConfigBtnStatus(false, true);
}

// The types in each Constructor list follow the parameters of that class's constructor in order,
// so the two must be changed together.
void RegisterCollectionScreenTypes(platform::TypeRegistry& r) {
  r.Register<legacycollection::ItemCollectionItemPresenter>()
      .Constructor<foundation::IGameAssets, playerdata::ScaffaInventoryData>();
  r.Register<ScaffaCollectionScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, screenflow::IScreenManager,
                   playerdata::ScaffaShopBlueprint, playerdata::ScaffaItemBlueprint,
                   playerdata::ScaffaInventoryDataController>()
      .Attribute(screenflow::ScreenInfoAttribute("ScaffaCollectionScreenView"));
}

// The strings are the names under which templates fill these members: renaming a member is
// harmless to them, changing a string is not.
void RegisterCollectionScreenComponents(platform::ComponentRegistry& registry) {
  screenflow::RegisterViewType<ScaffaCollectionScreenView>(registry)
      .Field("CoinText", &ScaffaCollectionScreenView::CoinText)
      .Field("HomeButton", &ScaffaCollectionScreenView::HomeButton)
      .Field("CharactersButton", &ScaffaCollectionScreenView::CharactersButton)
      .Field("ItemsButton", &ScaffaCollectionScreenView::ItemsButton)
      .Field("WatchAdsButton", &ScaffaCollectionScreenView::WatchAdsButton)
      .Field("ItemCollectionAdapter", &ScaffaCollectionScreenView::ItemCollectionAdapter);
  // Templates name the legacy cell by its namespace: the current collection's cell has the same simple name.
  using V = legacycollection::ItemCollectionItemView;
  registry.Register<V>("legacycollection.ItemCollectionItemView")
      .Field("UnlockedObj", &V::UnlockedObj)
      .Field("LockedObj", &V::LockedObj)
      .Field("OwnedObj", &V::OwnedObj)
      .Field("ChoosedObj", &V::ChoosedObj)
      .Field("ItemImage", &V::ItemImage)
      .Field("PriceText", &V::PriceText)
      .Field("SelectButton", &V::SelectButton)
      .Field("BuyItemButton", &V::BuyItemButton);
  screenflow::RegisterListAdapterType<legacycollection::ItemCollectionAdapter>(registry);
}

}  // namespace featurescreens
