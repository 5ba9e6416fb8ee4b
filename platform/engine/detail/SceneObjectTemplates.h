/*
 * Supplies the template bodies for component lookup, object search and typed instantiation.
 * Component lookups forward to the owning object, so they need a component already attached to
 * one. The searches scan a list of all components on every call and keep no index.
 */
#pragma once
// Template members that need Component, GameObject and Transform complete; included at the end of Transform.h.

#include "platform/engine/Transform.h"

namespace platform {

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    const GameObject* g = t->gameObject();
    // An inactive object is passed over, but the walk goes on, so an active ancestor can still
    // answer.
    if (!includeInactive && !g->activeInHierarchy()) continue;
    if (auto* c = g->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <class T>
bool Component::TryGetComponent(T*& out) const {
  return gameObject_->TryGetComponent<T>(out);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (Component* c : detail::AllComponents(includeInactive)) {
    // A `GameObject` is not a component, so it is counted through its transform; an object with
    // three components is then listed once.
    if constexpr (std::is_same_v<T, GameObject>) {
      if (c == c->gameObject()->transform()) out.push_back(c->gameObject());
    } else if (auto* t = dynamic_cast<T*>(c)) {
      out.push_back(t);
    }
  }
  return out;
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
  for (Component* c : detail::AllComponents(includeInactive)) {
    if constexpr (std::is_same_v<T, GameObject>) {
      // One result is enough here, so any component's owner will do.
      return c->gameObject();
    } else if (auto* t = dynamic_cast<T*>(c)) {
      return t;
    }
  }
  return nullptr;
}

namespace detail {
/// The component of `copy` that stands where `original` stands on its own object.
Component* MatchingComponent(const Component* original, const GameObject* copy);
}  // namespace detail

template <class T>
T* Object::Instantiate(const T* originalComponent, Transform* parent) requires std::is_base_of_v<Component, T> {
  if (!originalComponent) return nullptr;
  GameObject* copy = parent ? Instantiate(originalComponent->gameObject(), parent, false)
                            : Instantiate(originalComponent->gameObject());
  if (!copy) return nullptr;
  // Matching by place rather than by type picks the right one when the object carries several
  // components of type T.
  return dynamic_cast<T*>(detail::MatchingComponent(originalComponent, copy));
}

}  // namespace platform
