#pragma once
/// The addressable asset loader: assets, scenes and instances by address, through the catalogue only.
/// Operations complete on the main thread from the frame loop (or inline, through a blocking wait).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/AssetTraits.h"
#include "platform/assets/AsyncOperationHandle.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace platform {

class GameObject;
class Transform;

/// The result of a scene load: the scene (valid once activated) and its activation.
class SceneInstance {
 public:
  SceneInstance(std::string name, std::shared_ptr<AsyncOperation> operation)
      : name_(std::move(name)), operation_(std::move(operation)) {}
  const std::string& name() const { return name_; }
  /// The loaded scene; invalid until it is activated.
  Scene scene() const { return operation_ ? operation_->scene() : Scene(); }
  bool IsActivated() const { return operation_ && operation_->isDone(); }
  /// Lets a load made without activation activate in a coming frame; the operation completes then.
  std::shared_ptr<AsyncOperation> ActivateAsync() const {
    if (operation_) operation_->setAllowSceneActivation(true);
    return operation_;
  }

 private:
  std::string name_;
  std::shared_ptr<AsyncOperation> operation_;
};

/// What the asset library asks of the loader; tests wrap it to count or to fail calls.
class IAssetLoader {
 public:
  virtual ~IAssetLoader() = default;
  /// A handle that fails (with a message) when the address is not in the catalogue or names another type.
  virtual AsyncOperationHandle<> LoadAssetAsync(const std::string& key, const AssetRequest& request) = 0;
  /// Result type SceneInstance. Completes when loaded: activated, or held when `activateOnLoad` is false.
  virtual AsyncOperationHandle<> LoadSceneAsync(const std::string& key, LoadSceneMode mode, bool activateOnLoad,
                                                int priority) = 0;
  /// Result type Ref<GameObject>: a new instance of the object template at `key`.
  virtual AsyncOperationHandle<> InstantiateAsync(const std::string& key, Vector3 position, Quaternion rotation,
                                                  Transform* parent, bool trackHandle) = 0;
  virtual void Release(const AsyncOperationHandle<>& handle) = 0;

  template <class T>
  AsyncOperationHandle<T> LoadAssetAsync(const std::string& key) {
    return LoadAssetAsync(key, AssetRequest::Of<T>(AssetTraits<T>::kName)).template Convert<T>();
  }
};

/// The loader over the shipped content. Finishes pending operations in its frame hook (early update).
class AddressLoader final : public IAssetLoader {
 public:
  /// Builds the catalogue from `root` (the content folder by default) and hooks into the frame loop.
  explicit AddressLoader(std::filesystem::path root = {});
  /// Over a given catalogue, for tests.
  explicit AddressLoader(AssetCatalogue catalogue);
  ~AddressLoader() override;
  AddressLoader(const AddressLoader&) = delete;
  AddressLoader& operator=(const AddressLoader&) = delete;

  /// The process-wide loader, built from the content folder on first use.
  static AddressLoader& Instance();
  /// The same, shared, for owners that must keep it alive.
  static std::shared_ptr<AddressLoader> Shared();
  /// Replaces the process-wide loader (tests point it at their own catalogue); null rebuilds on next use.
  /// Also installs the template resolver, so template fields naming an address load through this loader.
  static void SetInstance(std::shared_ptr<AddressLoader> loader);

  AsyncOperationHandle<> LoadAssetAsync(const std::string& key, const AssetRequest& request) override;
  AsyncOperationHandle<> LoadSceneAsync(const std::string& key, LoadSceneMode mode, bool activateOnLoad,
                                        int priority) override;
  AsyncOperationHandle<> InstantiateAsync(const std::string& key, Vector3 position, Quaternion rotation,
                                          Transform* parent, bool trackHandle) override;
  void Release(const AsyncOperationHandle<>& handle) override;
  using IAssetLoader::LoadAssetAsync;

  /// Finishes operations whose frames have passed, in start order. The frame hook calls it.
  void Update();
  /// Frames an operation takes before it completes on its own (at least 1).
  void SetLatencyFrames(int frames) { latencyFrames_ = frames < 1 ? 1 : frames; }
  /// Operations started and not yet complete.
  std::size_t PendingCount() const { return pending_.size(); }

  const AssetCatalogue& catalogue() const { return catalogue_; }
  AssetCatalogue& catalogue() { return catalogue_; }

 private:
  std::shared_ptr<detail::AsyncOperationState> Start(const std::string& key, std::type_index type);
  void Hook();

  AssetCatalogue catalogue_;
  std::vector<std::shared_ptr<detail::AsyncOperationState>> pending_;
  FrameHooks::Id hookId_ = 0;
  int latencyFrames_ = 1;
};

}  // namespace platform
