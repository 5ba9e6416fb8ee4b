#pragma once
/// The loading screen, which drives start-up: the first banner, four start-up tasks side by side (audio
/// source pool, the game's preloads, the wait for the first app-open ad, the tables with the saved data), a
/// progress bar that only moves forward, then the main scene loaded without activation, the bar filled and
/// the scene activated. Games derive their presenter from `ScaffaLoadingScreenPresenter` (often for `Preload`).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "datatables/loading/BlueprintReaderManager.h"
#include "datatables/loading/BlueprintSignals.h"
#include "featurescreens/contracts/FeatureContracts.h"
#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/pools/ObjectPoolManager.h"
#include "platform/async/Cancellation.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "playerdata/data/UserDataManager.h"

namespace platform {
class ComponentRegistry;
class TypeRegistry;
}  // namespace platform

namespace featurescreens {

class ScaffaLoadingScreenView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Slider> LoadingSlider;
  platform::Ref<platform::Text> loadingProgressTxt;
  /// The target, 0 to 1; written under the presenter's lock, read whole by the frame.
  std::atomic<float> Progress{0};
  std::string LoadingText;
  float visibleProgress = 0;

  /// Sets the target to 1 and completes on the first frame the drawn progress reaches 0.999.
  platform::Task<void> CompleteLoading();
  /// The percentage text for a drawn progress: `LoadingText` with {0} the rounded whole percent.
  [[nodiscard]] std::string PercentText(float progress) const;

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Update() override;
};

class ScaffaLoadingScreenPresenter : public ScaffaBaseScreenPresenter<ScaffaLoadingScreenView> {
 public:
  ScaffaLoadingScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                               std::shared_ptr<foundation::ILogService> logger,
                               std::shared_ptr<ILoadingAdService> adService,
                               std::shared_ptr<datatables::BlueprintReaderManager> blueprintReaderManager,
                               std::shared_ptr<playerdata::UserDataManager> userDataManager,
                               std::shared_ptr<foundation::IGameAssets> gameAssets,
                               std::shared_ptr<foundation::ObjectPoolManager> objectPoolManager,
                               std::shared_ptr<IFeatureAnalytics> analyticServices);
  ~ScaffaLoadingScreenPresenter() override;

  platform::Task<void> BindData() override;
  void Dispose() override;

  virtual std::string NextSceneName() const { return "1.MainScene"; }
  virtual std::string GetLoadingText() const { return "Loading {0}%"; }
  virtual platform::Task<void> LoadNextScene();
  virtual void ShowFirstBannerAd(BannerLoadStrategy strategy);
  virtual void OnAfterLoading() {}
  virtual platform::AsyncOperationHandle<> LoadSceneAsync();
  virtual platform::Task<void> OnBlueprintLoaded() { co_return; }
  virtual platform::Task<void> OnUserDataLoaded() { co_return; }
  virtual platform::Task<void> OnBlueprintAndUserDataLoaded() { co_return; }
  virtual platform::Task<void> OnLoadingCompleted() { co_return; }
  virtual platform::Task<void> Preload() { co_return; }

  void OnAOAClosedHandler() { IsClosedFirstOpen = true; }

  [[nodiscard]] float LoadingProgress() const;
  [[nodiscard]] int LoadingSteps() const;
  std::atomic<bool> IsClosedFirstOpen{false};

  static void Register(platform::TypeRegistry& registry);

 protected:
  void OnViewReady() override;

  /// One step per key, each finished when its asset has loaded.
  template <class T>
  platform::Task<void> PreloadAssets(std::vector<std::string> keys);
  platform::Task<void> TrackProgress(platform::Task<void> task);
  template <class TSignal>
  void TrackProgress();
  platform::Task<void> TrackProgress(platform::AsyncOperationHandle<> handle);
  platform::Task<void> CreateObjectPool(std::string name, int size);
  platform::Task<void> WaitForAoa();
  platform::Task<void> LoadBlueprint();
  platform::Task<void> LoadUserData();
  /// Lets the loaded scene activate and completes once it has.
  virtual platform::Task<void> ActivateScene(platform::AsyncOperationHandle<> handle);

  std::shared_ptr<ILoadingAdService> adService;
  std::shared_ptr<datatables::BlueprintReaderManager> blueprintReaderManager;
  std::shared_ptr<playerdata::UserDataManager> userDataManager;
  std::shared_ptr<foundation::IGameAssets> gameAssets;
  std::shared_ptr<foundation::ObjectPoolManager> objectPoolManager;
  std::shared_ptr<IFeatureAnalytics> analyticServices;
  platform::Ref<platform::GameObject> objectPoolContainer;

 private:
  void AddStep();
  void AddProgress(float delta);
  void SetLoadingProgressLocked(float value);
  platform::Task<void> RunStartUp();
  platform::Task<void> BlueprintThenHook();
  platform::Task<void> UserDataThenHook();
  platform::Task<void> TablesAndUserData();

  mutable std::mutex lock_;
  float _loadingProgress = 0;
  int loadingSteps = 0;
  std::vector<std::function<void()>> unsubscribers_;
  bool aoaSubscribed_ = false;
  platform::CancellationTokenSource cancel_;
};

template <class T>
platform::Task<void> ScaffaLoadingScreenPresenter::PreloadAssets(std::vector<std::string> keys) {
  auto self = shared_from_this();
  auto handles = gameAssets->template PreloadAsync<T>(NextSceneName(), keys);
  std::vector<platform::Task<void>> tracked;
  for (auto& h : handles) tracked.push_back(TrackProgress(platform::AsyncOperationHandle<>(h.state())));
  platform::Task<void> all = platform::WhenAll(tracked);
  co_await all;
}

template <class TSignal>
void ScaffaLoadingScreenPresenter::TrackProgress() {
  AddStep();
  struct Tracker {
    float last = 0;
    std::atomic<bool> done{false};
    foundation::SubscriptionToken token;
  };
  auto tracker = std::make_shared<Tracker>();
  std::weak_ptr<foundation::SignalBus> weakBus = SignalBus;
  // Table reading reports from worker threads, one at a time; the step's share is applied under the lock.
  // A full report ends the tracker; its subscription is removed on Dispose rather than from inside a delivery
  // that may be running on a worker thread.
  tracker->token = SignalBus->template Subscribe<TSignal>([this, tracker](const TSignal& s) {
    if (tracker->done) return;
    float percent = s.Percent();
    AddProgress(percent - tracker->last);
    tracker->last = percent;
    if (percent >= 1) tracker->done = true;
  });
  unsubscribers_.push_back([tracker, weakBus] {
    tracker->done = true;
    if (auto bus = weakBus.lock()) {
      try {
        bus->template Unsubscribe<TSignal>(tracker->token);
      } catch (...) {
      }
    }
  });
}

}  // namespace featurescreens
