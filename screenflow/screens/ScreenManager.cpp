/*
 * Loads presenters with their views and keeps the shown ones in a stack, driven by signals on the
 * bus. GetScreen returns a loaded presenter or shares a load in progress; a show signal then puts
 * the presenter on top, and a close signal removes it and brings back the one below. The back of
 * `activeScreens` is the top of the stack, while the current and previous pointers describe the
 * latest switch. Views move between the canvas's show, overlay and closed roots as this happens.
 */
#include "screenflow/screens/ScreenManager.h"

#include <algorithm>

#include "foundation/di/DIExtensions.h"
#include "foundation/utils/Reflection.h"
#include "platform/assets/ObjectTemplateAsset.h"
#include "platform/async/Awaiters.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "screenflow/screens/ScreenAnimation.h"
#include "screenflow/screens/TemplateSprites.h"
#include "screenflow/widgets/AutoCooldownTimer.h"

namespace screenflow {

ScreenManager::ScreenManager(std::shared_ptr<foundation::SignalBus> signalBus,
                             std::shared_ptr<foundation::ILogService> logger,
                             std::shared_ptr<foundation::IGameAssets> gameAssets)
    : signalBus(std::move(signalBus)), logger(std::move(logger)), gameAssets(std::move(gameAssets)) {
  // Each subscription is identified by this object and a method, so Dispose has to name the same
  // pairs; a new one added here needs its counterpart there.
  this->signalBus->Subscribe<StartLoadingNewSceneSignal>(this, &ScreenManager::CleanUpAllScreen);
  this->signalBus->Subscribe<ScreenShowSignal>(this, &ScreenManager::OnShowScreen);
  this->signalBus->Subscribe<ScreenCloseSignal>(this, &ScreenManager::OnCloseScreen);
  this->signalBus->Subscribe<ManualInitScreenSignal>(this, &ScreenManager::OnManualInitScreen);
  this->signalBus->Subscribe<ScreenSelfDestroyedSignal>(this, &ScreenManager::OnDestroyScreen);
  this->signalBus->Subscribe<PopupBlurBgShowedSignal>(this, &ScreenManager::OnPopupBlurBgShowed);
  subscribed_ = true;
}

ScreenManager::~ScreenManager() { Dispose(); }

void ScreenManager::Dispose() {
  // Presenters hold services that hold this manager: releasing them with the scope breaks the cycle.
  disposed_ = true;
  ReleaseScreens();
  // Dispose can run again from the destructor. Releasing empty containers changes nothing, and
  // this flag keeps the unsubscribing to one pass.
  if (!subscribed_) return;
  subscribed_ = false;
  // The bus may already be gone with its scope; TryUnsubscribe tolerates that.
  signalBus->TryUnsubscribe(
      foundation::SignalCallback<StartLoadingNewSceneSignal>(this, &ScreenManager::CleanUpAllScreen));
  signalBus->TryUnsubscribe(foundation::SignalCallback<ScreenShowSignal>(this, &ScreenManager::OnShowScreen));
  signalBus->TryUnsubscribe(foundation::SignalCallback<ScreenCloseSignal>(this, &ScreenManager::OnCloseScreen));
  signalBus->TryUnsubscribe(
      foundation::SignalCallback<ManualInitScreenSignal>(this, &ScreenManager::OnManualInitScreen));
  signalBus->TryUnsubscribe(
      foundation::SignalCallback<ScreenSelfDestroyedSignal>(this, &ScreenManager::OnDestroyScreen));
  signalBus->TryUnsubscribe(
      foundation::SignalCallback<PopupBlurBgShowedSignal>(this, &ScreenManager::OnPopupBlurBgShowed));
}

// The containers are moved into locals, so presenters released here go away only at the end, when
// the members are already empty. A presenter that calls back while being destroyed finds no
// half-cleared map.
void ScreenManager::ReleaseScreens() {
  auto active = std::move(activeScreens);
  auto loaded = std::move(typeToLoadedScreenPresenter);
  auto pending = std::move(typeToPendingScreen);
  // A moved-from container has an unspecified state, so each is cleared explicitly.
  activeScreens.clear();
  typeToLoadedScreenPresenter.clear();
  typeToPendingScreen.clear();
  currentActiveScreen_.SetValue(nullptr);
  previousActiveScreen = nullptr;
}

// The kept reference turns empty when its canvas is destroyed, for example with its scene, and the
// next call searches again. The result is null when no canvas is found.
screenflow::RootUICanvas* ScreenManager::RootUICanvas() {
  if (auto* kept = rootUICanvas.get()) return kept;
  rootUICanvas =
      platform::Ref<screenflow::RootUICanvas>(platform::Object::FindObjectOfType<screenflow::RootUICanvas>());
  return rootUICanvas.get();
}

namespace {
// Turns a missing canvas into an exception, so the root getters can dereference the result.
screenflow::RootUICanvas& RequireCanvas(screenflow::RootUICanvas* canvas) {
  if (!canvas) throw std::logic_error("ScreenManager: no RootUICanvas in the loaded scenes");
  return *canvas;
}
}  // namespace

platform::Transform* ScreenManager::CurrentRootScreen() { return RequireCanvas(RootUICanvas()).RootUIShowTransform(); }
platform::Transform* ScreenManager::CurrentHiddenRoot() {
  return RequireCanvas(RootUICanvas()).RootUIClosedTransform();
}
platform::Transform* ScreenManager::CurrentOverlayRoot() {
  return RequireCanvas(RootUICanvas()).RootUIOverlayTransform();
}

bool ScreenManager::CheckScreenIsPopup(const IScreenPresenter& presenter) const {
  return dynamic_cast<const IPopupPresenter*>(&presenter) != nullptr;
}

// A presenter that is no popup answers false before any attribute is looked up. A popup without
// its attribute throws instead of silently landing under the show root.
bool ScreenManager::CheckPopupIsOverlay(const IScreenPresenter& presenter) const {
  if (!CheckScreenIsPopup(presenter)) return false;
  const auto* info = foundation::TypeExtension::GetCustomAttribute<PopupInfoAttribute>(presenter);
  if (!info) throw std::logic_error(RuntimeTypeName(presenter) + " has no PopupInfoAttribute");
  return info->IsOverlay;
}

// typeid on a polymorphic reference yields the concrete class, not the interface. The key given to
// GetScreen must be that same class, because OnDestroyScreen finds the entry through this method.
platform::TypeId ScreenManager::KeyOf(const IScreenPresenter& presenter) { return platform::TypeId(typeid(presenter)); }

platform::Transform* ScreenManager::RootFor(const IScreenPresenter& presenter) {
  return CheckPopupIsOverlay(presenter) ? CurrentOverlayRoot() : CurrentRootScreen();
}

// Looks in the loaded map, then joins a pending load, and only then starts one. Two requests for
// the same class made before its template arrives await one task and receive the same presenter.
platform::Task<ScreenPresenterPtr> ScreenManager::GetScreen(platform::TypeId key, PresenterFactory make) {
  if (auto it = typeToLoadedScreenPresenter.find(key); it != typeToLoadedScreenPresenter.end()) co_return it->second;
  platform::Task<ScreenPresenterPtr> load;
  if (auto it = typeToPendingScreen.find(key); it != typeToPendingScreen.end()) {
    load = it->second;
  } else {
    load = Load(key, std::move(make));
    // A load that finished at once must not stay recorded as pending.
    if (!load.IsCompleted()) typeToPendingScreen[key] = load;
  }
  ScreenPresenterPtr presenter;
  try {
    // When a shared load fails, the first waiter may forget it and start a retry before the second
    // resumes. Comparing task states in the handler keeps the second from erasing that retry.
    presenter = co_await load;
  } catch (...) {
    // Forget a failed load, so that a later request tries again.
    if (auto it = typeToPendingScreen.find(key);
        it != typeToPendingScreen.end() && it->second.StateBase() == load.StateBase())
      typeToPendingScreen.erase(it);
    throw;
  }
  typeToPendingScreen.erase(key);
  co_return presenter;
}

// The presenter is made first, because the view's address comes from its attribute. It enters the
// loaded map only after its view is set, so a failure in an earlier step leaves no entry behind.
platform::Task<ScreenPresenterPtr> ScreenManager::Load(platform::TypeId key, PresenterFactory make) {
  // Taken before the await, so a change of container during the load does not affect this
  // presenter.
  std::shared_ptr<foundation::IDependencyContainer> container = foundation::DIExtensions::GetCurrentContainer();
  ScreenPresenterPtr presenter = make(*container);
  if (!presenter) throw std::logic_error("ScreenManager: the container made no presenter");
  const auto* info = foundation::TypeExtension::GetCustomAttribute<ScreenInfoAttribute>(*presenter);
  if (!info) throw std::logic_error(RuntimeTypeName(*presenter) + " has no ScreenInfoAttribute");
  std::string address = info->AddressableScreenPath;
  // Awaited operands are named: g++ 12 may destroy temporaries of a co_await expression twice.
  const std::string noTargetScene;
  auto loading = gameAssets->LoadAssetAsync<platform::ObjectTemplate>(address, true, noTargetScene);
  std::shared_ptr<platform::ObjectTemplate> tpl = co_await loading;
  // A load that outlives the manager's scope makes no view and keeps no presenter.
  if (disposed_) throw std::logic_error("ScreenManager: the scope ended while " + address + " loaded");
  if (!tpl) throw platform::AssetLoadError("The view template at '" + address + "' is empty");
  platform::GameObject* instance = platform::Object::Instantiate(*tpl, RootFor(*presenter));
  auto* view = instance ? instance->GetComponent<IScreenView>() : nullptr;
  if (!view) {
    // The instance is already parented under a root, and without this it would stay there with no
    // presenter owning it.
    if (instance) platform::Object::Destroy(instance);
    throw std::logic_error("The view template at '" + address + "' has no screen view component");
  }
  ResolveTemplateSprites(instance, *gameAssets);
  presenter->SetView(view);
  typeToLoadedScreenPresenter[key] = presenter;
  co_return presenter;
}

// With A shown, a popup B gives the stack [A, B]: A is told of the overlap and stays visible. If B
// is a full screen, A is hidden as well. If B closes its previous screen, A is closed instead and
// forgotten as the previous one.
void ScreenManager::OnShowScreen(const ScreenShowSignal& signal) {
  ScreenPresenterPtr current = signal.ScreenPresenter;
  if (!current) return;
  // Must be read before the current value is replaced on the next line.
  previousActiveScreen = currentActiveScreen_.Value();
  currentActiveScreen_.SetValue(current);
  current->SetViewParent(RootFor(*current));
  // A screen shown again moves to the top instead of being listed twice: showing A on [A, B] gives
  // [B, A].
  std::erase(activeScreens, current);
  activeScreens.push_back(current);
  // Without the second test, a screen shown twice in a row would overlap, hide or close itself.
  if (!previousActiveScreen || previousActiveScreen == current) return;
  if (current->IsClosePrevious()) {
    // The new screen is already on top, so a close signal for the old one takes the plain erase
    // path in OnCloseScreen and reopens nothing.
    previousActiveScreen->CloseViewAsync().Forget();
    previousActiveScreen = nullptr;
    return;
  }
  previousActiveScreen->OnOverlap();
  if (!CheckScreenIsPopup(*current)) previousActiveScreen->HideView();
}

void ScreenManager::OnCloseScreen(const ScreenCloseSignal& signal) {
  ScreenPresenterPtr closed = signal.ScreenPresenter;
  if (!closed) return;
  ScreenPresenterPtr top = activeScreens.empty() ? nullptr : activeScreens.back();
  // `closed` is not null here, so an empty stack, whose top is null, goes to the else branch and
  // pop_back never meets an empty vector.
  if (closed == top) {
    // Cleared before the next screen is shown, so OnShowScreen finds no previous screen and does
    // not overlap or hide the one just closed.
    currentActiveScreen_.SetValue(nullptr);
    activeScreens.pop_back();
    if (!activeScreens.empty()) {
      ScreenPresenterPtr next = activeScreens.back();
      // Closing B on [A, B] leaves A. If A was hidden under a full screen it has to be opened
      // again; if it stayed open under a popup, only the bookkeeping is redone.
      if (next->GetScreenStatus() != ScreenStatus::Opened) {
        next->OpenViewAsync().Forget();
      } else {
        // The screen under a closed popup: current again, without a show signal on the bus.
        OnShowScreen(ScreenShowSignal{next});
      }
    }
  } else {
    std::erase(activeScreens, closed);
  }
  // Skipped when there is no view to move, which also spares the canvas lookup and its possible
  // exception.
  if (closed->HasView()) closed->SetViewParent(CurrentHiddenRoot());
}

void ScreenManager::OnManualInitScreen(const ManualInitScreenSignal& signal) {
  ScreenPresenterPtr presenter = signal.ScreenPresenter;
  if (!presenter) return;
  platform::TypeId key = KeyOf(*presenter);
  // The first presenter of a class wins; a later manual setup for the same class is ignored.
  if (typeToLoadedScreenPresenter.contains(key)) return;
  typeToLoadedScreenPresenter[key] = presenter;
  const auto* info = foundation::TypeExtension::GetCustomAttribute<ScreenInfoAttribute>(*presenter);
  std::string path = info ? info->AddressableScreenPath : std::string();
  // Without the attribute the child stays null, so the case ends in the error log below and no
  // search is made with an empty path.
  platform::Transform* child = info ? CurrentRootScreen()->Find(path) : nullptr;
  IScreenView* view = child ? child->gameObject()->GetComponent<IScreenView>() : nullptr;
  if (!view) {
    logger->Error("The " + path + " object may be not instantiated in the RootUICanvas!!!");
    return;
  }
  if (gameAssets) ResolveTemplateSprites(child->gameObject(), *gameAssets);
  presenter->SetView(view);
  if (signal.IncludingBindData) presenter->BindData().Forget();
}

void ScreenManager::OnDestroyScreen(const ScreenSelfDestroyedSignal& signal) {
  ScreenPresenterPtr presenter = signal.ScreenPresenter;
  if (!presenter) return;
  if (previousActiveScreen == presenter) previousActiveScreen = nullptr;
  auto it = typeToLoadedScreenPresenter.find(KeyOf(*presenter));
  // The instance is compared as well as the class, so a late signal from an old presenter does not
  // remove a newer one recorded under the same key.
  if (it != typeToLoadedScreenPresenter.end() && it->second == presenter) typeToLoadedScreenPresenter.erase(it);
  std::erase(activeScreens, presenter);
}

// A popup leaves the screen below visible until its blurred background is up, and that screen is
// hidden here. The status test avoids hiding it twice.
void ScreenManager::OnPopupBlurBgShowed() {
  if (previousActiveScreen && previousActiveScreen->GetScreenStatus() != ScreenStatus::Hide)
    previousActiveScreen->HideView();
}

platform::Task<void> ScreenManager::CloseCurrentScreen() {
  if (activeScreens.empty()) co_return;
  // This copy keeps the presenter at hand while it closes, since a close signal handled meanwhile
  // takes it off the stack.
  ScreenPresenterPtr top = activeScreens.back();
  platform::Task<void> closing = top->CloseViewAsync();
  co_await closing;
}

void ScreenManager::CloseAllScreen() {
  // Emptied before anything closes, so OnCloseScreen finds no top and reopens nothing. On a live
  // stack [A, B], closing B would bring A back.
  auto screens = std::move(activeScreens);
  activeScreens.clear();
  for (auto& p : screens) p->CloseViewAsync().Forget();
  currentActiveScreen_.SetValue(nullptr);
  previousActiveScreen = nullptr;
}

platform::Task<void> ScreenManager::CloseAllScreenAsync() {
  auto screens = std::move(activeScreens);
  activeScreens.clear();
  std::vector<platform::Task<void>> closes;
  closes.reserve(screens.size());
  // Every close is requested before the single await, so the screens close together and not one
  // after another. The local `screens` holds the presenters until all are done.
  for (auto& p : screens) closes.push_back(p->CloseViewAsync());
  currentActiveScreen_.SetValue(nullptr);
  previousActiveScreen = nullptr;
  platform::Task<void> all = platform::WhenAll(closes);
  co_await all;
}

void ScreenManager::CleanUpAllScreen() {
  activeScreens.clear();
  currentActiveScreen_.SetValue(nullptr);
  previousActiveScreen = nullptr;
  // Iterates over a local, because a destroyed signal raised during Dispose would make
  // OnDestroyScreen erase from the map in the middle of the loop. Presenters that are not open are
  // released without Dispose.
  auto recorded = std::move(typeToLoadedScreenPresenter);
  typeToLoadedScreenPresenter.clear();
  for (auto& [key, p] : recorded)
    if (p->GetScreenStatus() == ScreenStatus::Opened) p->Dispose();
}

void ScreenManagerInstaller::RegisterScreenManager(platform::ContainerBuilder& builder) {
  builder.Register<SceneDirector>(platform::Lifetime::Singleton).AsSelf();
  builder.Register<ScreenManager>(platform::Lifetime::Singleton).AsImplementedInterfaces();
  // The list has to cover the signals that ScreenManager's constructor subscribes to.
  foundation::SignalList<StartLoadingNewSceneSignal, FinishLoadingNewSceneSignal, ScreenCloseSignal, ScreenShowSignal,
                         ScreenHideSignal, ManualInitScreenSignal, ScreenSelfDestroyedSignal, PopupShowedSignal,
                         PopupHiddenSignal, PopupBlurBgShowedSignal>::Declare(builder);
  // Each request gets its own timer, while the director and the manager are shared.
  builder.Register<AutoCooldownTimer>(platform::Lifetime::Transient).AsSelf();
}

// The argument types repeat the C++ constructors in order, so a changed constructor needs the same
// change here.
void RegisterScreenflowTypes(platform::TypeRegistry& registry) {
  registry.Register<IScreenManager>().AsInterface();
  registry.Register<SceneDirector>().Constructor<foundation::SignalBus, foundation::IGameAssets>();
  registry.Register<ScreenManager>()
      .Interface<IScreenManager>()
      .Constructor<foundation::SignalBus, foundation::ILogService, foundation::IGameAssets>();
  registry.Register<AutoCooldownTimer>().Constructor<foundation::SignalBus>();
}

// Other concrete views register through RegisterViewType, which adds the two base fields.
void RegisterScreenflowComponents(platform::ComponentRegistry& registry) {
  RootUICanvas::Register(registry);
  BaseView::Register(registry);
  UIScreenTransition::Register(registry);
  TweenScreenAnimation::Register(registry);
  DirectorScreenAnimation::Register(registry);
}

}  // namespace screenflow
