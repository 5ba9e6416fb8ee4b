#pragma once
/// Registrations of engine components: on a new scene object, from a new instance of an object template,
/// or an existing component (found in a scene's hierarchy). The container injects each component it hands
/// out; components it put on new objects are destroyed with their objects when the scope is disposed.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace platform {

namespace detail {
/// A shared pointer to an engine-owned component: it shares the engine's ownership of the component.
template <class T>
std::shared_ptr<T> ShareComponent(T* component) {
  if (!component) return nullptr;
  return std::shared_ptr<T>(component->shared_from_this(), component);
}

/// Injects a component when its run-time type is in the registry (a component without injection points
/// need not be registered).
template <class T>
void InjectComponent(Container& scope, T& component) {
  if (scope.Registry().Describe(component).type) scope.Inject(component);
}

/// Disposal of a component the container put on a new object: its Dispose (when any), then its object goes.
template <class T>
void DisposeMadeComponent(void* p) {
  T* c = static_cast<T*>(p);
  if constexpr (requires(T & t) { t.Dispose(); }) c->Dispose();
  if (!c->isDestroyed() && c->gameObject() && !c->gameObject()->isDestroyed()) Object::Destroy(c->gameObject());
}
}  // namespace detail

/// `T` on a new scene object named `objectName` (empty: the type's registered simple name, else "T"),
/// placed under `parent` when it is set. The object is made at the first resolve.
template <class T>
RegistrationBuilder RegisterComponentOnNewGameObject(ContainerBuilder& builder, Lifetime lifetime,
                                                     std::string objectName = {}, Ref<Transform> parent = {}) {
  static_assert(std::is_base_of_v<Component, T>);
  if (objectName.empty()) {
    const TypeInfo* info = builder.Registry().template Find<T>();
    objectName = info ? info->name : "GameObject";
  }
  return builder.RegisterFactory(
      TypeId::Of<T>(),
      [objectName, parent](Container& scope) -> std::shared_ptr<void> {
        GameObject* go = parent ? GameObject::Create(objectName, parent.get()) : GameObject::Create(objectName);
        T* component = go->AddComponent<T>();
        if (!component)
          throw ContainerError("Container: " + scope.NameOf(TypeId::Of<T>()) + " could not be added to " + objectName);
        detail::InjectComponent(scope, *component);
        return detail::ShareComponent(component);
      },
      lifetime, &detail::DisposeMadeComponent<T>);
}

/// Makes the object tree of a template under `parent` (or at the root when null) and returns its root,
/// or null when there is no template; throwing with its own message is fine too.
using TemplateInstantiator = std::function<GameObject*(Transform* parent)>;

/// `T` taken from a new instance of an object template, made by `instantiate` at the first resolve.
/// `missingMessage` is the error when it makes nothing (or the template has no `T`).
template <class T>
RegistrationBuilder RegisterComponentInNewTemplate(ContainerBuilder& builder, TemplateInstantiator instantiate,
                                                   Lifetime lifetime, std::string missingMessage,
                                                   Ref<Transform> parent = {}) {
  static_assert(std::is_base_of_v<Component, T>);
  return builder.RegisterFactory(
      TypeId::Of<T>(),
      [instantiate = std::move(instantiate), missingMessage, parent](Container& scope) -> std::shared_ptr<void> {
        GameObject* root = instantiate ? instantiate(parent.get()) : nullptr;
        if (!root) throw ContainerError(missingMessage);
        T* component = root->GetComponentInChildren<T>(true);
        if (!component) {
          Object::Destroy(root);
          throw ContainerError(missingMessage);
        }
        // The whole template instance gets its injection points filled, like a scene's components.
        for (T* c : root->GetComponentsInChildren<T>(true)) detail::InjectComponent(scope, *c);
        return detail::ShareComponent(component);
      },
      lifetime, &detail::DisposeMadeComponent<T>);
}

/// An existing component (placed in a scene), shared as a singleton and injected when the scope is built.
/// The container does not destroy it.
template <class T>
RegistrationBuilder RegisterComponent(ContainerBuilder& builder, T* component) {
  static_assert(std::is_base_of_v<Component, T>);
  if (!component)
    throw ContainerError("Container: RegisterComponent of a null " + builder.Registry().NameOf(TypeId::Of<T>()));
  Ref<T> ref(component);
  builder.RegisterBuildCallback([ref](Container& scope) {
    if (T* c = ref.get()) detail::InjectComponent(scope, *c);
  });
  return builder.RegisterInstance(detail::ShareComponent(component));
}

/// The first `T` in the hierarchy of `scene` (inactive objects included), registered as `RegisterComponent`.
/// Throws `ContainerError` when the scene has none.
template <class T>
RegistrationBuilder RegisterComponentInHierarchy(ContainerBuilder& builder, Scene scene) {
  for (GameObject* root : scene.GetRootGameObjects())
    if (T* c = root->GetComponentInChildren<T>(true)) return RegisterComponent(builder, c);
  throw ContainerError("Container: no " + builder.Registry().NameOf(TypeId::Of<T>()) + " in the hierarchy of scene " +
                       scene.name());
}

}  // namespace platform
