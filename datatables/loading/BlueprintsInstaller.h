#pragma once
/// Registers the table services, every table class and the loading signals in the root scope.

#include "platform/di/Container.h"
#include "platform/di/TypeRegistry.h"

namespace datatables {

class BlueprintsInstaller {
 public:
  /// `FetchBlueprintInfo`, `BlueprintDownloader`, `BlueprintReaderManager` and `BlueprintConfig` (from the
  /// kit configuration, `foundation::VantorConfig`) as singletons; every concrete registered class that
  /// implements `IGenericBlueprintReader` as a singleton under its interfaces and itself; then declares
  /// `ReadBlueprintProgressSignal`, `LoadBlueprintDataProgressSignal` and `LoadBlueprintDataSucceedSignal`.
  /// Needs `RegisterDataTablesTypes` in the registry, and `SignalBus`, `ILogService` and
  /// `IHandleUserDataServices` registered by the foundation.
  static void RegisterBlueprints(platform::ContainerBuilder& builder);
};

/// Registers the data tables' own types: `IGenericBlueprintReader`, `BlueprintConfig` (a kit configuration
/// entry, tag "BlueprintConfig"), `BlueprintInfoData` (saved data), `FetchBlueprintInfo`, `BlueprintDownloader`.
void RegisterDataTablesTypes(platform::TypeRegistry& registry);

}  // namespace datatables
