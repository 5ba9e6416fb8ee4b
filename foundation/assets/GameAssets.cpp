/*
 * Keeps one handle per key while a load runs and after it finishes, so repeated requests join the
 * first one. Asset and scene loads both go through SharedLoad, which parks the handle in the
 * loading map and moves it to the matching finished map on completion. ReleaseAsset takes the key
 * out of whichever map holds it, and a completion that arrives later notices this and does
 * nothing. InstantiateAsync bypasses the maps entirely.
 */
#include "foundation/assets/GameAssets.h"

#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace foundation {

using platform::AsyncOperationHandle;
using platform::Console;

GameAssets::GameAssets() : GameAssets(platform::AddressLoader::Shared()) {}

GameAssets::GameAssets(std::shared_ptr<platform::IAssetLoader> loader) : loader_(std::move(loader)) {
  // Makes room for 20 running and 100 finished loads before the maps have to rehash.
  loadingAssets.reserve(20);
  loadedAssets.reserve(100);
}

// Completion callbacks hold weak pointers to this flag, which expire when the member is destroyed.
GameAssets::~GameAssets() { *alive_ = false; }

// Looks in the finished map, then in the loading map, and calls `start` only when both miss. A
// request that joins an existing handle returns before its auto-unload flag and scene are looked
// at, so the first request's choices stand.
template <class StartLoad>
AsyncOperationHandle<> GameAssets::SharedLoad(HandleMap& finished, StartLoad&& start, const std::string& key,
                                              bool isAutoUnload, const std::string& targetScene) {
  if (auto it = finished.find(key); it != finished.end()) return it->second;
  if (auto it = loadingAssets.find(key); it != loadingAssets.end()) return it->second;
  try {
    AsyncOperationHandle<> handle = start();
    // Stored before the callback is attached, because the callback looks the key up here and drops
    // its result when the entry is missing.
    loadingAssets[key] = handle;
    std::weak_ptr<bool> alive = alive_;
    // Points at a member map of this object, so it may be used only after the alive check in the
    // callback.
    HandleMap* finishedMap = &finished;
    handle.Completed([this, alive, finishedMap, handle, key, isAutoUnload, targetScene] {
      if (alive.expired()) return;
      // A key released (or released and loaded anew) while this load ran must not get this handle back.
      auto it = loadingAssets.find(key);
      // Example: "a" is released and requested again while its first load runs. The entry now
      // holds the second handle, so the first completion leaves the maps alone and the second one
      // files itself.
      if (it == loadingAssets.end() || !(it->second == handle)) return;
      if (isAutoUnload) RecordForScene(key, targetScene);
      (*finishedMap)[key] = handle;
      loadingAssets.erase(key);
    });
    return handle;
  } catch (const std::exception& e) {
    Console::LogError("Unable to load load assets " + key + ", error: " + e.what());
    // Clears what was stored before the throw, so the next request for this key starts a fresh
    // load; the caller gets an empty handle.
    loadingAssets.erase(key);
    finished.erase(key);
    return {};
  }
}

void GameAssets::RecordForScene(const std::string& key, const std::string& targetScene) {
  // Runs when the load completes, so an empty target means the scene active at that moment, not
  // the one active at the request.
  std::string scene = targetScene.empty() ? platform::SceneManager::GetActiveScene().name() : targetScene;
  assetsAutoUnloadByScene[scene].push_back(key);
}

AsyncOperationHandle<> GameAssets::LoadAssetAsync(const std::string& key, const platform::AssetRequest& request,
                                                  bool isAutoUnload, const std::string& targetScene) {
  return SharedLoad(
      loadedAssets, [&] { return loader_->LoadAssetAsync(key, request); }, key, isAutoUnload, targetScene);
}

AsyncOperationHandle<> GameAssets::LoadSceneAsync(const std::string& key, platform::LoadSceneMode loadMode,
                                                  bool activeOnLoad) {
  // Passes the key as its own target scene, so a scene is listed for automatic release under its
  // own key.
  return SharedLoad(
      loadedScenes, [&] { return loader_->LoadSceneAsync(key, loadMode, activeOnLoad, 100); }, key, true, key);
}

void GameAssets::ReleaseAsset(const std::string& key) {
  AsyncOperationHandle<> handle;
  bool found = false;
  // The loading map comes first, so a load can be released before it finishes. The handle is
  // copied out before the erase, which would invalidate the iterator.
  for (HandleMap* map : {&loadingAssets, &loadedAssets, &loadedScenes}) {
    if (auto it = map->find(key); it != map->end()) {
      handle = it->second;
      map->erase(it);
      found = true;
      break;
    }
  }
  if (!found) {
    Console::LogWarning("[GameAssets] Cannot ReleaseAsset RuntimeKey '" + key + "': It is not loading or loaded.");
    return;
  }
  // The entry is already gone at this point, so a throwing release is logged and the key counts as
  // unloaded all the same.
  try {
    loader_->Release(handle);
  } catch (const std::exception&) {
    Console::LogError("[GameAssets] Unable to Release " + key);
  }
}

platform::Task<platform::Ref<platform::GameObject>> GameAssets::InstantiateAsync(const std::string& key,
                                                                                 platform::Vector3 position,
                                                                                 platform::Quaternion rotation,
                                                                                 platform::Transform* parent,
                                                                                 bool trackHandle) {
  auto handle = loader_->InstantiateAsync(key, position, rotation, parent, trackHandle)
                    .Convert<platform::Ref<platform::GameObject>>();
  auto result = co_await handle;
  // A load without a result gives an empty reference, not an exception.
  co_return result ? *result : platform::Ref<platform::GameObject>();
}

std::vector<std::string> GameAssets::AutoUnloadKeys(const std::string& sceneName) const {
  auto it = assetsAutoUnloadByScene.find(sceneName);
  return it == assetsAutoUnloadByScene.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace foundation
