#pragma once
/// Base of everything the engine owns (scene objects and components): name, instance id, destruction.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class GameObject;
class Component;
class Transform;
class ObjectTemplate;
using ObjectTemplatePtr = std::shared_ptr<const ObjectTemplate>;

namespace detail {
class EngineAccess;
}

/// Objects are owned by the engine (scenes own their objects, objects own their components). Keep a
/// `Ref<T>` (Ref.h) for anything that must outlive the current call: raw pointers are for immediate use.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// A component's name is its scene object's name.
  virtual const std::string& name() const { return name_; }
  virtual void setName(std::string name) { name_ = std::move(name); }
  std::int64_t GetInstanceID() const { return id_; }
  /// True once the engine has destroyed the object (a `Ref` to it then reads as empty).
  bool isDestroyed() const { return destroyed_; }

  /// Deferred to the end of the current frame (or until `delaySeconds` of scaled time have passed).
  /// Destroying a scene object destroys its components and children (OnDisable, then OnDestroy, children first).
  static void Destroy(Object* obj, float delaySeconds = 0);
  /// At once; for edit-time code and tests. Memory is released when the engine's current walk ends.
  static void DestroyImmediate(Object* obj);
  /// Keeps a root scene object (and its children) across single scene loads.
  static void DontDestroyOnLoad(Object* obj);

  /// A new tree from a template, in the active scene; the root is named "<template name>(Clone)".
  static GameObject* Instantiate(const ObjectTemplate& tpl);
  /// Under `parent`, with the template's local placement.
  static GameObject* Instantiate(const ObjectTemplate& tpl, Transform* parent);
  /// At a world position and rotation, optionally under `parent`.
  static GameObject* Instantiate(const ObjectTemplate& tpl, Vector3 position, Quaternion rotation,
                                 Transform* parent = nullptr);
  /// Deep copy of a live object tree; references inside the tree are remapped to the copy.
  static GameObject* Instantiate(const GameObject* original);
  static GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
  static GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                                 Transform* parent = nullptr);
  /// Copies the component's object and returns the matching component of the copy.
  template <class T>
  static T* Instantiate(const T* originalComponent,
                        Transform* parent = nullptr) requires std::is_base_of_v<Component, T>;

  /// Every component assignable to T (a class or an interface) in the loaded scenes, kept objects included.
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);

 protected:
  Object();
  /// The engine's own base classes say what they are as they are made, so the engine's hot paths (attaching,
  /// waking, destroying: every object of a picture) tell them apart without a dynamic_cast.
  enum Kind : std::uint8_t { kKindGameObject = 1, kKindComponent = 2, kKindBehaviour = 4, kKindTransform = 8 };
  void markKind(Kind kind) { kind_ = static_cast<std::uint8_t>(kind_ | kind); }

 private:
  friend class detail::EngineAccess;
  std::uint8_t kind_ = 0;
  std::string name_;
  std::int64_t id_;
  bool destroyed_ = false;
  bool dying_ = false;  // destruction callbacks are running
};

namespace detail {
/// Components of all loaded scenes in scene order, then hierarchy order.
std::vector<Component*> AllComponents(bool includeInactive);
}  // namespace detail

}  // namespace platform
