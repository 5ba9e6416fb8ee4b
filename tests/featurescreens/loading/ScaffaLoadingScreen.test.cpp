#include "featurescreens/loading/ScaffaLoadingScreen.h"

#include <gtest/gtest.h>

#include <thread>

#include "ads/contracts/AdSignals.h"
#include "featurescreens/dailyreward/ScaffaDailyReward.h"
#include "platform/assets/ObjectTemplateAsset.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "screenflow/screens/UIScreenTransition.h"
#include "tests/featurescreens/support/FeatureTestKit.h"
#include "tests/featurescreens/support/ShippedPlayerData.h"
#include "tests/playerdata/support/World.h"
#include "tests/support/EngineFixture.h"

namespace featurescreens::testkit {
namespace {

datatables::ReadBlueprintProgressSignal ReadSignal(int max, int current) {
  datatables::ReadBlueprintProgressSignal s;
  s.MaxBlueprint = max;
  s.CurrentProgress = current;
  return s;
}

class FakeLoadingAds : public ILoadingAdService {
 public:
  featurescreens::BannerLoadStrategy BannerLoadStrategy() const override { return strategy; }
  void ShowBannerAd(int width, int height, bool force) override {
    // The size and the unforced flag are checked here, so each test that leads to a banner also
    // verifies its arguments.
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 50);
    EXPECT_FALSE(force);
    if (order) order->push_back("banner");
    ++banners;
  }
  bool IsOpenedAOAFirstOpen() const override { return opened; }
  double LoadingTimeToShowAOA() const override { return threshold; }
  featurescreens::BannerLoadStrategy strategy = featurescreens::BannerLoadStrategy::AfterLoading;
  bool opened = false;
  double threshold = 0.5;
  int banners = 0;
  // Borrowed from the fixture and optional; when it is null, banners are only counted.
  std::vector<std::string>* order = nullptr;
};

/// Serves every address as an empty object template at once (the pools' and the preloads' assets).
class InstantAssets : public foundation::IGameAssets {
 public:
  platform::AsyncOperationHandle<> LoadSceneAsync(const std::string&, platform::LoadSceneMode, bool) override {
    // Throwing makes a scene load that bypasses the presenter's own LoadSceneAsync fail the test
    // instead of passing unnoticed.
    throw std::logic_error("scene loads go through the presenter under test");
  }
  platform::AsyncOperationHandle<> LoadAssetAsync(const std::string& key, const platform::AssetRequest& request, bool,
                                                  const std::string&) override {
    loads.push_back(key);
    auto state = std::make_shared<platform::detail::AsyncOperationState>();
    state->key = key;
    state->type = request.type;
    // The key is captured by value because the operation state is shared with the handle and can
    // outlive this call.
    state->work = [key] {
      return std::const_pointer_cast<platform::ObjectTemplate>(
          platform::ObjectTemplate::FromJson(nlohmann::json{{"name", key}}, key));
    };
    // Finishing before the handle is returned means the caller receives a completed load and needs
    // no frame for it.
    state->Finish();
    return platform::AsyncOperationHandle<>(state);
  }
  void ReleaseAsset(const std::string&) override {}
  platform::Task<platform::Ref<platform::GameObject>> InstantiateAsync(const std::string&, platform::Vector3,
                                                                       platform::Quaternion, platform::Transform*,
                                                                       bool) override {
    throw std::logic_error("not served");
  }
  std::vector<std::string> loads;
};

/// Tables that report their reading from worker threads and then finish.
class ThreadedTables : public datatables::BlueprintReaderManager {
 public:
  // The base class is initialised before the members, so it has taken its copy of `bus` by the
  // time the pointer is moved into bus_.
  ThreadedTables(std::shared_ptr<foundation::SignalBus> bus, std::shared_ptr<foundation::ILogService> log)
      : BlueprintReaderManager(bus, log, nullptr, std::make_shared<datatables::BlueprintConfig>(), nullptr, nullptr,
                               {}),
        bus_(std::move(bus)) {}
  platform::Task<void> LoadBlueprint() override {
    // The worker lambda gets copies of the bus, the table count and the running counter, and does
    // not touch this object from another thread.
    auto bus = bus_;
    int tables = tableCount;
    auto running = running_;
    // Counted before the work is queued; otherwise Drain could see zero while a reading is still
    // waiting for a pool thread.
    ++*running;
    platform::Task<void> reading = platform::RunOnThreadPool([bus, tables, running] {
      // Lowers the counter however the lambda ends. It is declared before the workers and so
      // destroyed after them, which means zero implies that the workers have been joined.
      struct Done {
        std::shared_ptr<std::atomic<int>> n;
        ~Done() { --*n; }
      } done_guard{running};
      // Several workers, one report at a time, as the table reader does.
      std::mutex one;
      int done = 0;
      std::vector<std::thread> workers;
      for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
          while (true) {
            // The lock is held through Fire, so reports arrive one at a time with rising counts:
            // with 10 tables, 1 of 10 up to 10 of 10. With no tables each worker returns at once
            // and nothing is reported.
            std::lock_guard guard(one);
            if (done >= tables) return;
            ++done;
            bus->Fire(ReadSignal(tables, done));
          }
        });
      for (auto& t : workers) t.join();
    });
    co_await reading;
    // Sent only after the workers have been joined, so the final 100 percent cannot overtake a
    // table report.
    datatables::LoadBlueprintDataProgressSignal all;
    all.percent = 1.0f;
    bus->Fire(all);
  }
  int tableCount = 10;
  /// Waits (real time) until no reading runs, so a test ends with no worker firing into a disposed scope.
  void Drain() const {
    // The wait is bounded at 2000 sleeps of a millisecond, about two seconds or somewhat more, so
    // a stuck reading cannot hang the test run.
    for (int i = 0; i < 2000 && running_->load() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

 private:
  // Shared with the worker lambda, so the counter stays valid even if this object goes away first.
  std::shared_ptr<std::atomic<int>> running_ = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<foundation::SignalBus> bus_;
};

/// The game's presenter: ten preloads, the scene load and activation recorded instead of switching scenes.
class GameLoadingPresenter : public ScaffaLoadingScreenPresenter {
 public:
  using ScaffaLoadingScreenPresenter::LoadBlueprint;
  using ScaffaLoadingScreenPresenter::ScaffaLoadingScreenPresenter;
  using ScaffaLoadingScreenPresenter::TrackProgress;
  using ScaffaLoadingScreenPresenter::WaitForAoa;

  platform::Task<void> Preload() override {
    std::vector<std::string> keys;
    // Nine icon keys here and one mask key below make ten preloads. They are started without being
    // awaited, so Preload itself returns at once and the trackers carry their progress.
    for (int i = 1; i <= 9; ++i) keys.push_back("Level_" + std::to_string(i) + ".icon");
    PreloadAssets<platform::ObjectTemplate>(keys).Forget();
    PreloadAssets<platform::ObjectTemplate>({"maskSptire"}).Forget();
    co_return;
  }
  platform::AsyncOperationHandle<> LoadSceneAsync() override {
    // Recording the current scene name, not the requested one, shows whether the name had already
    // changed when the load began.
    order->push_back("load " + screenflow::SceneDirector::CurrentSceneName());
    // Read before the load operation exists, so this count leaves out the scene's own step.
    stepsBeforeScene = LoadingSteps();
    scene = std::make_shared<platform::detail::AsyncOperationState>();
    scene->key = NextSceneName();
    scene->work = [] { return std::static_pointer_cast<void>(std::make_shared<int>(0)); };
    // TickScene counts this down through 2 and 1 to 0, so the load finishes on the third tick.
    scene->framesLeft = 3;
    sceneHandle = platform::AsyncOperationHandle<>(scene);
    return sceneHandle;
  }
  platform::Task<void> ActivateScene(platform::AsyncOperationHandle<>) override {
    // View() is null once the loading scene has been destroyed, and then neither word is recorded.
    // The 0.999 limit allows for float error in a full bar.
    if (auto* v = View()) order->push_back(v->visibleProgress >= 0.999f ? "complete" : "incomplete");
    stepsWithScene = LoadingSteps();
    order->push_back("activate");
    auto frame = platform::NextFrame();
    co_await frame;
  }
  // The last entry of a run; Finished() looks for it to end the frame loop.
  void OnAfterLoading() override { order->push_back("after"); }
  /// Off: the view becomes ready without starting the loading (tests that drive the trackers by hand).
  bool autoOpen = true;
  void OnViewReady() override {
    if (autoOpen) ScaffaLoadingScreenPresenter::OnViewReady();
  }
  /// Finishes the pending scene load a few frames after it was asked for.
  void TickScene() {
    // The isDone check keeps a finished load from being finished again, as Frames goes on ticking
    // after it.
    if (scene && !scene->isDone && --scene->framesLeft <= 0) scene->Finish();
  }

  std::vector<std::string>* order = nullptr;
  std::shared_ptr<platform::detail::AsyncOperationState> scene;
  platform::AsyncOperationHandle<> sceneHandle;
  int stepsBeforeScene = 0, stepsWithScene = 0;
};

class LoadingTest : public ::testsupport::EngineFixture {
 protected:
  static void SetUpTestSuite() { RegisterModules(); }
  void SetUp() override {
    // SetUp and TearDown are also called by hand inside a test, so whatever is set here must be
    // undone by TearDown or replaced by the next SetUp.
    EngineFixture::SetUp();
    platform::MainThreadScheduler::Install();
    screenflow::SceneDirector::CurrentSceneName() = "0.LoadingScene";
    analytics = std::make_shared<RecordingAnalytics>();
    ScaffaBaseScreenUtils::Instance() =
        std::make_shared<ScaffaBaseScreenUtils>(analytics, std::make_shared<RecordingClickSound>());
    log = std::make_shared<playerdata::testkit::RecordingLog>();
    preferences = std::make_shared<platform::InMemoryPreferenceStore>();
    auto store = std::make_shared<foundation::HandleLocalUserDataServices>(log, preferences);
    using namespace playerdata;
    scope = platform::Container::CreateRoot([&](platform::ContainerBuilder& b) {
      // The signals are declared while the container is built, ahead of the subscriptions made
      // below by the fixture and later by the presenter.
      playerdata::testkit::DeclareSignals(b);
      foundation::SignalBusInstaller::DeclareSignal<screenflow::StartLoadingNewSceneSignal>(b);
      foundation::SignalBusInstaller::DeclareSignal<screenflow::FinishLoadingNewSceneSignal>(b);
      foundation::SignalBusInstaller::DeclareSignal<screenflow::ScreenShowSignal>(b);
      foundation::SignalBusInstaller::DeclareSignal<screenflow::ScreenSelfDestroyedSignal>(b);
      foundation::SignalBusInstaller::DeclareSignal<ads::AppOpenFullScreenContentClosedSignal>(b);
      foundation::SignalBusInstaller::DeclareSignal<ads::AppOpenFullScreenContentFailedSignal>(b);
      foundation::SignalBusInstaller::DeclareSignal<datatables::LoadBlueprintDataProgressSignal>(b);
      foundation::SignalBusInstaller::DeclareSignal<datatables::ReadBlueprintProgressSignal>(b);
      RegisterShippedPlayerData(b, log, store);
      b.RegisterInstance(playerdata::testkit::ShippedTable<ScaffaDailyRewardBlueprint>("ScaffaDailyReward"));
    });
    bus = scope->Resolve<foundation::SignalBus>();
    ads = std::make_shared<FakeLoadingAds>();
    // The list is a fixture member, so the pointers given to the ads and the presenter stay valid
    // until both are gone.
    ads->order = &order;
    assets = std::make_shared<InstantAssets>();
    tables = std::make_shared<ThreadedTables>(bus, log);
    presenter = std::make_shared<GameLoadingPresenter>(
        bus, log, ads, tables, scope->Resolve<playerdata::UserDataManager>(), assets,
        std::make_shared<foundation::ObjectPoolManager>(assets), analytics);
    presenter->order = &order;
    bus->Subscribe<screenflow::StartLoadingNewSceneSignal>([this] { order.push_back("start"); });
    bus->Subscribe<screenflow::FinishLoadingNewSceneSignal>([this] { order.push_back("finish"); });
  }
  void TearDown() override {
    // Workers may still be firing into the bus, so they are waited for before the presenter and
    // the scope that holds the bus are disposed.
    tables->Drain();
    // One test has already disposed the presenter by now, so Dispose must accept a second call.
    presenter->Dispose();
    presenter.reset();
    scope->Dispose();
    // These static slots outlive the fixture; clearing them keeps one test's analytics and scene
    // name from reaching the next.
    ScaffaBaseScreenUtils::Instance() = nullptr;
    screenflow::SceneDirector::CurrentSceneName().clear();
    platform::MainThreadScheduler::Instance().Reset();
    EngineFixture::TearDown();
  }
  ScaffaLoadingScreenView* MakeView() {
    platform::GameObject* go = platform::GameObject::Create("LoadingScreen");
    go->AddComponent<platform::RectTransform>();
    go->AddComponent<platform::CanvasGroup>();
    go->AddComponent<screenflow::UIScreenTransition>();
    auto* label = platform::GameObject::Create("Percent", go->transform())->AddComponent<platform::Text>();
    auto* view = go->AddComponent<ScaffaLoadingScreenView>();
    // The label is assigned after the component is added but before SetView, which is the first
    // use the tests make of the view.
    view->loadingProgressTxt = platform::Ref<platform::Text>(label);
    return view;
  }
  /// Frames of 1/60 s until `done` or the limit; the scene load moves with them.
  void Frames(
      int limit, const std::function<bool()>& done = [] { return false; }) {
    // `done` is asked before each step, so a condition that already holds costs no frame. The
    // limit of 5000 frames is about 83 s of engine time and at least one second of real time.
    for (int i = 0; i < limit && !done(); ++i) {
      platform::Engine::Step(1.0f / 60);
      presenter->TickScene();
      // Table reading runs on real worker threads: give them real time between the stepped frames.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  bool Finished() const { return std::find(order.begin(), order.end(), "after") != order.end(); }

  std::vector<std::string> order;
  std::shared_ptr<RecordingAnalytics> analytics;
  std::shared_ptr<playerdata::testkit::RecordingLog> log;
  std::shared_ptr<platform::InMemoryPreferenceStore> preferences;
  std::shared_ptr<platform::Container> scope;
  std::shared_ptr<foundation::SignalBus> bus;
  std::shared_ptr<FakeLoadingAds> ads;
  std::shared_ptr<InstantAssets> assets;
  std::shared_ptr<ThreadedTables> tables;
  std::shared_ptr<GameLoadingPresenter> presenter;
};

TEST_F(LoadingTest, FreshStartCountsItsStepsAndSwitchesScenesInOrder) {
  auto* view = MakeView();
  presenter->SetView(view);
  Frames(5000, [&] { return Finished(); });
  ASSERT_TRUE(Finished());
  // The ten preloads are among these 16 steps. The second count is one higher because the scene
  // load is tracked by the time the scene is activated.
  EXPECT_EQ(presenter->stepsBeforeScene, 16);
  EXPECT_EQ(presenter->stepsWithScene, 17);
  // "load 1.MainScene" shows that the scene name changes before the load starts, and "complete"
  // that the visible bar is full before activation. The banner comes late because the fake's
  // default strategy is AfterLoading.
  EXPECT_EQ(order, (std::vector<std::string>{"start", "load 1.MainScene", "complete", "activate", "finish", "banner",
                                             "after"}));
  EXPECT_EQ(screenflow::SceneDirector::CurrentSceneName(), "1.MainScene");
  ASSERT_EQ(analytics->customProps.count("GameLoadingTime"), 1u);
  EXPECT_EQ(analytics->customProps["GameLoadingTime"].count("timeMilis"), 1u);
  ASSERT_EQ(analytics->customProps.count("LoadingMainSceneTime"), 1u);
  EXPECT_EQ(view->LoadingText, "Loading {0}%");
  // 16 finished steps of 17 would give only about 0.94, so the full bar at the end is not that
  // quotient.
  EXPECT_FLOAT_EQ(view->Progress.load(), 1.0f);
  // Every step but the base one finished: the sum is the step count less one.
  EXPECT_NEAR(presenter->LoadingProgress(), 16.0f, 1e-3f);
  EXPECT_EQ(std::count(assets->loads.begin(), assets->loads.end(), "AudioSource"), 1);
}

TEST_F(LoadingTest, TheBannerStrategyDecidesWhenTheFirstBannerShows) {
  struct Case {
    BannerLoadStrategy strategy;
    std::vector<std::string> expected;
  } cases[] = {
      {BannerLoadStrategy::Instantiate,
       {"banner", "start", "load 1.MainScene", "complete", "activate", "finish", "after"}},
      {BannerLoadStrategy::AfterLoading,
       {"start", "load 1.MainScene", "complete", "activate", "finish", "banner", "after"}},
      {BannerLoadStrategy::Manually, {"start", "load 1.MainScene", "complete", "activate", "finish", "after"}}};
  for (const auto& c : cases) {
    // Each case needs a new presenter, so the fixture is rebuilt by hand. SetUp does not empty
    // `order`, and without the clear the entries of the previous case would stay in front.
    TearDown();
    order.clear();
    SetUp();
    ads->strategy = c.strategy;
    presenter->SetView(MakeView());
    Frames(5000, [&] { return Finished(); });
    EXPECT_EQ(order, c.expected) << static_cast<int>(c.strategy);
  }
}

TEST_F(LoadingTest, PercentTextRoundsHalvesToEven) {
  auto* view = MakeView();
  view->LoadingText = "Loading {0}%";
  struct Case {
    float progress;
    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true ties. They go to the even
    // neighbours 12 and 38; rounding halves up would give 13 for the first.
    const char* text;
  } cases[] = {{0.0f, "Loading 0%"}, {0.125f, "Loading 12%"}, {0.375f, "Loading 38%"}, {1.0f, "Loading 100%"}};
  for (auto c : cases) EXPECT_EQ(view->PercentText(c.progress), c.text) << c.progress;
}

TEST_F(LoadingTest, BaseStepAndTrackersMoveTheTargetOnlyForward) {
  auto* view = MakeView();
  presenter->autoOpen = false;
  presenter->SetView(view);
  platform::TaskCompletionSource<void> a, b, c;
  presenter->TrackProgress(a.GetTask()).Forget();  // stands for the base step: never finished here
  presenter->TrackProgress(b.GetTask()).Forget();
  presenter->TrackProgress(c.GetTask()).Forget();
  EXPECT_FLOAT_EQ(view->Progress.load(), 0.0f);
  b.TrySetResult();
  // The continuation of a finished task needs the engine to run, so the bar is read after a couple
  // of frames.
  Frames(2);
  EXPECT_NEAR(view->Progress.load(), 1.0f / 3.0f, 1e-6f);
  platform::TaskCompletionSource<void> later;
  presenter->TrackProgress(later.GetTask()).Forget();  // four steps: 1/4 would be lower, the bar stays
  EXPECT_EQ(presenter->LoadingSteps(), 4);
  EXPECT_NEAR(view->Progress.load(), 1.0f / 3.0f, 1e-6f);
  // Two of four steps make 0.5, which is above the held third, so the bar moves again.
  c.TrySetResult();
  Frames(2);
  EXPECT_NEAR(view->Progress.load(), 2.0f / 4.0f, 1e-6f);
  // The last two sources are completed so that no tracker is left waiting when they go out of
  // scope.
  a.TrySetResult();
  later.TrySetResult();
  Frames(2);
}

TEST_F(LoadingTest, AppOpenWaitTimesOutOrEndsTheFrameAfterAFailure) {
  presenter->SetView(MakeView());  // opening subscribes the app-open signals
  // The threshold is set before WaitForAoa is called. 25 frames at 1/60 s are 0.42 s, still inside
  // it, and up to ten more reach 0.58 s and pass it.
  ads->threshold = 0.5;
  auto waiting = presenter->WaitForAoa();
  Frames(25);  // 0.42 s
  EXPECT_FALSE(waiting.IsCompleted());
  Frames(10, [&] { return waiting.IsCompleted(); });
  EXPECT_TRUE(waiting.IsCompletedSuccessfully());

  ads->opened = true;
  auto held = presenter->WaitForAoa();
  // 120 frames are two seconds, four times the threshold, so a limit that still applied would have
  // ended this wait.
  Frames(120);
  EXPECT_FALSE(held.IsCompleted());  // once an ad opened there is no time limit
  bus->Fire(ads::AppOpenFullScreenContentFailedSignal{"aoa", "no fill"});
  // The failure signal does not have to complete the wait by itself; one frame is allowed for the
  // wait to notice it.
  Frames(1);
  EXPECT_TRUE(held.IsCompletedSuccessfully());
}

TEST_F(LoadingTest, ProgressFromWorkerThreadsIsAppliedUnderTheLock) {
  auto* view = MakeView();
  presenter->autoOpen = false;
  presenter->SetView(view);
  tables->tableCount = 2000;
  auto loading = presenter->LoadBlueprint();
  // These trackers are added on the test's thread while workers may still be reporting 2000
  // tables, so the step count and the sum are changed from several threads at once.
  for (int i = 0; i < 200; ++i) presenter->TrackProgress(platform::Task<void>::CompletedTask()).Forget();
  Frames(5000, [&] { return loading.IsCompleted(); });
  ASSERT_TRUE(loading.IsCompletedSuccessfully());
  // LoadBlueprint brings two steps of its own and the loop 200. An update lost between threads
  // could leave the count or the sum short of 202.
  EXPECT_EQ(presenter->LoadingSteps(), 202);
  EXPECT_NEAR(presenter->LoadingProgress(), 202.0f, 0.01f);
}

TEST_F(LoadingTest, DisposeUnsubscribesTheTrackersAndTheAppOpenHandler) {
  tables->tableCount = 0;  // no worker reports racing the reads below
  presenter->SetView(MakeView());
  presenter->BindData().Forget();
  float before = presenter->LoadingProgress();
  presenter->Dispose();
  // Half of the tables read would move the sum if the tracker were still subscribed.
  bus->Fire(ReadSignal(2, 1));
  bus->Fire(ads::AppOpenFullScreenContentClosedSignal{"aoa"});
  EXPECT_FLOAT_EQ(presenter->LoadingProgress(), before);
  EXPECT_FALSE(presenter->IsClosedFirstOpen);
}

TEST_F(LoadingTest, StartUpFinishesSafelyAfterTheLoadingSceneIsDestroyed) {
  auto* view = MakeView();
  presenter->SetView(view);
  // Stops as soon as the scene load has been requested, so the view is destroyed while that load
  // is still pending.
  Frames(5000, [&] { return presenter->scene != nullptr; });
  ASSERT_NE(presenter->scene, nullptr);
  platform::Object::Destroy(view->gameObject());
  // The rest of the sequence has to run without a view; it is complete when "after" is the last
  // entry.
  Frames(5000, [&] { return Finished(); });
  EXPECT_TRUE(Finished());
  EXPECT_EQ(order.back(), "after");
}

}  // namespace
}  // namespace featurescreens::testkit
