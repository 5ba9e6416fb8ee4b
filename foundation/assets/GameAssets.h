/*
 * Declares the cache that stands between the game and the asset loader. Public loads return shared
 * handles, the three query methods read the maps directly, and the private template does the
 * common work for assets and scenes. Which map holds a key tells its state: loading, loaded asset
 * or loaded scene.
 */
#pragma once
/// Shares one load per key among all requests, remembers finished loads and releases keys on request.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/assets/IGameAssets.h"

namespace foundation {

class GameAssets : public IGameAssets {
 public:
  /// Over the process-wide loader.
  GameAssets();
  // Takes any loader, which lets a caller replace the shared one that the default constructor
  // passes in.
  explicit GameAssets(std::shared_ptr<platform::IAssetLoader> loader);
  ~GameAssets() override;

  platform::AsyncOperationHandle<> LoadSceneAsync(const std::string& key,
                                                  platform::LoadSceneMode loadMode = platform::LoadSceneMode::Single,
                                                  bool activeOnLoad = true) override;
  platform::AsyncOperationHandle<> LoadAssetAsync(const std::string& key, const platform::AssetRequest& request,
                                                  bool isAutoUnload = true,
                                                  const std::string& targetScene = "") override;
  // Works on running loads as well as finished ones. There is no count of requesters: one call
  // drops the key for everyone who shares its handle.
  void ReleaseAsset(const std::string& key) override;
  platform::Task<platform::Ref<platform::GameObject>> InstantiateAsync(const std::string& key,
                                                                       platform::Vector3 position,
                                                                       platform::Quaternion rotation,
                                                                       platform::Transform* parent = nullptr,
                                                                       bool trackHandle = true) override;
  using IGameAssets::LoadAssetAsync;

  // Turns false once the load completes or the key is released. Scene loads count here too, since
  // both kinds share this map.
  bool IsLoading(const std::string& key) const { return loadingAssets.contains(key); }
  // Covers finished assets only; a finished scene is reported by IsSceneLoaded.
  bool IsLoaded(const std::string& key) const { return loadedAssets.contains(key); }
  bool IsSceneLoaded(const std::string& key) const { return loadedScenes.contains(key); }
  /// Keys loaded with automatic release for `sceneName`, in request order.
  std::vector<std::string> AutoUnloadKeys(const std::string& sceneName) const;

 private:
  using HandleMap = std::unordered_map<std::string, platform::AsyncOperationHandle<>>;
  // Defined in the .cpp, which is enough because its callers are there too. `finished` must be one
  // of this object's own maps, as the completion callback keeps its address.
  template <class StartLoad>
  platform::AsyncOperationHandle<> SharedLoad(HandleMap& finished, StartLoad&& start, const std::string& key,
                                              bool isAutoUnload, const std::string& targetScene);
  void RecordForScene(const std::string& key, const std::string& targetScene);

  std::shared_ptr<platform::IAssetLoader> loader_;
  // Completion steps may run after this object is gone; they check this first.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  // Assets and scenes in flight. A key moves from here to one of the two maps below, which keeps
  // it in one map at a time.
  HandleMap loadingAssets;
  HandleMap loadedAssets;
  HandleMap loadedScenes;
  // Scene name to the keys recorded for it as their loads completed; releasing a key does not
  // remove it from this list.
  std::unordered_map<std::string, std::vector<std::string>> assetsAutoUnloadByScene;
};

}  // namespace foundation
