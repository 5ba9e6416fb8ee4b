#pragma once
/// The container as the rest of the system sees it: resolve, instantiate with extra arguments, inject.

#include <memory>
#include <vector>

#include "foundation/di/Parameter.h"
#include "platform/di/TypeRegistry.h"

namespace foundation {

class IDependencyContainer {
 public:
  virtual ~IDependencyContainer() = default;

  /// True and the instance when `type` is registered in the scope or its ancestors; false and null otherwise.
  virtual bool TryResolve(platform::TypeId type, std::shared_ptr<void>& instance) = 0;
  /// Throws `platform::ContainerError` for an unregistered type.
  virtual std::shared_ptr<void> Resolve(platform::TypeId type) = 0;
  /// A new, unregistered instance by constructor injection; `args` go to the parameters they match.
  virtual std::shared_ptr<void> Instantiate(platform::TypeId type, const std::vector<Argument>& args) = 0;
  /// Fills the injection points of an object the container did not make (`instance` points at `type`).
  virtual void Inject(void* instance, platform::TypeId type) = 0;
  /// The registry the container reads its types from.
  virtual const platform::TypeRegistry& Registry() const = 0;

  template <class T>
  bool TryResolve(std::shared_ptr<T>& instance) {
    std::shared_ptr<void> raw;
    bool found = TryResolve(platform::TypeId::Of<T>(), raw);
    instance = std::static_pointer_cast<T>(raw);
    return found;
  }
  template <class T>
  std::shared_ptr<T> Resolve() {
    return std::static_pointer_cast<T>(Resolve(platform::TypeId::Of<T>()));
  }
  template <class T, class... Args>
  std::shared_ptr<T> Instantiate(Args&&... args) {
    return std::static_pointer_cast<T>(
        Instantiate(platform::TypeId::Of<T>(), std::vector<Argument>{Argument(std::forward<Args>(args))...}));
  }
  /// Injects an object by its run-time registered type.
  template <class T>
  void Inject(T& object) {
    platform::ObjectRef ref = Registry().Describe(object);
    if (!ref.type)
      throw platform::ContainerError(std::string("Container: cannot inject ") + typeid(object).name() +
                                     ", its type is not registered");
    Inject(ref.address, ref.type->id);
  }
};

}  // namespace foundation
