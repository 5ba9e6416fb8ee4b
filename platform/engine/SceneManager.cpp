/*
 * Keeps the list of scenes in the shared State and loads, builds and unloads them. A Scene is only
 * a number that FindScene looks up on each use, so a handle to an unloaded scene simply reads as
 * invalid. Direct calls reach LoadNow and UnloadNow at once, while asynchronous ones queue jobs
 * that ProcessSceneJobs later feeds to the same two functions. Callbacks may change the scene list
 * at many points, so the code carries handles across them and looks the scene up again.
 */
#include "platform/engine/SceneManager.h"

#include <stdexcept>

#include "platform/core/Console.h"
#include "platform/engine/EngineInternal.h"

namespace platform {

using detail::EngineAccess;
using detail::SceneData;
using detail::State;

namespace detail {

SceneData* EngineAccess::FindScene(int handle) {
  // Zero means "no scene", matching a default-constructed Scene.
  if (handle == 0) return nullptr;
  for (auto& s : State().scenes)
    if (s->handle == handle) return s.get();
  return nullptr;
}

SceneData& EngineAccess::NewScene(const std::string& name) {
  auto& st = State();
  auto s = std::make_unique<SceneData>();
  // Handles count upward instead of reusing the number of an unloaded scene.
  s->handle = st.nextSceneHandle++;
  s->name = name;
  s->loaded = true;
  st.scenes.push_back(std::move(s));
  return *st.scenes.back();
}

// Prefers the scene being built, then the active one. If neither exists, it makes an "Untitled"
// scene and activates it, so a new object has a scene to go to.
SceneData& EngineAccess::SceneForNewObjects() {
  auto& st = State();
  if (auto* s = FindScene(st.buildingScene)) return *s;
  if (auto* s = FindScene(st.activeScene)) return *s;
  SceneData& s = NewScene("Untitled");
  SetActive(s.handle);
  return s;
}

// Found by its flag, not its name, and created on first demand. Scene counting and lookup by name
// or index pass over it.
SceneData& EngineAccess::KeepScene() {
  for (auto& s : State().scenes)
    if (s->keep) return *s;
  SceneData& s = NewScene("DontDestroyOnLoad");
  s.keep = true;
  return s;
}

void EngineAccess::SetActive(int handle) {
  auto& st = State();
  if (st.activeScene == handle) return;
  Scene previous(st.activeScene);
  st.activeScene = handle;
  // Fired after the change, so handlers already see the new active scene. Either argument may be
  // an invalid scene.
  st.activeSceneChanged.Invoke(previous, Scene(handle));
}

void EngineAccess::UnloadNow(SceneData& scene, bool fireEvent) {
  Busy busy;
  // Copied because the scene is looked up again after callbacks have run.
  int handle = scene.handle;
  // A copy, so the loop is not disturbed when destroying objects changes the scene's own list.
  auto roots = scene.roots;
  for (auto& r : roots) DestroyNow(r.get());
  // Objects made by OnDestroy callbacks go with the scene, silently.
  if (auto* s = FindScene(handle)) {
    auto rest = std::move(s->roots);
    for (auto& r : rest) DestroySilently(r.get());
    // From here UnloadScene refuses this scene, so a handler called below cannot unload it a
    // second time.
    s->loaded = false;
  }
  auto& st = State();
  if (st.activeScene == handle) {
    // Picks the first other loaded scene that is not the kept one, or 0 for none.
    int next = 0;
    for (auto& s : st.scenes)
      if (s->handle != handle && !s->keep && s->loaded) {
        next = s->handle;
        break;
      }
    SetActive(next);
  }
  // Fired before the entry is erased, so handlers can still read the scene's name.
  if (fireEvent) st.sceneUnloaded.Invoke(Scene(handle));
  std::erase_if(st.scenes, [handle](const std::unique_ptr<SceneData>& s) { return s->handle == handle; });
}

// An unknown name throws before anything is unloaded. The scene is built with callbacks held back,
// then announced through sceneLoaded.
Scene EngineAccess::LoadNow(const std::string& name, LoadSceneMode mode) {
  auto& st = State();
  auto it = st.registered.find(name);
  if (it == st.registered.end()) throw std::invalid_argument("Scene '" + name + "' is not registered");
  SceneEntry entry = it->second;  // a callback may re-register while we build
  Busy busy;
  if (mode == LoadSceneMode::Single) {
    // UnloadNow erases from the list, so the handles are gathered first. Each is looked up again,
    // since a callback may already have unloaded it.
    std::vector<int> old;
    for (auto& s : st.scenes)
      if (!s->keep) old.push_back(s->handle);
    for (int h : old)
      if (auto* s = FindScene(h)) UnloadNow(*s, true);
  }
  SceneData& scene = NewScene(name);
  int handle = scene.handle;
  // NewScene marks it loaded; during the build it must read as valid but not yet loaded.
  scene.loaded = false;
  if (mode == LoadSceneMode::Single || !FindScene(st.activeScene)) SetActive(handle);
  // Saved so that a factory which loads another scene gets its own scene back as the building
  // target.
  int previousBuilding = st.buildingScene;
  st.buildingScene = handle;
  {
    AwakeBatch batch;
    try {
      if (entry.tpl)
        BuildTemplate(*entry.tpl, nullptr, true);
      else if (entry.factory)
        entry.factory(Scene(handle));
    } catch (...) {
      // Without this, objects created later would still be directed to the scene whose build
      // failed.
      st.buildingScene = previousBuilding;
      throw;
    }
    st.buildingScene = previousBuilding;
    // Set before the batch ends, so Awake sees a loaded scene.
    if (auto* s = FindScene(handle)) s->loaded = true;
  }
  // A callback may have unloaded the scene already; then no event is sent and the returned handle
  // is invalid.
  if (FindScene(handle)) st.sceneLoaded.Invoke(Scene(handle), mode);
  return Scene(handle);
}

// The result is stored before the handlers run, so they see a finished operation. They are then
// cleared, as it completes only once.
void EngineAccess::Complete(AsyncOperation& op, Scene scene) {
  op.progress_ = 1;
  op.done_ = true;
  op.scene_ = scene;
  op.completed_.Invoke(op);
  op.completed_.Clear();
}

// Runs jobs strictly in order until the queue is empty or the front one must wait. A load whose
// activation is held back also holds up the jobs behind it, unloads included.
void EngineAccess::ProcessSceneJobs() {
  auto& st = State();
  while (!st.jobs.empty()) {
    SceneJob& job = st.jobs.front();
    ++job.frames;
    if (job.load) {
      // Loading takes one frame; activation waits for allowSceneActivation.
      if (job.frames < 1) break;
      job.op->progress_ = 0.9f;
      if (!job.op->allowSceneActivation_) break;
      // Taken out of the queue before loading, because a callback may add jobs and leave the
      // reference to the front one dangling.
      SceneJob j = std::move(job);
      st.jobs.erase(st.jobs.begin());
      Scene scene;
      // A failed load is logged and still completes, with an invalid scene, so nobody waits on it
      // forever.
      try {
        scene = LoadNow(j.name, j.mode);
      } catch (const std::exception& e) {
        Console::LogError(std::string("Loading scene '") + j.name + "' failed: " + e.what());
      }
      Complete(*j.op, scene);
    } else {
      SceneJob j = std::move(job);
      st.jobs.erase(st.jobs.begin());
      // The scene may have gone since the job was queued; the operation completes all the same.
      if (auto* s = FindScene(j.sceneHandle)) UnloadNow(*s, true);
      Complete(*j.op, Scene());
    }
  }
}

}  // namespace detail

// Scene

bool Scene::IsValid() const { return EngineAccess::FindScene(handle_) != nullptr; }

bool Scene::isLoaded() const {
  auto* s = EngineAccess::FindScene(handle_);
  return s && s->loaded;
}

std::string Scene::name() const {
  auto* s = EngineAccess::FindScene(handle_);
  return s ? s->name : std::string();
}

int Scene::rootCount() const {
  auto* s = EngineAccess::FindScene(handle_);
  return s ? static_cast<int>(s->roots.size()) : 0;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  if (auto* s = EngineAccess::FindScene(handle_))
    for (auto& r : s->roots)
      if (!r->isDestroyed()) out.push_back(r.get());
  return out;
}

// SceneManager

void SceneManager::RegisterSceneTemplate(const std::string& name, ObjectTemplatePtr sceneTemplate) {
  // Registering a name again replaces its earlier template or factory.
  if (!sceneTemplate) throw std::invalid_argument("Scene '" + name + "' needs a template");
  State().registered[name] = {std::move(sceneTemplate), {}};
}

void SceneManager::RegisterSceneTemplate(const std::string& name, SceneFactory factory) {
  if (!factory) throw std::invalid_argument("Scene '" + name + "' needs a factory");
  State().registered[name] = {nullptr, std::move(factory)};
}

bool SceneManager::IsSceneRegistered(const std::string& name) { return State().registered.contains(name); }

Scene SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { return EngineAccess::LoadNow(name, mode); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  // Reports an unknown name to the caller now, rather than as a log entry when the job runs.
  if (!IsSceneRegistered(name)) throw std::invalid_argument("Scene '" + name + "' is not registered");
  auto op = std::make_shared<AsyncOperation>();
  detail::SceneJob job;
  job.op = op;
  job.load = true;
  job.name = name;
  job.mode = mode;
  State().jobs.push_back(std::move(job));
  return op;
}

bool SceneManager::UnloadScene(Scene scene) {
  auto* s = EngineAccess::FindScene(scene.handle());
  if (!s || !s->loaded) return false;
  EngineAccess::UnloadNow(*s, true);
  return true;
}

bool SceneManager::UnloadScene(const std::string& name) { return UnloadScene(GetSceneByName(name)); }

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
  auto* s = EngineAccess::FindScene(scene.handle());
  // Null means nothing was queued: the scene is not loaded, or it is the one for kept objects.
  if (!s || !s->loaded || s->keep) return nullptr;
  auto op = std::make_shared<AsyncOperation>();
  detail::SceneJob job;
  job.op = op;
  job.load = false;
  job.sceneHandle = scene.handle();
  State().jobs.push_back(std::move(job));
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  return UnloadSceneAsync(GetSceneByName(name));
}

Scene SceneManager::GetActiveScene() { return Scene(State().activeScene); }

bool SceneManager::SetActiveScene(Scene scene) {
  auto* s = EngineAccess::FindScene(scene.handle());
  // A scene still being built is refused too, as it is not marked loaded yet.
  if (!s || !s->loaded || s->keep) return false;
  EngineAccess::SetActive(s->handle);
  return true;
}

// Returns the earliest match when the same scene has been loaded more than once.
Scene SceneManager::GetSceneByName(const std::string& name) {
  for (auto& s : State().scenes)
    if (!s->keep && s->name == name) return Scene(s->handle);
  return Scene();
}

int SceneManager::sceneCount() {
  int n = 0;
  for (auto& s : State().scenes)
    if (!s->keep) ++n;
  return n;
}

Scene SceneManager::GetSceneAt(int index) {
  // The index drops only on ordinary scenes. With A, the kept scene and B, index 1 falls to 0 at
  // A, skips the kept one and matches B. A negative or too large index gives an invalid scene.
  for (auto& s : State().scenes)
    if (!s->keep && index-- == 0) return Scene(s->handle);
  return Scene();
}

// The empty scene counts as loaded at once and sends no sceneLoaded event. It becomes active only
// when there is no active scene.
Scene SceneManager::CreateScene(const std::string& name) {
  SceneData& s = EngineAccess::NewScene(name);
  if (!EngineAccess::FindScene(State().activeScene)) EngineAccess::SetActive(s.handle);
  return Scene(s.handle);
}

void SceneManager::MoveGameObjectToScene(GameObject* obj, Scene scene) {
  auto* target = EngineAccess::FindScene(scene.handle());
  if (!obj || obj->isDestroyed() || !target) return;
  if (obj->transform()->parent()) {
    Console::LogError("MoveGameObjectToScene: '" + obj->name() + "' is not a root object");
    return;
  }
  // Moving within the same scene does nothing, so the order of its roots is kept.
  if (EngineAccess::RootSceneHandle(obj) == target->handle) return;
  // Holds ownership between leaving the old scene's list and joining the new one.
  auto self = EngineAccess::Detach(obj);
  EngineAccess::SetSceneHandle(obj, target->handle);
  target->roots.push_back(std::move(self));
}

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return State().sceneLoaded; }
Event<Scene>& SceneManager::sceneUnloaded() { return State().sceneUnloaded; }
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return State().activeSceneChanged; }

}  // namespace platform
