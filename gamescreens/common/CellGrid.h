#pragma once
/// A grid of cells laid out in rows under a content rect, one cell view per model, each bound to its own
/// presenter made through the current scene's container. The gallery and shop grids derive from it.
///
/// The grid lays out every cell (the game's grids hold a few dozen at most); `Refresh` binds every cell
/// again, so cells that scrolled out and back show fresh data.

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/assets/IGameAssets.h"
#include "foundation/di/DIExtensions.h"
#include "gamescreens/common/GameScreenKit.h"
#include "platform/async/Task.h"
#include "platform/core/Console.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Template.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RectTransform.h"
#include "screenflow/screens/TemplateSprites.h"

namespace gamescreens {

/// The presenter of one grid cell: constructed by the container (the asset library first), given its
/// view once, then bound to a model each time the cell shows one.
template <class TView, class TModel>
class GridItemPresenter {
 public:
  explicit GridItemPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets) : GameAssets(std::move(gameAssets)) {}
  virtual ~GridItemPresenter() = default;

  void SetView(TView* view) { view_ = platform::Ref<TView>(view); }
  TView* View() const { return view_.get(); }
  virtual void BindData(std::shared_ptr<TModel> param) = 0;
  /// Runs before the view is bound to another model.
  virtual void Dispose() {}

  const std::shared_ptr<foundation::IGameAssets> GameAssets;

 private:
  platform::Ref<TView> view_;
};

template <class TModel, class TView, class TPresenter>
class CellGrid : public platform::Behaviour {
 public:
  /// Template values.
  platform::Ref<platform::RectTransform> content;
  std::string cellTemplate;
  int columns = 3;
  platform::Vector2 cellSize{300, 300};
  platform::Vector2 spacing{24, 24};
  float paddingTop = 24;

  /// True once a build has finished; a failed build leaves it false so the next open builds again.
  bool IsInitialized() const { return initialized_; }
  std::size_t Count() const { return models_.size(); }
  const std::vector<std::shared_ptr<TModel>>& Models() const { return models_; }

  /// Empties the grid and shows exactly `models`.
  platform::Task<void> InitItemAdapter(std::vector<std::shared_ptr<TModel>> models) {
    platform::Ref<CellGrid> self(this);
    initialized_ = false;
    Clear();
    models_ = std::move(models);
    platform::RectTransform* parent = content ? content.get() : GetComponent<platform::RectTransform>();
    if (!parent) throw std::runtime_error(name() + ": the grid has no content rect");
    std::shared_ptr<platform::ObjectTemplate> tpl;
    if (!models_.empty()) {
      auto assets = foundation::DIExtensions::GetCurrentContainer()->template Resolve<foundation::IGameAssets>();
      auto loading = assets->template LoadAssetAsync<platform::ObjectTemplate>(cellTemplate);
      tpl = co_await loading;
      if (!self) co_return;
      if (!tpl) throw std::runtime_error(name() + ": cell template \"" + cellTemplate + "\" is missing");
    }
    auto container = foundation::DIExtensions::GetCurrentContainer();
    const int cols = std::max(1, columns);
    const float rowWidth = static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
    for (std::size_t i = 0; i < models_.size(); ++i) {
      platform::GameObject* cell = platform::Object::Instantiate(*tpl, parent->transform());
      screenflow::ResolveTemplateSprites(cell);
      auto* view = cell->GetComponent<TView>();
      if (!view) throw std::runtime_error(name() + ": cell template \"" + cellTemplate + "\" has no cell view");
      if (auto* rect = cell->GetComponent<platform::RectTransform>()) {
        const int col = static_cast<int>(i % static_cast<std::size_t>(cols));
        const int row = static_cast<int>(i / static_cast<std::size_t>(cols));
        rect->setAnchorMin({0.5f, 1.f});
        rect->setAnchorMax({0.5f, 1.f});
        rect->setPivot({0.5f, 0.5f});
        rect->setSizeDelta(cellSize);
        rect->setAnchoredPosition({-rowWidth / 2 + cellSize.x / 2 + static_cast<float>(col) * (cellSize.x + spacing.x),
                                   -paddingTop - cellSize.y / 2 - static_cast<float>(row) * (cellSize.y + spacing.y)});
      }
      std::shared_ptr<TPresenter> presenter = container->template Instantiate<TPresenter>();
      presenter->SetView(view);
      cells_.push_back(Cell{platform::Ref<platform::GameObject>(cell), presenter});
    }
    initialized_ = true;
    Refresh();
  }

  /// Binds every cell again to its model.
  void Refresh() {
    for (std::size_t i = 0; i < cells_.size() && i < models_.size(); ++i) {
      if (!cells_[i].object) continue;
      cells_[i].presenter->Dispose();
      cells_[i].presenter->BindData(models_[i]);
    }
  }

  /// The presenter bound to model `index`; throws for an index without a cell.
  std::shared_ptr<TPresenter> GetPresenterAtIndex(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= cells_.size())
      throw std::out_of_range(name() + ": no cell at index " + std::to_string(index));
    return cells_[static_cast<std::size_t>(index)].presenter;
  }
  platform::GameObject* GetCellObject(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= cells_.size()) return nullptr;
    return cells_[static_cast<std::size_t>(index)].object.get();
  }

  template <class TGrid>
  static void RegisterFields(platform::ComponentTypeBuilder<TGrid>& b) {
    b.Field("content", &CellGrid::content)
        .Field("cellTemplate", &CellGrid::cellTemplate)
        .Field("columns", &CellGrid::columns)
        .Field("cellSize", &CellGrid::cellSize)
        .Field("spacing", &CellGrid::spacing)
        .Field("paddingTop", &CellGrid::paddingTop);
  }

 private:
  struct Cell {
    platform::Ref<platform::GameObject> object;
    std::shared_ptr<TPresenter> presenter;
  };
  void Clear() {
    for (auto& c : cells_) {
      if (c.presenter) c.presenter->Dispose();
      if (c.object) platform::Object::Destroy(c.object.get());
    }
    cells_.clear();
  }

  std::vector<std::shared_ptr<TModel>> models_;
  std::vector<Cell> cells_;
  bool initialized_ = false;
};

}  // namespace gamescreens
