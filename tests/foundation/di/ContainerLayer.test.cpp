/*
 * Covers the layer that game code uses on top of the dependency container: a wrapper and an
 * adapter per scope, lifecycle calls, registration helpers and finding the container of the loaded
 * scene. Types are described to the type registry first, and containers are then built from it.
 * Most tests create containers directly through Root(), while the last one goes through scope
 * components and real scene loads. The test services append to one shared journal, and its
 * contents show which lifecycle calls ran and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/di/ContainerAdapter.h"
#include "foundation/di/ContainerExtensions.h"
#include "foundation/di/ContainerUtils.h"
#include "foundation/di/ContainerWrapper.h"
#include "foundation/di/DIExtensions.h"
#include "foundation/di/FoundationDiTypes.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/di/SceneScope.h"
#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using foundation::ContainerExtensions;
using foundation::IDependencyContainer;
using platform::Container;
using platform::ContainerBuilder;
using platform::Lifetime;
using platform::TypeId;
using platform::TypeRegistry;

// Tests compare the whole vector, so an extra or repeated call fails them just as a missing one
// does. It is shared by the process and emptied in SetUp.
std::vector<std::string> gJournal;

struct ILogService {
  virtual ~ILogService() = default;
};
struct LogService : ILogService {};
struct X {
  int id = 0;
};
// Mixes a service that the test root registers with one it does not, so an instance can be built
// only if X arrives as an argument.
struct NeedsLogAndX {
  NeedsLogAndX(std::shared_ptr<ILogService> l, std::shared_ptr<X> x) : log(std::move(l)), x(std::move(x)) {}
  std::shared_ptr<ILogService> log;
  std::shared_ptr<X> x;
};
struct Named : foundation::IInitializable, foundation::ITickable {
  explicit Named(std::string n) : name(std::move(n)) {}
  std::string name;
  bool throws = false;
  void Initialize() override { gJournal.push_back("init " + name); }
  void Tick() override {
    // Written before the throw, so a failing tick still shows in the journal.
    gJournal.push_back("tick " + name);
    if (throws) throw std::runtime_error(name + " failed");
  }
};
struct RootService : foundation::IInitializable {
  void Initialize() override { gJournal.push_back("init root service"); }
};
// Registered without naming its lifecycle interfaces: the registry binds them from its bases.
struct Unlisted : foundation::IInitializable, foundation::ITickable, foundation::ILateDisposable {
  void Initialize() override { gJournal.push_back("init unlisted"); }
  void Tick() override { gJournal.push_back("tick unlisted"); }
  void LateDispose() override { gJournal.push_back("late dispose unlisted"); }
};
struct H {
  virtual ~H() = default;
};
// H and G are the base and subclass pair for RegisterFromDerivedType.
struct G : H {};
// Registered as an interface, but no type here implements it, which gives the search for a derived
// type nothing to find.
struct IMarker {
  virtual ~IMarker() = default;
};

// Scopes as the game composes them: a kept root scope and one scope per scene.
struct RootScope : platform::LifetimeScope {
  bool IsRoot() const override { return true; }
  // The wrapper and adapter are Scoped, so this one registration gives each child scope its own
  // pair, while the Singleton services are shared by all scopes below the root.
  void Configure(ContainerBuilder& b) override {
    b.Register<foundation::ContainerWrapper>(Lifetime::Scoped).AsImplementedInterfaces();
    b.Register<foundation::ContainerAdapter>(Lifetime::Scoped).AsImplementedInterfaces();
    b.Register<LogService>(Lifetime::Singleton).AsImplementedInterfaces();
    b.Register<RootService>(Lifetime::Singleton).AsImplementedInterfaces();
  }
};
// Registers nothing itself, whereas MainSceneScope adds X; whether X resolves therefore tells
// which scene's container was returned.
struct LoadingSceneScope : foundation::SceneScope {};
struct MainSceneScope : foundation::SceneScope {
  void Configure(ContainerBuilder& b) override { b.Register<X>(Lifetime::Singleton); }
};

void RegisterTestTypes(TypeRegistry& r) {
  r.Register<ILogService>("ILogService").AsInterface();
  r.Register<LogService>("LogService").Interface<ILogService>();
  r.Register<X>("X");
  // The constructor's parameter types are listed in their declared order; the container uses this
  // to decide what to resolve and which arguments to match.
  r.Register<NeedsLogAndX>("NeedsLogAndX").Constructor<ILogService, X>();
  r.Register<RootService>("RootService").Interface<foundation::IInitializable>();
  r.Register<Named>("Named").Interface<foundation::IInitializable>().Interface<foundation::ITickable>();
  r.Register<H>("H");
  r.Register<G>("G").Base<H>();
  r.Register<IMarker>("IMarker").AsInterface();
  r.Register<Unlisted>();
}

class ContainerLayerTest : public testsupport::EngineFixture {
 protected:
  // The type modules are registered before the engine fixture starts. This runs for each test with
  // the same module names, so it relies on RegisterModule accepting a name that is already there.
  void SetUp() override {
    auto& registry = TypeRegistry::Instance();
    registry.RegisterModule("foundation.di", foundation::RegisterDiTypes);
    registry.RegisterModule("foundation.di.tests", RegisterTestTypes);
    EngineFixture::SetUp();
    // The scene context is static state, so it is cleared both here and after the engine has gone
    // down; otherwise a test could be given the container of an earlier one.
    foundation::DIExtensions::CurrentSceneContext().Reset();
    gJournal.clear();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    foundation::DIExtensions::CurrentSceneContext().Reset();
  }

  // Builds a root container with the same basics as RootScope but without RootService, so the
  // journal stays empty unless a test adds a service through extra. An empty extra is skipped.
  static std::shared_ptr<Container> Root(const Container::Configure& extra = {}) {
    return Container::CreateRoot([&](ContainerBuilder& b) {
      b.Register<foundation::ContainerWrapper>(Lifetime::Scoped).AsImplementedInterfaces();
      b.Register<foundation::ContainerAdapter>(Lifetime::Scoped).AsImplementedInterfaces();
      b.Register<LogService>(Lifetime::Singleton).AsImplementedInterfaces();
      if (extra) extra(b);
    });
  }
};

TEST_F(ContainerLayerTest, EachScopeHasOneWrapperOverItsOwnResolver) {
  auto root = Root();
  auto scene = root->CreateChild([](ContainerBuilder& b) { b.Register<X>(Lifetime::Singleton); });
  auto rootWrapper = root->Resolve<IDependencyContainer>();
  EXPECT_EQ(rootWrapper, root->Resolve<IDependencyContainer>());
  auto sceneWrapper = scene->Resolve<IDependencyContainer>();
  EXPECT_NE(sceneWrapper, rootWrapper);
  EXPECT_EQ(sceneWrapper, scene->Resolve<IDependencyContainer>());
  std::shared_ptr<X> x;
  EXPECT_TRUE(sceneWrapper->TryResolve(x));
  EXPECT_NE(x, nullptr);
  // x still holds the scene's instance at this point. A failed TryResolve has to reset it to null
  // as well as return false, so callers cannot go on with a stale object.
  EXPECT_FALSE(rootWrapper->TryResolve(x));
  EXPECT_EQ(x, nullptr);
  EXPECT_THROW((void)rootWrapper->Resolve<X>(), platform::ContainerError);
  root->Dispose();
  // The scope owns its wrapper; a wrapper kept past the scope fails clearly.
  EXPECT_THROW((void)rootWrapper->Resolve<ILogService>(), platform::ContainerError);
}

// Each child scope has its own adapter because that registration is Scoped. With two children the
// journal still holds one entry, so only the root's adapter initialises what the root registered.
TEST_F(ContainerLayerTest, RootSingletonIsInitialisedOnceByTheRootAdapter) {
  auto root = Root([](ContainerBuilder& b) { b.Register<RootService>(Lifetime::Singleton).AsImplementedInterfaces(); });
  auto first = root->CreateChild(nullptr);
  auto second = root->CreateChild(nullptr);
  EXPECT_EQ(gJournal, std::vector<std::string>{"init root service"});
  root->Dispose();
}

// Initialisation happens while the root is being built, the single engine step gives the single
// tick, and disposing the root gives the last entry. No step is needed between building and
// initialising.
TEST_F(ContainerLayerTest, LifecycleInterfacesAreDrivenWithoutBeingListed) {
  auto root = Root([](ContainerBuilder& b) { b.Register<Unlisted>(Lifetime::Singleton).AsImplementedInterfaces(); });
  platform::Engine::Step(0.016f);
  root->Dispose();
  EXPECT_EQ(gJournal, (std::vector<std::string>{"init unlisted", "tick unlisted", "late dispose unlisted"}));
}

// Three services of one class are registered in the order A, B, C, and B throws in Tick. All three
// initialise, but each Update pass stops at B, so C does not tick. The next frame starts again
// from A: three frames give six ticks and three exception lines.
TEST_F(ContainerLayerTest, AThrowingServiceEndsEachPassAtItself) {
  platform::ConsoleCapture capture;
  auto root = Root([](ContainerBuilder& b) {
    for (const char* name : {"A", "B", "C"}) {
      std::string n = name;
      // The name is captured by value because the factory is run after the loop variable has gone.
      b.Register<Named>(std::function<std::shared_ptr<Named>(Container&)>([n](Container&) {
                          auto s = std::make_shared<Named>(n);
                          s->throws = n == "B";
                          return s;
                        }),
                        Lifetime::Singleton)
          .AsImplementedInterfaces();
    }
  });
  // Runs the Update hooks alone instead of a whole engine step, so nothing from other frame points
  // takes part.
  for (int frame = 0; frame < 3; ++frame) platform::FrameHooks::Instance().Run(platform::FramePoint::Update);
  EXPECT_EQ(gJournal, (std::vector<std::string>{"init A", "init B", "init C", "tick A", "tick B", "tick A", "tick B",
                                                "tick A", "tick B"}));
  EXPECT_EQ(capture.Count(platform::ConsoleLevel::Exception, "B failed"), 3);
  root->Dispose();
}

TEST_F(ContainerLayerTest, RegisterFromDerivedTypePrefersTheFirstSubclass) {
  struct Case {
    const char* name;
    bool withSubclass;
    TypeId expected;
  };
  const Case cases[] = {{"subclass defined", true, TypeId::Of<G>()}, {"no subclass", false, TypeId::Of<H>()}};
  for (const auto& c : cases) {
    // Each case has a registry of its own. The process-wide one already knows G, which would make
    // the "no subclass" case impossible to set up.
    TypeRegistry registry;
    registry.RegisterModule("game", [&](TypeRegistry& r) {
      r.Register<H>("H");
      if (c.withSubclass) r.Register<G>("G").Base<H>();
    });
    ContainerBuilder builder(registry);
    auto registration = foundation::ContainerUtils::RegisterFromDerivedType<H>(builder);
    EXPECT_EQ(registration.Implementation(), c.expected) << c.name;
    EXPECT_EQ(registration.GetLifetime(), Lifetime::Singleton) << c.name;
    EXPECT_TRUE(builder.Exists(TypeId::Of<H>())) << c.name;
    EXPECT_FALSE(builder.Exists(TypeId::Of<G>())) << c.name;  // under the key H alone
  }
  // With no concrete type to choose, the helper throws at registration instead of leaving the
  // failure to a later resolve.
  ContainerBuilder builder;
  EXPECT_THROW(foundation::ContainerUtils::RegisterFromDerivedType<IMarker>(builder),
               foundation::InvalidOperationException);
}

TEST_F(ContainerLayerTest, InstantiateGivesTheArgumentToTheParameterItMatches) {
  auto root = Root();
  auto wrapper = root->Resolve<IDependencyContainer>();
  auto x = std::make_shared<X>();
  // X is not registered in this root, so it can only come from the argument, while the log service
  // is filled in from the container and is the same singleton a direct resolve returns.
  auto made = wrapper->Instantiate<NeedsLogAndX>(x);
  EXPECT_EQ(made->x, x);
  EXPECT_EQ(made->log, root->Resolve<ILogService>());
  // An empty argument or one that matches nothing is ignored; the missing X is then a resolution error.
  EXPECT_THROW((void)wrapper->Instantiate<NeedsLogAndX>(std::shared_ptr<X>(), std::make_shared<H>()),
               platform::ContainerError);
  root->Dispose();
}

TEST_F(ContainerLayerTest, ResourceRegistrationsReportAMissingPath) {
  auto root = Root([](ContainerBuilder& b) {
    // The loader returns null, as for an absent asset. Registration accepts this; the error, which
    // carries the path, comes only when the type is resolved.
    ContainerExtensions::RegisterResource<X>(b, "Configs/Missing", Lifetime::Singleton,
                                             [](const std::string&) { return std::shared_ptr<X>(); });
    ContainerExtensions::RegisterResource<H>(b, "Configs/There", Lifetime::Transient,
                                             [](const std::string&) { return std::make_shared<H>(); });
  });
  try {
    (void)root->Resolve<X>();
    FAIL();
  } catch (const platform::ContainerError& e) {
    EXPECT_STREQ(e.what(), "Configs/Missing not found");
  }
  EXPECT_NE(root->Resolve<H>(), root->Resolve<H>());  // a new copy per resolve
  root->Dispose();
}

TEST_F(ContainerLayerTest, GetCurrentContainerFollowsTheLoadedScene) {
  // No scope has been built yet, so there is no container to return and the call throws rather
  // than giving null.
  EXPECT_THROW((void)foundation::DIExtensions::GetCurrentContainer(), platform::ContainerError);

  platform::GameObject* rootObject = platform::GameObject::Create("GameLifeTimeScope");
  // Keeps the root object alive across the scene loads below, since both scene scopes depend on
  // its services.
  platform::Object::DontDestroyOnLoad(rootObject);
  auto* rootScope = rootObject->AddComponent<RootScope>();
  // The container is built as soon as the component is added, with no frame step in between.
  ASSERT_TRUE(rootScope->IsBuilt());
  // A template is run when its scene is loaded, so the scope component, and with it the scene's
  // container, comes into being during LoadScene.
  platform::SceneManager::RegisterSceneTemplate("0.LoadingScene", [](platform::Scene) {
    platform::GameObject::Create("Scope")->AddComponent<LoadingSceneScope>();
  });
  platform::SceneManager::RegisterSceneTemplate(
      "1.MainScene", [](platform::Scene) { platform::GameObject::Create("Scope")->AddComponent<MainSceneScope>(); });

  platform::SceneManager::LoadScene("0.LoadingScene");
  auto loading = foundation::DIExtensions::GetCurrentContainer();
  // Passing an argument here gives the same container as passing none. The next check shows that
  // it belongs to the scene and not to the root.
  EXPECT_EQ(loading, foundation::DIExtensions::GetCurrentContainer(42));
  EXPECT_NE(loading, rootScope->GetContainer()->Resolve<IDependencyContainer>());
  std::shared_ptr<X> x;
  EXPECT_FALSE(loading->TryResolve(x));
  EXPECT_NE(loading->Resolve<ILogService>(), nullptr);  // the root's services are seen

  platform::SceneManager::LoadScene("1.MainScene");
  platform::Engine::Step(0.016f);
  auto main = foundation::DIExtensions::GetCurrentContainer();
  EXPECT_NE(main, loading);
  EXPECT_TRUE(main->TryResolve(x));
  EXPECT_THROW((void)loading->Resolve<ILogService>(), platform::ContainerError);  // its scope ended with its scene
  // One entry after two scene scopes: loading a scene does not initialise the root's services
  // again.
  EXPECT_EQ(gJournal, std::vector<std::string>{"init root service"});
}

}  // namespace
