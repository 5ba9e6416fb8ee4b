#pragma once
/// Scenes by name: registration of scene content, loading (now or over frames, with delayed activation),
/// unloading, the active scene and the scene events.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"

namespace platform {

/// A scene load or unload running over frames. Done once the scene is activated (or unloaded).
class AsyncOperation {
 public:
  /// 0 to 0.9 while loading; a load held by `allowSceneActivation` stays at 0.9; 1 when done.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation() const { return allowSceneActivation_; }
  /// False holds a finished load before activation; setting it true activates it in a later frame.
  void setAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }
  int priority() const { return priority_; }
  void setPriority(int p) { priority_ = p; }
  /// The loaded scene once done (invalid before, and for unloads).
  Scene scene() const { return scene_; }
  /// Fires once when done; a listener added after completion is not called.
  Event<AsyncOperation&>& completed() { return completed_; }

 private:
  friend class detail::EngineAccess;
  float progress_ = 0;
  bool done_ = false;
  bool allowSceneActivation_ = true;
  int priority_ = 0;
  Scene scene_;
  Event<AsyncOperation&> completed_;
};

class SceneManager {
 public:
  /// Builds a scene's content; objects it creates land in `scene`. Awake runs after it returns.
  using SceneFactory = std::function<void(Scene scene)>;

  /// The template's top-level children become the scene's root objects. Re-registering replaces.
  static void RegisterSceneTemplate(const std::string& name, ObjectTemplatePtr sceneTemplate);
  static void RegisterSceneTemplate(const std::string& name, SceneFactory factory);
  static bool IsSceneRegistered(const std::string& name);

  /// Loads at once. Throws std::invalid_argument("Scene '<name>' is not registered") for an unknown name.
  static Scene LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  /// Loads over the next frames; same error for an unknown name.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  /// Destroys the scene's objects at once (OnDisable, OnDestroy) and fires sceneUnloaded. False if not loaded.
  static bool UnloadScene(Scene scene);
  static bool UnloadScene(const std::string& name);
  /// Unloads in the next frame. Null when the scene is not loaded.
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

  /// New objects go to the active scene.
  static Scene GetActiveScene();
  static bool SetActiveScene(Scene scene);
  /// The first loaded scene with that name, or an invalid one.
  static Scene GetSceneByName(const std::string& name);
  /// Loaded scenes, in load order (the scene of kept objects is not counted).
  static int sceneCount();
  static Scene GetSceneAt(int index);
  /// A new empty scene, loaded additively.
  static Scene CreateScene(const std::string& name);
  /// Moves a root object (and its subtree) to another loaded scene.
  static void MoveGameObjectToScene(GameObject* obj, Scene scene);

  static Event<Scene, LoadSceneMode>& sceneLoaded();
  static Event<Scene>& sceneUnloaded();
  /// (previous, new)
  static Event<Scene, Scene>& activeSceneChanged();
};

}  // namespace platform
