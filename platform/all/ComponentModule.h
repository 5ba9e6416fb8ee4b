#pragma once
/// Runs a layer's component registrations once per component registry, like `TypeRegistry::RegisterModule`
/// does for types. A marker type, registered last under the module's name, records that the layer is in;
/// so a cleared registry gets the layer again on the next call, and a registration that threw is retried.

#include <string>
#include <typeindex>
#include <utility>

#include "platform/engine/ComponentRegistry.h"

namespace platform {

namespace detail {
template <class Tag>
class ComponentModuleMarker final : public Component {};
}  // namespace detail

/// Calls `registerComponents(registry)` unless the module `Tag` (named `name`, e.g. "module:platform") is
/// already in `registry`; true when it ran.
template <class Tag, class F>
bool RegisterComponentModule(ComponentRegistry& registry, std::string name, F&& registerComponents) {
  using Marker = detail::ComponentModuleMarker<Tag>;
  if (registry.Find(std::type_index(typeid(Marker)))) return false;
  std::forward<F>(registerComponents)(registry);
  registry.Register<Marker>(std::move(name));
  return true;
}

}  // namespace platform
