/*
 * Describes the container layer's types to the type registry, so the container can build them and
 * find them by interface.
 */
#include "foundation/di/FoundationDiTypes.h"

#include "foundation/di/ContainerAdapter.h"
#include "foundation/di/ContainerWrapper.h"
#include "foundation/di/Lifecycle.h"

namespace foundation {

void RegisterDiTypes(platform::TypeRegistry& registry) {
  registry.Register<IInitializable>().AsInterface();
  registry.Register<ITickable>().AsInterface();
  registry.Register<ILateTickable>().AsInterface();
  registry.Register<IFixedTickable>().AsInterface();
  registry.Register<ILateDisposable>().AsInterface();
  registry.Register<IDependencyContainer>().AsInterface();
  registry.Register<ContainerWrapper>().Interface<IDependencyContainer>().Constructor<platform::Container>();
  // A factory replaces constructor injection here, because the adapter's five lists must come from
  // FromScope, which reads only the given scope.
  registry.Register<ContainerAdapter>().ConstructWith<platform::Container>(
      [](std::shared_ptr<platform::Container> scope) { return ContainerAdapter::FromScope(scope); });
}

}  // namespace foundation
