#pragma once
/// Presenters of screens and popups: the status, and the fixed order of binding data, status changes,
/// screen signals and view transitions.
///
///   class HomeScreenPresenter : public BaseScreenPresenter<HomeScreenView> { ... };
///   class RewardPopupPresenter : public BasePopupPresenter<RewardPopupView, RewardModel> { ... };
///
/// Presenters are shared objects made by the container; the signals carry them as shared pointers.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/Awaiters.h"
#include "platform/async/Task.h"
#include "platform/core/Console.h"
#include "platform/core/Disposable.h"
#include "platform/engine/Ref.h"
#include "screenflow/screens/BaseView.h"
#include "screenflow/screens/SceneDirector.h"
#include "screenflow/screens/ScreenSignals.h"

namespace screenflow {

enum class ScreenStatus : std::int32_t { Opened = 0, Closed = 1, Hide = 2, Destroyed = 3 };

class IUIPresenter {
 public:
  virtual ~IUIPresenter() = default;
  virtual void SetView(IUIView* viewInstance) = 0;
};

class IScreenPresenter : public IUIPresenter,
                         public platform::IDisposable,
                         public std::enable_shared_from_this<IScreenPresenter> {
 public:
  virtual std::string ScreenId() const = 0;
  virtual bool IsClosePrevious() const = 0;
  virtual ScreenStatus GetScreenStatus() const = 0;
  virtual void SetViewParent(platform::Transform* parent) = 0;
  virtual platform::Transform* CurrentTransform() const = 0;
  virtual platform::Task<void> BindData() = 0;
  virtual platform::Task<void> OpenViewAsync() = 0;
  virtual platform::Task<void> CloseViewAsync() = 0;
  virtual void HideView() = 0;
  virtual void OnOverlap() = 0;
  /// True once a view has been set and it still exists.
  virtual bool HasView() const = 0;
};

/// A presenter that opens with a model (`IScreenPresenter<TModel>` of the screen module).
template <class TModel>
class IScreenPresenterModel {
 public:
  virtual ~IScreenPresenterModel() = default;
  virtual platform::Task<void> OpenView(std::shared_ptr<TModel> model) = 0;
};

/// Every popup presenter derives from this (through BasePopupPresenter); the manager tests for it.
class IPopupPresenter {
 public:
  virtual ~IPopupPresenter() = default;
};

/// The error of an open or close of a presenter whose view was never set or is gone.
class MissingViewError : public std::logic_error {
 public:
  explicit MissingViewError(const std::string& presenter) : std::logic_error(presenter + " has no view") {}
};

/// The simple name of an object's run-time class.
template <class T>
std::string RuntimeTypeName(const T& object) {
  return SimpleTypeName(typeid(object));
}

template <class TView, class TModel = void>
class BaseScreenPresenter;

/// The view-only screen presenter.
template <class TView>
class BaseScreenPresenter<TView, void> : public IScreenPresenter {
 public:
  BaseScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger)
      : SignalBus(std::move(signalBus)), Logger(std::move(logger)) {}

  const std::shared_ptr<foundation::SignalBus> SignalBus;
  const std::shared_ptr<foundation::ILogService> Logger;

  /// The bound view, or null before SetView and after the view's destruction.
  TView* View() const { return view_.get(); }
  std::string ScreenId() const override { return screenId_; }
  bool IsClosePrevious() const override { return false; }
  ScreenStatus GetScreenStatus() const override { return status_; }
  bool HasView() const override { return view_.get() != nullptr; }

  void SetView(IUIView* viewInstance) final {
    auto* typed = dynamic_cast<TView*>(viewInstance);
    view_ = platform::Ref<TView>(typed);
    screenId_ = ScreenHelper::GetScreenId<TView>();
    if (!typed) return;
    if (typed->IsReadyToUse()) {
      OnViewReady();
      return;
    }
    WaitForViewReady().Forget();
  }

  void SetViewParent(platform::Transform* parent) final {
    if (!parent) {
      Logger->Log(RuntimeTypeName(*this) + ": no parent to move the view under");
      return;
    }
    TView* v = view_.get();
    if (!v || !v->RectTransform()) return;
    v->RectTransform()->transform()->SetParent(parent, true);
  }

  platform::Transform* CurrentTransform() const final {
    TView* v = view_.get();
    return v && v->RectTransform() ? v->RectTransform()->transform() : nullptr;
  }

  platform::Task<void> OpenViewAsync() override {
    auto self = shared_from_this();
    // Awaited tasks are named: g++ 12 may destroy temporaries of a co_await expression twice.
    platform::Task<void> binding = BindData();
    co_await binding;
    if (status_ == ScreenStatus::Opened) co_return;
    // Before any state changes: a presenter with no view must not become current or hide the screen below.
    (void)RequireView();
    status_ = ScreenStatus::Opened;
    SignalBus->Fire(ScreenShowSignal{self});
    platform::Task<void> opening = RequireView()->Open();
    co_await opening;
  }

  platform::Task<void> CloseViewAsync() override {
    auto self = shared_from_this();
    if (status_ == ScreenStatus::Closed) co_return;
    status_ = ScreenStatus::Closed;
    platform::Task<void> closing = RequireView()->Close();
    co_await closing;
    SignalBus->Fire(ScreenCloseSignal{self});
    Dispose();
  }

  /// Starts the close and returns; a failure goes to the engine log.
  virtual void CloseView() { CloseViewAsync().Forget(); }

  void HideView() override {
    if (status_ == ScreenStatus::Hide) return;
    status_ = ScreenStatus::Hide;
    if (TView* v = view_.get()) v->Hide();
    Dispose();
  }

  void OnOverlap() override {}
  void Dispose() override {}

 protected:
  /// Subclasses that override it call the base first.
  virtual void OnViewReady() {
    TView* v = view_.get();
    if (!v) return;
    std::weak_ptr<IScreenPresenter> weak = weak_from_this();
    destroyListener_ = v->ViewDidDestroy().Add([this, weak] {
      if (weak.lock()) OnViewDestroyed();
    });
  }
  virtual void OnViewDestroyed() { SignalBus->Fire(ScreenSelfDestroyedSignal{shared_from_this()}); }

  TView* RequireView() const {
    TView* v = view_.get();
    if (!v) throw MissingViewError(RuntimeTypeName(*this));
    return v;
  }
  ScreenStatus status_ = ScreenStatus::Closed;

 private:
  platform::Task<void> WaitForViewReady() {
    std::weak_ptr<IScreenPresenter> weak = weak_from_this();
    platform::Ref<TView> view = view_;
    std::function<bool()> ready = [view] { return !view || view->IsReadyToUse(); };
    auto wait = platform::WaitUntil(ready);
    co_await wait;
    if (!weak.lock() || !view) co_return;
    OnViewReady();
  }

  platform::Ref<TView> view_;
  std::string screenId_;
  std::uint64_t destroyListener_ = 0;
};

/// Adds the model to a view-only presenter: the model given at open is kept and bound before the view opens.
template <class Base, class TModel>
class PresenterWithModel : public Base, public IScreenPresenterModel<TModel> {
 public:
  using Base::Base;
  std::shared_ptr<TModel> Model;

  platform::Task<void> BindData() override { co_return; }
  virtual platform::Task<void> BindData(std::shared_ptr<TModel> model) = 0;

  platform::Task<void> OpenView(std::shared_ptr<TModel> model) override {
    auto self = this->shared_from_this();
    if (model) Model = std::move(model);
    platform::Task<void> opening = OpenViewAsync();
    co_await opening;
  }

  platform::Task<void> OpenViewAsync() override {
    auto self = this->shared_from_this();
    if (!Model) {
      this->Logger->Warning(RuntimeTypeName(*this) + " don't have Model!!!");
    } else {
      platform::Task<void> binding = BindData(Model);
      co_await binding;
    }
    platform::Task<void> opening = Base::OpenViewAsync();
    co_await opening;
  }
};

/// A screen presenter that opens with a model.
template <class TView, class TModel>
class BaseScreenPresenter : public PresenterWithModel<BaseScreenPresenter<TView, void>, TModel> {
 public:
  using PresenterWithModel<BaseScreenPresenter<TView, void>, TModel>::PresenterWithModel;
};

template <class TView, class TModel = void>
class BasePopupPresenter;

/// The view-only popup presenter.
template <class TView>
class BasePopupPresenter<TView, void> : public BaseScreenPresenter<TView, void>, public IPopupPresenter {
  using Base = BaseScreenPresenter<TView, void>;

 public:
  using Base::Base;

  platform::Task<void> OpenViewAsync() override {
    auto self = this->shared_from_this();
    platform::Task<void> binding = this->BindData();
    co_await binding;
    if (this->status_ == ScreenStatus::Opened) co_return;
    (void)this->RequireView();  // before any state changes, as for a screen
    this->status_ = ScreenStatus::Opened;
    this->SignalBus->Fire(ScreenShowSignal{self});
    this->SignalBus->Fire(PopupShowedSignal{self});
    // The intro starts after the frame's late updates, late hooks included.
    auto afterLateUpdates = platform::Yield(platform::FramePoint::LastPostLateUpdate);
    co_await afterLateUpdates;
    platform::Task<void> opening = this->RequireView()->Open();
    co_await opening;
  }

  platform::Task<void> CloseViewAsync() override {
    auto self = this->shared_from_this();
    if (this->status_ == ScreenStatus::Closed) co_return;
    this->status_ = ScreenStatus::Closed;
    platform::Task<void> closing = this->RequireView()->Close();
    co_await closing;
    this->SignalBus->Fire(PopupHiddenSignal{self});
    this->SignalBus->Fire(ScreenCloseSignal{self});
    this->Dispose();
  }

  void HideView() override {
    if (this->status_ == ScreenStatus::Hide) return;
    this->status_ = ScreenStatus::Hide;
    if (TView* v = this->View()) v->Hide();
    this->SignalBus->Fire(PopupHiddenSignal{this->shared_from_this()});
    this->Dispose();
  }
};

/// A popup presenter that opens with a model.
template <class TView, class TModel>
class BasePopupPresenter : public PresenterWithModel<BasePopupPresenter<TView, void>, TModel> {
 public:
  using PresenterWithModel<BasePopupPresenter<TView, void>, TModel>::PresenterWithModel;
};

}  // namespace screenflow
