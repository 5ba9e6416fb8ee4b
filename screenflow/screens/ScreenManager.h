#pragma once
/// The one service through which screens and popups are had, opened and closed. A presenter class is the
/// key: its first request makes the presenter through the current scene's container, loads its view
/// template by the class's ScreenInfoAttribute, instantiates it under the root canvas and binds the two.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/assets/IGameAssets.h"
#include "foundation/di/IDependencyContainer.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/Reactive.h"
#include "platform/async/Task.h"
#include "platform/core/Console.h"
#include "platform/core/Disposable.h"
#include "platform/di/TypeRegistry.h"
#include "screenflow/screens/RootUICanvas.h"
#include "screenflow/screens/ScreenAttributes.h"
#include "screenflow/screens/ScreenPresenter.h"
#include "screenflow/screens/ScreenSignals.h"

namespace screenflow {

class IScreenManager {
 public:
  using PresenterFactory = std::function<ScreenPresenterPtr(foundation::IDependencyContainer&)>;
  virtual ~IScreenManager() = default;

  /// The presenter shown last (null when none); subscribing gets the current value first.
  virtual platform::ReactiveProperty<ScreenPresenterPtr>& CurrentActiveScreen() = 0;
  virtual screenflow::RootUICanvas* RootUICanvas() = 0;
  virtual platform::Transform* CurrentRootScreen() = 0;
  virtual platform::Transform* CurrentHiddenRoot() = 0;
  virtual platform::Transform* CurrentOverlayRoot() = 0;
  /// The presenter kept for `key`, or a new one made with `make` and given its loaded view.
  virtual platform::Task<ScreenPresenterPtr> GetScreen(platform::TypeId key, PresenterFactory make) = 0;
  virtual platform::Task<void> CloseCurrentScreen() = 0;
  virtual void CloseAllScreen() = 0;
  virtual platform::Task<void> CloseAllScreenAsync() = 0;
  virtual void CleanUpAllScreen() = 0;
  virtual bool CheckScreenIsPopup(const IScreenPresenter& presenter) const = 0;
  virtual bool CheckPopupIsOverlay(const IScreenPresenter& presenter) const = 0;

  template <class TPresenter>
  platform::Task<std::shared_ptr<TPresenter>> GetScreen();
  /// Opens the presenter; the result comes when its intro has ended. Null (with an error line) when the
  /// screen does not exist.
  template <class TPresenter>
  platform::Task<std::shared_ptr<TPresenter>> OpenScreen();
  template <class TPresenter, class TModel>
  platform::Task<std::shared_ptr<TPresenter>> OpenScreen(std::shared_ptr<TModel> model);

  template <class TPresenter>
  static PresenterFactory FactoryOf() {
    return [](foundation::IDependencyContainer& c) -> ScreenPresenterPtr { return c.Instantiate<TPresenter>(); };
  }
};

class ScreenManager : public IScreenManager,
                      public foundation::ITickable,
                      public foundation::IInitializable,
                      public platform::IDisposable {
 public:
  ScreenManager(std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
                std::shared_ptr<foundation::IGameAssets> gameAssets);
  ~ScreenManager() override;

  platform::ReactiveProperty<ScreenPresenterPtr>& CurrentActiveScreen() override { return currentActiveScreen_; }
  screenflow::RootUICanvas* RootUICanvas() override;
  platform::Transform* CurrentRootScreen() override;
  platform::Transform* CurrentHiddenRoot() override;
  platform::Transform* CurrentOverlayRoot() override;
  platform::Task<ScreenPresenterPtr> GetScreen(platform::TypeId key, PresenterFactory make) override;
  using IScreenManager::GetScreen;
  platform::Task<void> CloseCurrentScreen() override;
  void CloseAllScreen() override;
  platform::Task<void> CloseAllScreenAsync() override;
  void CleanUpAllScreen() override;
  bool CheckScreenIsPopup(const IScreenPresenter& presenter) const override;
  bool CheckPopupIsOverlay(const IScreenPresenter& presenter) const override;

  void Initialize() override {}
  void Tick() override {}
  void Dispose() override;

  /// The stack of active screens and popups, bottom first.
  const std::vector<ScreenPresenterPtr>& ActiveScreens() const { return activeScreens; }
  ScreenPresenterPtr PreviousActiveScreen() const { return previousActiveScreen; }
  std::size_t LoadedCount() const { return typeToLoadedScreenPresenter.size(); }
  std::size_t PendingCount() const { return typeToPendingScreen.size(); }

  void OnShowScreen(const ScreenShowSignal& signal);
  void OnCloseScreen(const ScreenCloseSignal& signal);
  void OnManualInitScreen(const ManualInitScreenSignal& signal);
  void OnDestroyScreen(const ScreenSelfDestroyedSignal& signal);
  void OnPopupBlurBgShowed();

 private:
  platform::Task<ScreenPresenterPtr> Load(platform::TypeId key, PresenterFactory make);
  platform::Transform* RootFor(const IScreenPresenter& presenter);
  static platform::TypeId KeyOf(const IScreenPresenter& presenter);
  void Remove(const ScreenPresenterPtr& presenter);
  void ReleaseScreens();

  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<foundation::ILogService> logger;
  std::shared_ptr<foundation::IGameAssets> gameAssets;
  std::vector<ScreenPresenterPtr> activeScreens;
  std::unordered_map<platform::TypeId, ScreenPresenterPtr, platform::TypeIdHash> typeToLoadedScreenPresenter;
  std::unordered_map<platform::TypeId, platform::Task<ScreenPresenterPtr>, platform::TypeIdHash> typeToPendingScreen;
  platform::ReactiveProperty<ScreenPresenterPtr> currentActiveScreen_;
  platform::Ref<screenflow::RootUICanvas> rootUICanvas;
  ScreenPresenterPtr previousActiveScreen;
  bool subscribed_ = false;
  bool disposed_ = false;
};

/// Registers the screen module in a scope: the scene director, the manager, the screen signals.
class ScreenManagerInstaller {
 public:
  static void RegisterScreenManager(platform::ContainerBuilder& builder);
};

class ExtensionMethod {
 public:
  /// After the build: makes a TPresenter through the container and hands it to the manager with
  /// ManualInitScreenSignal; its view is the object under the show root named by its screen info.
  template <class TPresenter>
  static void InitScreenManually(platform::ContainerBuilder& builder, bool autoBindData) {
    builder.RegisterBuildCallback([autoBindData](platform::Container& scope) {
      auto bus = scope.Resolve<foundation::SignalBus>();
      ScreenPresenterPtr presenter = scope.Instantiate<TPresenter>();
      bus->Fire(ManualInitScreenSignal{presenter, autoBindData});
    });
  }
};

template <class TPresenter>
platform::Task<std::shared_ptr<TPresenter>> IScreenManager::GetScreen() {
  // Awaited tasks are named: g++ 12 may destroy temporaries of a co_await expression twice.
  platform::Task<ScreenPresenterPtr> getting = GetScreen(platform::TypeId::Of<TPresenter>(), FactoryOf<TPresenter>());
  ScreenPresenterPtr p = co_await getting;
  co_return std::dynamic_pointer_cast<TPresenter>(p);
}

template <class TPresenter>
platform::Task<std::shared_ptr<TPresenter>> IScreenManager::OpenScreen() {
  platform::Task<std::shared_ptr<TPresenter>> getting = GetScreen<TPresenter>();
  std::shared_ptr<TPresenter> p = co_await getting;
  if (!p) {
    platform::Console::LogError("The " + SimpleTypeName(typeid(TPresenter)) + " screen does not exist");
    co_return nullptr;
  }
  platform::Task<void> opening = p->OpenViewAsync();
  co_await opening;
  co_return p;
}

template <class TPresenter, class TModel>
platform::Task<std::shared_ptr<TPresenter>> IScreenManager::OpenScreen(std::shared_ptr<TModel> model) {
  platform::Task<std::shared_ptr<TPresenter>> getting = GetScreen<TPresenter>();
  std::shared_ptr<TPresenter> p = co_await getting;
  if (!p) {
    platform::Console::LogError("The " + SimpleTypeName(typeid(TPresenter)) + " screen does not exist");
    co_return nullptr;
  }
  p->SetViewParent(CheckPopupIsOverlay(*p) ? CurrentOverlayRoot() : CurrentRootScreen());
  IScreenPresenterModel<TModel>& withModel = *p;
  platform::Task<void> opening = withModel.OpenView(std::move(model));
  co_await opening;
  co_return p;
}

/// Registers the screen module's types (manager, director) with the type registry.
void RegisterScreenflowTypes(platform::TypeRegistry& registry);
/// Registers the screen module's components (views, transitions, root canvas) for templates.
void RegisterScreenflowComponents(platform::ComponentRegistry& registry);

}  // namespace screenflow
