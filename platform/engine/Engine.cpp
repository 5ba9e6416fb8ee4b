/*
 * Advances the engine one frame at a time and carries behaviours through Awake, Start, the updates
 * and destruction. Everything shared sits in the one EngineState behind State(). Walks over
 * behaviours work on a snapshot of strong pointers, so a callback may add or destroy objects while
 * a walk is running, and destroyed objects wait in the graveyard until the outermost Busy ends.
 * Run repeats Step and finishes with Shutdown; Reset returns the state to a fresh start and is
 * refused inside a frame.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Console.h"
#include "platform/core/ResetTable.h"
#include "platform/core/TimeStep.h"
#include "platform/engine/EngineInternal.h"

namespace platform {
namespace detail {

// Built on the first call, so static initialisers elsewhere can use it whatever the link order.
EngineState& State() {
  static EngineState s;
  return s;
}

Busy::Busy() { ++State().busy; }

Busy::~Busy() {
  auto& s = State();
  if (--s.busy == 0 && !s.graveyard.empty()) {
    // Freeing may run destructors that destroy more; keep going until nothing is left.
    while (!s.graveyard.empty()) {
      // Moved out first, so destructors that append to the graveyard don't touch the vector being
      // cleared. The count is already 0 here, so a Busy opened by such a destructor drains the new
      // entries itself.
      auto dead = std::move(s.graveyard);
      s.graveyard.clear();
      dead.clear();
    }
  }
}

void EngineAccess::Guard(const char* what, const Object* obj, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Console::LogException(std::string(what) + " of '" + (obj ? obj->name() : std::string()) + "': " + e.what());
  } catch (...) {
    Console::LogException(std::string(what) + " of '" + (obj ? obj->name() : std::string()) + "': unknown exception");
  }
}

// Brings a behaviour in line with its enabled flag and its object's active state; calling it again
// with nothing changed does nothing. On an inactive object even Awake waits. A disabled behaviour
// on an active object gets Awake but no OnEnable.
void EngineAccess::Refresh(Behaviour* b) {
  if (b->isDestroyed() || b->awaitsAwake_ || IsDying(b)) return;
  GameObject* g = b->gameObject();
  if (!g || g->isDestroyed() || IsDying(g)) return;
  if (!b->awake_) {
    if (!g->activeInHierarchy()) return;
    // Set before the callback, so a nested Refresh from inside Awake can't run Awake twice, and an
    // Awake that throws isn't retried.
    b->awake_ = true;
    Guard("Awake", b, [b] { Awake(b); });
    if (b->isDestroyed() || IsDying(b)) return;
  }
  // Worked out after Awake, which may have changed the enabled flag or the object's active state.
  bool want = b->enabled_ && g->activeInHierarchy();
  if (want && !b->live_) {
    // Flipped before OnEnable runs: if the callback disables its own behaviour, the nested Refresh
    // sees it as live and sends the matching OnDisable.
    b->live_ = true;
    Guard("OnEnable", b, [b] { OnEnable(b); });
  } else if (!want && b->live_) {
    b->live_ = false;
    Guard("OnDisable", b, [b] { OnDisable(b); });
  }
}

// For a root A with children B and C the result is A, B, C, or B, C, A with childrenFirst. The
// strong pointers keep each object alive while the caller runs callbacks.
std::vector<std::shared_ptr<GameObject>> EngineAccess::Subtree(GameObject* root, bool childrenFirst) {
  std::vector<std::shared_ptr<GameObject>> out;
  std::function<void(GameObject*)> walk = [&](GameObject* g) {
    auto self = std::static_pointer_cast<GameObject>(g->shared_from_this());
    if (!childrenFirst) out.push_back(self);
    for (auto& child : g->transform()->children_) walk(child.get());
    if (childrenFirst) out.push_back(self);
  };
  walk(root);
  return out;
}

// Activation goes parents first, deactivation children first.
void EngineAccess::RefreshSubtree(GameObject* root, bool activating) {
  Busy busy;
  for (auto& g : Subtree(root, !activating)) {
    if (g->isDestroyed()) continue;
    // A copy, because a callback may add or remove components on this object.
    auto comps = g->components_;
    for (auto& c : comps)
      if (auto* b = AsBehaviour(c.get())) Refresh(b);
  }
}

void EngineAccess::OnAttached(Component* c) {
  auto* b = AsBehaviour(c);
  if (!b) return;
  auto& s = State();
  auto sp = std::static_pointer_cast<Behaviour>(b->shared_from_this());
  s.behaviours.push_back(sp);
  // While a batch is open, Awake is put off until EndAwakeBatch, and awaitsAwake_ makes any
  // Refresh in between return early.
  if (s.awakeBatch > 0) {
    b->awaitsAwake_ = true;
    s.awaitingAwake.push_back(sp);
    return;
  }
  Busy busy;
  Refresh(b);
}

void EngineAccess::EndAwakeBatch() {
  auto& s = State();
  // Batches nest; only the outermost end wakes the waiting behaviours.
  if (--s.awakeBatch > 0) return;
  Busy busy;
  auto waiting = std::move(s.awaitingAwake);
  s.awaitingAwake.clear();
  std::vector<std::shared_ptr<Behaviour>> locked;
  // Every flag is cleared before the first Refresh, so one behaviour's Awake can already enable or
  // activate another from the same batch. The later Refresh of that one then finds nothing left to
  // do.
  for (auto& w : waiting)
    if (auto b = w.lock()) {
      b->awaitsAwake_ = false;
      locked.push_back(std::move(b));
    }
  for (auto& b : locked) Refresh(b.get());
}

// Leaves out destroyed behaviours but keeps disabled ones and those not yet awake, so callers test
// live_, awake_ or started_ themselves. Order is creation order.
std::vector<std::shared_ptr<Behaviour>> EngineAccess::LiveBehaviours() {
  auto& s = State();
  std::vector<std::shared_ptr<Behaviour>> out;
  out.reserve(s.behaviours.size());
  for (auto& w : s.behaviours)
    if (auto b = w.lock(); b && !b->isDestroyed()) out.push_back(std::move(b));
  return out;
}

void EngineAccess::RunStart() {
  // A Start may add behaviours; they start in the same frame.
  for (int round = 0; round < 16; ++round) {
    bool any = false;
    for (auto& b : LiveBehaviours()) {
      if (b->isDestroyed() || !b->live_ || b->started_) continue;
      b->started_ = true;
      any = true;
      Guard("Start", b.get(), [p = b.get()] { Start(p); });
    }
    if (!any) break;
  }
}

void EngineAccess::RunUpdate(int which) {
  static const char* const names[] = {"FixedUpdate", "Update", "LateUpdate"};
  for (auto& b : LiveBehaviours()) {
    // Checked at each turn, since an earlier callback in this walk may have destroyed or disabled
    // this one. Step runs fixed steps before RunStart, so a behaviour's first FixedUpdate comes in
    // a frame after its Start.
    if (b->isDestroyed() || !b->live_ || !b->started_) continue;
    Behaviour* p = b.get();
    Guard(names[which], p, [p, which] {
      if (which == 0)
        p->FixedUpdate();
      else if (which == 1)
        p->Update();
      else
        p->LateUpdate();
    });
  }
}

void EngineAccess::SendApplication(int which, bool value) {
  Busy busy;
  for (auto& b : LiveBehaviours()) {
    GameObject* g = b->gameObject();
    // Tests awake_ rather than live_, so disabled behaviours on active objects are told too.
    if (b->isDestroyed() || !b->awake_ || !g || !g->activeInHierarchy()) continue;
    Behaviour* p = b.get();
    Guard(which == 0   ? "OnApplicationPause"
          : which == 1 ? "OnApplicationFocus"
                       : "OnApplicationQuit",
          p, [p, which, value] {
            if (which == 0)
              p->OnApplicationPause(value);
            else if (which == 1)
              p->OnApplicationFocus(value);
            else
              p->OnApplicationQuit();
          });
  }
}

void EngineAccess::ProcessDestroys() {
  auto& s = State();
  double now = Time::timeAsDouble();
  // Destroying an object may queue further destroys that are already due; each round picks those
  // up. Whatever remains after 32 rounds waits for the next call.
  for (int round = 0; round < 32; ++round) {
    std::vector<PendingDestroy> due, later;
    for (auto& p : s.pendingDestroys) (p.dueTime <= now ? due : later).push_back(p);
    // Stored before anything is destroyed, so requests made by callbacks join the new list instead
    // of being overwritten.
    s.pendingDestroys = std::move(later);
    if (due.empty()) break;
    for (auto& p : due)
      if (auto o = p.obj.lock()) DestroyNow(o.get());
  }
}

}  // namespace detail

using detail::EngineAccess;
using detail::State;

namespace {

void RunHooks(FramePoint point) {
  FrameHooks::Instance().Run(point, [](std::exception_ptr e) {
    try {
      // An exception_ptr can be read only by rethrowing it.
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      Console::LogException(std::string("Frame hook: ") + ex.what());
    } catch (...) {
      Console::LogException("Frame hook: unknown exception");
    }
  });
}

// The engine's own state is reset by Engine::Reset in a fixed order; it joins the table to report.
void JoinEngineState() {
  // Reset calls this each time, but the entries must join the table once.
  static bool joined = false;
  if (joined) return;
  joined = true;
  auto& table = ResetTable::Instance();
  table.Join("engine", nullptr, [] {
    auto& s = State();
    std::size_t objects = 0;
    for (auto& scene : s.scenes) objects += scene->roots.size();
    std::string what;
    // One scene without roots is what Reset leaves behind, so only a departure from that is
    // reported, such as "2 scenes with 3 root objects; ".
    if (s.scenes.size() != 1 || objects != 0)
      what += std::to_string(s.scenes.size()) + " scenes with " + std::to_string(objects) + " root objects; ";
    if (!s.behaviours.empty() || !s.awaitingAwake.empty()) what += "live behaviours; ";
    if (!s.jobs.empty()) what += std::to_string(s.jobs.size()) + " scene jobs; ";
    if (!s.pendingDestroys.empty()) what += "pending destroys; ";
    if (s.sceneLoaded.size() + s.pauseChanged.size() + s.quitting.size() != 0) what += "event listeners; ";
    return what;
  });
  table.Join("main-thread scheduler", nullptr, [] {
    std::size_t n = MainThreadScheduler::Instance().PendingCount();
    return n ? std::to_string(n) + " parked continuations" : std::string();
  });
  table.Join("input events", nullptr, [] {
    std::size_t n = InputEvents::Instance().pending();
    return n ? std::to_string(n) + " queued events" : std::string();
  });
  table.Join("time", nullptr, [] { return Time::frameCount() != 0 ? std::string("frames counted") : std::string(); });
}

}  // namespace

void Engine::Step(float dt) {
  auto& s = State();
  if (s.inFrame) {
    Console::LogError("Engine::Step called inside a frame; ignored");
    return;
  }
  // Held for the whole frame, so an object destroyed in any phase stays in memory until Step
  // returns.
  detail::Busy busy;
  s.inFrame = true;
  MainThreadScheduler::Install();  // idempotent; tasks resume at the frame points below
  AdvanceFrameTime(dt);
  RunHooks(FramePoint::Initialization);
  EngineAccess::ProcessSceneJobs();
  InputEvents::Instance().Deliver();
  RunHooks(FramePoint::EarlyUpdate);

  auto& t = Time::state();
  s.fixedAccumulator += t.deltaTime;
  const double fixed = t.fixedDeltaTime;
  int steps = 0;
  // The small tolerance keeps rounding from delaying a step that is due. With a fixed step of 0.02
  // and a delta of 0.05, this frame runs two steps and leaves 0.01; the next has 0.06 and runs
  // three.
  while (s.fixedAccumulator + 1e-7 >= fixed) {
    // With a cap of 8 and a fixed step of 0.02, a delta of 0.2 runs 8 steps and discards the
    // remaining 0.04.
    if (steps == s.maxFixedSteps) {
      s.fixedAccumulator = 0;  // too far behind: drop the rest rather than spiral
      break;
    }
    s.fixedAccumulator -= fixed;
    ++steps;
    t.fixedTime += fixed;
    // Code in FixedUpdate and its hooks reads the fixed step as deltaTime; the frame's own value
    // must be back before Update.
    float savedDelta = t.deltaTime;
    t.deltaTime = t.fixedDeltaTime;
    EngineAccess::RunUpdate(0);
    RunHooks(FramePoint::FixedUpdate);
    t.deltaTime = savedDelta;
  }

  EngineAccess::RunStart();
  RunHooks(FramePoint::PreUpdate);
  EngineAccess::RunUpdate(1);
  RunHooks(FramePoint::Update);
  RunHooks(FramePoint::PreLateUpdate);
  EngineAccess::RunUpdate(2);
  RunHooks(FramePoint::PostLateUpdate);
  RunHooks(FramePoint::LastPostLateUpdate);
  RunHooks(FramePoint::Render);
  renderBackend().RenderFrame();
  RunHooks(FramePoint::EndOfFrame);
  EngineAccess::ProcessDestroys();

  // Objects still held by the graveyard haven't expired yet, so their entries go in a later frame;
  // LiveBehaviours skips them meanwhile.
  std::erase_if(s.behaviours, [](const std::weak_ptr<Behaviour>& w) { return w.expired(); });
  s.inFrame = false;
}

void Engine::StepFrames(int count, float dt) {
  for (int i = 0; i < count; ++i) Step(dt);
}

void Engine::Run(std::function<bool()> keepRunning) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!State().quitRequested && (!keepRunning || keepRunning())) {
    auto frameStart = Clock::now();
    float dt = std::chrono::duration<float>(frameStart - last).count();
    last = frameStart;
    // A stall of five seconds advances the game by a third of a second only.
    Step(std::clamp(dt, 0.f, 1.f / 3.f));
    int fps = State().targetFrameRate;
    // Measured from the frame's start, so work time counts: at 60 fps, a 5 ms Step leaves about
    // 11.7 ms of sleep. A deadline already past returns at once.
    if (fps > 0) std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / fps));
  }
  Shutdown();
}

void Engine::Shutdown() {
  // Sent first, while the behaviours still exist to receive it.
  Application::NotifyQuit();
  detail::Busy busy;
  auto& s = State();
  // The newest scene first and the kept scene last: what a scene holds may still call on the objects kept
  // across loads (the root scope's services) while it is destroyed.
  std::vector<detail::SceneData*> order;
  // Inserting at the front reverses load order: scenes 1, 2, 3 with 2 kept are destroyed as 3, 1,
  // 2.
  for (auto& scene : s.scenes)
    if (!scene->keep) order.insert(order.begin(), scene.get());
  for (auto& scene : s.scenes)
    if (scene->keep) order.push_back(scene.get());
  for (auto* scene : order) {
    auto roots = scene->roots;
    for (auto& r : roots) EngineAccess::DestroyNow(r.get());
  }
}

void Engine::Reset() {
  auto& s = State();
  if (s.inFrame) {
    Console::LogError("Engine::Reset called inside a frame; ignored");
    return;
  }
  {
    // This block ends before the backend and listeners are cleared, so an outermost Busy frees the
    // objects while those still exist.
    detail::Busy busy;
    // No callbacks: what they might touch belongs to a finished test.
    for (auto& scene : s.scenes) {
      auto roots = std::move(scene->roots);
      for (auto& r : roots) EngineAccess::DestroySilently(r.get());
    }
    s.scenes.clear();
    s.behaviours.clear();
    s.awaitingAwake.clear();
    s.pendingDestroys.clear();
    s.jobs.clear();
  }
  s.registered.clear();
  s.activeScene = s.buildingScene = 0;
  s.awakeBatch = 0;
  s.backend.reset();
  s.maxFixedSteps = 8;
  s.fixedAccumulator = 0;
  s.sceneLoaded.Clear();
  s.sceneUnloaded.Clear();
  s.activeSceneChanged.Clear();
  s.paused = false;
  s.focused = true;
  s.quitRequested = s.quitNotified = false;
  s.targetFrameRate = -1;
  s.pauseChanged.Clear();
  s.focusChanged.Clear();
  s.quitting.Clear();
  MainThreadScheduler::Instance().Reset();  // parked coroutines belong to a finished test
  FrameHooks::Instance().Clear();
  MainThreadScheduler::Install();
  InputEvents::Instance().Clear();
  Time::Reset();
  Screen::Reset();
  EngineAccess::SetActive(EngineAccess::NewScene("Untitled").handle);
  JoinEngineState();
  // Last, so reset listeners see the fresh scene, time and cleared hooks and can hook in again.
  ResetTable::Instance().ResetAll();
}

Engine::ResetListenerId Engine::AddResetListener(std::function<void()> listener) {
  return ResetTable::Instance().Join("Reset listener", std::move(listener));
}

void Engine::RemoveResetListener(ResetListenerId id) { ResetTable::Instance().Leave(id); }

void Engine::SetRenderBackend(std::shared_ptr<IRenderBackend> backend) { State().backend = std::move(backend); }

IRenderBackend& Engine::renderBackend() {
  auto& s = State();
  // Made on demand, so callers get a usable backend even after Reset or after setting a null one.
  if (!s.backend) s.backend = std::make_shared<NullRenderBackend>();
  return *s.backend;
}

int Engine::maxFixedStepsPerFrame() { return State().maxFixedSteps; }
// At least 1: a cap of 0 would make Step discard all fixed time.
void Engine::setMaxFixedStepsPerFrame(int steps) { State().maxFixedSteps = std::max(1, steps); }
bool Engine::inFrame() { return State().inFrame; }

// Only raises a flag, which Run tests between frames; it stays up until Reset.
void Application::Quit() { State().quitRequested = true; }
bool Application::isQuitRequested() { return State().quitRequested; }
bool Application::isPaused() { return State().paused; }
bool Application::isFocused() { return State().focused; }
int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { State().targetFrameRate = fps; }
const std::string& Application::version() { return State().version; }
void Application::setVersion(std::string version) { State().version = std::move(version); }

// A variable set to an empty string counts as unset. With none usable, the result is a folder
// relative to the working directory.
std::string Application::persistentDataPath() {
  if (const char* d = std::getenv("TINTORA_DATA_DIR"); d && *d) return d;
  // The preference store's own variable names the same folder.
  if (const char* d = std::getenv("TINTORA_DATA_HOME"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tintora";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tintora";
  return ".tintora";
}

void Application::NotifyPause(bool paused) {
  auto& s = State();
  if (s.paused == paused) return;
  // Stored before the callbacks, so isPaused() already gives the new answer inside them and a
  // nested repeat is ignored.
  s.paused = paused;
  EngineAccess::SendApplication(0, paused);
  s.pauseChanged.Invoke(paused);
}

void Application::NotifyFocus(bool focused) {
  auto& s = State();
  if (s.focused == focused) return;
  s.focused = focused;
  EngineAccess::SendApplication(1, focused);
  s.focusChanged.Invoke(focused);
}

void Application::NotifyQuit() {
  auto& s = State();
  // A backend may call this before Shutdown does; the second call sends nothing. Reset clears the
  // flag.
  if (s.quitNotified) return;
  s.quitNotified = true;
  EngineAccess::SendApplication(2, false);
  s.quitting.Invoke();
}

Event<bool>& Application::pauseChanged() { return State().pauseChanged; }
Event<bool>& Application::focusChanged() { return State().focusChanged; }
Event<>& Application::quitting() { return State().quitting; }

}  // namespace platform
