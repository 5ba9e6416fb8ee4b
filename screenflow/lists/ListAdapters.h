#pragma once
/// List and grid adapters: recycling scroll views whose cells each get one item presenter, made once through
/// the scene's container and re-bound (Dispose, then BindData) whenever the cell shows another model.
///
///   class BrushShopGrid : public BasicGridAdapter<BrushModel, BrushCellView, BrushCellPresenter> {};
///   // registered as a component with RegisterListAdapterType<BrushShopGrid>(registry);
///   co_await grid->InitItemAdapter(models);
///
/// `MultipleTemplatesListAdapter` lets each model choose its cell template and presenter type.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/di/DIExtensions.h"
#include "foundation/di/IDependencyContainer.h"
#include "platform/async/Awaiters.h"
#include "platform/async/Task.h"
#include "platform/core/TypeName.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Template.h"
#include "platform/ui/RecyclingScrollView.h"
#include "screenflow/lists/BaseUIItemPresenter.h"

namespace screenflow {

class MyListItemViewsHolder : public platform::ItemViewsHolder {};
class MyGridItemViewsHolder : public platform::ItemViewsHolder {};

inline constexpr const char* kForceUpdateDuringVisibilityMessage =
    "You shouldn't call ForceUpdateVisibleItems during a ComputeVisibilityForCurrentPosition, UpdateViewsHolder or "
    "CreateViewsHolder";

namespace detail {

/// Thrown for a cell whose object has no view of the adapter's type.
[[noreturn]] void ThrowMissingCellView(const std::string& adapter, const std::string& view, int index);

/// The presenter bookkeeping the list and the grid share: one presenter per cell view, the last per index.
template <class TModel, class TView, class TPresenter>
class ItemPresenterBinder {
 public:
  std::shared_ptr<foundation::IDependencyContainer> container;

  void Bind(platform::ItemViewsHolder& holder, const platform::ItemDataSource<TModel>& models,
            const std::string& adapterName) {
    int index = holder.ItemIndex();
    if (index < 0 || index >= models.Count()) return;
    const TModel& model = models[index];
    platform::RectTransform* root = holder.Root();
    TView* view = root ? root->template GetComponentInChildren<TView>(true) : nullptr;
    if (!view) ThrowMissingCellView(adapterName, platform::SplitTypeName(typeid(TView)).name, index);
    std::shared_ptr<TPresenter> presenter;
    auto known = viewToPresenter.find(view->GetInstanceID());
    if (known != viewToPresenter.end()) {
      presenter = known->second;
      presenter->Dispose();
    } else {
      presenter = container->template Instantiate<TPresenter>();
      viewToPresenter.emplace(view->GetInstanceID(), presenter);
      presenter->SetView(static_cast<IUIView*>(view));
      presenter->OnViewReady();
    }
    indexToPresenter[index] = presenter;
    presenter->BindData(model);
  }

  std::shared_ptr<TPresenter> At(int index) const {
    auto it = indexToPresenter.find(index);
    if (it == indexToPresenter.end())
      throw std::out_of_range("The given key '" + std::to_string(index) + "' was not present in the dictionary.");
    return it->second;
  }

  std::vector<std::shared_ptr<TPresenter>> All() const {
    std::vector<std::shared_ptr<TPresenter>> out;
    out.reserve(indexToPresenter.size());
    for (auto& [index, presenter] : indexToPresenter) out.push_back(presenter);
    return out;
  }

  /// Keyed by the view's instance id, which is never reused.
  std::map<std::int64_t, std::shared_ptr<TPresenter>> viewToPresenter;
  std::map<int, std::shared_ptr<TPresenter>> indexToPresenter;
};

}  // namespace detail

/// The list and grid adapters' common part. `THolder` is the holder type the adapter makes.
template <class TModel, class TView, class TPresenter, class THolder>
class ItemAdapterBase : public platform::RecyclingScrollView {
  static_assert(std::is_base_of_v<BaseUIItemPresenter<TView, TModel>, TPresenter>,
                "TPresenter must be a BaseUIItemPresenter<TView, TModel>");

 public:
  /// The model list; made at the component's creation.
  std::shared_ptr<platform::ItemDataSource<TModel>> Models;

  /// Shows a new model list once the view is initialised (checked once per frame at Update).
  platform::Task<void> InitItemAdapter(std::vector<TModel> modelList) {
    platform::Ref<ItemAdapterBase> self(this);
    if (!IsInitialized()) {
      auto ready = platform::WaitUntil([self] { return !self || self->IsInitialized(); });
      co_await ready;
      if (!self) co_return;  // destroyed while waiting
    }
    ResetItems(0);
    Models->ResetItems(std::move(modelList));
  }

  /// The presenter last bound to `index`; std::out_of_range for an index never bound.
  std::shared_ptr<TPresenter> GetPresenterAtIndex(int index) const { return binder_.At(index); }
  /// The presenters by ascending index; one that showed several indices is listed once per index.
  std::vector<std::shared_ptr<TPresenter>> GetPresenters() const { return binder_.All(); }
  /// The number of presenters made (one per cell view).
  int PresenterCount() const { return static_cast<int>(binder_.viewToPresenter.size()); }

  /// Re-binds the visible cells of the first items (as many as there are presenters).
  void ForceUpdateFullVisibleItems() {
    if (IsComputingVisibility()) throw platform::ScrollViewError(kForceUpdateDuringVisibilityMessage);
    for (int i = 0; i < static_cast<int>(binder_.viewToPresenter.size()); ++i) ForceUpdateViewsHolderIfVisible(i);
  }

 protected:
  void Awake() override {
    platform::RecyclingScrollView::Awake();
    binder_.container = foundation::DIExtensions::GetCurrentContainer();
    Models = std::make_shared<platform::ItemDataSource<TModel>>(*this, true);
  }

  std::unique_ptr<platform::ItemViewsHolder> CreateViewsHolder(int itemIndex) override {
    platform::RectTransform* prefab = Prefab();
    if (!prefab) throw platform::ScrollViewError(AdapterName() + ": no item prefab or template is set");
    auto holder = std::make_unique<THolder>();
    holder->Init(*prefab, *Content(), itemIndex);
    return holder;
  }

  void Bind(platform::ItemViewsHolder& holder) { binder_.Bind(holder, *Models, AdapterName()); }
  std::string AdapterName() const { return platform::SplitTypeName(typeid(*this)).name; }

 private:
  detail::ItemPresenterBinder<TModel, TView, TPresenter> binder_;
};

/// A recycling list with one item template.
template <class TModel, class TView, class TPresenter>
class BasicListAdapter : public ItemAdapterBase<TModel, TView, TPresenter, MyListItemViewsHolder> {
 protected:
  void UpdateViewsHolder(platform::ItemViewsHolder& holder) override { this->Bind(holder); }
};

/// A recycling grid: `cellsPerLine` cells a line (3 unless the template says otherwise).
template <class TModel, class TView, class TPresenter>
class BasicGridAdapter : public ItemAdapterBase<TModel, TView, TPresenter, MyGridItemViewsHolder> {
 public:
  BasicGridAdapter() { this->cellsPerLine = 3; }

 protected:
  virtual void UpdateCellViewsHolder(MyGridItemViewsHolder& holder) { this->Bind(holder); }
  void UpdateViewsHolder(platform::ItemViewsHolder& holder) final {
    UpdateCellViewsHolder(static_cast<MyGridItemViewsHolder&>(holder));
  }
};

/// A model of `MultipleTemplatesListAdapter`: it names its cell template and the presenter class that shows it.
class MultipleTemplatesModel {
 public:
  virtual ~MultipleTemplatesModel() = default;
  /// The object name of the item template to use.
  virtual std::string TemplateName() const = 0;
  /// The registered presenter class to make for the item.
  virtual platform::TypeId PresenterType() const = 0;
};

/// The per-template part of a multiple-template list: its templates and their sizes by template name.
class MultipleTemplatesParams {
 public:
  /// Template values.
  std::vector<platform::Ref<platform::RectTransform>> itemTemplates;
  /// True: an item is as long as its template; false: `defaultItemSize`.
  bool templateControlsDefaultItemSize = true;

  std::map<std::string, platform::Ref<platform::RectTransform>> ItemTemplates;
  std::map<std::string, float> ItemSizes;

  /// Fills the maps from `itemTemplates` (a later template of the same name wins).
  /// ScrollViewError for a missing template or one without width or height.
  void InitIfNeeded(const platform::RecyclingScrollView& adapter);
};

/// A recycling list whose items choose their own template and presenter type. `TModel` is a shared pointer
/// to a `MultipleTemplatesModel`; every presenter type a model names must be registered and derive from
/// `TPresenter`.
template <class TModel, class TView, class TPresenter>
class MultipleTemplatesListAdapter : public platform::RecyclingScrollView, public MultipleTemplatesParams {
 public:
  std::shared_ptr<platform::ItemDataSource<TModel>> Models;

  /// Ends every presenter's binding, waits for the view, shows the list and sizes each item by its template.
  platform::Task<void> InitItemAdapter(std::vector<TModel> models) {
    platform::Ref<MultipleTemplatesListAdapter> self(this);
    for (auto& p : presenters) p->Dispose();
    if (!IsInitialized()) {
      auto ready = platform::WaitUntil([self] { return !self || self->IsInitialized(); });
      co_await ready;
      if (!self) co_return;
    }
    ResetItems(0);
    Models->ResetItems(std::move(models));
    for (int i = 0; i < Models->Count(); ++i) {
      auto size = ItemSizes.find((*Models)[i]->TemplateName());
      if (size != ItemSizes.end()) RequestChangeItemSizeAndUpdateLayout(i, size->second);
    }
  }

  int PresenterCount() const { return static_cast<int>(presenters.size()); }
  /// The presenter of an item index; std::out_of_range for one never bound.
  std::shared_ptr<TPresenter> GetPresenterAtIndex(int index) const { return indexToPresenter.at(index); }

 protected:
  void Awake() override {
    platform::RecyclingScrollView::Awake();
    container = foundation::DIExtensions::GetCurrentContainer();
    Models = std::make_shared<platform::ItemDataSource<TModel>>(*this, true);
  }
  void Start() override {
    InitIfNeeded(*this);
    platform::RecyclingScrollView::Start();
  }

  std::unique_ptr<platform::ItemViewsHolder> CreateViewsHolder(int itemIndex) override {
    const std::string name = (*Models)[itemIndex]->TemplateName();
    auto it = ItemTemplates.find(name);
    if (it == ItemTemplates.end() || !it->second)
      throw platform::ScrollViewError(AdapterName() + ": no item template named '" + name + "'");
    auto holder = std::make_unique<platform::ItemViewsHolder>();
    holder->Init(*it->second, *Content(), itemIndex);
    return holder;
  }

  /// A holder is reused only for a model of the presenter type it last showed (and so of its kind of cell).
  bool IsRecyclable(platform::ItemViewsHolder& holder, int itemIndex, double) override {
    auto shown = shownType_.find(&holder);
    return shown != shownType_.end() && shown->second == (*Models)[itemIndex]->PresenterType() &&
           shownTemplate_[&holder] == (*Models)[itemIndex]->TemplateName();
  }

  void UpdateViewsHolder(platform::ItemViewsHolder& holder) override {
    int index = holder.ItemIndex();
    if (index < 0 || index >= Models->Count()) return;
    const TModel& model = (*Models)[index];
    platform::RectTransform* root = holder.Root();
    TView* view = root ? root->template GetComponentInChildren<TView>(true) : nullptr;
    if (!view) detail::ThrowMissingCellView(AdapterName(), platform::SplitTypeName(typeid(TView)).name, index);
    // One presenter per item index, of the class its model names; a model of another class gets a new one.
    platform::TypeId type = model->PresenterType();
    std::shared_ptr<TPresenter> presenter;
    auto known = indexToPresenter.find(index);
    if (known != indexToPresenter.end() && platform::TypeId(typeid(*known->second)) == type) {
      presenter = known->second;
      presenter->SetView(view);
      presenter->Dispose();
      presenter->BindData(model);
    } else {
      auto made = container->Instantiate(type, {});
      presenter = container->Registry().template CastTo<TPresenter>(made, type);
      if (!presenter) throw std::bad_cast();
      presenter->SetView(view);
      presenter->BindData(model);
      presenters.push_back(presenter);
      indexToPresenter[index] = presenter;
    }
    shownType_[&holder] = type;
    shownTemplate_[&holder] = model->TemplateName();
    if (readied_.insert(presenter.get()).second) presenter->OnViewReady();
  }

  std::string AdapterName() const { return platform::SplitTypeName(typeid(*this)).name; }

  std::shared_ptr<foundation::IDependencyContainer> container;
  /// In the order they were made.
  std::vector<std::shared_ptr<TPresenter>> presenters;
  /// The presenter of each item index.
  std::map<int, std::shared_ptr<TPresenter>> indexToPresenter;

 private:
  std::map<const platform::ItemViewsHolder*, platform::TypeId> shownType_;
  std::map<const platform::ItemViewsHolder*, std::string> shownTemplate_;
  std::unordered_set<const TPresenter*> readied_;  // had OnViewReady (once each, after the first bind)
};

/// Registers an adapter subclass as a component with the scroll view's template fields.
template <class TAdapter>
platform::ComponentTypeBuilder<TAdapter> RegisterListAdapterType(platform::ComponentRegistry& registry,
                                                                 std::string name = {}) {
  auto b = name.empty() ? registry.Register<TAdapter>() : registry.Register<TAdapter>(std::move(name));
  platform::RecyclingScrollView::RegisterFields(b);
  if constexpr (std::is_base_of_v<MultipleTemplatesParams, TAdapter>)
    b.Field("itemTemplates", &MultipleTemplatesParams::itemTemplates)
        .Field("templateControlsDefaultItemSize", &MultipleTemplatesParams::templateControlsDefaultItemSize);
  return b;
}

}  // namespace screenflow
