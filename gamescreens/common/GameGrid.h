#pragma once
/// What the game's two grid screens (galleries, brush shop) share: the recycling grid with its build flag
/// and a refresh of whatever cells are on screen, the native-ad cells after every third item, the cell
/// presenter's switch between an item layout and an ad layout, and the screen skeleton (back button,
/// banner, grid built at the first open and refreshed at later ones).

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ads/contracts/AdServices.h"
#include "ads/native/NativeAdsView.h"
#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "gamescreens/common/GameScreenKit.h"
#include "platform/async/Task.h"
#include "platform/engine/Ref.h"
#include "screenflow/lists/BaseUIItemPresenter.h"
#include "screenflow/lists/ListAdapters.h"
#include "screenflow/screens/TemplateSprites.h"

namespace gamescreens {

/// A recycling grid of shared models. `IsBuilt` is the game's own flag: the scroll view reports itself
/// initialised at its start whatever happened to the first list, so a first build that failed would
/// otherwise never be tried again.
template <class TModel, class TView, class TPresenter>
class GameGridAdapter : public screenflow::BasicGridAdapter<std::shared_ptr<TModel>, TView, TPresenter> {
 public:
  /// True once a model list was shown; false while a build runs and after one failed.
  [[nodiscard]] bool IsBuilt() const { return built_; }

  /// Empties the grid and shows exactly `models` (waiting for the scroll view's start), then marks it built.
  platform::Task<void> Build(std::vector<std::shared_ptr<TModel>> models) {
    platform::Ref<GameGridAdapter> self(this);
    built_ = false;
    platform::Task<void> init = this->InitItemAdapter(std::move(models));
    co_await init;
    if (self) self->built_ = true;
  }

  /// Binds every cell on screen again, wherever the grid is scrolled to.
  void Refresh() {
    if (!built_) return;
    std::vector<int> shown;
    for (auto* holder : this->VisibleItems()) shown.push_back(holder->ItemIndex());
    for (int index : shown) this->ForceUpdateViewsHolderIfVisible(index);
  }

  [[nodiscard]] int Count() const { return this->Models ? this->Models->Count() : 0; }
  /// The model at `index` (0 <= index < Count()).
  [[nodiscard]] const std::shared_ptr<TModel>& ModelAt(int index) const { return (*this->Models)[index]; }

 private:
  bool built_ = false;
};

/// `items` with a new ad model (from `makeAd`) after every third one: positions 4, 8, 12, ... are ads.
template <class TModel, class MakeAd>
std::vector<std::shared_ptr<TModel>> WithAdCells(const std::vector<std::shared_ptr<TModel>>& items, MakeAd makeAd) {
  std::vector<std::shared_ptr<TModel>> out;
  const std::size_t n = items.size();
  out.reserve(n + n / 3);
  for (std::size_t i = 0; i < n + n / 3; ++i) out.push_back((i + 1) % 4 == 0 ? makeAd() : items[i - i / 4]);
  return out;
}

/// A grid cell's presenter. The cell view names its two layouts (`normalView`, `IsAdsView`), the two ad
/// layouts (`circleNative` in the grid, `rectNative` for a final cell) and their native-ad slots.
template <class TView, class TModel>
class GameGridCellPresenter : public screenflow::BaseUIItemPresenter<TView, std::shared_ptr<TModel>> {
 public:
  using screenflow::BaseUIItemPresenter<TView, std::shared_ptr<TModel>>::BaseUIItemPresenter;

  /// A cell copied from a grid's template names its sprites by address: they are loaded once per view.
  void OnViewReady() override {
    if (TView* v = this->View()) screenflow::ResolveTemplateSprites(v->gameObject());
  }

 protected:
  /// Shows the item layout or the ad layout (the in-grid one, or the final one when `isLast`); an ad
  /// cell's native-ad slots are started with `nativeAds`.
  void ShowLayout(bool isAd, bool isLast, const std::shared_ptr<ads::INativeAdsService>& nativeAds) {
    TView* v = this->View();
    if (!v) return;
    SetShown(v->normalView.get(), !isAd);
    SetShown(v->IsAdsView.get(), isAd);
    SetShown(v->circleNative.get(), !isLast);
    SetShown(v->rectNative.get(), isLast);
    if (!isAd || !nativeAds) return;
    if (v->nativeAdsView) v->nativeAdsView->Init(nativeAds);
    if (v->nativeAdsViewRect) v->nativeAdsViewRect->Init(nativeAds);
  }
};

/// A full screen around one grid: its view has `btnBack`; every opening shows the banner and builds the
/// grid (first open, or after a failed build) or refreshes it, then runs `OnGridShown`.
template <class TView>
class GameGridScreenPresenter : public featurescreens::ScaffaBaseScreenPresenter<TView> {
  using Base = featurescreens::ScaffaBaseScreenPresenter<TView>;

 public:
  GameGridScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                          std::shared_ptr<foundation::ILogService> logger,
                          std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper_)
      : Base(std::move(signalBus), std::move(logger)), adServiceWrapper(std::move(adServiceWrapper_)) {}

  platform::Task<void> BindData() override {
    auto self = this->shared_from_this();
    adServiceWrapper->ShowBannerAd(320, 50, false);
    platform::Task<void> building = InitOrRefreshGrid();
    co_await building;
    OnGridShown();
  }

  virtual void OnBtnBackClicked() = 0;

 protected:
  void OnViewReady() override {
    Base::OnViewReady();
    BindClick<GameGridScreenPresenter>(this, this->View()->btnBack, &GameGridScreenPresenter::OnBtnBackClicked);
  }
  /// Builds the grid or refreshes it.
  virtual platform::Task<void> InitOrRefreshGrid() = 0;
  virtual void OnGridShown() {}

  /// The view's grid; a view without one is an error of its template.
  template <class TGrid>
  static platform::Ref<TGrid> RequireGrid(TView* view, platform::Ref<TGrid> TView::*grid, const char* message) {
    if (!view || !(view->*grid)) throw std::runtime_error(message);
    return view->*grid;
  }

  std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper;
};

}  // namespace gamescreens
