#pragma once
/// Components: `Component` (data on a scene object) and `Behaviour` (a component with engine callbacks).

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace platform {

class GameObject;
class Transform;

class Component : public Object {
 public:
  /// The owning scene object; set for the component's whole life.
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const override;
  void setName(std::string name) override;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  bool TryGetComponent(T*& out) const;
  /// Searches the own object first, then children depth-first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  /// Searches the own object first, then the parents up to the root.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

 protected:
  Component() { markKind(kKindComponent); }

 private:
  friend class detail::EngineAccess;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
};

/// A component with `enabled` and the engine callbacks. Override what you need; the engine calls them:
/// Awake once when the object is first active (after a template's whole tree exists and its fields are set),
/// OnEnable/OnDisable when it becomes active-and-enabled or stops being so, Start once before its first
/// Update (or FixedUpdate), OnDestroy when destroyed after having been awake.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Enabled, on an object active in the hierarchy, and awake.
  bool isActiveAndEnabled() const { return live_; }

 protected:
  Behaviour() { markKind(kKindBehaviour); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class detail::EngineAccess;
  bool enabled_ = true;
  bool awake_ = false;        // Awake has run
  bool live_ = false;         // OnEnable ran without a matching OnDisable
  bool started_ = false;      // Start has run
  bool awaitsAwake_ = false;  // added while awakening was deferred
};

}  // namespace platform

// Component, GameObject and Transform are defined in that order (each header includes the one before it
// first and the one after it last), so including any one of them gives all three and the shared template
// bodies.
#include "platform/engine/GameObject.h"
