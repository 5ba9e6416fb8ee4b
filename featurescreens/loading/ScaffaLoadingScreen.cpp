/*
 * Runs the game's start-up behind a progress bar and then switches to the next scene. BindData
 * resets the step count and launches RunStartUp, which waits for the audio pool, the preload hook,
 * the first app-open ad and the data loads together before LoadNextScene takes over. Tracked work
 * adds a step when it begins and one unit of progress when it ends; the presenter stores the ratio
 * in the view's Progress, and the view eases the visible bar towards it. The step count and the
 * progress sum are shared between trackers and guarded by lock_.
 */
#include "featurescreens/loading/ScaffaLoadingScreen.h"

#include <algorithm>
#include <chrono>

#include "ads/contracts/AdSignals.h"
#include "foundation/audio/AudioService.h"
#include "platform/assets/AddressLoader.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Console.h"
#include "platform/core/Format.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "screenflow/screens/SceneDirector.h"
#include "screenflow/screens/ScreenAttributes.h"
#include "screenflow/screens/ScreenSignals.h"

namespace featurescreens {

namespace {
std::int64_t MillisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

// View.

void ScaffaLoadingScreenView::Update() {
  float target = Progress.load();
  // The share of the remaining gap closed in this frame: at 0.02 s it is 0.1, so a bar at 0.5 with
  // target 1 moves to 0.55. The clamp makes frames of 0.2 s or longer land on the target instead
  // of passing it. Unscaled time keeps the bar moving while the game's time scale is zero.
  float k = std::min(1.0f, std::max(0.0f, 5.0f * platform::Time::unscaledDeltaTime()));
  visibleProgress += (target - visibleProgress) * k;
  if (auto* slider = LoadingSlider.get()) slider->setValue(visibleProgress);
  if (auto* label = loadingProgressTxt.get(); label && !LoadingText.empty()) label->text = PercentText(visibleProgress);
}

// LoadingText is the format pattern and receives a whole percentage: 0.456 becomes 46.
std::string ScaffaLoadingScreenView::PercentText(float progress) const {
  return platform::Format(LoadingText, platform::Mathf::RoundToInt(progress * 100));
}

platform::Task<void> ScaffaLoadingScreenView::CompleteLoading() {
  Progress.store(1);
  platform::Ref<ScaffaLoadingScreenView> self(this);
  // Easing only approaches 1, hence the threshold just below it. The wait depends on Update still
  // running, so a destroyed view must end it as well.
  std::function<bool()> filled = [self] { return !self || self->visibleProgress >= 0.999f; };
  auto wait = platform::WaitUntil(filled);
  co_await wait;
}

void ScaffaLoadingScreenView::Register(platform::ComponentRegistry& registry) {
  screenflow::RegisterViewType<ScaffaLoadingScreenView>(registry, "ScaffaLoadingScreenView")
      .Field("LoadingSlider", &ScaffaLoadingScreenView::LoadingSlider)
      .Field("loadingProgressTxt", &ScaffaLoadingScreenView::loadingProgressTxt)
      .Field("LoadingText", &ScaffaLoadingScreenView::LoadingText);
}

// Presenter.

ScaffaLoadingScreenPresenter::ScaffaLoadingScreenPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<ILoadingAdService> ads, std::shared_ptr<datatables::BlueprintReaderManager> blueprints,
    std::shared_ptr<playerdata::UserDataManager> userData, std::shared_ptr<foundation::IGameAssets> assets,
    std::shared_ptr<foundation::ObjectPoolManager> pools, std::shared_ptr<IFeatureAnalytics> analytics)
    : ScaffaBaseScreenPresenter(std::move(signalBus), std::move(logger)),
      adService(std::move(ads)),
      blueprintReaderManager(std::move(blueprints)),
      userDataManager(std::move(userData)),
      gameAssets(std::move(assets)),
      objectPoolManager(std::move(pools)),
      analyticServices(std::move(analytics)) {}

// Covers a presenter that is destroyed without Dispose; after Dispose the list is empty and
// nothing is called twice.
ScaffaLoadingScreenPresenter::~ScaffaLoadingScreenPresenter() {
  for (auto& unsubscribe : unsubscribers_) unsubscribe();
}

void ScaffaLoadingScreenPresenter::OnViewReady() {
  ScaffaBaseScreenPresenter::OnViewReady();
  // The pattern is set before the view opens, because Update leaves the label alone while it is
  // empty.
  if (auto* v = View()) v->LoadingText = GetLoadingText();
  OpenViewAsync().Forget();
}

float ScaffaLoadingScreenPresenter::LoadingProgress() const {
  std::lock_guard guard(lock_);
  return _loadingProgress;
}

int ScaffaLoadingScreenPresenter::LoadingSteps() const {
  std::lock_guard guard(lock_);
  return loadingSteps;
}

void ScaffaLoadingScreenPresenter::AddStep() {
  std::lock_guard guard(lock_);
  ++loadingSteps;
}

// The read and the write happen under one lock, so two trackers finishing together cannot lose a
// unit.
void ScaffaLoadingScreenPresenter::AddProgress(float delta) {
  std::lock_guard guard(lock_);
  SetLoadingProgressLocked(_loadingProgress + delta);
}

// Takes no lock itself: the caller must hold lock_. With 5 steps and a value of 2 the target is
// 0.4; if the count then rises to 8, the next unit gives 3 / 8 = 0.375 and the bar stays at 0.4.
void ScaffaLoadingScreenPresenter::SetLoadingProgressLocked(float value) {
  _loadingProgress = value;
  if (loadingSteps <= 0) return;
  float target = value / static_cast<float>(loadingSteps);
  // The bar never goes back, also when later trackers raise the step count.
  if (auto* v = View(); v && v->Progress.load() < target) v->Progress.store(target);
}

platform::Task<void> ScaffaLoadingScreenPresenter::TrackProgress(platform::Task<void> task) {
  // Holds the presenter alive until the awaited work is done, since the members are used again
  // after the suspension.
  auto self = shared_from_this();
  AddStep();
  co_await task;
  // Reached only when the await returns normally; if it throws, the step stays counted but
  // unfinished.
  AddProgress(1);
}

platform::Task<void> ScaffaLoadingScreenPresenter::TrackProgress(platform::AsyncOperationHandle<> handle) {
  auto self = shared_from_this();
  AddStep();
  // This engine's handles report no partial progress: the step's share comes whole at completion.
  co_await handle;
  AddProgress(1);
}

platform::Task<void> ScaffaLoadingScreenPresenter::CreateObjectPool(std::string name, int size) {
  auto pools = objectPoolManager;
  platform::Ref<platform::GameObject> parent = objectPoolContainer;
  // Captures nothing and takes its inputs by value: a coroutine's parameters are copied into its
  // frame, while captures would be lost with the closure when this method returns.
  auto make = [](std::shared_ptr<foundation::ObjectPoolManager> manager, std::string key, int count,
                 platform::Ref<platform::GameObject> under) -> platform::Task<void> {
    platform::Task<platform::Ref<foundation::ObjectPool>> creating =
        manager->CreatePool(std::move(key), count, under ? under->transform() : nullptr);
    co_await creating;
  };
  platform::Task<void> tracked = TrackProgress(make(pools, std::move(name), size, parent));
  return tracked;
}

// Checks once a frame whether start-up may go on. While no ad has opened, the wait ends as soon as
// the elapsed time exceeds the service's limit; with a limit of 5, that is the first frame past 5
// seconds. Without an ad service the limit is 0, and the strict comparison ends the wait once the
// clock has moved on.
platform::Task<void> ScaffaLoadingScreenPresenter::WaitForAoa() {
  auto wait = [](std::shared_ptr<ScaffaLoadingScreenPresenter> self,
                 platform::CancellationToken token) -> platform::Task<void> {
    const double start = platform::Time::unscaledTimeAsDouble();
    while (true) {
      if (self->adService && self->adService->IsOpenedAOAFirstOpen()) {
        // Once an ad has opened, the wait lasts until it closes or fails.
        if (self->IsClosedFirstOpen) co_return;
      } else {
        double limit = self->adService ? self->adService->LoadingTimeToShowAOA() : 0;
        if (platform::Time::unscaledTimeAsDouble() - start > limit) co_return;
      }
      auto next = platform::NextFrame(token);
      co_await next;
    }
  };
  auto self = std::static_pointer_cast<ScaffaLoadingScreenPresenter>(shared_from_this());
  return TrackProgress(wait(self, cancel_.Token()));
}

// Progress comes from the two signal trackers, set up before the load starts; the load task itself
// is not wrapped in a step, unlike the one in LoadUserData.
platform::Task<void> ScaffaLoadingScreenPresenter::LoadBlueprint() {
  TrackProgress<datatables::LoadBlueprintDataProgressSignal>();
  TrackProgress<datatables::ReadBlueprintProgressSignal>();
  return blueprintReaderManager->LoadBlueprint();
}

platform::Task<void> ScaffaLoadingScreenPresenter::LoadUserData() {
  return TrackProgress(userDataManager->LoadUserData());
}

// Called once for each automatic strategy, at its own moment: Instantiate from BindData and
// AfterLoading from LoadNextScene. Only the call matching the configured strategy shows a banner,
// so Manually shows none here.
void ScaffaLoadingScreenPresenter::ShowFirstBannerAd(BannerLoadStrategy strategy) {
  if (adService && strategy == adService->BannerLoadStrategy()) adService->ShowBannerAd(320, 50, false);
}

platform::Task<void> ScaffaLoadingScreenPresenter::BlueprintThenHook() {
  auto self = shared_from_this();
  platform::Task<void> loading = LoadBlueprint();
  co_await loading;
  platform::Task<void> hook = OnBlueprintLoaded();
  co_await hook;
}

platform::Task<void> ScaffaLoadingScreenPresenter::UserDataThenHook() {
  auto self = shared_from_this();
  platform::Task<void> loading = LoadUserData();
  co_await loading;
  platform::Task<void> hook = OnUserDataLoaded();
  co_await hook;
}

// Loads tables and user data side by side. Each branch runs its own hook straight after its load,
// without waiting for the other; the joint hook runs after both branches, so it can rely on both
// loads and both single hooks.
platform::Task<void> ScaffaLoadingScreenPresenter::TablesAndUserData() {
  auto self = shared_from_this();
  platform::Task<void> tables = BlueprintThenHook();
  platform::Task<void> saved = UserDataThenHook();
  platform::Task<void> both = platform::WhenAll(std::move(tables), std::move(saved));
  co_await both;
  platform::Task<void> hook = OnBlueprintAndUserDataLoaded();
  co_await hook;
}

platform::Task<void> ScaffaLoadingScreenPresenter::BindData() {
  ShowFirstBannerAd(BannerLoadStrategy::Instantiate);
  // The flag keeps a repeated BindData from subscribing the handlers twice.
  if (!aoaSubscribed_) {
    SignalBus->Subscribe<ads::AppOpenFullScreenContentClosedSignal>(this,
                                                                    &ScaffaLoadingScreenPresenter::OnAOAClosedHandler);
    SignalBus->Subscribe<ads::AppOpenFullScreenContentFailedSignal>(this,
                                                                    &ScaffaLoadingScreenPresenter::OnAOAClosedHandler);
    aoaSubscribed_ = true;
  }
  platform::GameObject* container = platform::GameObject::Create("objectPoolContainer");
  // The next scene is loaded in Single mode, which unloads the current one; the pooled objects
  // under this container have to outlive that.
  platform::Object::DontDestroyOnLoad(container);
  objectPoolContainer = platform::Ref<platform::GameObject>(container);
  {
    // The reset has to come before RunStartUp, or it would wipe steps that are already counted.
    // With the base step included, four finished trackers out of four give 4 / 5 = 0.8.
    std::lock_guard guard(lock_);
    loadingSteps = 1;  // the base step never finishes: the bar stays short of its end until CompleteLoading
    SetLoadingProgressLocked(0);
  }
  auto stopwatch = std::chrono::steady_clock::now();
  // Not awaited, so BindData does not wait for the loading to end. The container must exist by
  // now, because CreateObjectPool reads it as the parent.
  RunStartUp().Forget();
  std::int64_t ms = MillisSince(stopwatch);
  platform::Console::Log("Game Loading Time: " + std::to_string(ms) + "ms");
  if (analyticServices) analyticServices->TrackCustomEvent("GameLoadingTime", {{"timeMilis", ms}});
  co_return;
}

// The four parts overlap, and the slowest decides when start-up goes on. OnLoadingCompleted is
// awaited before the scene change, so work placed in that hook still delays the next scene.
platform::Task<void> ScaffaLoadingScreenPresenter::RunStartUp() {
  auto self = shared_from_this();
  platform::Task<void> pool = CreateObjectPool(foundation::AudioService::AudioSourceKey, 3);
  platform::Task<void> preload = Preload();
  platform::Task<void> aoa = WaitForAoa();
  platform::Task<void> data = TablesAndUserData();
  platform::Task<void> all = platform::WhenAll(std::move(pool), std::move(preload), std::move(aoa), std::move(data));
  co_await all;
  platform::Task<void> completed = OnLoadingCompleted();
  co_await completed;
  platform::Task<void> next = LoadNextScene();
  co_await next;
}

platform::AsyncOperationHandle<> ScaffaLoadingScreenPresenter::LoadSceneAsync() {
  return gameAssets->LoadSceneAsync(NextSceneName(), platform::LoadSceneMode::Single, false);
}

// Expects a handle from a scene load, since the cast is unchecked. A handle without a result ends
// the method quietly, and LoadNextScene then carries on to its finish signal.
platform::Task<void> ScaffaLoadingScreenPresenter::ActivateScene(platform::AsyncOperationHandle<> handle) {
  auto instance = std::static_pointer_cast<platform::SceneInstance>(handle.UntypedResult());
  if (!instance) co_return;
  auto operation = instance->ActivateAsync();
  std::function<bool()> active = [instance] { return instance->IsActivated(); };
  auto wait = platform::WaitUntil(active);
  co_await wait;
}

platform::Task<void> ScaffaLoadingScreenPresenter::LoadNextScene() {
  auto self = shared_from_this();
  // Written before the start signal is fired, so handlers already read the new scene's name.
  screenflow::SceneDirector::CurrentSceneName() = NextSceneName();
  auto stopwatch = std::chrono::steady_clock::now();
  SignalBus->Fire(screenflow::StartLoadingNewSceneSignal{});
  platform::AsyncOperationHandle<> handle = LoadSceneAsync();
  // The same handle is needed again by ActivateScene after the load has been counted.
  platform::Task<void> loading = TrackProgress(handle);
  co_await loading;
  // The view may already be gone with its scene: then there is no bar to fill.
  platform::Ref<ScaffaLoadingScreenView> view(View());
  if (view) {
    // The bar is filled before activation, because activating the new scene replaces the one that
    // holds this view.
    platform::Task<void> filling = view->CompleteLoading();
    co_await filling;
  }
  platform::Task<void> activating = ActivateScene(handle);
  co_await activating;
  // Fired only after the activation wait, so handlers find the new scene in place; the
  // AfterLoading banner and the OnAfterLoading hook follow it.
  SignalBus->Fire(screenflow::FinishLoadingNewSceneSignal{});
  std::int64_t ms = MillisSince(stopwatch);
  platform::Console::Log("Loading Main Scene Time: " + std::to_string(ms) + "ms");
  if (analyticServices) analyticServices->TrackCustomEvent("LoadingMainSceneTime", {{"timeMilis", ms}});
  ShowFirstBannerAd(BannerLoadStrategy::AfterLoading);
  OnAfterLoading();
}

void ScaffaLoadingScreenPresenter::Dispose() {
  ScaffaBaseScreenPresenter::Dispose();
  if (aoaSubscribed_) {
    // Cleared first, so a second Dispose does not unsubscribe again.
    aoaSubscribed_ = false;
    // An exception from the signal bus must not keep the tracker subscriptions below from being
    // released.
    try {
      SignalBus->Unsubscribe<ads::AppOpenFullScreenContentClosedSignal>(
          this, &ScaffaLoadingScreenPresenter::OnAOAClosedHandler);
      SignalBus->Unsubscribe<ads::AppOpenFullScreenContentFailedSignal>(
          this, &ScaffaLoadingScreenPresenter::OnAOAClosedHandler);
    } catch (...) {
    }
  }
  for (auto& unsubscribe : unsubscribers_) unsubscribe();
  // Emptied so that the destructor does not run the same callbacks again.
  unsubscribers_.clear();
}

// The constructor types are listed in the order of the constructor's parameters, and the attribute
// carries the same name under which the view registers itself; change either side together with
// the other.
void ScaffaLoadingScreenPresenter::Register(platform::TypeRegistry& r) {
  r.Register<ScaffaLoadingScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, ILoadingAdService,
                   datatables::BlueprintReaderManager, playerdata::UserDataManager, foundation::IGameAssets,
                   foundation::ObjectPoolManager, IFeatureAnalytics>()
      .Attribute(screenflow::ScreenInfoAttribute("ScaffaLoadingScreenView"));
}

}  // namespace featurescreens
