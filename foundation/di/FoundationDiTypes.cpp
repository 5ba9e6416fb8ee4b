#include "foundation/di/FoundationDiTypes.h"

#include "foundation/di/ContainerAdapter.h"
#include "foundation/di/ContainerWrapper.h"
#include "foundation/di/Lifecycle.h"

namespace foundation {

void RegisterDiTypes(platform::TypeRegistry& registry) {
  registry.Register<IInitializable>("IInitializable").Namespace("foundation").AsInterface();
  registry.Register<ITickable>("ITickable").Namespace("foundation").AsInterface();
  registry.Register<ILateTickable>("ILateTickable").Namespace("foundation").AsInterface();
  registry.Register<IFixedTickable>("IFixedTickable").Namespace("foundation").AsInterface();
  registry.Register<ILateDisposable>("ILateDisposable").Namespace("foundation").AsInterface();
  registry.Register<IDependencyContainer>("IDependencyContainer").Namespace("foundation").AsInterface();
  registry.Register<ContainerWrapper>("ContainerWrapper")
      .Namespace("foundation")
      .Interface<IDependencyContainer>()
      .Constructor<platform::Container>();
  registry.Register<ContainerAdapter>("ContainerAdapter")
      .Namespace("foundation")
      .Interface<platform::IStartEntryPoint>()
      .Interface<platform::ITickEntryPoint>()
      .Interface<platform::ILateTickEntryPoint>()
      .Interface<platform::IFixedTickEntryPoint>()
      .Interface<platform::IDisposeEntryPoint>()
      .ConstructWith<platform::Container>(
          [](std::shared_ptr<platform::Container> scope) { return ContainerAdapter::FromScope(scope); });
}

}  // namespace foundation
