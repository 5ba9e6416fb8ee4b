#pragma once
/// A loaded scene, seen through a small value handle. An unloaded scene's handle reads as invalid.

#include <string>
#include <vector>

namespace platform {

class GameObject;

enum class LoadSceneMode {
  Single,    ///< unloads every loaded scene (kept objects excepted) first
  Additive,  ///< adds to the loaded scenes
};

class Scene {
 public:
  Scene() = default;
  explicit Scene(int handle) : handle_(handle) {}

  /// True while the scene is loaded (or is being built).
  bool IsValid() const;
  bool isLoaded() const;
  /// Empty for an invalid scene.
  std::string name() const;
  int handle() const { return handle_; }
  int rootCount() const;
  std::vector<GameObject*> GetRootGameObjects() const;

  friend bool operator==(const Scene&, const Scene&) = default;

 private:
  int handle_ = 0;
};

}  // namespace platform
