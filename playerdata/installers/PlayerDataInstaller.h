#pragma once
/// Registration of the player-data types in the type registry, and the local-data installer that puts
/// every saved class, every data controller and the user-data manager in the root scope.

#include "platform/di/Container.h"
#include "platform/di/TypeRegistry.h"

namespace playerdata {

/// Every type of this layer, in declaration order. Call inside the layer's `RegisterModule`, after the
/// foundation's and the data tables' registrations.
void RegisterPlayerDataTypes(platform::TypeRegistry& registry);

class ScaffaLocalDataInstaller {
 public:
  /// Every concrete saved data class (own type), every data controller (interfaces and self), then
  /// `UserDataManager` (own type); all singletons.
  static void RegisterScaffaLocalData(platform::ContainerBuilder& builder);
};

}  // namespace playerdata
