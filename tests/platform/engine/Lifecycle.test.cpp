/*
 * Checks when the engine calls behaviours and in what order: from creation through the points of a
 * frame to destruction, application events and the run loop. Tests build objects with probes, step
 * the engine by chosen frame lengths and compare the journal, usually emptying it between phases.
 * Some callbacks run inside the call that causes them, such as Awake on adding to an active
 * object, while Start, Update and a plain Destroy wait for a frame.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/Console.h"

using namespace platform;
using enginetest::EngineTest;
using enginetest::Probe;
using Lines = std::vector<std::string>;

namespace {

class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstUpdate) {
  GameObject* g = GameObject::Create("A");
  g->AddComponent<Probe>();
  EXPECT_EQ(TakeJournal(), (Lines{"Awake A", "OnEnable A"}));

  Engine::StepFrames(3, 0.01f);
  auto j = TakeJournal();
  EXPECT_EQ(Count(j, "Start A"), 1);
  EXPECT_EQ(Count(j, "Update A"), 3);
  auto start = std::find(j.begin(), j.end(), "Start A");
  auto firstUpdate = std::find(j.begin(), j.end(), "Update A");
  // Comparing iterators is meaningful because the counts above prove that both lines exist.
  EXPECT_LT(start, firstUpdate);

  // Disabling and re-enabling does not start it again.
  g->GetComponent<Probe>()->setEnabled(false);
  g->GetComponent<Probe>()->setEnabled(true);
  Engine::Step(0.01f);
  j = TakeJournal();
  EXPECT_EQ(Count(j, "Start A"), 0);
  // The prefix On picks OnDisable and OnEnable and leaves out Update and LateUpdate.
  EXPECT_EQ(Only(j, "On"), (Lines{"OnDisable A", "OnEnable A"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrameBeforeItsUpdate) {
  GameObject* spawner = GameObject::Create("Spawner");
  auto* p = spawner->AddComponent<Probe>();
  p->onUpdate = [](Probe& self) {
    // Spawns once only: from the second frame on the child is there already.
    if (self.gameObject()->transform()->childCount() == 0)
      GameObject::Create("Late", self.transform())->AddComponent<Probe>();
  };
  Engine::Step(0.01f);
  auto j = TakeJournal();
  EXPECT_EQ(Count(j, "Awake Late"), 1);
  EXPECT_EQ(Count(j, "Update Late"), 0) << "no Update before Start";
  EXPECT_EQ(Count(j, "LateUpdate Late"), 0);
  Engine::Step(0.01f);
  j = TakeJournal();
  EXPECT_LT(std::find(j.begin(), j.end(), "Start Late"), std::find(j.begin(), j.end(), "Update Late"));
}

TEST_F(LifecycleTest, InactiveObjectGetsNoCallbacksUntilActivated) {
  GameObject* parent = GameObject::Create("P");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("C", parent->transform());
  child->AddComponent<Probe>();
  Engine::StepFrames(2, 0.01f);
  EXPECT_TRUE(TakeJournal().empty()) << "no Awake, Start or Update on an inactive object";
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());

  // Awake was held back while the parent was inactive and comes now, within SetActive and before
  // any frame.
  parent->SetActive(true);
  EXPECT_EQ(TakeJournal(), (Lines{"Awake C", "OnEnable C"}));
  Engine::Step(0.01f);
  auto j = TakeJournal();
  EXPECT_EQ(Count(j, "Start C"), 1);
  EXPECT_EQ(Count(j, "Update C"), 1);

  parent->SetActive(false);
  Engine::Step(0.01f);
  EXPECT_EQ(TakeJournal(), (Lines{"OnDisable C"}));
}

TEST_F(LifecycleTest, DestroyInUpdateTakesEffectAtEndOfFrame) {
  GameObject* victim = GameObject::Create("Victim");
  victim->AddComponent<Probe>();
  GameObject* killer = GameObject::Create("Killer");
  auto* k = killer->AddComponent<Probe>();
  Ref<GameObject> victimRef(victim);
  Ref<Probe> victimProbe(victim->GetComponent<Probe>());
  bool aliveInUpdate = false;
  // Destroy only marks the object here: the Ref still tests true afterwards in the same Update,
  // and turns false once the frame is over.
  k->onUpdate = [&](Probe&) {
    Object::Destroy(victimRef.get());
    aliveInUpdate = static_cast<bool>(victimRef);
  };
  Engine::Step(0.01f);
  EXPECT_TRUE(aliveInUpdate) << "still there for the rest of the frame";
  auto j = TakeJournal();
  EXPECT_EQ(Count(j, "LateUpdate Victim"), 1);
  // The destroy comes after every LateUpdate.
  EXPECT_GT(std::find(j.begin(), j.end(), "OnDisable Victim"), std::find(j.begin(), j.end(), "LateUpdate Killer"));
  // OnD matches OnDisable and OnDestroy but not OnEnable.
  EXPECT_EQ(Only(j, "OnD"), (Lines{"OnDisable Victim", "OnDestroy Victim"}));
  EXPECT_FALSE(victimRef);
  EXPECT_TRUE(victimRef == nullptr);
  EXPECT_EQ(victimProbe.get(), nullptr);
  EXPECT_EQ(GameObject::Find("Victim"), nullptr);
  EXPECT_NE(victimRef.id(), 0) << "identity survives";
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
  GameObject* g = GameObject::Create("Timed");
  Ref<GameObject> ref(g);
  // Counts scaled time: 0.25 from the first step, nothing from three frozen frames, and 0.25 from
  // the last step reach the 0.5 delay.
  Object::Destroy(g, 0.5f);
  Engine::Step(0.25f);
  Time::setTimeScale(0);  // frozen time does not bring it closer
  Engine::StepFrames(3, 0.25f);
  EXPECT_TRUE(ref);
  Time::setTimeScale(1);
  Engine::Step(0.25f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, OrderOfCallbacksForParentsAndChildren) {
  GameObject* p;
  {
    // Holds Awake and OnEnable back until the scope ends, so a parent's Awake runs when its
    // children already exist. Without it each AddComponent would wake its probe at once.
    AwakeBatch batch;  // as a template builds its tree
    p = GameObject::Create("P");
    p->AddComponent<Probe>();
    GameObject* c = GameObject::Create("C", p->transform());
    c->AddComponent<Probe>();
    GameObject::Create("G", c->transform())->AddComponent<Probe>();
    EXPECT_TRUE(enginetest::Journal().empty()) << "Awake waits for the whole tree";
  }
  EXPECT_EQ(TakeJournal(), (Lines{"Awake P", "OnEnable P", "Awake C", "OnEnable C", "Awake G", "OnEnable G"}));
  Engine::Step(0.01f);
  EXPECT_EQ(Only(TakeJournal(), "Start"), (Lines{"Start P", "Start C", "Start G"}));

  // Teardown goes deepest first, and the whole tree is disabled before the first OnDestroy, so an
  // OnDestroy runs with no probe of the tree still enabled.
  Object::DestroyImmediate(p);
  EXPECT_EQ(TakeJournal(),
            (Lines{"OnDisable G", "OnDisable C", "OnDisable P", "OnDestroy G", "OnDestroy C", "OnDestroy P"}));
}

TEST_F(LifecycleTest, NeverAwakeObjectGetsNoOnDestroy) {
  GameObject* g = GameObject::Create("Sleeper");
  g->SetActive(false);
  g->AddComponent<Probe>();
  // Adding to an inactive object did not run Awake, so there is nothing for OnDestroy to pair
  // with.
  Object::DestroyImmediate(g);
  EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesItsObject) {
  GameObject* g = GameObject::Create("Host");
  auto* p = g->AddComponent<Probe>();
  Ref<Probe> ref(p);
  TakeJournal();
  Object::Destroy(p);
  Engine::Step(0.01f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(g->GetComponent<Probe>(), nullptr);
  EXPECT_TRUE(Ref<GameObject>(g));

  ConsoleCapture capture;
  // A Transform cannot be removed from its object; the call logs an error and leaves it in place.
  Object::DestroyImmediate(g->transform());
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "Transform"), 1);
  EXPECT_NE(g->transform(), nullptr);
}

TEST_F(LifecycleTest, ChangingTheTreeDuringTheWalkIsSafe) {
  // Each behaviour destroys the next one at once and creates a fresh object; run under the sanitizers.
  std::vector<Ref<GameObject>> objects;
  for (int i = 0; i < 6; ++i) objects.emplace_back(GameObject::Create("N" + std::to_string(i)));
  for (int i = 0; i < 6; ++i) {
    auto* p = objects[i]->AddComponent<Probe>();
    // i is copied because the loop variable is gone when the callback runs, while objects outlives
    // the step and can be referenced. N0 removes N1 and itself, N2 removes N3, N4 removes N5, so
    // N1, N3 and N5 get no Update.
    p->onUpdate = [&objects, i](Probe& self) {
      if (i + 1 < static_cast<int>(objects.size())) Object::DestroyImmediate(objects[i + 1].get());
      // Made as a child of the running object, so it goes away with it in the next line.
      GameObject::Create("Spawned", self.transform());
      Object::DestroyImmediate(self.gameObject());
    };
  }
  Engine::Step(0.01f);
  auto j = TakeJournal();
  EXPECT_EQ(Count(j, "Update N0"), 1);
  EXPECT_EQ(Count(j, "Update N1"), 0) << "destroyed earlier in the walk";
  EXPECT_EQ(Count(j, "Update N2"), 1);
  for (auto& r : objects) EXPECT_FALSE(r);
  // A second step shows that the walk also copes with the tree left behind.
  Engine::Step(0.01f);
}

TEST_F(LifecycleTest, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
  ConsoleCapture capture;
  auto* bad = GameObject::Create("Bad")->AddComponent<Probe>();
  bad->onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
  GameObject::Create("Good")->AddComponent<Probe>();
  Engine::Step(0.01f);
  auto j = TakeJournal();
  EXPECT_EQ(Count(j, "Update Good"), 1);
  // The exception ends only that one Update; the same probe still gets its LateUpdate.
  EXPECT_EQ(Count(j, "LateUpdate Bad"), 1);
  EXPECT_EQ(capture.Count(ConsoleLevel::Exception, "boom"), 1);
}

struct FixedCase {
  float dt;
  float timeScale;
  int frames;
  int expectedFixedSteps;
};

// EngineTest supplies the fixture and WithParamInterface the case data, since TestWithParam would
// bring in a second Test base.
class FixedStepTest : public EngineTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedStepTest, FixedStepsFollowScaledTime) {
  const FixedCase& c = GetParam();
  Time::setFixedDeltaTime(0.02f);
  Time::setTimeScale(c.timeScale);
  GameObject::Create("F")->AddComponent<Probe>();
  // A zero-length frame gets Start out of the way without adding to the time that fixed steps draw
  // on.
  Engine::Step(0.0f);  // Start
  TakeJournal();
  int hooks = 0;
  FrameHooks::Instance().Add(FramePoint::FixedUpdate, [&] { ++hooks; });
  Engine::StepFrames(c.frames, c.dt);
  EXPECT_EQ(Count(TakeJournal(), "FixedUpdate F"), c.expectedFixedSteps);
  EXPECT_EQ(hooks, c.expectedFixedSteps);
}

// The expected count is frames * dt * timeScale / 0.02, with the remainder carried to the next
// frame: 2 * 0.05 / 0.02 gives 5, and 3 * 0.02 * 2 / 0.02 gives 6. The last case would give 50,
// but one frame stops at 8.
INSTANTIATE_TEST_SUITE_P(Cases, FixedStepTest,
                         ::testing::Values(FixedCase{0.02f, 1, 5, 5},   // one per frame
                                           FixedCase{0.05f, 1, 2, 5},   // 2.5 per frame, carried over
                                           FixedCase{0.01f, 1, 4, 2},   // one every other frame
                                           FixedCase{0.02f, 0, 10, 0},  // frozen time
                                           FixedCase{0.02f, 2, 3, 6},   // doubled time
                                           FixedCase{1.0f, 1, 1, 8}));  // capped

TEST_F(LifecycleTest, OneFrameRunsItsPointsInOrder) {
  auto* p = GameObject::Create("O")->AddComponent<Probe>();
  Time::setFixedDeltaTime(0.02f);
  Engine::Step(0.f);
  TakeJournal();
  (void)p;
  // Returns a callback that appends its own name; the pointer stays valid since the names are
  // string literals.
  auto note = [](const char* s) { return [s] { enginetest::Journal().push_back(s); }; };
  auto& hooks = FrameHooks::Instance();
  hooks.Add(FramePoint::Initialization, note("Initialization"));
  hooks.Add(FramePoint::EarlyUpdate, note("EarlyUpdate"));
  hooks.Add(FramePoint::FixedUpdate, note("FixedHook"));
  hooks.Add(FramePoint::PreUpdate, note("PreUpdate"));
  hooks.Add(FramePoint::Update, note("UpdateHook"));
  hooks.Add(FramePoint::PreLateUpdate, note("PreLateUpdate"));
  // Added before PostLateUpdate but expected after it: the frame point sets the order, not the
  // order of adding.
  hooks.Add(FramePoint::LastPostLateUpdate, note("LastPostLateUpdate"));
  hooks.Add(FramePoint::PostLateUpdate, note("PostLateUpdate"));
  hooks.Add(FramePoint::Render, note("Render"));
  hooks.Add(FramePoint::EndOfFrame, note("EndOfFrame"));
  InputEvents::Instance().pointer().Add([](const PointerEvent&) { enginetest::Journal().push_back("Input"); });
  InputEvents::Instance().Enqueue({0, PointerPhase::Down, {1, 2}});
  // 0.02 equals the fixed step, so exactly one FixedUpdate falls into this frame.
  Engine::Step(0.02f);
  EXPECT_EQ(TakeJournal(), (Lines{"Initialization", "Input", "EarlyUpdate", "FixedUpdate O", "FixedHook", "PreUpdate",
                                  "Update O", "UpdateHook", "PreLateUpdate", "LateUpdate O", "PostLateUpdate",
                                  "LastPostLateUpdate", "Render", "EndOfFrame"}));
  EXPECT_EQ(InputEvents::Instance().pending(), 0u);
}

TEST_F(LifecycleTest, TimeAdvancesWithScaleAndFreezes) {
  Engine::StepFrames(2, 0.1f);
  Time::setTimeScale(0);
  Engine::StepFrames(3, 0.1f);
  // Two frames of 0.1 count for scaled time, all five for the unscaled clocks and the frame count.
  EXPECT_NEAR(Time::time(), 0.2f, 1e-5f);
  EXPECT_NEAR(Time::unscaledTime(), 0.5f, 1e-5f);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 0.5f, 1e-5f);
  EXPECT_EQ(Time::deltaTime(), 0.f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1f, 1e-6f);
  EXPECT_EQ(Time::frameCount(), 5);
  Engine::Reset();
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(LifecycleTest, ApplicationEventsReachBehavioursThenListeners) {
  GameObject::Create("App")->AddComponent<Probe>();
  GameObject* off = GameObject::Create("Off");
  off->SetActive(false);
  // Its object is inactive, so the journal below has no line for it.
  off->AddComponent<Probe>();
  TakeJournal();
  Application::pauseChanged().Add(
      [](bool p) { enginetest::Journal().push_back(p ? "listener pause" : "listener resume"); });
  Application::quitting().Add([] { enginetest::Journal().push_back("listener quit"); });
  Application::NotifyPause(true);
  Application::NotifyPause(true);  // repeat ignored
  Application::NotifyPause(false);
  Application::NotifyFocus(false);
  Application::NotifyQuit();
  Application::NotifyQuit();  // once per run
  EXPECT_EQ(TakeJournal(), (Lines{"Pause App", "listener pause", "Resume App", "listener resume", "Unfocus App",
                                  "Quit App", "listener quit"}));
  EXPECT_FALSE(Application::isFocused());
}

TEST_F(LifecycleTest, RunLoopEndsOnQuitAndShutsDown) {
  auto* p = GameObject::Create("Runner")->AddComponent<Probe>();
  int frames = 0;
  p->onUpdate = [&](Probe&) {
    if (++frames == 3) Application::Quit();
  };
  // Returns once Quit has ended the loop, and the frame that calls Quit is the last. OnDestroy in
  // the journal shows that Run also destroys the objects before it returns.
  Engine::Run();
  EXPECT_EQ(frames, 3);
  auto j = TakeJournal();
  EXPECT_EQ(Count(j, "Quit Runner"), 1);
  EXPECT_EQ(Count(j, "OnDestroy Runner"), 1);
}

}  // namespace
