#pragma once
/// The only way the system reaches the asset loader: assets, scenes and instances by address.

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/AddressLoader.h"
#include "platform/assets/ObjectTemplateAsset.h"
#include "platform/async/Task.h"
#include "platform/engine/Ref.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace foundation {

class IGameAssets {
 public:
  virtual ~IGameAssets() = default;

  /// Result type platform::SceneInstance.
  virtual platform::AsyncOperationHandle<> LoadSceneAsync(
      const std::string& key, platform::LoadSceneMode loadMode = platform::LoadSceneMode::Single,
      bool activeOnLoad = true) = 0;
  /// The untyped load behind LoadAssetAsync<T>.
  virtual platform::AsyncOperationHandle<> LoadAssetAsync(const std::string& key, const platform::AssetRequest& request,
                                                          bool isAutoUnload = true,
                                                          const std::string& targetScene = "") = 0;
  virtual void ReleaseAsset(const std::string& key) = 0;
  /// A new instance of the template at `key`; nothing is cached.
  virtual platform::Task<platform::Ref<platform::GameObject>> InstantiateAsync(const std::string& key,
                                                                               platform::Vector3 position,
                                                                               platform::Quaternion rotation,
                                                                               platform::Transform* parent = nullptr,
                                                                               bool trackHandle = true) = 0;

  template <class T>
  platform::AsyncOperationHandle<T> LoadAssetAsync(const std::string& key, bool isAutoUnload = true,
                                                   const std::string& targetScene = "") {
    return LoadAssetAsync(key, platform::AssetRequest::Of<T>(platform::AssetTraits<T>::kName), isAutoUnload,
                          targetScene)
        .template Convert<T>();
  }

  /// One handle per key, loads side by side. Null keys throw std::invalid_argument naming "keys"
  /// ("Value cannot be null. (Parameter 'keys')"); an empty list throws std::invalid_argument("keys").
  template <class T>
  std::vector<platform::AsyncOperationHandle<T>> PreloadAsync(const std::string& targetScene,
                                                              const std::vector<std::string>* keys) {
    if (!keys) throw std::invalid_argument("Value cannot be null. (Parameter 'keys')");
    if (keys->empty()) throw std::invalid_argument("keys");
    std::vector<platform::AsyncOperationHandle<T>> handles;
    handles.reserve(keys->size());
    for (const auto& key : *keys) handles.push_back(LoadAssetAsync<T>(key, true, targetScene));
    return handles;
  }
  template <class T>
  std::vector<platform::AsyncOperationHandle<T>> PreloadAsync(const std::string& targetScene,
                                                              const std::vector<std::string>& keys) {
    return PreloadAsync<T>(targetScene, &keys);
  }
  template <class T>
  std::vector<platform::AsyncOperationHandle<T>> PreloadAsync(const std::string& targetScene,
                                                              std::initializer_list<std::string> keys) {
    std::vector<std::string> list(keys);
    return PreloadAsync<T>(targetScene, &list);
  }

  /// Blocks until loaded (the load finishes inline); null when it failed.
  template <class T>
  std::shared_ptr<T> ForceLoadAsset(const std::string& key, bool isAutoUnload = true) {
    auto handle = LoadAssetAsync<T>(key, isAutoUnload, "");
    if (handle.IsDone()) return handle.Result();
    return handle.WaitForCompletion();
  }
};

}  // namespace foundation
