#pragma once
/// `IDependencyContainer` over the resolver of the scope it was made in (one wrapper per scope).

#include <memory>

#include "foundation/di/IDependencyContainer.h"
#include "platform/di/Container.h"

namespace foundation {

class ContainerWrapper : public IDependencyContainer {
 public:
  /// Keeps the scope weakly: the scope owns the wrapper.
  explicit ContainerWrapper(const std::shared_ptr<platform::Container>& container);

  bool TryResolve(platform::TypeId type, std::shared_ptr<void>& instance) override;
  std::shared_ptr<void> Resolve(platform::TypeId type) override;
  std::shared_ptr<void> Instantiate(platform::TypeId type, const std::vector<Argument>& args) override;
  void Inject(void* instance, platform::TypeId type) override;
  const platform::TypeRegistry& Registry() const override { return *registry_; }

  using IDependencyContainer::Inject;
  using IDependencyContainer::Instantiate;
  using IDependencyContainer::Resolve;
  using IDependencyContainer::TryResolve;

  /// The scope; throws `platform::ContainerError` once it is gone.
  [[nodiscard]] std::shared_ptr<platform::Container> Scope() const;

 private:
  std::weak_ptr<platform::Container> container_;
  const platform::TypeRegistry* registry_;
};

}  // namespace foundation
