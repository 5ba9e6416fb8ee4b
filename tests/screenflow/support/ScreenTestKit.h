/*
 * Builds a fresh world for each test, lets the test drive the screen manager in it and records
 * what happens. SetUp registers types and components, activates the root scope so that its
 * container exists, adds canvas and scene scope, then resolves the services and subscribes to the
 * screen signals. A presenter requested from the manager gets its view from a template in
 * FakeGameAssets, and calls to its hooks are counted in its Record. Signals of different kinds
 * share one list of "name:Type" strings, so their order can be compared. Frames and Await move
 * time on by 0.1 s a frame.
 */
#pragma once
// A small world for screen tests: a root scope with the screen module, a scene scope, a root canvas with
// its three roots, an event system, a fake asset library serving view templates, and test presenters.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/assets/IGameAssets.h"
#include "foundation/di/ContainerAdapter.h"
#include "foundation/di/ContainerWrapper.h"
#include "foundation/di/FoundationDiTypes.h"
#include "foundation/di/SceneScope.h"
#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "platform/assets/ObjectTemplateAsset.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Console.h"
#include "platform/di/LifetimeScope.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldTraits.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "screenflow/queue/GameQueueAction.h"
#include "screenflow/screens/ScreenManager.h"
#include "tests/screenflow/support/ScreenCanvas.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/UiKit.h"

namespace screenflow::testkit {

/// Every log line, by level.
class CapturingLog : public foundation::ILogService {
 public:
  // The other logging calls funnel into this one, so a single list keeps the lines in order; a
  // colour is dropped and its line counts as LOG.
  void Log(const std::string& text, foundation::LogLevel level = foundation::LogLevel::LOG) override {
    lines.push_back({level, text});
  }
  void LogWithColor(const std::string& text, std::optional<platform::Color> = std::nullopt) override { Log(text); }
  void Warning(const std::string& text) override { Log(text, foundation::LogLevel::WARNING); }
  void Error(const std::string& text) override { Log(text, foundation::LogLevel::ERROR); }
  void Exception(const std::exception& e) override { Log(e.what(), foundation::LogLevel::EXCEPTION); }
  bool Has(foundation::LogLevel level, const std::string& text) const {
    for (auto& [l, t] : lines)
      if (l == level && t == text) return true;
    return false;
  }
  std::vector<std::pair<foundation::LogLevel, std::string>> lines;
};

/// Serves object templates by key; a load completes after `latencyFrames` frames (0: at once).
class FakeGameAssets : public foundation::IGameAssets {
 public:
  FakeGameAssets() {
    // The callback holds `this`, so the destructor has to take the hook off again, or a later
    // frame would tick a dead object.
    hook_ = platform::FrameHooks::Instance().Add(
        platform::FramePoint::Update, [this] { Tick(); }, -20);
  }
  ~FakeGameAssets() override { platform::FrameHooks::Instance().Remove(hook_); }

  void Add(const std::string& key, platform::ObjectTemplatePtr tpl) { templates[key] = std::move(tpl); }

  platform::AsyncOperationHandle<> LoadSceneAsync(const std::string&, platform::LoadSceneMode, bool) override {
    throw std::logic_error("scenes are not served here");
  }
  platform::AsyncOperationHandle<> LoadAssetAsync(const std::string& key, const platform::AssetRequest& request, bool,
                                                  const std::string&) override {
    // Counts requests, not successes: a repeated key or a key without a template adds one as well.
    ++loads[key];
    auto state = std::make_shared<platform::detail::AsyncOperationState>();
    state->key = key;
    state->type = request.type;
    auto it = templates.find(key);
    if (it == templates.end()) {
      // The error is thrown from the work item and not from here, so a missing key goes through
      // the same latency as a served one.
      state->work = [key]() -> std::shared_ptr<void> { throw platform::AssetLoadError("Invalid Key '" + key + "'"); };
    } else {
      // The work item holds its own pointer, so replacing the template under this key later leaves
      // a pending load unaffected. The cast drops const because a `shared_ptr<void>` cannot be
      // made from a pointer to const.
      auto tpl = it->second;
      state->work = [tpl] { return std::const_pointer_cast<platform::ObjectTemplate>(tpl); };
    }
    // At zero or below the load is finished before the handle is returned, so no frame is needed.
    if (latencyFrames <= 0) {
      state->Finish();
    } else {
      state->framesLeft = latencyFrames;
      pending_.push_back(state);
    }
    return platform::AsyncOperationHandle<>(state);
  }
  void ReleaseAsset(const std::string&) override {}
  platform::Task<platform::Ref<platform::GameObject>> InstantiateAsync(const std::string&, platform::Vector3,
                                                                       platform::Quaternion, platform::Transform*,
                                                                       bool) override {
    throw std::logic_error("not served here");
  }

  std::map<std::string, platform::ObjectTemplatePtr> templates;
  std::map<std::string, int> loads;
  // Read when a load is requested; changing it does not affect loads already waiting.
  int latencyFrames = 1;

 private:
  void Tick() {
    // The list is moved out before it is walked, so a load requested while `Finish` runs joins the
    // new list and can't disturb the loop. With a latency of 2, the first tick takes a load to 1
    // and puts it back, and the second takes it to 0 and finishes it.
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& s : due) {
      if (--s->framesLeft <= 0)
        s->Finish();
      else
        pending_.push_back(s);
    }
  }
  std::vector<std::shared_ptr<platform::detail::AsyncOperationState>> pending_;
  platform::FrameHooks::Id hook_ = 0;
};

/// The views of the test screens and popups: one type each, as screen ids are made of view type names.
class TestView : public BaseView {};
class HomeScreenView : public TestView {};
class ShopScreenView : public TestView {};
class LevelScreenView : public TestView {};
class RewardPopupView : public TestView {};
class OverlayPopupView : public TestView {};
class MessagePopupView : public TestView {};
class NoticePopupView : public TestView {};
class MissingPopupView : public TestView {};

/// A presenter that records what was asked of it. `failBind` makes the next BindData throw.
struct Record {
  // Attempts, counted before `failBind` is looked at, so a bind that throws is included.
  int binds = 0;
  int disposes = 0;
  int overlaps = 0;
  // Not reset by the throw: each bind fails until the test clears it.
  bool failBind = false;
  std::vector<std::string> models;
};

// Sits between a presenter base and a test presenter and overrides the hooks to count calls. It
// holds the record itself, so code that has only the interface must cast to the concrete presenter
// to read it.
template <class Base>
class Recording : public Base {
 public:
  using Base::Base;
  Record record;
  platform::Task<void> BindData() override {
    ++record.binds;
    // The `co_return` makes this function a coroutine, so the exception ends up in the returned
    // task and is not thrown at the caller.
    if (record.failBind) throw std::runtime_error("bind failed");
    co_return;
  }
  void Dispose() override { ++record.disposes; }
  void OnOverlap() override { ++record.overlaps; }
  // Exposed for buttons in tests.
  using Base::CloseView;
};

struct TextModel {
  std::string text;
};

template <class Base>
class RecordingWithModel : public Base {
 public:
  using Base::Base;
  Record record;
  platform::Task<void> BindData(std::shared_ptr<TextModel> model) override {
    ++record.binds;
    // Needs a model: a null pointer must be sorted out before this hook is called. The text is
    // copied, so later changes to the shared model don't alter the record, and a bind that then
    // throws has still recorded its model.
    record.models.push_back(model->text);
    if (record.failBind) throw std::runtime_error("bind failed");
    co_return;
  }
  void Dispose() override { ++record.disposes; }
  void OnOverlap() override { ++record.overlaps; }
};

class HomeScreenPresenter : public Recording<BaseScreenPresenter<HomeScreenView>> {
 public:
  using Recording::Recording;
};
class ShopScreenPresenter : public Recording<BaseScreenPresenter<ShopScreenView>> {
 public:
  using Recording::Recording;
};
class RewardPopupPresenter : public Recording<BasePopupPresenter<RewardPopupView>> {
 public:
  using Recording::Recording;
};
class OverlayPopupPresenter : public Recording<BasePopupPresenter<OverlayPopupView>> {
 public:
  using Recording::Recording;
};
class MessagePopupPresenter : public RecordingWithModel<BasePopupPresenter<MessagePopupView, TextModel>> {
 public:
  using RecordingWithModel::RecordingWithModel;
};
class NoticePopupPresenter : public RecordingWithModel<BasePopupPresenter<NoticePopupView, TextModel>> {
 public:
  using RecordingWithModel::RecordingWithModel;
};
class LevelScreenPresenter : public RecordingWithModel<BaseScreenPresenter<LevelScreenView, TextModel>> {
 public:
  using RecordingWithModel::RecordingWithModel;
};
/// Its view address is in no catalogue.
class MissingPopupPresenter : public RecordingWithModel<BasePopupPresenter<MissingPopupView, TextModel>> {
 public:
  using RecordingWithModel::RecordingWithModel;
};

// Tells the container how to build the presenters: the constructor arguments to resolve, and an
// attribute with the key of the view's asset. That key must match one added to the fake assets, or
// the load fails.
inline void RegisterTestTypes(platform::TypeRegistry& r) {
  using foundation::ILogService;
  using foundation::SignalBus;
  r.Register<HomeScreenPresenter>("HomeScreenPresenter")
      .Constructor<SignalBus, ILogService>()
      .Attribute(ScreenInfoAttribute("HomeScreenView"));
  r.Register<ShopScreenPresenter>("ShopScreenPresenter")
      .Constructor<SignalBus, ILogService>()
      .Attribute(ScreenInfoAttribute("ShopScreenView"));
  r.Register<LevelScreenPresenter>("LevelScreenPresenter")
      .Constructor<SignalBus, ILogService>()
      .Attribute(ScreenInfoAttribute("LevelScreenView"));
  r.Register<RewardPopupPresenter>("RewardPopupPresenter")
      .Constructor<SignalBus, ILogService>()
      .Attribute<PopupInfoAttribute, ScreenInfoAttribute>(PopupInfoAttribute("RewardPopupView", true, false, false));
  r.Register<OverlayPopupPresenter>("OverlayPopupPresenter")
      .Constructor<SignalBus, ILogService>()
      .Attribute<PopupInfoAttribute, ScreenInfoAttribute>(PopupInfoAttribute("OverlayPopupView", false, false, true));
  r.Register<MessagePopupPresenter>("MessagePopupPresenter")
      .Constructor<SignalBus, ILogService>()
      .Attribute<PopupInfoAttribute, ScreenInfoAttribute>(PopupInfoAttribute("MessagePopupView", false, false, false));
  r.Register<NoticePopupPresenter>("NoticePopupPresenter")
      .Constructor<SignalBus, ILogService>()
      .Attribute<PopupInfoAttribute, ScreenInfoAttribute>(PopupInfoAttribute("NoticePopupView", false, false, false));
  r.Register<MissingPopupPresenter>("MissingPopupPresenter")
      .Constructor<SignalBus, ILogService>()
      .Attribute<PopupInfoAttribute, ScreenInfoAttribute>(PopupInfoAttribute("MissingPopupView", false, false, false));
}

/// A view template: the view on a full-screen panel, a scale intro and outro of the given lengths
/// (0: no animation asset), and a close button in the middle.
inline platform::ObjectTemplatePtr ViewTemplate(const std::string& name, float intro = 0.3f, float outro = 0.3f,
                                                std::string viewType = "") {
  // By default the asset key and the view component share one name; passing a type serves a view
  // class under another key.
  if (viewType.empty()) viewType = name;
  // Each animation is a child object of its own with one tween component. `from` and `to` are used
  // for both axes, so the scale stays uniform.
  auto anim = [](const char* child, float duration, float from, float to) {
    nlohmann::json fields = {{"kind", 2},      {"duration", duration}, {"from", {from, from}},
                             {"to", {to, to}}, {"ease", "Linear"},     {"target", {{"$ref", ""}}}};
    nlohmann::json component = {{"type", "TweenScreenAnimation"}, {"fields", fields}};
    nlohmann::json node = {{"name", child}};
    // `json::array` is spelled out because braces around a single object could be read as a copy
    // of it instead of a list of one.
    node["components"] = nlohmann::json::array({component});
    return node;
  };
  // The `$ref` names have to equal the names of the children made further down. Intro and outro
  // mirror each other, 0.5 to 1 and 1 to 0.5.
  nlohmann::json root = {
      {"name", name},
      {"components",
       {{{"type", "RectTransform"}, {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}},
        {{"type", "CanvasGroup"}},
        {{"type", "UIScreenTransition"},
         {"fields", {{"introAnimation", {{"$ref", "Intro"}}}, {"outroAnimation", {{"$ref", "Outro"}}}}}},
        {{"type", viewType}}}},
      {"children",
       {anim("Intro", intro, 0.5f, 1.f),
        anim("Outro", outro, 1.f, 0.5f),
        {{"name", "Close"},
         {"components",
          {{{"type", "RectTransform"}, {"fields", {{"sizeDelta", {100, 100}}}}},
           {{"type", "Image"}},
           {{"type", "Button"}}}}}}}};
  return platform::ObjectTemplate::FromJson(root, name);
}

/// The application's scope for the tests: bus, log, assets, the screen module and the queue.
class TestRootScope : public platform::LifetimeScope {
 public:
  bool IsRoot() const override { return true; }
  // Log and assets must be set before the scope's object is activated, since `Configure` registers
  // the instances it finds at that time.
  std::shared_ptr<CapturingLog> log;
  std::shared_ptr<FakeGameAssets> assets;

 protected:
  void Configure(platform::ContainerBuilder& b) override {
    b.Register<foundation::ContainerWrapper>(platform::Lifetime::Scoped).AsImplementedInterfaces();
    b.Register<foundation::ContainerAdapter>(platform::Lifetime::Scoped).AsImplementedInterfaces();
    foundation::SignalBusInstaller::RegisterSignalBus(b);
    b.RegisterInstance<foundation::ILogService>(log);
    b.RegisterInstance<foundation::IGameAssets>(assets);
    ScreenManagerInstaller::RegisterScreenManager(b);
    GameQueueActionInstaller::RegisterGameQueueActionService(b);
  }
};

class TestSceneScope : public foundation::SceneScope {};

/// One scene with the root scope, a scene scope, the canvas and an event system.
class ScreenWorld : public ::testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The tween manager and the scene name are shared by the whole process, so leftovers of an
    // earlier test are cleared here.
    platform::TweenManager::Instance().Reset();
    SceneDirector::CurrentSceneName().clear();
    auto& types = platform::TypeRegistry::Instance();
    types.RegisterModule("foundation.di", foundation::RegisterDiTypes);
    types.RegisterModule("foundation.signals", foundation::RegisterSignalTypes);
    types.RegisterModule("screenflow", [](platform::TypeRegistry& r) {
      RegisterScreenflowTypes(r);
      RegisterQueueTypes(r);
    });
    types.RegisterModule("screenflow.tests", RegisterTestTypes);
    auto& components = platform::ComponentRegistry::Instance();
    // Emptied before registering, so a component that a single test added is gone for the next.
    components.Clear();
    platform::RegisterUiComponents(components);
    RegisterScreenflowComponents(components);
    // The names must be those the templates give as component type, as the JSON refers to a view
    // by that string.
    RegisterViewType<HomeScreenView>(components, "HomeScreenView");
    RegisterViewType<ShopScreenView>(components, "ShopScreenView");
    RegisterViewType<LevelScreenView>(components, "LevelScreenView");
    RegisterViewType<RewardPopupView>(components, "RewardPopupView");
    RegisterViewType<OverlayPopupView>(components, "OverlayPopupView");
    RegisterViewType<MessagePopupView>(components, "MessagePopupView");
    RegisterViewType<NoticePopupView>(components, "NoticePopupView");
    RegisterViewType<MissingPopupView>(components, "MissingPopupView");

    platform::Screen::SetResolution(1000, 1000);
    events = platform::GameObject::Create("EventSystem")->AddComponent<platform::EventSystem>();

    log = std::make_shared<CapturingLog>();
    assets = std::make_shared<FakeGameAssets>();
    // MissingPopupView is registered as a component but gets no template, so a load of it ends in
    // the Invalid Key error.
    for (const char* v : {"HomeScreenView", "ShopScreenView", "LevelScreenView", "RewardPopupView", "OverlayPopupView",
                          "MessagePopupView", "NoticePopupView"})
      assets->Add(v, ViewTemplate(v));

    platform::GameObject* rootObj = platform::GameObject::Create("Root");
    // Inactive while the scope is added, so it can't wake and configure itself before the log and
    // assets are in place.
    rootObj->SetActive(false);
    rootScope = rootObj->AddComponent<TestRootScope>();
    rootScope->log = log;
    rootScope->assets = assets;
    rootObj->SetActive(true);

    const auto canvas = ScreenCanvas::Make();
    canvasObj = canvas.object;
    show = canvas.show;
    closed = canvas.closed;
    overlay = canvas.overlay;

    platform::GameObject::Create("SceneScope")->AddComponent<TestSceneScope>();

    auto container = rootScope->GetContainer();
    bus = container->Resolve<foundation::SignalBus>();
    manager = std::dynamic_pointer_cast<ScreenManager>(container->Resolve<IScreenManager>());
    queue = container->Resolve<GameQueueActionServices>();
    context = container->Resolve<GameQueueActionContext>();
    // SetUp can run again on the same fixture, as the presenter table does, so entries from the
    // previous world are dropped before watching starts.
    signals.clear();
    Watch<ScreenShowSignal>("show");
    Watch<ScreenCloseSignal>("close");
    Watch<PopupShowedSignal>("popupShowed");
    Watch<PopupHiddenSignal>("popupHidden");
    Watch<ScreenSelfDestroyedSignal>("destroyed");
  }
  void TearDown() override {
    EngineFixture::TearDown();
    platform::TweenManager::Instance().Reset();
    platform::ComponentRegistry::Instance().Clear();
  }

  platform::Transform* Root(const std::string& name) {
    return testsupport::StretchedChild(name, canvasObj->transform());
  }

  template <class S>
  void Watch(const std::string& name) {
    // `name` is captured by value because the handler outlives this call. An opened home screen
    // adds "show:HomeScreenPresenter".
    bus->Subscribe<S>([this, name](const S& s) { signals.push_back(name + ":" + Name(s.ScreenPresenter)); });
  }
  // The pointer is dereferenced inside `typeid` to get the actual class and not the interface; a
  // signal without a presenter reads as "null".
  static std::string Name(const ScreenPresenterPtr& p) { return p ? SimpleTypeName(typeid(*p)) : std::string("null"); }

  static void Frames(int n = 1) { platform::Engine::StepFrames(n, 0.1f); }

  /// Runs frames until the task completes (at most `limit`); returns its result.
  template <class T>
  static T Await(const platform::Task<T>& task, int limit = 50) {
    // Uses the same step as `Frames`, so the default limit of 50 frames is 5 s, well beyond the 3
    // frames of a default intro.
    return testsupport::AwaitTask(task, limit, 0.1f);
  }

  template <class P>
  std::shared_ptr<P> Opened() {
    // The presenter comes back already open, whereas a new one from `GetScreen` is still Closed.
    return Await(manager->OpenScreen<P>());
  }

  platform::EventSystem* events = nullptr;
  std::shared_ptr<CapturingLog> log;
  std::shared_ptr<FakeGameAssets> assets;
  TestRootScope* rootScope = nullptr;
  platform::GameObject* canvasObj = nullptr;
  platform::Transform *show = nullptr, *closed = nullptr, *overlay = nullptr;
  std::shared_ptr<foundation::SignalBus> bus;
  std::shared_ptr<ScreenManager> manager;
  std::shared_ptr<GameQueueActionServices> queue;
  std::shared_ptr<GameQueueActionContext> context;
  std::vector<std::string> signals;
};

}  // namespace screenflow::testkit
