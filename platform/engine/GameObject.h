#pragma once
/// Scene objects: name, active state, tag and layer, a transform, components and a place in a scene.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"

namespace platform {

class GameObject final : public Object {
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  /// A new active root object in the active scene (or in the scene being built).
  static GameObject* Create(std::string name = "New Game Object");
  /// A new active object under `parent` at its origin (local placement reset).
  static GameObject* Create(std::string name, Transform* parent);
  /// By name, or by a "/"-separated path from a root ("/Root/Child" or "Root/Child"); active objects only.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  GameObject(Passkey, std::string name);
  ~GameObject() override;

  Transform* transform() const { return transform_; }
  /// The scene holding the object's root.
  Scene scene() const;

  bool activeSelf() const { return activeSelf_; }
  /// Active itself and all its parents.
  bool activeInHierarchy() const;
  /// Calls Awake/OnEnable or OnDisable on the subtree's behaviours whose state changes.
  void SetActive(bool active);

  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  /// Constructs T on this object. A type may declare `static void AddRequiredComponents(GameObject&)`
  /// to get-or-add the components it needs first. Returns null if T's Awake destroyed it at once.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "an object has exactly one Transform");
    if constexpr (requires(GameObject & g) { T::AddRequiredComponents(g); }) T::AddRequiredComponents(*this);
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    return AttachComponent(std::move(c)) ? raw : nullptr;
  }
  /// Attaches a component made elsewhere (e.g. by a registry factory); false if refused or destroyed at once.
  bool AttachComponent(std::shared_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  bool TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
  }
  /// The existing T, or a new one.
  template <class T>
  T* GetOrAddComponent() {
    if (auto* t = GetComponent<T>()) return t;
    return AddComponent<T>();
  }
  /// Own object first, then children depth-first; inactive objects are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    WalkComponents(
        [&](Component* c) {
          found = dynamic_cast<T*>(c);
          return found != nullptr;
        },
        includeInactive);
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    WalkComponents(
        [&](Component* c) {
          if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
          return false;
        },
        includeInactive);
    return out;
  }
  /// Own object first, then parents up to the root.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  /// All components in order; the first is the Transform.
  std::vector<Component*> GetAllComponents() const;

  /// Depth-first pre-order walk over this object's and its descendants' components; stops when `visit`
  /// returns true.
  void WalkComponents(const std::function<bool(Component*)>& visit, bool includeInactive) const;

 private:
  friend class detail::EngineAccess;
  friend class Transform;
  std::vector<std::shared_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  int sceneHandle_ = 0;  // meaningful on roots only
};

/// While one is alive, behaviours that get added wait for Awake/OnEnable; when the outermost batch ends they
/// get them in the order they were added, as a template's tree does. Lets code add components and set
/// their fields before Awake.
class AwakeBatch {
 public:
  AwakeBatch();
  ~AwakeBatch();
  AwakeBatch(const AwakeBatch&) = delete;
  AwakeBatch& operator=(const AwakeBatch&) = delete;
};

}  // namespace platform

// Component, GameObject and Transform are defined in that order (each header includes the one before it
// first and the one after it last), so including any one of them gives all three and the shared template
// bodies.
#include "platform/engine/Transform.h"
