#pragma once
/// Presenters of list and grid cells: one per cell view, made once by the container and re-bound to
/// whichever model the cell shows.
///
///   class BrushCellPresenter : public BaseUIItemPresenter<BrushCellView, BrushModel> {
///     void BindData(const BrushModel& model) override;  // show it
///     void Dispose() override;                          // end the previous binding (listeners, tweens)
///   };

#include <memory>
#include <string>
#include <typeinfo>

#include "foundation/assets/IGameAssets.h"
#include "platform/core/Disposable.h"
#include "platform/core/TypeName.h"
#include "platform/engine/Ref.h"
#include "screenflow/screens/ScreenPresenter.h"

namespace screenflow {

template <class TView, class TModel = void>
class BaseUIItemPresenter;

template <class TView>
class BaseUIItemPresenter<TView, void> : public IUIPresenter {
 public:
  explicit BaseUIItemPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets)
      : TemplatePath(platform::SplitTypeName(typeid(TView)).name), GameAssets(std::move(gameAssets)) {}

  /// The cell view, or null before the first SetView and once it is destroyed.
  TView* View() const { return view_.get(); }
  const std::string TemplatePath;
  const std::shared_ptr<foundation::IGameAssets> GameAssets;

  /// A view of another type is a cast error.
  void SetView(IUIView* viewInstance) override {
    auto* typed = dynamic_cast<TView*>(viewInstance);
    if (viewInstance && !typed) throw std::bad_cast();
    SetView(typed);
  }
  virtual void SetView(TView* viewInstance) { view_ = platform::Ref<TView>(viewInstance); }

 private:
  platform::Ref<TView> view_;
};

template <class TView, class TModel>
class BaseUIItemPresenter : public BaseUIItemPresenter<TView, void>, public platform::IDisposable {
 public:
  using BaseUIItemPresenter<TView, void>::BaseUIItemPresenter;
  using BaseUIItemPresenter<TView, void>::SetView;

  /// Once per presenter, after its first SetView.
  virtual void OnViewReady() {}
  virtual void BindData(const TModel& model) = 0;
  /// Ends the current binding before the presenter shows another model.
  void Dispose() override {}
};

}  // namespace screenflow
