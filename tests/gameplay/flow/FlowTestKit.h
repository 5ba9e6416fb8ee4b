/*
 * A test calls Launch itself, as SetUp only prepares the store and the run. Launch fills the
 * fixture's pointers, which are good until Unload; the test then advances time by hand with Frames
 * or PlayUntil. PlayUntil lets a scripted player press StandInButtons, which turn each press into
 * a signal, a picked colour or a model callback. Relaunch builds a new run over the same store, so
 * saved data carries over while recorded calls start empty.
 */
#pragma once
/// A launched game on the flow scene: the objects the main scene holds, the two scopes, a stepped clock,
/// and buttons for the scripted player that answer the stand-in screens as their buttons would.

#include <algorithm>
#include <memory>
#include <optional>

#include "gameplay/autoplay/ScriptedPlayer.h"
#include "platform/async/Awaiters.h"
#include "playerdata/data/UserDataManager.h"
#include "tests/gameplay/flow/FlowScene.h"
#include "tests/support/EngineFixture.h"

namespace gameplay::testkit {

/// Colour picker with one pick per request and the cancellation a caller may pass.
class FlowScreens : public TestScreens {
 public:
  platform::Task<platform::Color> OpenColorPickerAsync(std::vector<platform::Color> colors, int correctIndex,
                                                       platform::CancellationToken token) override {
    offered = colors;
    offeredCorrect = correctIndex;
    // Drops an index left from before this request, so the wait can't end at once on an old
    // answer. It happens before picking turns true, which is when the Color button starts
    // accepting presses.
    pick.reset();
    ++pickerOpened;
    picking = true;
    auto picked = [this] { return pick.has_value(); };
    auto waiting = platform::WaitUntil(picked, token);
    co_await waiting;
    picking = false;
    const int index = *pick;
    pick.reset();
    // The index counts into the offered list: with three colours, 2 gives the last one and 3 makes
    // at() throw.
    co_return offered.at(static_cast<std::size_t>(index));
  }
  bool picking = false;
  int pickerOpened = 0;
};

// Press reports whether the press was taken. It holds the run by reference and the manager by raw
// pointer, so make new buttons after a relaunch.
class StandInButtons : public IAutoplayButtons {
 public:
  StandInButtons(FlowRun& run, std::shared_ptr<foundation::SignalBus> bus, GameManager* gm)
      : run_(run), bus_(std::move(bus)), gm_(gm) {}
  bool Press(AutoplayButton button, int index) override {
    // Unchecked cast: the run's screens must be a FlowScreens, which NewRun ensures. A bare
    // FlowRun holds a plain TestScreens and would not do.
    auto* screens = static_cast<FlowScreens*>(run_.screens.get());
    switch (button) {
      case AutoplayButton::Start:
        if (gm_->IsLoadingLevel) return false;
        bus_->Fire(TapToStartSignal{});
        return true;
      case AutoplayButton::Color:
        if (!screens->picking) return false;
        screens->pick = index;
        return true;
      case AutoplayButton::Complete:
      case AutoplayButton::GalleryComplete:
        screens->confirm = true;
        return true;
      case AutoplayButton::Next:
        // Each queued model can be answered once. With one model queued, the first press finds 0
        // against 1 and is taken; a second finds 1 against 1 and is refused until another level
        // completes.
        if (run_.flow->levelComplete.empty() || nextTaken_ == run_.flow->levelComplete.size()) return false;
        // Noted before the callback runs, so a model queued during the callback still counts as
        // new.
        nextTaken_ = run_.flow->levelComplete.size();
        run_.flow->levelComplete.back()->OnNextLevel();
        return true;
    }
    return false;
  }

 private:
  FlowRun& run_;
  std::shared_ptr<foundation::SignalBus> bus_;
  GameManager* gm_;
  std::size_t nextTaken_ = 0;
};

class FlowFixture : public ::testsupport::EngineFixture {
 protected:
  void SetUp() override {
    UseGameplay();
    Reset();
    preferences = std::make_shared<platform::InMemoryPreferenceStore>();
    NewRun();
  }
  void TearDown() override {
    // Has to precede Reset, because unloading still resolves from the containers and steps the
    // engine.
    Unload();
    Reset();
    FlowRootScope::run = nullptr;
  }
  static void Reset() {
    ::testsupport::ResetEngine();
    platform::MainThreadScheduler::Install();
    foundation::DIExtensions::CurrentSceneContext().Reset();
    platform::PointerInput::Install();
  }
  void NewRun() {
    run = std::make_unique<FlowRun>();
    run->preferences = preferences;
    run->screens = std::make_shared<FlowScreens>();
    // Read only here, and SetUp has already made a run. A test that sets levels afterwards needs
    // another NewRun, or a Relaunch, before they count.
    if (levels) run->tables.levels = levels;
  }
  FlowScreens& Screens() { return static_cast<FlowScreens&>(*run->screens); }

  /// The main scene's objects, the root scope with the saved data loaded, then the scene's scope, whose
  /// start loads the current level.
  void Launch() {
    FlowRootScope::run = run.get();
    auto* camObj = platform::GameObject::Create("Main Camera");
    camObj->setTag("MainCamera");
    camera = camObj->AddComponent<platform::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    camObj->transform()->setPosition({0, 0, -10});
    auto* gmObj = platform::GameObject::Create("GameManager");
    gm = gmObj->AddComponent<GameManager>();
    for (auto* field :
         {&gm->DrawingAudioSource, &gm->BgmAudioSource, &gm->PaintingAudioSource, &gm->BGMGalleryAudioSource})
      *field = platform::Ref<platform::AudioSource>(
          platform::GameObject::Create("Source", gmObj->transform())->AddComponent<platform::AudioSource>());
    cameraManager = platform::GameObject::Create("CameraManager")->AddComponent<CameraManager>();
    cameraManager->GameplayCamera = platform::Ref<platform::Camera>(camera);
    gm->CameraManager = platform::Ref<CameraManager>(cameraManager);
    auto* brushObj = platform::GameObject::Create("Brush");
    brush = brushObj->AddComponent<Brush>();
    brush->targetCamera = platform::Ref<platform::Camera>(camera);
    brush->baseRenderer = platform::Ref<platform::SpriteRenderer>(brushObj->AddComponent<platform::SpriteRenderer>());
    brushObj->AddComponent<platform::BoxCollider2D>()->size = {1.5f, 3.f};

    root = platform::GameObject::Create("GameLifeTimeScope")->AddComponent<FlowRootScope>();
    rootContainer = root->GetContainer();
    pools = rootContainer->Resolve<foundation::ObjectPoolManager>();
    auto loading = rootContainer->Resolve<playerdata::UserDataManager>()->LoadUserData();
    // Loading gets at most five frames. If it is not done by then, the assertion leaves Launch but
    // not the calling test, with machine and the other scene pointers still null.
    for (int i = 0; i < 5 && !loading.IsCompleted(); ++i) platform::Engine::Step(1.f / 60);
    ASSERT_TRUE(loading.IsCompletedSuccessfully());
    // Added only after loading has succeeded, since starting the scene reads the current level
    // from the player data.
    sceneScope = platform::GameObject::Create("MainSceneScope")->AddComponent<FlowSceneScope>();
    scene = sceneScope->GetContainer();
    machine = scene->Resolve<GameStateMachine>();
    bus = scene->Resolve<foundation::SignalBus>();
    localData = scene->Resolve<UserLocalData>();
    levelData = scene->Resolve<playerdata::ScaffaLevelDataController>();
    Frames(3);
  }
  /// Everything of the run destroyed; the saved data stays in the store.
  void Unload() {
    // Null when nothing was launched or the run is already unloaded, which lets TearDown follow an
    // explicit Unload.
    if (rootContainer) {
      // The application quits: all saved data is written back.
      (void)rootContainer->Resolve<foundation::IHandleUserDataServices>()->SaveAll();
    }
    // The fixture lets go of its shared objects before the scopes are destroyed, so it does not
    // keep services alive past their container.
    machine.reset();
    bus.reset();
    localData.reset();
    levelData.reset();
    scene.reset();
    pools.reset();
    rootContainer.reset();
    for (auto* o : platform::Object::FindObjectsOfType<platform::Transform>())
      if (!o->parent()) platform::Object::Destroy(o->gameObject());
    platform::Engine::Step(1.f / 60);
    sceneScope = nullptr;
    root = nullptr;
  }
  // References from Screens(), players and object pointers taken earlier belong to the old run;
  // fetch them again afterwards.
  void Relaunch() {
    Unload();
    Reset();
    NewRun();
    Launch();
  }
  static void Frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) platform::Engine::Step(dt);
  }
  // True for T or a type derived from it, and simply false before a launch.
  template <class T>
  bool In() const {
    return machine && dynamic_cast<T*>(machine->CurrentState().get()) != nullptr;
  }
  // Searches every registered state, current or not, and returns null if none matches. Unlike In,
  // it needs a launched machine.
  template <class T>
  T* State() const {
    for (auto& s : machine->States())
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  std::unique_ptr<ScriptedPlayer> Player(AutoplayOptions options = {}) {
    auto buttons = std::make_shared<StandInButtons>(*run, bus, gm);
    auto player = std::make_unique<ScriptedPlayer>(*machine, buttons, options);
    auto b = bus;
    player->PressUndo = [b] { b->Fire(UndoSignal{}); };
    return player;
  }
  /// Steps frames with the player until `done` or the frame budget runs out; the frames used.
  int PlayUntil(ScriptedPlayer& player, const std::function<bool()>& done, int budget = 20000) {
    int n = 0;
    // The condition is tested before each frame, so one that already holds costs 0 frames. A
    // result equal to the budget is ambiguous, as the last frame may have met it; check the
    // condition again. The default 20000 frames are about 333 seconds of game time.
    for (; n < budget && !done(); ++n) {
      player.Update();
      platform::Engine::Step(1.f / 60);
    }
    return n;
  }
  std::vector<std::string> LogTexts() const { return run->log->Texts(); }

  std::shared_ptr<platform::InMemoryPreferenceStore> preferences;
  std::shared_ptr<playerdata::ScaffaLevelBlueprint> levels;
  std::unique_ptr<FlowRun> run;
  platform::Camera* camera = nullptr;
  GameManager* gm = nullptr;
  CameraManager* cameraManager = nullptr;
  Brush* brush = nullptr;
  FlowRootScope* root = nullptr;
  FlowSceneScope* sceneScope = nullptr;
  std::shared_ptr<platform::Container> rootContainer, scene;
  std::shared_ptr<foundation::ObjectPoolManager> pools;
  std::shared_ptr<GameStateMachine> machine;
  std::shared_ptr<foundation::SignalBus> bus;
  std::shared_ptr<UserLocalData> localData;
  std::shared_ptr<playerdata::ScaffaLevelDataController> levelData;
};

}  // namespace gameplay::testkit
