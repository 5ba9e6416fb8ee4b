#pragma once
/// Creates the pools listed on it (in a template) when its scene starts, or when asked.

#include <vector>

#include "foundation/pools/PoolTemplate.h"
#include "platform/engine/Component.h"

namespace platform {
class ComponentRegistry;
}

namespace foundation {

class StartupPool : public platform::Behaviour {
 public:
  enum class StartupPoolMode { WhenCreated = 0, WhenStarted = 1, CallManually = 2 };
  struct StartupPoolModel {
    int size = 0;
    platform::ObjectTemplatePtr template_;
  };

  /// Once: later calls do nothing.
  void CreateStartupPools();

  StartupPoolMode startupPoolMode = StartupPoolMode::WhenCreated;
  std::vector<StartupPoolModel> startupPools;
  bool startupPoolsCreated = false;

  /// "StartupPool": fields "startupPoolMode" (0, 1, 2) and "startupPools" ([{"size": n, "template": name}]).
  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace foundation
