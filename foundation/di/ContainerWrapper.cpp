/*
 * Forwards resolve, instantiate and inject calls to a container held weakly. Each call goes
 * through Scope(), whose strong reference keeps the container alive until the call ends.
 */
#include "foundation/di/ContainerWrapper.h"

namespace foundation {

ContainerWrapper::ContainerWrapper(const std::shared_ptr<platform::Container>& container)
    : container_(container), registry_(&container->Registry()) {}

std::shared_ptr<platform::Container> ContainerWrapper::Scope() const {
  auto scope = container_.lock();
  // Also covers a container that is disposed but still referenced elsewhere.
  if (!scope || scope->IsDisposed())
    throw platform::ContainerError("ContainerWrapper: the scope of this container is disposed");
  return scope;
}

bool ContainerWrapper::TryResolve(platform::TypeId type, std::shared_ptr<void>& instance) {
  instance = Scope()->TryResolve(type);
  return instance != nullptr;
}

std::shared_ptr<void> ContainerWrapper::Resolve(platform::TypeId type) { return Scope()->Resolve(type); }

std::shared_ptr<void> ContainerWrapper::Instantiate(platform::TypeId type, const std::vector<Argument>& args) {
  platform::InjectParameterList parameters;
  parameters.reserve(args.size());
  // Order is kept, because the first argument that matches a parameter is the one it gets.
  for (const auto& a : args) parameters.push_back(std::make_shared<Parameter>(a, *registry_));
  return Scope()->Instantiate(type, parameters);
}

void ContainerWrapper::Inject(void* instance, platform::TypeId type) { Scope()->Inject(instance, type); }

}  // namespace foundation
