/*
 * Exercises a signal bus resolved from nested dependency scopes. A signal can be fired only where
 * its type is declared in the bus's own scope or a parent, and delivery goes through state shared
 * by the buses, so a root signal fired from the scene reaches subscribers of both. What each bus
 * keeps for itself is the record of subscriptions made through it, and that decides what it can
 * unsubscribe and what its late disposal ends. The fixture's listeners append to one log, which
 * makes delivery order part of what is checked.
 */
#include "foundation/signals/SignalBus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace foundation {
namespace {

using platform::Container;
using platform::ContainerBuilder;

struct RootSignal {
  int value = 0;
};
struct SceneSignal {};
// Declared in no scope, so it stands for the failing lookup in the error tests.
struct Undeclared {};

// Free functions cannot carry a reference to the fixture, so they log through this pointer, which
// is valid only between SetUp and TearDown.
std::vector<std::string>* gLog = nullptr;
void FreeWithSignal(const RootSignal& s) { gLog->push_back("free:" + std::to_string(s.value)); }
void FreeNoArg() { gLog->push_back("free()"); }

// Its two handlers log differently, name:value and name(), so the log tells which overload ran and
// on which object.
struct Listener {
  std::vector<std::string>& log;
  std::string name;
  void OnRoot(const RootSignal& s) { log.push_back(name + ":" + std::to_string(s.value)); }
  void OnAny() { log.push_back(name + "()"); }
};

/// A root scope with a bus and a root-declared signal, and a scene scope with its own bus and signal.
class SignalBusTest : public ::testing::Test {
 protected:
  platform::TypeRegistry registry;
  std::shared_ptr<Container> root, scene;
  std::shared_ptr<SignalBus> rootBus, sceneBus;
  std::vector<std::string> log;

  void SetUp() override {
    gLog = &log;
    registry.RegisterModule("signals", RegisterSignalTypes);
    root = Container::CreateRoot(
        [](ContainerBuilder& b) {
          SignalBusInstaller::RegisterSignalBus(b);
          SignalBusInstaller::DeclareSignal<RootSignal>(b);
        },
        registry);
    // The child scope declares only its own signal and does not install a bus, yet resolving one
    // here yields an instance separate from the root's.
    scene = root->CreateChild([](ContainerBuilder& b) { SignalBusInstaller::DeclareSignal<SceneSignal>(b); }, "Scene");
    rootBus = root->Resolve<SignalBus>();
    sceneBus = scene->Resolve<SignalBus>();
  }
  void TearDown() override {
    // The shared pointers to the buses are released before their scopes, and the child scope is
    // disposed before its parent.
    sceneBus.reset();
    rootBus.reset();
    scene->Dispose();
    root->Dispose();
    gLog = nullptr;
  }
};

TEST_F(SignalBusTest, EachScopeHasItsOwnBusAndTheSceneAdapterCanLateDisposeIt) {
  EXPECT_NE(rootBus, sceneBus);
  EXPECT_EQ(rootBus, root->Resolve<SignalBus>());
  // Scope-local resolution must leave out the root's bus; with it the list would hold two entries.
  auto disposables = scene->ResolveScopeLocal<ILateDisposable>();
  ASSERT_EQ(disposables.size(), 1u) << "the scene's own bus is among its late-disposables";
  EXPECT_EQ(static_cast<ILateDisposable*>(sceneBus.get()), disposables[0].get());
}

TEST_F(SignalBusTest, RootSignalFiredThroughSceneReachesRootAndSceneSubscribersInOrder) {
  Listener a{log, "root-a"}, b{log, "scene-b"}, c{log, "root-c"};
  rootBus->Subscribe<RootSignal>(&a, &Listener::OnRoot);
  sceneBus->Subscribe<RootSignal>(&b, &Listener::OnRoot);
  rootBus->Subscribe<RootSignal>(&c, &Listener::OnAny);
  // Fired through the scene bus although two of the three subscribers belong to the root bus. They
  // run in the order they subscribed, not grouped by bus.
  sceneBus->Fire(RootSignal{7});
  EXPECT_EQ(log, (std::vector<std::string>{"root-a:7", "scene-b:7", "root-c()"}));
}

TEST_F(SignalBusTest, SceneSignalIsUnknownToTheRootBus) {
  // Lookup goes from child to parent and not back, so the root cannot see what the scene declares.
  EXPECT_THROW(rootBus->Fire<SceneSignal>(), SignalNotDeclaredError);
  EXPECT_NO_THROW(sceneBus->Fire<SceneSignal>());
}

TEST_F(SignalBusTest, SceneLateDisposeEndsOnlyItsOwnSubscriptions) {
  Listener a{log, "root"}, b{log, "scene"};
  rootBus->Subscribe<RootSignal>(&a, &Listener::OnRoot);
  sceneBus->Subscribe<RootSignal>(&b, &Listener::OnRoot);
  sceneBus->LateDispose();
  rootBus->Fire(RootSignal{1});
  EXPECT_EQ(log, std::vector<std::string>{"root:1"});
  // A disposed bus ignores requests quietly and still fires to whoever is subscribed.
  EXPECT_NO_THROW(sceneBus->Subscribe<RootSignal>(&b, &Listener::OnRoot));
  EXPECT_NO_THROW(sceneBus->Unsubscribe<RootSignal>(&b, &Listener::OnAny));
  // True even though this callback is not subscribed: after disposal a removal counts as already
  // done.
  EXPECT_TRUE(sceneBus->TryUnsubscribe<RootSignal>(&b, &Listener::OnRoot));
  sceneBus->Fire(RootSignal{2});
  EXPECT_EQ(log, (std::vector<std::string>{"root:1", "root:2"}));
}

TEST_F(SignalBusTest, SceneBusStillPublishesRootSignalsAfterItsScopeIsDisposed) {
  Listener a{log, "root"};
  rootBus->Subscribe<RootSignal>(&a, &Listener::OnRoot);
  sceneBus->LateDispose();
  scene->Dispose();
  // The root signal belongs to the root scope, which is still alive, while the scene's own signal
  // went away with its scope and is reported as undeclared below.
  EXPECT_NO_THROW(sceneBus->Fire(RootSignal{3}));
  EXPECT_EQ(log, std::vector<std::string>{"root:3"});
  EXPECT_THROW(sceneBus->Fire<SceneSignal>(), SignalNotDeclaredError);
}

struct ListedBase {
  int id = 0;
};
struct ListedA : ListedBase {};
struct ListedB : ListedBase {};

// One type list serves both steps, registering the types with their base and declaring them in the
// container, so the two cannot drift apart.
TEST(SignalListTest, OneListDeclaresAndRegistersEachSignal) {
  using Listed = SignalList<ListedA, ListedB>;
  platform::TypeRegistry registry;
  registry.RegisterModule("listed", [](platform::TypeRegistry& r) {
    RegisterSignalTypes(r);
    r.Register<ListedBase>();
    Listed::RegisterWithBase<ListedBase>(r);
  });
  ASSERT_NE(registry.Find<ListedA>(), nullptr);
  // The registered name carries no namespace.
  EXPECT_EQ(registry.Get<ListedB>().name, "ListedB");
  EXPECT_TRUE((registry.IsAssignable<ListedB, ListedBase>()));
  auto scope = Container::CreateRoot(
      [](ContainerBuilder& b) {
        SignalBusInstaller::RegisterSignalBus(b);
        Listed::Declare(b);
      },
      registry);
  auto bus = scope->Resolve<SignalBus>();
  int seen = 0;
  bus->Subscribe<ListedB>([&seen](const ListedB& s) { seen += s.id; });
  ListedB fired;
  fired.id = 3;
  bus->Fire(fired);
  // ListedA has no subscriber, and firing it is still fine because it is declared. It must not
  // reach the ListedB handler either, which is why the sum stays 3.
  EXPECT_NO_THROW(bus->Fire(ListedA{}));
  EXPECT_EQ(seen, 3);
  bus.reset();
  scope->Dispose();
}

TEST_F(SignalBusTest, FixedErrors) {
  Listener a{log, "a"};
  try {
    rootBus->Subscribe<Undeclared>(&a, &Listener::OnAny);
    // FAIL returns from the test, so a missing exception also skips the blocks after it.
    FAIL();
  } catch (const SignalNotDeclaredError& e) {
    EXPECT_STREQ(e.what(), "Signal not declared");
  }
  // Nothing was recorded: the second attempt is still "not declared".
  EXPECT_THROW(rootBus->Subscribe<Undeclared>(&a, &Listener::OnAny), SignalNotDeclaredError);
  EXPECT_THROW(rootBus->Fire<Undeclared>(), SignalNotDeclaredError);

  rootBus->Subscribe<RootSignal>(&a, &Listener::OnRoot);
  try {
    rootBus->Subscribe<RootSignal>(SignalCallback<RootSignal>(&a, &Listener::OnRoot));  // a new value, same callback
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Callback already subscribed");
  }
  rootBus->Fire(RootSignal{3});
  EXPECT_EQ(log, std::vector<std::string>{"a:3"}) << "the first subscription stays, once";

  try {
    rootBus->Unsubscribe<RootSignal>(&a, &Listener::OnAny);  // taking nothing: a different callback
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Callback not subscribed");
  }
  EXPECT_FALSE(rootBus->TryUnsubscribe<Undeclared>(&a, &Listener::OnAny)) << "removing needs no broker";
  try {
    rootBus->Subscribe<RootSignal>(SignalCallback<RootSignal>());
    FAIL();
  } catch (const ArgumentNullError& e) {
    EXPECT_EQ(e.ParamName(), "callback");
  }
  // The function is valid and only the target is null, which is rejected just like an empty
  // callback.
  EXPECT_THROW(
      rootBus->Unsubscribe<RootSignal>(SignalCallback<RootSignal>(static_cast<Listener*>(nullptr), &Listener::OnAny)),
      ArgumentNullError);
}

TEST_F(SignalBusTest, IdentityIsTargetFunctionAndKind) {
  Listener a{log, "a"}, b{log, "b"};
  // The steps build on each other and must run in this order: the duplicate is one only because
  // the step before it subscribed the same function.
  struct Step {
    std::function<void()> act;
    bool throws;
  } steps[] = {
      {[&] { rootBus->Subscribe<RootSignal>(&a, &Listener::OnRoot); }, false},
      {[&] { rootBus->Subscribe<RootSignal>(&b, &Listener::OnRoot); }, false},  // other object
      {[&] { rootBus->Subscribe<RootSignal>(&a, &Listener::OnAny); }, false},   // other member
      {[&] { rootBus->Subscribe<RootSignal>(&FreeWithSignal); }, false},
      {[&] { rootBus->Subscribe<RootSignal>(&FreeNoArg); }, false},
      {[&] { rootBus->Subscribe<RootSignal>(&FreeNoArg); }, true},
      {[&] { rootBus->Subscribe<SceneSignal>(&a, &Listener::OnAny); }, true},    // not declared in the root
      {[&] { sceneBus->Subscribe<SceneSignal>(&a, &Listener::OnAny); }, false},  // same function, other signal type
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    if (steps[i].throws)
      EXPECT_ANY_THROW(steps[i].act()) << i;
    else
      EXPECT_NO_THROW(steps[i].act()) << i;
  }
  rootBus->Fire(RootSignal{5});
  // Five entries for eight steps: two steps threw and left nothing behind, and the last one
  // subscribed to a different signal.
  EXPECT_EQ(log, (std::vector<std::string>{"a:5", "b:5", "a()", "free:5", "free()"}));
  sceneBus->Unsubscribe<SceneSignal>(&a, &Listener::OnAny);
  log.clear();
  rootBus->Fire<RootSignal>();  // no object: subscribers taking nothing still run; the others see defaults
  EXPECT_EQ(log, (std::vector<std::string>{"a:0", "b:0", "a()", "free:0", "free()"}));
}

TEST_F(SignalBusTest, TokensIdentifyLambdas) {
  int calls = 0;
  SubscriptionToken t1 = rootBus->Subscribe<RootSignal>([&](const RootSignal&) { ++calls; });
  // Adding 10 where the other handler adds 1 lets the sum show which ran: 11 for both, then 12
  // once only the first is left.
  SubscriptionToken t2 = rootBus->Subscribe<RootSignal>([&] { calls += 10; });
  rootBus->Fire(RootSignal{});
  EXPECT_EQ(calls, 11);
  rootBus->Unsubscribe<RootSignal>(t2);
  // The token was used up by the call above, so the Try form returns false where Unsubscribe would
  // throw.
  EXPECT_FALSE(rootBus->TryUnsubscribe<RootSignal>(t2));
  EXPECT_FALSE(rootBus->TryUnsubscribe<SceneSignal>(t1)) << "a token is subscribed to one signal type";
  rootBus->Fire(RootSignal{});
  EXPECT_EQ(calls, 12);
}

TEST_F(SignalBusTest, HandlerMayUnsubscribeItselfAndOthersDuringDelivery) {
  // Removes itself first, then the later listener, then fires again. If the second removal throws,
  // the first has already taken effect and the nested fire is not reached.
  struct Self {
    std::shared_ptr<SignalBus> bus;
    std::vector<std::string>& log;
    Listener* later;
    void Once(const RootSignal&) {
      log.push_back("once");
      bus->Unsubscribe<RootSignal>(this, &Self::Once);
      bus->Unsubscribe<RootSignal>(later, &Listener::OnRoot);
      bus->Fire(RootSignal{99});  // nested fires are delivered before the outer one returns
    }
  };
  Listener first{log, "first"}, last{log, "last"};
  Self self{rootBus, log, &last};
  rootBus->Subscribe<RootSignal>(&first, &Listener::OnRoot);
  rootBus->Subscribe<RootSignal>(&self, &Self::Once);
  sceneBus->Subscribe<RootSignal>(&last, &Listener::OnRoot);
  EXPECT_THROW(rootBus->Fire(RootSignal{1}), std::invalid_argument)
      << "the subscription was made through the scene bus, so the root bus does not know it";
  log.clear();
  sceneBus->Unsubscribe<RootSignal>(&last, &Listener::OnRoot);
  // Subscribing again does not count as a duplicate because the failed run had already removed
  // this handler.
  rootBus->Subscribe<RootSignal>(&self, &Self::Once);
  rootBus->Subscribe<RootSignal>(&last, &Listener::OnRoot);
  rootBus->Fire(RootSignal{1});
  // The later listener was subscribed when the outer fire began but is removed before its turn, so
  // neither the outer nor the nested delivery calls it.
  EXPECT_EQ(log, (std::vector<std::string>{"first:1", "once", "first:99"}));
  log.clear();
  rootBus->Fire(RootSignal{2});
  EXPECT_EQ(log, std::vector<std::string>{"first:2"});
}

TEST_F(SignalBusTest, ThrowingSubscriberStopsDeliveryAndReachesTheFirer) {
  Listener after{log, "after"};
  rootBus->Subscribe<RootSignal>([](const RootSignal&) { throw std::runtime_error("boom"); });
  rootBus->Subscribe<RootSignal>(&after, &Listener::OnRoot);
  EXPECT_THROW(rootBus->Fire(RootSignal{}), std::runtime_error);
  EXPECT_TRUE(log.empty());
}

TEST_F(SignalBusTest, SharedTargetsAreHeldWeakly) {
  // Passing a shared pointer instead of a raw one is what lets the bus notice that the object has
  // died.
  auto listener = std::make_shared<Listener>(Listener{log, "shared"});
  rootBus->Subscribe<RootSignal>(listener, &Listener::OnRoot);
  rootBus->Fire(RootSignal{1});
  listener.reset();
  rootBus->Fire(RootSignal{2});  // the object is gone: skipped, never called on freed memory
  EXPECT_EQ(log, std::vector<std::string>{"shared:1"});
}

// Four threads fire through the scene bus while this thread changes subscriptions through the root
// bus, so both sides meet on the shared root signal.
TEST_F(SignalBusTest, WorkersFireWhileMainThreadSubscribes) {
  // Atomic because the handlers run on the worker threads, several of them possibly at once.
  std::atomic<int> delivered{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&] {
      while (!stop.load()) sceneBus->Fire(RootSignal{1});
    });
  std::vector<SubscriptionToken> tokens;
  for (int i = 0; i < 300; ++i) {
    tokens.push_back(rootBus->Subscribe<RootSignal>([&](const RootSignal& s) { delivered += s.value; }));
    // Removes the middle subscription on each third round, so removals hit the inside of the list
    // and not just its ends. Over 300 rounds that is 100 removals, which leaves 200 tokens to
    // compare with the bus's count.
    if (i % 3 == 0)
      rootBus->Unsubscribe<RootSignal>(tokens[tokens.size() / 2]), tokens.erase(tokens.begin() + tokens.size() / 2);
  }
  while (delivered.load() == 0) std::this_thread::yield();  // the workers reach the subscribers
  stop = true;
  // The workers must be finished before the count is compared and the counter reset, or a late
  // delivery could spoil the final zero.
  for (auto& t : workers) t.join();
  EXPECT_EQ(rootBus->SubscriptionCount(), tokens.size());
  rootBus->LateDispose();
  delivered = 0;
  rootBus->Fire(RootSignal{1});
  EXPECT_EQ(delivered.load(), 0);
}

}  // namespace
}  // namespace foundation
