/*
 * Declares the gallery selection screen as a model, a cell view and a cell presenter joined by a
 * grid adapter. The screen presenter holds the list of models, and each cell presenter receives
 * one of them through BindData and fills its view from it. The grid base class starts a fill or
 * refresh through InitOrRefreshGrid, which leads to InitOrRefreshGallery. Cells and screen share
 * models through shared pointers, so both sides see the same object.
 */
#pragma once
/// The grid of galleries: one cell per gallery row, a native-ad cell after every three and one at the end.
/// A cell shows the thumbnail at its painting progress and its state; a tap on an open gallery starts it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/common/UserLocalData.h"
#include "gameplay/gallery/Gallery.h"
#include "gamescreens/common/GameGrid.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/BaseView.h"

namespace ads {
// The ads, manager and level-data types appear here just behind shared_ptr and Ref, so forward
// declarations are enough. UserLocalData has to be included in full because its nested
// GalleryStatusTypes is named below.
class INativeAdsService;
class NativeAdsView;
class ScaffaAdServiceWrapper;
}  // namespace ads
namespace gameplay {
class GameManager;
}
namespace playerdata {
class ScaffaLevelDataController;
}

namespace gamescreens {

struct GalleryItemModel {
  // Optional, so a model can exist without a gallery row; test it before reading the row.
  std::optional<gameplay::GalleryRecord> Record;
  // Empty until someone assigns it. Calling an empty std::function throws std::bad_function_call,
  // so test it first.
  std::function<void()> OnDataChanged;
  // Both flags start false, so a model given just a Record is an ordinary cell that is not marked
  // as last.
  bool IsNativeAds = false;
  bool isLastElement = false;
};

class GalleryItemView : public screenflow::TViewMono {
 public:
  platform::Ref<platform::Image> frame;
  platform::Ref<platform::RectTransform> imageHolder;
  platform::Ref<platform::Image> icoDone;
  platform::Ref<platform::Image> icoLock;
  platform::Ref<platform::Image> icoAds;
  /// The lock mark's caption: the level at which the gallery opens.
  platform::Ref<platform::Text> txtLock;
  platform::Ref<platform::Button> btn;
  platform::Ref<platform::GameObject> normalView;
  // An object reference like normalView, not a flag, in spite of its name.
  platform::Ref<platform::GameObject> IsAdsView;
  platform::Ref<ads::NativeAdsView> nativeAdsView;
  platform::Ref<platform::GameObject> circleNative;
  platform::Ref<platform::GameObject> rectNative;
  platform::Ref<ads::NativeAdsView> nativeAdsViewRect;
  static void Register(platform::ComponentRegistry& registry);
};

class GalleryItemPresenter : public GameGridCellPresenter<GalleryItemView, GalleryItemModel> {
 public:
  using Status = gameplay::UserLocalData::GalleryStatusTypes;
  GalleryItemPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets,
                       std::shared_ptr<gameplay::UserLocalData> userLocalData,
                       std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController,
                       std::shared_ptr<gameplay::GameManager> gameManager,
                       std::shared_ptr<ads::INativeAdsService> nativeAdsService,
                       std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper);

  // Takes the model by shared pointer, so the cell can go on using it after the call without
  // copying the record.
  void BindData(const std::shared_ptr<GalleryItemModel>& param) override;
  // The status comes in as an argument, so the caller decides which state the tap is judged by.
  void OnBtnClicked(const std::shared_ptr<GalleryItemModel>& model, Status status);
  // Static, so the colour can be worked out from a model and a status without a presenter or a
  // view.
  static platform::Color ResolveFrameColor(const GalleryItemModel& data, Status status);
  /// "Lv N": N is the level the home screen shows when the gallery opens, the one after `UnlockAtLevel`.
  static std::string LockCaption(int unlockAtLevel);
  const std::shared_ptr<GalleryItemModel>& Model() const { return model_; }

  static void Register(platform::TypeRegistry& registry);

 private:
  std::shared_ptr<gameplay::UserLocalData> userLocalData;
  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController;
  std::shared_ptr<gameplay::GameManager> gameManager;
  std::shared_ptr<ads::INativeAdsService> nativeAdsService;
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper;
  // Null until a model is stored, and Model() hands it out as it is.
  std::shared_ptr<GalleryItemModel> model_;
};

// Ties the model, view and presenter types together for the grid; apart from registration it adds
// nothing to the base adapter.
class GalleryAdapter : public GameGridAdapter<GalleryItemModel, GalleryItemView, GalleryItemPresenter> {
 public:
  static void Register(platform::ComponentRegistry& registry);
};

class GallerySelectScreenView : public screenflow::BaseView {
 public:
  platform::Ref<GalleryAdapter> galleryAdapter;
  platform::Ref<platform::Button> btnBack;
  static void Register(platform::ComponentRegistry& registry);
};

class GallerySelectScreenPresenter : public GameGridScreenPresenter<GallerySelectScreenView> {
 public:
  GallerySelectScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                               std::shared_ptr<foundation::ILogService> logger,
                               std::shared_ptr<gameplay::GalleryBlueprint> galleryBlueprint,
                               std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper,
                               std::shared_ptr<gameplay::GameManager> gameManager);

  void OnBtnBackClicked() override;
  platform::Task<void> InitOrRefreshGallery();
  // Returns a new vector, so the list passed in keeps its length and order. The elements are
  // shared pointers, so a change made to a model shows in both lists.
  static std::vector<std::shared_ptr<GalleryItemModel>> SetNativeAdsInGallery(
      const std::vector<std::shared_ptr<GalleryItemModel>>& currentItems);
  // A reference to the member itself: iterators taken from it do not survive a refresh that
  // refills the list.
  const std::vector<std::shared_ptr<GalleryItemModel>>& ModelList() const { return modelList; }

  static void Register(platform::TypeRegistry& registry);

 protected:
  // The grid base class knows this hook alone; forwarding it keeps one refresh path for the base
  // class and for direct callers.
  platform::Task<void> InitOrRefreshGrid() override { return InitOrRefreshGallery(); }

 private:
  std::shared_ptr<gameplay::GalleryBlueprint> galleryBlueprint;
  std::shared_ptr<gameplay::GameManager> gameManager;
  std::vector<std::shared_ptr<GalleryItemModel>> modelList;
};

}  // namespace gamescreens
