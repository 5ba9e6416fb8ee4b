#pragma once
/// Drives the foundation's lifecycle steps of one scope from the container's entry points.
/// An exception from a service ends that pass; the services after it are skipped in that pass.

#include <memory>
#include <vector>

#include "foundation/di/Lifecycle.h"
#include "platform/di/Container.h"

namespace foundation {

class ContainerAdapter : public platform::IStartEntryPoint,
                         public platform::ITickEntryPoint,
                         public platform::ILateTickEntryPoint,
                         public platform::IFixedTickEntryPoint,
                         public platform::IDisposeEntryPoint {
 public:
  /// Each collection is the scope-local one, in registration order (see `Container::ResolveScopeLocal`).
  ContainerAdapter(std::vector<std::shared_ptr<IInitializable>> initializables,
                   std::vector<std::shared_ptr<ITickable>> tickables,
                   std::vector<std::shared_ptr<ILateTickable>> lateTickables,
                   std::vector<std::shared_ptr<IFixedTickable>> fixedTickables,
                   std::vector<std::shared_ptr<ILateDisposable>> lateDisposables);
  /// Takes the five scope-local collections of `scope`.
  static std::shared_ptr<ContainerAdapter> FromScope(const std::shared_ptr<platform::Container>& scope);

  void OnStart() override;
  void OnTick() override;
  void OnLateTick() override;
  void OnFixedTick() override;
  void OnDispose() override;

 private:
  const std::vector<std::shared_ptr<IInitializable>> initializables_;
  const std::vector<std::shared_ptr<ITickable>> tickables_;
  const std::vector<std::shared_ptr<ILateTickable>> lateTickables_;
  const std::vector<std::shared_ptr<IFixedTickable>> fixedTickables_;
  const std::vector<std::shared_ptr<ILateDisposable>> lateDisposables_;
};

}  // namespace foundation
