/*
 * Builds containers from small test types and checks sharing, keys, injection, errors, entry
 * points and disposal. The fixture registers the types with their constructors and injection
 * members in a TypeRegistry; a ContainerBuilder callback then says which types a container offers,
 * under which keys and with which lifetime. Objects report what happens to them through Note into
 * a journal owned by the fixture, so order is checked by comparing lists of strings. Frame ticks
 * come from the shared FrameHooks instance, which the fixture clears before and after a test.
 */
#include "platform/di/Container.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Console.h"

namespace {

using platform::Container;
using platform::ContainerBuilder;
using platform::ContainerError;
using platform::Lifetime;
using platform::TypeId;
using platform::TypeRegistry;

// Points at the running fixture's journal and is null between tests, so a late report is ignored
// instead of being written to a destroyed vector.
std::vector<std::string>* gJournal = nullptr;
void Note(std::string line) {
  if (gJournal) gJournal->push_back(std::move(line));
}

struct ILog {
  virtual ~ILog() = default;
  virtual std::string Name() const = 0;
};
struct Log : ILog {
  std::string Name() const override { return "log"; }
};
struct IClock {
  virtual ~IClock() = default;
};
struct Clock : IClock {};
struct Service {
  explicit Service(std::shared_ptr<ILog> log) : log(std::move(log)) {}
  std::shared_ptr<ILog> log;
};
// A service with an injection method and field, a subclass adding one more.
struct Injected {
  virtual ~Injected() = default;
  std::shared_ptr<ILog> logField;
  std::shared_ptr<IClock> clock;
  void Construct(std::shared_ptr<IClock> c) { clock = std::move(c); }
};
struct InjectedChild : Injected {
  std::shared_ptr<Service> service;
  void Setup(std::shared_ptr<Service> s) { service = std::move(s); }
};
struct Disposing {
  explicit Disposing(std::shared_ptr<ILog>) {}
  std::string name = "d";
  void Dispose() { Note("dispose " + name); }
};
struct First : Disposing {
  First(std::shared_ptr<ILog> l) : Disposing(l) { name = "first"; }
  // Hides the base method instead of overriding it, as Dispose is not virtual. The journal must
  // show a single "dispose first", so the container has to call the method of the registered class
  // and not the base one as well.
  void Dispose() { Note("dispose first"); }
};
// Takes First only to depend on it, which forces First to be made earlier and so disposed later.
struct Second {
  explicit Second(std::shared_ptr<First>) {}
  void Dispose() { Note("dispose second"); }
};
struct CycleA;
struct CycleB {
  explicit CycleB(std::shared_ptr<CycleA>) {}
};
struct CycleA {
  explicit CycleA(std::shared_ptr<CycleB>) {}
};
struct Pair {
  Pair(std::shared_ptr<ILog> l, std::shared_ptr<Clock> c) : log(std::move(l)), clock(std::move(c)) {}
  std::shared_ptr<ILog> log;
  std::shared_ptr<Clock> clock;
};

struct EntryProbe : platform::IStartEntryPoint, platform::ITickEntryPoint, platform::IDisposeEntryPoint {
  // Asks for the container that makes it and keeps only its name. The journal then shows which
  // scope the object belongs to, and the object holds no shared pointer back to that scope.
  explicit EntryProbe(std::shared_ptr<Container> scope) : scopeName(scope->Name()) {}
  std::string scopeName;
  void OnStart() override { Note("start " + scopeName); }
  void OnTick() override { Note("tick " + scopeName); }
  void OnDispose() override { Note("entry dispose " + scopeName); }
};
struct Thrower : platform::ITickEntryPoint {
  void OnTick() override { throw std::runtime_error("boom"); }
};

void RegisterTestTypes(TypeRegistry& r) {
  r.Register<ILog>("ILog").AsInterface();
  r.Register<Log>("Log").Interface<ILog>();
  r.Register<IClock>("IClock").AsInterface();
  r.Register<Clock>("Clock").Interface<IClock>();
  r.Register<Service>("Service").Constructor<ILog>();
  r.Register<Injected>("Injected")
      .InjectField("logField", &Injected::logField)
      .InjectMethod("Construct", &Injected::Construct);
  r.Register<InjectedChild>("InjectedChild").Base<Injected>().InjectMethod("Setup", &InjectedChild::Setup);
  r.Register<Disposing>("Disposing").Constructor<ILog>();
  r.Register<First>("First").Base<Disposing>().Constructor<ILog>();
  r.Register<Second>("Second").Constructor<First>();
  r.Register<CycleA>("CycleA").Constructor<CycleB>();
  r.Register<CycleB>("CycleB").Constructor<CycleA>();
  r.Register<Pair>("Pair").Constructor<ILog, Clock>();
  r.Register<EntryProbe>("EntryProbe")
      .Interface<platform::IStartEntryPoint>()
      .Interface<platform::ITickEntryPoint>()
      .Interface<platform::IDisposeEntryPoint>()
      .Constructor<Container>();
  r.Register<Thrower>("Thrower").Interface<platform::ITickEntryPoint>();
}

/// Extra argument by type, as the foundation's parameter does.
struct ByType : platform::IInjectParameter {
  ByType(std::shared_ptr<void> v, TypeId t) : value(std::move(v)), type(t) {}
  // Compares the type alone and ignores the parameter name, so the argument matches any parameter
  // of that type.
  bool Match(TypeId parameterType, std::string_view) const override { return parameterType == type; }
  std::shared_ptr<void> GetValue(const Container&, TypeId) const override { return value; }
  std::shared_ptr<void> value;
  TypeId type;
};

class ContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry.RegisterModule("di-tests", RegisterTestTypes);
    gJournal = &journal;
    // The hooks are shared between tests, so leftovers from a container that was never disposed
    // would tick in this one.
    platform::FrameHooks::Instance().Clear();
  }
  void TearDown() override {
    gJournal = nullptr;
    platform::FrameHooks::Instance().Clear();
  }
  TypeRegistry registry;
  std::vector<std::string> journal;
};

TEST_F(ContainerTest, LifetimesShareAsTheirScopeSays) {
  struct Case {
    Lifetime lifetime;
    // Expected sharing between two resolves in the root, between root and child, and between two
    // in the child. A scoped type gives true, false, true: one object per container.
    bool sameInRoot, sameRootAndChild, sameInChild;
  };
  const Case cases[] = {
      {Lifetime::Transient, false, false, false},
      {Lifetime::Singleton, true, true, true},
      {Lifetime::Scoped, true, false, true},
  };
  for (const auto& c : cases) {
    auto root = Container::CreateRoot([&](ContainerBuilder& b) { b.Register<Log>(c.lifetime).As<ILog>(); }, registry);
    auto child = root->CreateChild(nullptr);
    auto r1 = root->Resolve<ILog>(), r2 = root->Resolve<ILog>();
    auto c1 = child->Resolve<ILog>(), c2 = child->Resolve<ILog>();
    EXPECT_EQ(r1 == r2, c.sameInRoot) << static_cast<int>(c.lifetime);
    EXPECT_EQ(r1 == c1, c.sameRootAndChild) << static_cast<int>(c.lifetime);
    EXPECT_EQ(c1 == c2, c.sameInChild) << static_cast<int>(c.lifetime);
    root->Dispose();
  }
}

TEST_F(ContainerTest, KeysByInterfaceSelfOrBoth) {
  auto root = Container::CreateRoot(
      [&](ContainerBuilder& b) {
        b.Register<Log>(Lifetime::Singleton).AsImplementedInterfaces();
        b.Register<Clock>(Lifetime::Singleton).AsImplementedInterfaces().AsSelf();
        b.Register<Service>(Lifetime::Singleton);  // no key given: its own type
      },
      registry);
  EXPECT_TRUE(root->IsRegistered(TypeId::Of<ILog>()));
  EXPECT_FALSE(root->IsRegistered(TypeId::Of<Log>()));
  EXPECT_EQ(root->Resolve<Clock>().get(), root->Resolve<IClock>().get());
  EXPECT_EQ(root->Resolve<Service>()->log, root->Resolve<ILog>());
  // Log was registered by its interface only, so its own type is not a key: TryResolve returns
  // false and Resolve throws.
  std::shared_ptr<Log> missing;
  EXPECT_FALSE(root->TryResolve(missing));
  try {
    (void)root->Resolve<Log>();
    FAIL();
  } catch (const ContainerError& e) {
    EXPECT_NE(std::string(e.what()).find("Log"), std::string::npos);
  }
  root->Dispose();
}

TEST_F(ContainerTest, SetUpErrorsNameTheType) {
  struct Case {
    const char* name;
    std::function<void(ContainerBuilder&)> configure;
    const char* mention;
  };
  // These faults must come out of CreateRoot, before anything is resolved. ByType serves as the
  // unknown type because RegisterTestTypes leaves it out.
  const Case cases[] = {
      {"key not implemented", [](ContainerBuilder& b) { b.Register<Log>(Lifetime::Singleton).As<IClock>(); }, "IClock"},
      {"abstract", [](ContainerBuilder& b) { b.Register<ILog>(Lifetime::Singleton); }, "ILog"},
      {"unregistered type", [](ContainerBuilder& b) { b.Register<ByType>(Lifetime::Singleton); },
       "not in the type registry"},
  };
  for (const auto& c : cases) {
    try {
      auto root = Container::CreateRoot(c.configure, registry);
      ADD_FAILURE() << c.name;
    } catch (const ContainerError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST_F(ContainerTest, CircularDependencyIsAnErrorNotAStackOverflow) {
  // Building sits outside the try and must succeed. The cycle shows up only on resolving, when
  // CycleA needs CycleB and that needs CycleA again.
  auto root = Container::CreateRoot(
      [&](ContainerBuilder& b) {
        b.Register<CycleA>(Lifetime::Singleton);
        b.Register<CycleB>(Lifetime::Singleton);
      },
      registry);
  try {
    (void)root->Resolve<CycleA>();
    FAIL();
  } catch (const ContainerError& e) {
    EXPECT_NE(std::string(e.what()).find("circular"), std::string::npos) << e.what();
  }
  root->Dispose();
}

TEST_F(ContainerTest, ResolveAllAndScopeLocalKeepRegistrationOrder) {
  auto root = Container::CreateRoot(
      [&](ContainerBuilder& b) {
        b.Register<Log>(Lifetime::Singleton).As<ILog>();
        b.Register<Log>(Lifetime::Scoped).As<ILog>();
      },
      registry);
  // Adds a third registration after the two inherited ones, so the child's list reads: root
  // singleton, scoped log made for the child, transient log. A scope-local resolve drops the first
  // and leaves two.
  auto child = root->CreateChild([&](ContainerBuilder& b) { b.Register<Log>(Lifetime::Transient).As<ILog>(); });
  auto rootSingleton = root->ResolveAll<ILog>()[0];
  auto rootScoped = root->ResolveAll<ILog>()[1];
  EXPECT_EQ(root->ResolveAll<ILog>().size(), 2u);
  auto all = child->ResolveAll<ILog>();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], rootSingleton);
  EXPECT_NE(all[1], rootScoped);  // made again for the child
  auto local = child->ResolveScopeLocal<ILog>();
  ASSERT_EQ(local.size(), 2u);  // the root's singleton is not the child's
  EXPECT_EQ(local[0], all[1]);
  EXPECT_EQ(root->ResolveScopeLocal<ILog>(), (std::vector<std::shared_ptr<ILog>>{rootSingleton, rootScoped}));
  // The last registration wins a single resolve.
  EXPECT_NE(child->Resolve<ILog>(), child->Resolve<ILog>());
  root->Dispose();
}

TEST_F(ContainerTest, InstantiateTakesMatchingArgumentsAndResolvesTheRest) {
  auto root = Container::CreateRoot(
      [&](ContainerBuilder& b) {
        b.Register<Log>(Lifetime::Singleton).As<ILog>();
        b.Register<Clock>(Lifetime::Singleton).AsSelf();
      },
      registry);
  auto mine = std::make_shared<Clock>();
  // The second argument claims the type Service, which Pair does not take, so it goes unused. The
  // first fills the Clock parameter, and ILog comes from the container.
  auto pair = root->Instantiate<Pair>(
      {std::make_shared<ByType>(mine, TypeId::Of<Clock>()), std::make_shared<ByType>(mine, TypeId::Of<Service>())});
  EXPECT_EQ(pair->clock, mine);
  EXPECT_EQ(pair->log, root->Resolve<ILog>());
  EXPECT_NE(root->Instantiate<Pair>(), root->Instantiate<Pair>());  // never registered, always new
  EXPECT_EQ(root->Instantiate<Pair>()->clock, root->Resolve<Clock>());
  root->Dispose();
}

TEST_F(ContainerTest, InjectFillsFieldsAndMethodsBaseFirst) {
  auto root = Container::CreateRoot(
      [&](ContainerBuilder& b) {
        b.Register<Log>(Lifetime::Singleton).As<ILog>();
        b.Register<Clock>(Lifetime::Singleton).As<IClock>();
        b.Register<Service>(Lifetime::Singleton);
      },
      registry);
  InjectedChild object;
  // The static type Injected has no service member, so that member is filled only if Inject looks
  // up the run-time class.
  Injected& asBase = object;
  root->Inject(asBase);  // by its run-time type
  EXPECT_EQ(object.logField, root->Resolve<ILog>());
  EXPECT_EQ(object.clock, root->Resolve<IClock>());
  EXPECT_EQ(object.service, root->Resolve<Service>());
  root->Dispose();
}

TEST_F(ContainerTest, EntryPointsStartTickAndDisposeThenObjectsInReverseOrder) {
  auto root = Container::CreateRoot(
      [&](ContainerBuilder& b) {
        b.Register<Log>(Lifetime::Singleton).As<ILog>();
        b.Register<EntryProbe>(Lifetime::Scoped).AsImplementedInterfaces();
        b.Register<First>(Lifetime::Singleton).AsSelf();
        b.Register<Second>(Lifetime::Singleton);
        // Runs after the container is built and before entry points start. Resolving Second here
        // makes First and then Second, which sets up the reverse order seen at disposal.
        b.RegisterBuildCallback([](Container& c) {
          Note("built");
          (void)c.Resolve<Second>();
        });
        b.RegisterDisposeCallback([] { Note("dispose callback"); });
      },
      registry, "root");
  EXPECT_EQ(journal, (std::vector<std::string>{"built", "start root"}));
  // The probe is scoped, so the child makes and starts its own without registering anything.
  auto child = root->CreateChild(nullptr, "scene");
  platform::FrameHooks::Instance().Run(platform::FramePoint::Update);
  EXPECT_EQ(journal, (std::vector<std::string>{"built", "start root", "start scene", "tick root", "tick scene"}));
  journal.clear();
  child->Dispose();
  platform::FrameHooks::Instance().Run(platform::FramePoint::Update);
  EXPECT_EQ(journal, (std::vector<std::string>{"entry dispose scene", "tick root"}));
  journal.clear();
  root->Dispose();
  // Entry points come first, then the callback, then objects in reverse order of creation. Second
  // was built from First, so First is still undisposed while Second is being disposed.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"entry dispose root", "dispose callback", "dispose second", "dispose first"}));
  journal.clear();
  // A second Dispose does nothing, and a frame run after it reaches no entry point; resolving from
  // the disposed container is still an error.
  root->Dispose();
  platform::FrameHooks::Instance().Run(platform::FramePoint::Update);
  EXPECT_TRUE(journal.empty());
  EXPECT_THROW((void)root->Resolve<ILog>(), ContainerError);
}

TEST_F(ContainerTest, AThrowingTickIsReportedAndOtherScopesStillTick) {
  platform::ConsoleCapture capture;
  auto root = Container::CreateRoot(
      [&](ContainerBuilder& b) { b.Register<Thrower>(Lifetime::Singleton).AsImplementedInterfaces(); }, registry,
      "root");
  // The root ticks before its child, so the exception arises before the probe's turn and must not
  // keep it from running.
  auto child = root->CreateChild(
      [&](ContainerBuilder& b) { b.Register<EntryProbe>(Lifetime::Scoped).AsImplementedInterfaces(); }, "scene");
  for (int i = 0; i < 2; ++i) platform::FrameHooks::Instance().Run(platform::FramePoint::Update);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "tick scene"), 2);
  // Two frames give two reports: the root's Thrower is ticked once per frame, not again for the
  // child. Asserting the size first also keeps the index that follows in range.
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_NE(capture.Lines()[0].text.find("boom"), std::string::npos);
  root->Dispose();
}

TEST_F(ContainerTest, BuiltSingletonsResolveFromWorkerThreads) {
  auto root =
      Container::CreateRoot([&](ContainerBuilder& b) { b.Register<Log>(Lifetime::Singleton).As<ILog>(); }, registry);
  // Makes the singleton on this thread first, so the workers only look up an object that already
  // exists.
  auto expected = root->Resolve<ILog>();
  // Atomic because four threads add to it: 4 times 500 resolves must give 2000 matches.
  std::atomic<int> same{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      for (int i = 0; i < 500; ++i)
        if (root->Resolve<ILog>() == expected) ++same;
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(same.load(), 2000);
  root->Dispose();
}

TEST_F(ContainerTest, RootWithTwoScenesBuildsAndTearsDownRepeatedly) {
  for (int round = 0; round < 10; ++round) {
    auto root = Container::CreateRoot(
        [&](ContainerBuilder& b) {
          b.Register<Log>(Lifetime::Singleton).As<ILog>();
          b.Register<EntryProbe>(Lifetime::Scoped).AsImplementedInterfaces();
          b.Register<Service>(Lifetime::Scoped);
        },
        registry, "root");
    auto a = root->CreateChild([&](ContainerBuilder& b) { b.Register<First>(Lifetime::Singleton).AsSelf(); }, "a");
    auto b = root->CreateChild(
        [&](ContainerBuilder& child) {
          child.Register<Second>(Lifetime::Singleton);
          child.Register<First>(Lifetime::Transient).AsSelf();
        },
        "b");
    (void)a->Resolve<First>();
    (void)b->Resolve<Second>();
    // Service is registered in the root but scoped, so each child makes its own.
    EXPECT_NE(a->Resolve<Service>(), b->Resolve<Service>());
    platform::FrameHooks::Instance().Run(platform::FramePoint::Update);
    // Alternates so that the root is torn down both with two live children and with one already
    // disposed.
    if (round % 2) a->Dispose();
    root->Dispose();  // disposes the remaining children first
    EXPECT_TRUE(a->IsDisposed());
    EXPECT_TRUE(b->IsDisposed());
  }
  // The journal is not cleared between rounds, so ten rounds must leave exactly ten root
  // disposals.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "entry dispose root"), 10);
}

}  // namespace
