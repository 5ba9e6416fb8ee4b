/*
 * Resolves addresses through the catalogue and turns each request into a pending operation that a
 * frame hook later finishes. A request always returns a handle: a wrong address or type is stored
 * as the operation's error and reported on completion, not thrown at the caller. Asset and
 * instance work is stored and runs when the operation finishes, while a scene load starts at once
 * and is then polled. One shared loader serves the process, and object templates that name an
 * address are resolved through it.
 */
#include "platform/assets/AddressLoader.h"

#include <algorithm>
#include <mutex>

#include "platform/assets/AssetPaths.h"
#include "platform/assets/ObjectTemplateAsset.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Transform.h"

namespace platform {
namespace {

// Created on first use, so it does not depend on the initialisation order of other statics.
// Returned by reference so that SetInstance can replace the pointer itself.
std::shared_ptr<AddressLoader>& instanceSlot() {
  static std::shared_ptr<AddressLoader> loader;
  return loader;
}

// The resolver looks up Instance() on each call and captures no loader, so it follows a later
// SetInstance. Unknown names and assets that are not GameObjects give null without a log entry; a
// template that fails to load is logged and also gives null.
void InstallResolver() {
  ObjectTemplate::SetResolver([](const std::string& name) -> ObjectTemplatePtr {
    const CatalogueEntry* e = AddressLoader::Instance().catalogue().Find(name);
    if (!e || e->type != AssetType::GameObject) return nullptr;
    try {
      return LoadObjectTemplate(*e);
    } catch (const std::exception& ex) {
      Console::LogError(std::string("[AddressLoader] ") + ex.what());
      return nullptr;
    }
  });
}

std::string NotInCatalogue(const std::string& key) { return "No asset at address '" + key + "' in the catalogue."; }

}  // namespace

AddressLoader::AddressLoader(std::filesystem::path root)
    : catalogue_(AssetCatalogue::Build(root.empty() ? AssetsRoot() : root)) {
  Hook();
}

AddressLoader::AddressLoader(AssetCatalogue catalogue) : catalogue_(std::move(catalogue)) { Hook(); }

// The hook goes first because its callback captures this and must not run on a destroyed loader.
AddressLoader::~AddressLoader() {
  FrameHooks::Instance().Remove(hookId_);
  // Whoever still awaits a pending operation is woken with a failure rather than left hanging.
  auto pending = std::move(pending_);
  // Walks a list moved out of pending_, so code woken by a failure cannot disturb the loop by
  // changing that member.
  for (auto& op : pending) op->Fail("The asset loader was shut down before '" + op->key + "' finished.");
}

void AddressLoader::Hook() {
  hookId_ = FrameHooks::Instance().Add(
      FramePoint::EarlyUpdate, [this] { Update(); }, -100);
}

AddressLoader& AddressLoader::Instance() { return *Shared(); }

// The slot is filled before the resolver is installed, so a lookup through the resolver finds this
// loader instead of building another.
std::shared_ptr<AddressLoader> AddressLoader::Shared() {
  auto& slot = instanceSlot();
  if (!slot) {
    slot = std::make_shared<AddressLoader>();
    InstallResolver();
  }
  return slot;
}

void AddressLoader::SetInstance(std::shared_ptr<AddressLoader> loader) {
  instanceSlot() = std::move(loader);
  if (instanceSlot()) InstallResolver();
}

// Copies the current latency into the operation, so a later SetLatencyFrames affects only
// operations started after it. Appending keeps pending_ in start order, the order in which Update
// finishes what is due.
std::shared_ptr<detail::AsyncOperationState> AddressLoader::Start(const std::string& key, std::type_index type) {
  auto op = std::make_shared<detail::AsyncOperationState>();
  op->key = key;
  op->type = type;
  op->framesLeft = latencyFrames_;
  pending_.push_back(op);
  return op;
}

// Checks address and type now, but loads nothing yet. A request without an accepts function is
// refused like one of the wrong type.
AsyncOperationHandle<> AddressLoader::LoadAssetAsync(const std::string& key, const AssetRequest& request) {
  auto op = Start(key, request.type);
  const CatalogueEntry* entry = catalogue_.Find(key);
  if (!entry) {
    op->error = NotInCatalogue(key);
  } else if (!request.accepts || !request.accepts(entry->type)) {
    op->error = "The asset at '" + key + "' is a " + std::string(AssetTypeName(entry->type)) + ", not a " +
                std::string(request.typeName) + ".";
  } else {
    // A copy, so that a catalogue change cannot pull the entry from under a pending load.
    op->work = [e = *entry, load = request.load] { return load(e); };
  }
  return AsyncOperationHandle<>(op);
}

// Failed requests keep the frame countdown of other operations, while a started load is finished
// by its ready test and ignores the latency.
AsyncOperationHandle<> AddressLoader::LoadSceneAsync(const std::string& key, LoadSceneMode mode, bool activateOnLoad,
                                                     int priority) {
  auto op = Start(key, typeid(SceneInstance));
  const CatalogueEntry* entry = catalogue_.Find(key);
  if (!entry) {
    op->error = NotInCatalogue(key);
    return AsyncOperationHandle<>(op);
  }
  if (entry->type != AssetType::Scene) {
    op->error = "The asset at '" + key + "' is a " + std::string(AssetTypeName(entry->type)) + ", not a Scene.";
    return AsyncOperationHandle<>(op);
  }
  try {
    // Registered under the key before the load starts, because the scene manager is asked for the
    // scene by that same key. An entry without a file skips this step.
    if (!entry->file.empty()) SceneManager::RegisterSceneTemplate(key, LoadObjectTemplate(*entry));
    auto sceneOp = SceneManager::LoadSceneAsync(key, mode);
    sceneOp->setAllowSceneActivation(activateOnLoad);
    sceneOp->setPriority(priority);
    auto instance = std::make_shared<SceneInstance>(key, sceneOp);
    // With activation held back the scene operation is not done, so progress of 0.9 counts as
    // loaded. The handle then completes, and its SceneInstance can activate the scene later.
    op->ready = [sceneOp] {
      return sceneOp->isDone() || (!sceneOp->allowSceneActivation() && sceneOp->progress() >= 0.9f);
    };
    op->work = [instance] { return std::static_pointer_cast<void>(instance); };
  } catch (const std::exception& e) {
    op->error = e.what();
  }
  return AsyncOperationHandle<>(op);
}

// The template is loaded and the object created only when the operation finishes, so a request
// that is still pending has put nothing into the scene.
AsyncOperationHandle<> AddressLoader::InstantiateAsync(const std::string& key, Vector3 position, Quaternion rotation,
                                                       Transform* parent, bool /*trackHandle*/) {
  auto op = Start(key, typeid(Ref<GameObject>));
  const CatalogueEntry* entry = catalogue_.Find(key);
  if (!entry) {
    op->error = NotInCatalogue(key);
  } else if (entry->type != AssetType::GameObject) {
    op->error = "The asset at '" + key + "' is a " + std::string(AssetTypeName(entry->type)) + ", not a GameObject.";
  } else {
    Ref<Transform> parentRef(parent);
    // Tells "no parent was asked for", which is fine, from "the parent has since been destroyed",
    // which fails; parentRef is empty in both cases.
    bool hadParent = parent != nullptr;
    op->work = [e = *entry, position, rotation, parentRef, hadParent]() -> std::shared_ptr<void> {
      auto tpl = LoadObjectTemplate(e);
      // A parent destroyed while loading: the instance would land at the scene root unasked.
      if (hadParent && !parentRef) throw AssetLoadError("The parent of '" + e.address + "' was destroyed.");
      GameObject* obj = Object::Instantiate(*tpl, position, rotation, parentRef.get());
      if (!obj) throw AssetLoadError("The template at '" + e.address + "' made no object.");
      return std::make_shared<Ref<GameObject>>(obj);
    };
  }
  return AsyncOperationHandle<>(op);
}

// The scene is read from the handle's result, so unloading comes before the handle is released. A
// null result or a scene that is not valid skips the unload, and just the handle is released.
void AddressLoader::Release(const AsyncOperationHandle<>& handle) {
  // Releasing a loaded scene unloads it.
  if (handle.IsDone() && handle.ResultType() == typeid(SceneInstance))
    if (auto instance = handle.Convert<SceneInstance>().Result())
      if (Scene scene = instance->scene(); scene.IsValid()) SceneManager::UnloadSceneAsync(scene);
  handle.Release();
}

void AddressLoader::Update() {
  // Operations started by a completion callback wait for the next frame.
  auto snapshot = pending_;
  for (auto& op : snapshot) {
    // A callback run earlier in this loop may have completed or released an operation that is
    // still in the snapshot.
    if (op->isDone || op->released) continue;
    // With a ready test the countdown is left alone. Otherwise a latency of 3 counts 2, 1, 0 and
    // finishes in the third update, and a latency of 1 finishes in the first.
    bool due = op->ready ? op->ready() : --op->framesLeft <= 0;
    if (!due) continue;
    // Removed before Finish, so a callback that asks for PendingCount no longer finds this
    // operation counted.
    std::erase_if(pending_, [&](const auto& p) { return p == op; });
    op->Finish();
  }
  // Drops operations completed outside this loop, for instance by a blocking wait.
  std::erase_if(pending_, [](const auto& p) { return p->isDone; });
}

}  // namespace platform
