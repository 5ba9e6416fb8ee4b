#pragma once
/// The foundation's root installer: every foundation service in the root scope, in its fixed order, with the
/// screen flow's and the data tables' installers in their places. It runs installers of both layers, so it
/// lives in the lowest layer that sees them; it keeps the foundation's namespace.

#include <functional>
#include <memory>

#include "platform/di/Container.h"

namespace platform {
class Transform;
}

namespace foundation {

class VantorConfig;

class PlintheInstaller {
 public:
  /// Reads the kit configuration; the default reads the resources path "GameConfigs/VantorConfig".
  using ConfigLoader = std::function<std::shared_ptr<VantorConfig>()>;

  /// Registers every foundation service in `builder`, in the fixed order; `rootTransform` is the root scope
  /// object's transform, under which the service objects are made. Throws the config loader's error, or
  /// std::logic_error, when the kit configuration is missing.
  static void RegisterPlinthe(platform::ContainerBuilder& builder, platform::Transform* rootTransform,
                              const ConfigLoader& loadConfig = {});
};

}  // namespace foundation
