/*
 * Builds the shop grid, draws its cells and handles taps that buy or select an item. The screen
 * presenter turns the inventory's items into models, loads their pictures, mixes in ad cells and
 * hands the list to the grid, after which each cell's presenter binds one model to its view. A tap
 * changes the shared item data and the inventory, then calls the model's OnDataChanged, which
 * leads back to RefreshShop so that cells and coin counter read the new state. The inventory
 * controller is the state they share: prices, selection and balance are read from it on each bind.
 */
#include "gamescreens/shop/ShopScreen.h"

#include "ads/native/NativeAdsView.h"
#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "analytics/handler/ScaffaAnalyticHandler.h"
#include "foundation/di/IDependencyContainer.h"
#include "gameplay/common/GameSignals.h"
#include "gameplay/common/Strings.h"
#include "gamescreens/common/GameScreenKit.h"
#include "platform/async/Awaiters.h"
#include "platform/engine/FieldTraits.h"
#include "platform/graphics/Sprite.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "screenflow/screens/ScreenAttributes.h"

namespace gamescreens {

using playerdata::ScaffaItemData;
using Unlock = playerdata::ScaffaUnlockType;

namespace {
// Yields None when the model has no item or the item has no shop record, so callers can compare
// unlock types without null checks of their own.
Unlock UnlockOf(const ShopItemModel& m) {
  return m.ItemData && m.ItemData->ShopBlueprintRecord ? m.ItemData->ShopBlueprintRecord->UnlockType : Unlock::None;
}
bool IsOwned(const ShopItemModel& m) {
  return m.ItemData && m.ItemData->CurrentStatus == ScaffaItemData::Status::Owned;
}
// Returns a reference, so the fallback is a function-local static that outlives the call; a
// temporary would leave the caller with a dangling reference.
const std::string& CategoryOf(const ShopItemModel& m) {
  static const std::string none;
  return m.ItemData && m.ItemData->ItemBlueprintRecord ? m.ItemData->ItemBlueprintRecord->Category : none;
}
// Selection is kept per category, so one item in each category can be chosen at the same time.
// Without an item, a controller or a stored selection the answer is false.
bool IsChosen(const ShopItemModel& m) {
  if (!m.ItemData || !m.InventoryDataController) return false;
  auto chosen = m.InventoryDataController->GetCurrentItemSelected(CategoryOf(m));
  return chosen && *chosen == m.ItemData->Id();
}
}  // namespace

void ShopItemView::Register(platform::ComponentRegistry& registry) {
  registry.Register<ShopItemView>()
      .Field("frame", &ShopItemView::frame)
      .Field("frameProgress", &ShopItemView::frameProgress)
      .Field("maskDisabled", &ShopItemView::maskDisabled)
      .Field("textDisabled", &ShopItemView::textDisabled)
      .Field("imageItem", &ShopItemView::imageItem)
      .Field("textInfo", &ShopItemView::textInfo)
      .Field("imageCoin", &ShopItemView::imageCoin)
      .Field("imageAds", &ShopItemView::imageAds)
      .Field("infoGroup", &ShopItemView::infoGroup)
      .Field("button", &ShopItemView::button)
      .Field("normalView", &ShopItemView::normalView)
      .Field("IsAdsView", &ShopItemView::IsAdsView)
      .Field("circleNative", &ShopItemView::circleNative)
      .Field("rectNative", &ShopItemView::rectNative)
      .Field("nativeAdsView", &ShopItemView::nativeAdsView)
      .Field("nativeAdsViewRect", &ShopItemView::nativeAdsViewRect);
}

ShopItemPresenter::ShopItemPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets,
                                     std::shared_ptr<foundation::SignalBus> signalBus_,
                                     std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper_,
                                     std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler_,
                                     std::shared_ptr<ads::INativeAdsService> nativeAdsService_)
    : GameGridCellPresenter(std::move(gameAssets)),
      signalBus(std::move(signalBus_)),
      adServiceWrapper(std::move(adServiceWrapper_)),
      analyticHandler(std::move(analyticHandler_)),
      nativeAdsService(std::move(nativeAdsService_)) {}

// For an item, each part is set outright, including a null sprite when the picture failed to load,
// so binding over an earlier model leaves none of its text, colour or click handler behind.
void ShopItemPresenter::BindData(const std::shared_ptr<ShopItemModel>& param) {
  adServiceWrapper->ShowBannerAd(320, 50, false);
  // Stored before the drawing starts because CanPlayAds, used further down, reads model_ and not
  // the parameter.
  model_ = param;
  ShopItemView* v = View();
  if (!v || !param) return;
  // A model without item data is laid out as an ad cell even if its flag is false. The code after
  // the early return can therefore rely on ItemData being set.
  const bool isAd = param->isNativeAds || !param->ItemData;
  ShowLayout(isAd, param->isLastElement, nativeAdsService);
  if (isAd) return;
  if (v->frame) v->frame->color = ResolveFrameColor(*param);
  if (v->frameProgress) v->frameProgress->setFillAmount(0);
  SetShown(v->maskDisabled.get(), false);
  if (v->textDisabled) v->textDisabled->text.clear();
  if (v->imageItem) v->imageItem->sprite = param->ItemImage;
  SetShown(v->infoGroup.get(), !IsOwned(*param));
  const auto price = ResolvePrice(*param);
  if (v->textInfo) {
    // No price shows "GET", while a price of 0 would show "0".
    v->textInfo->text = price ? std::to_string(*price) : "GET";
    // An exact match is enough: with 150 coins a price of 150 stays white, and with 149 it turns
    // red. Items without a price, or models without an inventory, count as affordable.
    const bool affordable =
        !price || !param->InventoryDataController || param->InventoryDataController->GetCurrencyValue("Coin") >= *price;
    v->textInfo->color = affordable ? platform::Color::white() : UnaffordablePriceColor();
  }
  SetShown(v->imageAds.get(), CanPlayAds());
  SetShown(v->imageCoin.get(), UnlockOf(*param) == Unlock::SoftCurrency);
  // The price's width changed: the info row centres its coin, price and ad mark again this frame.
  if (v->infoGroup)
    if (auto* row = v->infoGroup->GetComponent<platform::RectTransform>())
      platform::LayoutRebuilder::MarkLayoutForRebuild(row);
  if (v->button) {
    // Clearing first keeps one handler per button. Otherwise each refresh would add another, and a
    // single tap would run OnClick several times.
    v->button->onClick().Clear();
    v->button->onClick().Add([this, param] { OnClick(param); });
  }
}

// Unlock types are flags, so an item that combines soft currency with another way to unlock still
// has a price. An empty result means "not sold for coins", which differs from a price of 0.
std::optional<int> ShopItemPresenter::ResolvePrice(const ShopItemModel& data) {
  if (!data.ItemData || !data.ItemData->ShopBlueprintRecord) return std::nullopt;
  if (!playerdata::HasFlag(data.ItemData->ShopBlueprintRecord->UnlockType, Unlock::SoftCurrency)) return std::nullopt;
  return data.ItemData->ShopBlueprintRecord->Price;
}

// Blue marks an item not yet owned, green the owned item chosen in its category, and light grey
// the other owned ones. Ownership is tested first, so the selection is looked up for owned items
// alone.
platform::Color ShopItemPresenter::ResolveFrameColor(const ShopItemModel& data) {
  if (!IsOwned(data)) return Rgb255(63, 155, 200);
  return IsChosen(data) ? Rgb255(20, 255, 0) : Rgb255(218, 218, 218);
}

// False until BindData has stored a model, and false again once the item is owned, which hides the
// ad mark on the next bind.
bool ShopItemPresenter::CanPlayAds() const { return model_ && !IsOwned(*model_) && UnlockOf(*model_) == Unlock::Ads; }

// Ownership decides first: an owned item is only selected, whatever its unlock type, and costs
// nothing. An item not owned goes by its unlock type to a rewarded ad, a coin payment or the
// refusal shake. Ad cells have no ItemData and end at the first check.
void ShopItemPresenter::OnClick(const std::shared_ptr<ShopItemModel>& data) {
  if (!data || !data->ItemData) return;
  const std::string id = data->ItemData->Id();
  const Unlock unlock = UnlockOf(*data);
  if (!IsOwned(*data)) {
    if (unlock == Unlock::Ads) {
      analytics::ParamMap p;
      p.Add("brush_id", id);
      TrackCustom(*analyticHandler, "shop_brush_claim", std::move(p));
      std::weak_ptr<ShopItemModel> weak = data;
      adServiceWrapper->ShowRewardedAd(
          "shop",
          [this, data] {
            // This callback need not have run when OnClick returns, so it reports the change
            // itself; the call at the end of OnClick would be too early to show the new owner
            // state.
            UpdateBrush(data);
            if (data->OnDataChanged) data->OnDataChanged();
          },
          nullptr);
    } else if (unlock == Unlock::SoftCurrency) {
      // Needs a model with an inventory controller, which InitOrRefreshShop gives to each item
      // model.
      auto& inventory = *data->InventoryDataController;
      // The subtraction is done in 64 bits so that it cannot overflow. With 300 coins and a price
      // of 250 the result is 50 and the sale goes on; with 100 coins it is -150 and the tap is
      // refused with nothing changed.
      const long long balance =
          static_cast<long long>(inventory.GetCurrencyValue("Coin")) - data->ItemData->ShopBlueprintRecord->Price;
      if (balance < 0) {
        ShowRefused();
        return;
      }
      // Passes the balance that remains, 50 in the example above, and not the amount spent. The
      // cast back to int follows the check that the value is not negative.
      inventory.UpdateCurrency(static_cast<int>(balance), "Coin");
      UpdateBrush(data);
    } else {
      ShowRefused();
    }
  } else {
    // A tap on the item already in use ends here, so it is neither tracked as a selection nor
    // followed by a refresh.
    if (IsChosen(*data)) return;
    analytics::ParamMap p;
    p.Add("brush_id", id);
    TrackCustom(*analyticHandler, "shop_brush_select", std::move(p));
    UpdateBrush(data);
  }
  if (data->OnDataChanged) data->OnDataChanged();
}

// Only moves the price row and changes no data. Without a view, a row or its RectTransform there
// is nothing to shake and the call does nothing.
void ShopItemPresenter::ShowRefused() {
  ShopItemView* v = View();
  auto* row = v && v->infoGroup ? v->infoGroup->GetComponent<platform::RectTransform>() : nullptr;
  if (!row) return;
  // A second tap during the shake starts from the row's resting place.
  if (refusedTween_ && refusedTween_->IsActive()) refusedTween_->Complete();
  // The push is sideways and scales with the row: a row 200 units wide is punched by 12. The shake
  // keeps its proportion on cells of different sizes.
  auto shake =
      platform::Tweens::PunchPosition(row->transform(), {row->worldRect().width * 0.06f, 0, 0}, 0.35f, 12, 0.5f);
  shake->SetUpdate(true);
  // Kept so that the next refusal can complete this shake before it starts its own.
  refusedTween_ = shake;
}

// The common last step of a coin purchase, an ad reward and a plain selection: it marks the item
// owned, which changes nothing for an owned one, and selects it in its category. It takes no
// payment and does not call OnDataChanged; the callers do both.
void ShopItemPresenter::UpdateBrush(const std::shared_ptr<ShopItemModel>& data) {
  if (ShopItemView* v = View()) SetShown(v->imageAds.get(), false);
  data->ItemData->CurrentStatus = ScaffaItemData::Status::Owned;
  const std::string category = CategoryOf(*data);
  data->InventoryDataController->UpdateCurrentSelectedItem(category, data->ItemData->Id());
  // Only items of the brush category announce a new brush; others are just stored as selected. The
  // signal follows the inventory update, so a handler that reads the selection finds the new item.
  if (category == gameplay::Strings::BrushCategoryID)
    signalBus->Fire(gameplay::ChangeBrushSignal{data->ItemData->Id()});
}

void ShopItemPresenter::Register(platform::TypeRegistry& registry) {
  // Lists the constructor's parameter types in their order, so a new dependency has to be added in
  // both places.
  registry.Register<ShopItemPresenter>()
      .Constructor<foundation::IGameAssets, foundation::SignalBus, ads::ScaffaAdServiceWrapper,
                   analytics::ScaffaAnalyticHandler, ads::INativeAdsService>();
}

void ShopAdapter::Register(platform::ComponentRegistry& registry) {
  screenflow::RegisterListAdapterType<ShopAdapter>(registry);
}

void ShopScreenView::Register(platform::ComponentRegistry& registry) {
  screenflow::RegisterViewType<ShopScreenView>(registry)
      .Field("shopAdapter", &ShopScreenView::shopAdapter)
      .Field("btnBack", &ShopScreenView::btnBack)
      .Field("currencyView", &ShopScreenView::currencyView);
}

ShopScreenPresenter::ShopScreenPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<foundation::IDependencyContainer> container_,
    std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController_,
    std::shared_ptr<foundation::IGameAssets> gameAssets_,
    std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper_,
    std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController_,
    std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler_)
    : GameGridScreenPresenter(std::move(signalBus), std::move(logger), std::move(adServiceWrapper_)),
      container(std::move(container_)),
      inventoryDataController(std::move(inventoryDataController_)),
      gameAssets(std::move(gameAssets_)),
      levelDataController(std::move(levelDataController_)),
      analyticHandler(std::move(analyticHandler_)) {}

// The base class sets up first. The counter then gets the same inventory controller that
// ShowBalance reads from.
void ShopScreenPresenter::OnViewReady() {
  GameGridScreenPresenter::OnViewReady();
  ShopScreenView* v = View();
  if (v->currencyView) v->currencyView->Inject(SignalBus, inventoryDataController);
}

void ShopScreenPresenter::OnGridShown() {
  TrackCustom(*analyticHandler, "shop_entry", LevelParams(levelDataController->CurrentLevel()));
}

// Runs after a change reported by a cell and when an already built shop is shown again. It does
// nothing once the view is gone, and a missing grid does not stop the balance from updating.
void ShopScreenPresenter::RefreshShop() {
  ShopScreenView* v = View();
  if (!v) return;
  if (v->shopAdapter) v->shopAdapter->Refresh();
  ShowBalance();
}

// The first call loads pictures and builds the grid; later calls find it built and only refresh
// it, without asking the inventory for its item list again.
platform::Task<void> ShopScreenPresenter::InitOrRefreshShop() {
  // Held in the coroutine's frame so that the presenter outlives the waits below, even if its
  // other owners let go of it meanwhile.
  auto self = shared_from_this();
  platform::Ref<ShopAdapter> grid =
      RequireGrid(View(), &ShopScreenView::shopAdapter, "ShopScreenView has no shop grid");
  if (grid->IsBuilt()) {
    RefreshShop();
    co_return;
  }
  auto items = inventoryDataController->GetAllItems(std::nullopt, playerdata::ScaffaUnlockType::All);
  // The callback is stored in each item model. A strong reference there would let the models keep
  // the presenter alive, so it holds a weak one and does nothing after the presenter is destroyed.
  std::weak_ptr<IScreenPresenter> weak = weak_from_this();
  auto refresh = [this, weak] {
    if (weak.lock()) RefreshShop();
  };
  // All loads are started before the first one is awaited, so their waiting times overlap instead
  // of adding up.
  std::vector<platform::AsyncOperationHandle<platform::Sprite>> loads;
  loads.reserve(items.size());
  for (const auto& item : items)
    loads.push_back(gameAssets->LoadAssetAsync<platform::Sprite>(
        item->ItemBlueprintRecord ? item->ItemBlueprintRecord->ImageAddress : std::string()));
  std::vector<std::shared_ptr<ShopItemModel>> models;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Declared outside the try block so that a failed load leaves it null and the model is still
    // added. Awaiting by index keeps the models in inventory order, whichever picture arrives
    // first.
    std::shared_ptr<platform::Sprite> sprite;
    try {
      sprite = co_await loads[i];
    } catch (const std::exception& e) {
      // One missing picture leaves its cell without art; the rest of the shop still opens.
      Logger->Error("ShopScreen: no picture for item " + items[i]->Id() + ": " + e.what());
    }
    // Initialised by position, so the values must follow the field order of ShopItemModel; the two
    // false values are isNativeAds and isLastElement.
    models.push_back(std::make_shared<ShopItemModel>(
        ShopItemModel{items[i], inventoryDataController, gameAssets, std::move(sprite), refresh, false, false}));
  }
  // The presenter is kept alive by self, but the grid is not: it may have been destroyed with its
  // view during the waits, so it is tested again before use.
  if (!grid) co_return;
  platform::Task<void> init = grid->Build(SetNativeAdsInShop(models));
  co_await init;
  ShowBalance();
}

// Shows the currency named by the view's own currencyId, whereas cells check and charge "Coin".
void ShopScreenPresenter::ShowBalance() {
  ShopScreenView* v = View();
  if (!v || !v->currencyView) return;
  // A purchase sets the balance without the flying animation: the counter shows what is left at once.
  v->currencyView->ResetState();
  v->currencyView->UpdateData(inventoryDataController->GetCurrencyValue(v->currencyView->currencyId));
}

// Returns a new list and leaves the given one unchanged. Each ad cell gets a model of its own with
// no ItemData, picture or callback, which BindData recognises by the flag.
std::vector<std::shared_ptr<ShopItemModel>> ShopScreenPresenter::SetNativeAdsInShop(
    const std::vector<std::shared_ptr<ShopItemModel>>& currentItems) {
  return WithAdCells(currentItems, [] {
    auto ad = std::make_shared<ShopItemModel>();
    ad->isNativeAds = true;
    return ad;
  });
}

// Leaving waits for the interstitial: the screen closes from the ad's callback and not from the
// tap itself.
void ShopScreenPresenter::OnBtnBackClicked() {
  std::weak_ptr<IScreenPresenter> weak = weak_from_this();
  adServiceWrapper->ShowInterstitialAd(
      "quit_shop",
      [this, weak](bool) {
        // The callback's bool is ignored, so the screen closes whichever result it reports. The
        // weak pointer covers a presenter destroyed before the callback comes.
        if (weak.lock()) CloseViewAsync().Forget();
      },
      false);
}

void ShopScreenPresenter::Register(platform::TypeRegistry& registry) {
  registry.Register<ShopScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, foundation::IDependencyContainer,
                   playerdata::ScaffaInventoryDataController, foundation::IGameAssets, ads::ScaffaAdServiceWrapper,
                   playerdata::ScaffaLevelDataController, analytics::ScaffaAnalyticHandler>()
      .Attribute(screenflow::ScreenInfoAttribute("ShopScreenView"));
}

}  // namespace gamescreens
