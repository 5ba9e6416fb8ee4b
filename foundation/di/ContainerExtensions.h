#pragma once
/// Registration helpers on the container's builder and resolver.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/di/Parameter.h"
#include "platform/di/ComponentRegistration.h"
#include "platform/di/Container.h"

namespace foundation {

class ContainerExtensions {
 public:
  /// Loads the asset `T` at `path` from the app's resources (null when there is none).
  template <class T>
  using ResourceLoader = std::function<std::shared_ptr<T>(const std::string& path)>;

  /// `T` made by a factory: a new copy of the resource at `path` from `load`. When nothing is found the
  /// first resolve throws `path` + " not found".
  template <class T>
  static platform::RegistrationBuilder RegisterResource(platform::ContainerBuilder& builder, std::string path,
                                                        platform::Lifetime lifetime, ResourceLoader<T> load) {
    return builder.Register<T>(
        std::function<std::shared_ptr<T>(platform::Container&)>(
            [path = std::move(path), load = std::move(load)](platform::Container&) -> std::shared_ptr<T> {
              std::shared_ptr<T> asset = load ? load(path) : nullptr;
              if (!asset) throw platform::ContainerError(path + " not found");
              return std::make_shared<T>(*asset);
            }),
        lifetime);
  }

  /// Makes a new instance of the template at `path` under the parent (the root when null); null when no
  /// template is there.
  using TemplateResourceInstantiator =
      std::function<platform::GameObject*(const std::string& path, platform::Transform* parent)>;

  /// Component `T` taken from a new instance of the template at `path`, placed under `parent` when set.
  /// When nothing is found the first resolve throws `path` + " not found".
  template <class T>
  static platform::RegistrationBuilder RegisterComponentInNewTemplateResource(
      platform::ContainerBuilder& builder, std::string path, platform::Lifetime lifetime,
      TemplateResourceInstantiator instantiate, platform::Ref<platform::Transform> parent = {}) {
    std::string missing = path + " not found";
    return platform::RegisterComponentInNewTemplate<T>(
        builder,
        [path = std::move(path), instantiate = std::move(instantiate)](platform::Transform* under) {
          return instantiate ? instantiate(path, under) : nullptr;
        },
        lifetime, std::move(missing), parent);
  }

  /// Adds every interface the registered type implements and the type itself as keys.
  static platform::RegistrationBuilder& AsInterfacesAndSelf(platform::RegistrationBuilder& registration) {
    return registration.AsImplementedInterfaces().AsSelf();
  }
  static platform::RegistrationBuilder AsInterfacesAndSelf(platform::RegistrationBuilder&& registration) {
    registration.AsImplementedInterfaces().AsSelf();
    return registration;
  }

  /// Resolves `type` once the container is built, so a singleton is made at once.
  static void AutoResolve(platform::ContainerBuilder& builder, platform::TypeId type) {
    builder.RegisterBuildCallback([type](platform::Container& scope) { (void)scope.Resolve(type); });
  }
  template <class T>
  static void AutoResolve(platform::ContainerBuilder& builder) {
    AutoResolve(builder, platform::TypeId::Of<T>());
  }

  /// A new, unregistered `type` by constructor injection: a parameter takes the first argument that matches
  /// it, the others are resolved; then its injection points are filled.
  static std::shared_ptr<void> Instantiate(platform::Container& resolver, platform::TypeId type,
                                           const platform::InjectParameterList& parameters) {
    return resolver.Instantiate(type, parameters);
  }
  template <class T>
  static std::shared_ptr<T> Instantiate(platform::Container& resolver,
                                        const platform::InjectParameterList& parameters) {
    return std::static_pointer_cast<T>(Instantiate(resolver, platform::TypeId::Of<T>(), parameters));
  }
};

}  // namespace foundation
