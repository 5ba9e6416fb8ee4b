/*
 * Passes the container's start, tick, late-tick, fixed-tick and dispose calls on to the services
 * of one scope. FromScope gathers the five lists, the constructor moves them into const members,
 * and each entry point then walks its own list front to back. The lists are fixed from then on and
 * share ownership of the services.
 */
#include "foundation/di/ContainerAdapter.h"

namespace foundation {

ContainerAdapter::ContainerAdapter(std::vector<std::shared_ptr<IInitializable>> initializables,
                                   std::vector<std::shared_ptr<ITickable>> tickables,
                                   std::vector<std::shared_ptr<ILateTickable>> lateTickables,
                                   std::vector<std::shared_ptr<IFixedTickable>> fixedTickables,
                                   std::vector<std::shared_ptr<ILateDisposable>> lateDisposables)
    : initializables_(std::move(initializables)),
      tickables_(std::move(tickables)),
      lateTickables_(std::move(lateTickables)),
      fixedTickables_(std::move(fixedTickables)),
      lateDisposables_(std::move(lateDisposables)) {}

// Taking the scope-local collections keeps a child scope's adapter from driving its parent's
// services a second time.
std::shared_ptr<ContainerAdapter> ContainerAdapter::FromScope(const std::shared_ptr<platform::Container>& scope) {
  return std::make_shared<ContainerAdapter>(
      scope->ResolveScopeLocal<IInitializable>(), scope->ResolveScopeLocal<ITickable>(),
      scope->ResolveScopeLocal<ILateTickable>(), scope->ResolveScopeLocal<IFixedTickable>(),
      scope->ResolveScopeLocal<ILateDisposable>());
}

// Nothing is caught here: an exception ends the pass and the container's frame loop reports it.
void ContainerAdapter::OnStart() {
  for (const auto& s : initializables_) s->Initialize();
}
void ContainerAdapter::OnTick() {
  for (const auto& s : tickables_) s->Tick();
}
void ContainerAdapter::OnLateTick() {
  for (const auto& s : lateTickables_) s->LateTick();
}
void ContainerAdapter::OnFixedTick() {
  for (const auto& s : fixedTickables_) s->FixedTick();
}
// Runs in the same order as start, not in reverse: the first registered service is disposed first.
void ContainerAdapter::OnDispose() {
  for (const auto& s : lateDisposables_) s->LateDispose();
}

}  // namespace foundation
