#pragma once
// Engine-private state and the operations that need private access to objects. Not for other libraries.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Engine.h"

namespace platform::detail {

struct SceneData {
  int handle = 0;
  std::string name;
  bool loaded = false;
  bool keep = false;  // the scene of objects kept across loads
  std::vector<std::shared_ptr<GameObject>> roots;
};

struct SceneEntry {
  ObjectTemplatePtr tpl;
  SceneManager::SceneFactory factory;
};

struct SceneJob {
  std::shared_ptr<AsyncOperation> op;
  bool load = true;
  std::string name;
  LoadSceneMode mode = LoadSceneMode::Single;
  int sceneHandle = 0;
  int frames = 0;
};

struct PendingDestroy {
  std::weak_ptr<Object> obj;
  double dueTime = 0;
};

struct EngineState {
  std::vector<std::unique_ptr<SceneData>> scenes;  // load order; the keep scene, when made, is among them
  int nextSceneHandle = 1;
  int activeScene = 0;
  int buildingScene = 0;  // scene that new objects go to while a scene is being built
  std::unordered_map<std::string, SceneEntry> registered;
  std::vector<SceneJob> jobs;

  std::vector<std::weak_ptr<Behaviour>> behaviours;  // creation order; dead entries pruned each frame
  std::vector<PendingDestroy> pendingDestroys;
  std::vector<std::shared_ptr<Object>> graveyard;  // destroyed, freed when no engine walk is running
  int busy = 0;
  int awakeBatch = 0;
  std::vector<std::weak_ptr<Behaviour>> awaitingAwake;

  std::shared_ptr<IRenderBackend> backend;
  int maxFixedSteps = 8;
  double fixedAccumulator = 0;
  bool inFrame = false;

  Event<Scene, LoadSceneMode> sceneLoaded;
  Event<Scene> sceneUnloaded;
  Event<Scene, Scene> activeSceneChanged;

  bool paused = false, focused = true, quitRequested = false, quitNotified = false;
  int targetFrameRate = -1;
  std::string version = "1.0.0";
  Event<bool> pauseChanged, focusChanged;
  Event<> quitting;
};

EngineState& State();

/// Counts nested engine walks; the outermost end frees destroyed objects.
class Busy {
 public:
  Busy();
  ~Busy();
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
};

class EngineAccess {
 public:
  // What an object is, from the mark its base class left (exact, and cheaper than dynamic_cast).
  static GameObject* AsGameObject(Object* o) {
    return o && (o->kind_ & Object::kKindGameObject) ? static_cast<GameObject*>(o) : nullptr;
  }
  static Component* AsComponent(Object* o) {
    return o && (o->kind_ & Object::kKindComponent) ? static_cast<Component*>(o) : nullptr;
  }
  static Behaviour* AsBehaviour(Object* o) {
    return o && (o->kind_ & Object::kKindBehaviour) ? static_cast<Behaviour*>(o) : nullptr;
  }
  static const Behaviour* AsBehaviour(const Object* o) {
    return o && (o->kind_ & Object::kKindBehaviour) ? static_cast<const Behaviour*>(o) : nullptr;
  }
  static bool IsTransform(const Object* o) { return o && (o->kind_ & Object::kKindTransform); }

  // Objects
  static GameObject* NewObject(std::string name, Transform* parent, int sceneHandle = 0);
  static void SetActiveSelfRaw(GameObject* g, bool active) { g->activeSelf_ = active; }
  static void SetEnabledRaw(Behaviour* b, bool enabled) { b->enabled_ = enabled; }
  static bool IsDying(const Object* o) { return o->dying_; }
  static void MarkDestroyedRaw(Object* o) { o->destroyed_ = true; }
  static std::vector<std::shared_ptr<GameObject>>& Siblings(GameObject* g);
  static std::shared_ptr<GameObject> Detach(GameObject* g);
  static int RootSceneHandle(const GameObject* g);
  static void SetSceneHandle(GameObject* g, int handle) { g->sceneHandle_ = handle; }
  static std::vector<std::shared_ptr<GameObject>> Subtree(GameObject* root, bool childrenFirst);

  // Lifecycle
  static void Refresh(Behaviour* b);
  static void RefreshSubtree(GameObject* root, bool activating);
  static void OnAttached(Component* c);
  static void DestroyNow(Object* obj);
  static void DestroySilently(GameObject* root);
  static void EndAwakeBatch();
  static void RunStart();
  static void RunUpdate(int which);                    // 0 fixed, 1 update, 2 late
  static void SendApplication(int which, bool value);  // 0 pause, 1 focus, 2 quit
  static void ProcessDestroys();
  static std::vector<std::shared_ptr<Behaviour>> LiveBehaviours();

  // Scenes
  static SceneData* FindScene(int handle);
  static SceneData& SceneForNewObjects();
  static SceneData& NewScene(const std::string& name);
  static SceneData& KeepScene();
  static void UnloadNow(SceneData& scene, bool fireEvent);
  static Scene LoadNow(const std::string& name, LoadSceneMode mode);
  static void ProcessSceneJobs();
  static void SetActive(int handle);

  // Async operations
  static void Complete(AsyncOperation& op, Scene scene);
  static void SetProgress(AsyncOperation& op, float p) { op.progress_ = p; }

  // Templates
  static GameObject* BuildTemplate(const ObjectTemplate& tpl, Transform* parent, bool asSceneRoots);
  static GameObject* CopyTree(const GameObject* original, Transform* parent);

  /// Runs an engine callback; an exception is logged and does not stop the walk.
  static void Guard(const char* what, const Object* obj, const std::function<void()>& fn);

  // Callback trampolines
  static void Awake(Behaviour* b) { b->Awake(); }
  static void OnEnable(Behaviour* b) { b->OnEnable(); }
  static void OnDisable(Behaviour* b) { b->OnDisable(); }
  static void Start(Behaviour* b) { b->Start(); }
  static void OnDestroy(Behaviour* b) { b->OnDestroy(); }
};

}  // namespace platform::detail
