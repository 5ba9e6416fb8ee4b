/*
 * Builds the gallery selection grid and decides what each cell shows and does. The screen turns
 * the gallery table into cell models, mixes in ad cells and builds the grid once; later calls only
 * refresh it. Each cell reads its status from the shared `UserLocalData`, may move it from locked
 * to unlocked, and binds its button to that status. A rewarded unlock writes the new status there
 * and calls the model's `OnDataChanged`, which refreshes the grid so that the cells are bound
 * again.
 */
#include "gamescreens/gallery/GallerySelectScreen.h"

#include <stdexcept>

#include "ads/native/NativeAdsView.h"
#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "gameplay/manager/GameManager.h"
#include "gamescreens/common/GameScreenKit.h"
#include "platform/core/Console.h"
#include "platform/engine/FieldTraits.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "screenflow/screens/ScreenAttributes.h"
#include "screenflow/screens/TemplateSprites.h"

namespace gamescreens {

void GalleryItemView::Register(platform::ComponentRegistry& registry) {
  registry.Register<GalleryItemView>()
      .Field("frame", &GalleryItemView::frame)
      .Field("imageHolder", &GalleryItemView::imageHolder)
      .Field("icoDone", &GalleryItemView::icoDone)
      .Field("icoLock", &GalleryItemView::icoLock)
      .Field("icoAds", &GalleryItemView::icoAds)
      .Field("txtLock", &GalleryItemView::txtLock)
      .Field("btn", &GalleryItemView::btn)
      .Field("normalView", &GalleryItemView::normalView)
      .Field("IsAdsView", &GalleryItemView::IsAdsView)
      .Field("nativeAdsView", &GalleryItemView::nativeAdsView)
      .Field("circleNative", &GalleryItemView::circleNative)
      .Field("rectNative", &GalleryItemView::rectNative)
      .Field("nativeAdsViewRect", &GalleryItemView::nativeAdsViewRect);
}

GalleryItemPresenter::GalleryItemPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets,
                                           std::shared_ptr<gameplay::UserLocalData> userLocalData_,
                                           std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController_,
                                           std::shared_ptr<gameplay::GameManager> gameManager_,
                                           std::shared_ptr<ads::INativeAdsService> nativeAdsService_,
                                           std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper_)
    : GameGridCellPresenter(std::move(gameAssets)),
      userLocalData(std::move(userLocalData_)),
      levelDataController(std::move(levelDataController_)),
      gameManager(std::move(gameManager_)),
      nativeAdsService(std::move(nativeAdsService_)),
      adServiceWrapper(std::move(adServiceWrapper_)) {}

// Cells can be bound again with other data, so each element is set on every call, hidden or shown,
// and nothing is left from the earlier binding.
void GalleryItemPresenter::BindData(const std::shared_ptr<GalleryItemModel>& param) {
  model_ = param;
  GalleryItemView* v = View();
  if (!v || !param) return;
  // A model without a record is treated as an ad cell too, which is why the code after the return
  // may read the record freely.
  const bool isAd = param->IsNativeAds || !param->Record;
  ShowLayout(isAd, param->isLastElement, nativeAdsService);
  if (isAd) return;
  const gameplay::GalleryRecord& record = *param->Record;
  const int currentLevel = levelDataController->CurrentLevel();
  // A gallery seen for the first time is entered as locked; an existing entry is left untouched.
  auto [it, added] = userLocalData->IdToStatus.try_emplace(record.Id, Status::Locked);
  Status status = it->second;
  // The test is strict: a gallery with `UnlockAtLevel` 9 is still locked while the current level
  // is 9 and opens when it reaches 10. The new status is written back to the shared data, so it
  // holds for later bindings as well.
  if (status == Status::Locked && record.UnlockAtLevel && *record.UnlockAtLevel < currentLevel) {
    status = Status::Unlocked;
    it->second = status;
  }
  SetShown(v->icoDone.get(), status == Status::Done);
  // A locked gallery without an unlock level can only be opened by a rewarded ad. Thus at most one
  // of the three icons shows, and an unlocked gallery shows none.
  SetShown(v->icoAds.get(), status == Status::Locked && !record.UnlockAtLevel);
  const bool lockedByLevel = status == Status::Locked && record.UnlockAtLevel && *record.UnlockAtLevel >= currentLevel;
  SetShown(v->icoLock.get(), lockedByLevel);
  if (lockedByLevel && v->txtLock) v->txtLock->text = LockCaption(*record.UnlockAtLevel);
  if (v->frame) v->frame->color = ResolveFrameColor(*param, status);
  if (gameManager && v->imageHolder) {
    const auto progress = userLocalData->GalleryProgress.find(record.Id);
    // A gallery with no progress entry is drawn at step 0.
    const int step = progress == userLocalData->GalleryProgress.end() ? 0 : progress->second;
    try {
      gameManager->SpawnGalleryUI(record.Id, step, v->imageHolder->transform());
      screenflow::ResolveTemplateSprites(v->imageHolder->gameObject());
    } catch (const std::exception& e) {
      // The cell still works without its thumbnail.
      platform::Console::LogError(std::string("Gallery cell ") + std::to_string(record.Id) + ": " + e.what());
    }
  }
  if (v->btn) {
    // Without clearing, a cell bound twice would run the handlers of both bindings on one click.
    v->btn->onClick().Clear();
    // The status is captured as it is now. After a change the cell must be bound again, or the
    // click would still follow the old one.
    v->btn->onClick().Add([this, param, status] { OnBtnClicked(param, status); });
  }
}

// Locked galleries have two colours: dark blue for those waiting on a level, yellow for those an
// ad can open.
platform::Color GalleryItemPresenter::ResolveFrameColor(const GalleryItemModel& data, Status status) {
  switch (status) {
    case Status::Done:
      return Rgb255(97, 253, 0);
    case Status::Unlocked:
      return Rgb255(218, 218, 218);
    case Status::Locked:
      return data.Record && data.Record->UnlockAtLevel ? Rgb255(31, 72, 88) : Rgb255(253, 229, 0);
  }
  // Reached only by a value outside the enumeration.
  return platform::Color::white();
}

// Adds one because the unlock test is strict: for 9 the caption reads "Lv 10", the first current
// level at which the gallery opens.
std::string GalleryItemPresenter::LockCaption(int unlockAtLevel) { return "Lv " + std::to_string(unlockAtLevel + 1); }

// The callbacks capture the manager, the data and the id by value and never the cell, since the
// cell may be bound to another gallery or destroyed while an ad is showing.
void GalleryItemPresenter::OnBtnClicked(const std::shared_ptr<GalleryItemModel>& model, Status status) {
  if (!model || !model->Record) return;
  const int id = model->Record->Id;
  switch (status) {
    case Status::Done:
      adServiceWrapper->ShowInterstitialAd(
          "btn_gallery", [](bool) { platform::Console::Log("Show inter ads in button gallery"); }, false);
      return;
    case Status::Unlocked: {
      auto manager = gameManager;
      adServiceWrapper->ShowInterstitialAd(
          "btn_gallery",
          [manager, id](bool) {
            if (manager) manager->StartGalleryAsync(id).Forget();
          },
          false);
      return;
    }
    case Status::Locked: {
      // A gallery locked by level ignores the click; no ad can open it early.
      if (model->Record->UnlockAtLevel) return;
      auto data = userLocalData;
      adServiceWrapper->ShowRewardedAd(
          "unlock_gallery",
          [data, id, model] {
            // The write must come before the notification: the refresh binds the cells again, and
            // they read their status from this map.
            data->IdToStatus[id] = Status::Unlocked;
            if (model->OnDataChanged) model->OnDataChanged();
          },
          nullptr);
      return;
    }
  }
  // Every case above returns, so only a value outside the enumeration gets here.
  throw std::out_of_range("status");
}

void GalleryItemPresenter::Register(platform::TypeRegistry& registry) {
  // No screen attribute here, unlike the select screen below: this presenter serves a grid cell
  // and not a whole screen.
  registry.Register<GalleryItemPresenter>()
      .Constructor<foundation::IGameAssets, gameplay::UserLocalData, playerdata::ScaffaLevelDataController,
                   gameplay::GameManager, ads::INativeAdsService, ads::ScaffaAdServiceWrapper>();
}

void GalleryAdapter::Register(platform::ComponentRegistry& registry) {
  screenflow::RegisterListAdapterType<GalleryAdapter>(registry);
}

void GallerySelectScreenView::Register(platform::ComponentRegistry& registry) {
  screenflow::RegisterViewType<GallerySelectScreenView>(registry)
      .Field("galleryAdapter", &GallerySelectScreenView::galleryAdapter)
      .Field("btnBack", &GallerySelectScreenView::btnBack);
}

GallerySelectScreenPresenter::GallerySelectScreenPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<gameplay::GalleryBlueprint> galleryBlueprint_,
    std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper_, std::shared_ptr<gameplay::GameManager> gameManager_)
    : GameGridScreenPresenter(std::move(signalBus), std::move(logger), std::move(adServiceWrapper_)),
      galleryBlueprint(std::move(galleryBlueprint_)),
      gameManager(std::move(gameManager_)) {}

// Callable any number of times: the first call builds the grid and refreshes it, later ones only
// refresh. A view without a grid is an error raised by `RequireGrid`.
platform::Task<void> GallerySelectScreenPresenter::InitOrRefreshGallery() {
  auto self = shared_from_this();
  platform::Ref<GalleryAdapter> grid =
      RequireGrid(View(), &GallerySelectScreenView::galleryAdapter, "GallerySelectScreenView has no gallery grid");
  if (!grid->IsBuilt()) {
    // An earlier call may have filled the list without getting the grid built; its models would
    // otherwise appear twice.
    modelList.clear();
    std::weak_ptr<IScreenPresenter> weak = weak_from_this();
    // The models hold this closure and the presenter holds the models, so a strong reference to
    // the presenter would form a cycle and neither would be freed.
    auto refresh = [weak, grid] {
      if (weak.lock() && grid) grid->Refresh();
    };
    if (galleryBlueprint)
      for (const auto* record : galleryBlueprint->Values())
        modelList.push_back(std::make_shared<GalleryItemModel>(GalleryItemModel{*record, refresh, false, false}));
    // `modelList` keeps only the galleries. The ad cells exist just in the list passed to the
    // grid.
    platform::Task<void> init = grid->Build(SetNativeAdsInGallery(modelList));
    co_await init;
  }
  // Tested again because the view may have been destroyed during the build.
  if (grid) grid->Refresh();
}

// Leaves its input unchanged and returns a new list that shares the gallery models. It always ends
// in an ad cell flagged as the last element, so even an empty table gives one cell.
std::vector<std::shared_ptr<GalleryItemModel>> GallerySelectScreenPresenter::SetNativeAdsInGallery(
    const std::vector<std::shared_ptr<GalleryItemModel>>& currentItems) {
  auto out = WithAdCells(currentItems, [] {
    // A new model for each ad cell, so no two cells share one.
    auto ad = std::make_shared<GalleryItemModel>();
    ad->IsNativeAds = true;
    return ad;
  });
  auto last = std::make_shared<GalleryItemModel>();
  last->IsNativeAds = true;
  last->isLastElement = true;
  out.push_back(std::move(last));
  return out;
}

void GallerySelectScreenPresenter::OnBtnBackClicked() {
  std::weak_ptr<IScreenPresenter> weak = weak_from_this();
  auto manager = gameManager;
  adServiceWrapper->ShowInterstitialAd(
      "quit_gallery",
      [this, weak, manager](bool) {
        // A level is started only if the manager has none, so a level already in place is not
        // restarted. This happens even if the screen has gone; only the closing depends on the
        // presenter.
        if (manager && !manager->CurrentLevel) manager->StartCurrentLevelAsync().Forget();
        if (weak.lock()) CloseView();
      },
      false);
}

void GallerySelectScreenPresenter::Register(platform::TypeRegistry& registry) {
  registry.Register<GallerySelectScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, gameplay::GalleryBlueprint,
                   ads::ScaffaAdServiceWrapper, gameplay::GameManager>()
      .Attribute(screenflow::ScreenInfoAttribute("GallerySelectScreenView"));
}

}  // namespace gamescreens
