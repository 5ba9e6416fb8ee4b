/*
 * Wires table loading into the dependency container and the type registry.
 * `RegisterDataTablesTypes` must fill the registry first, because `RegisterBlueprints` finds the
 * table classes by searching that registry for everything derived from `IGenericBlueprintReader`.
 * Each class found becomes a singleton, and the manager's factory later collects them all through
 * the shared interface. A new table therefore needs only its own type registration, with no change
 * here.
 */
#include "datatables/loading/BlueprintsInstaller.h"

#include "datatables/loading/BlueprintReaderManager.h"
#include "foundation/utils/Reflection.h"
#include "platform/data/JsonSerializer.h"
#include "platform/engine/Engine.h"

namespace datatables {

using platform::Container;
using platform::Lifetime;

void BlueprintsInstaller::RegisterBlueprints(platform::ContainerBuilder& builder) {
  builder.Register<FetchBlueprintInfo>(Lifetime::Singleton);
  builder.Register<BlueprintDownloader>(Lifetime::Singleton);
  // The kit's entry is used when there is one, and a default-made config stands in when the kit or
  // the entry is absent, so resolving `BlueprintConfig` does not yield null.
  builder.Register<BlueprintConfig>(std::function<std::shared_ptr<BlueprintConfig>(Container&)>([](Container& scope) {
                                      std::shared_ptr<foundation::VantorConfig> kit;
                                      std::shared_ptr<BlueprintConfig> config;
                                      if (scope.TryResolve(kit) && kit) config = kit->GetGameConfig<BlueprintConfig>();
                                      // Without an entry the tables come from the resources: nothing goes over the
                                      // network.
                                      if (!config) config = std::make_shared<BlueprintConfig>();
                                      // Only an empty path is filled in, so a path set in the
                                      // configuration wins over the platform's.
                                      if (config->persistentDataPath.empty())
                                        config->persistentDataPath = platform::Application::persistentDataPath();
                                      return config;
                                    }),
                                    Lifetime::Singleton);

  const platform::TypeRegistry& registry = builder.Registry();
  for (const platform::TypeInfo* type :
       foundation::ReflectionExtensions::GetDerivedTypes(platform::TypeId::Of<IGenericBlueprintReader>(), registry)) {
    // The search can also return types that are not classes, which cannot be instantiated.
    if (!type->IsClass()) continue;
    const platform::TypeId id = type->id;
    builder
        .RegisterFactory(
            id,
            [id, &registry](Container& scope) -> std::shared_ptr<void> {
              // The factory runs when the table is resolved, long after this loop, so `id` is
              // captured by value while the registry is held by reference and must outlive the
              // container. A class with a declared constructor gets its dependencies from the
              // scope; one without is simply created by the registry.
              if (registry.Get(id).constructor) return scope.Instantiate(id);
              return registry.CreateInstance(id);
            },
            Lifetime::Singleton)
        .AsImplementedInterfaces()
        .AsSelf();
  }

  builder.Register<BlueprintReaderManager>(
      std::function<std::shared_ptr<BlueprintReaderManager>(Container&)>([](Container& scope) {
        // `ResolveAll` gathers the tables registered above by interface, so resolving the manager
        // also creates them.
        return std::make_shared<BlueprintReaderManager>(
            scope.Resolve<foundation::SignalBus>(), scope.Resolve<foundation::ILogService>(),
            scope.Resolve<foundation::IHandleUserDataServices>(), scope.Resolve<BlueprintConfig>(),
            scope.Resolve<FetchBlueprintInfo>(), scope.Resolve<BlueprintDownloader>(),
            scope.ResolveAll<IGenericBlueprintReader>());
      }),
      Lifetime::Singleton);

  foundation::SignalList<ReadBlueprintProgressSignal, LoadBlueprintDataProgressSignal,
                         LoadBlueprintDataSucceedSignal>::Declare(builder);
}

void RegisterDataTablesTypes(platform::TypeRegistry& registry) {
  // The interface may already have been registered along with the table classes, hence the check
  // before adding it.
  if (!registry.Find<IGenericBlueprintReader>()) {
    registry.Register<IGenericBlueprintReader>().AsInterface();
  }
  platform::JsonType(registry.Register<BlueprintConfig>().Interface<foundation::IGameConfig>())
      .Member("currentBlueprintVersion", &BlueprintConfig::currentBlueprintVersion)
      .Member("isResourceMode", &BlueprintConfig::isResourceMode)
      .Member("fetchBlueprintUri", &BlueprintConfig::fetchBlueprintUri)
      .Member("resourceBlueprintPath", &BlueprintConfig::resourceBlueprintPath)
      .Member("blueprintFileType", &BlueprintConfig::blueprintFileType)
      .Member("persistentDataPath", &BlueprintConfig::persistentDataPath);
  platform::JsonType(registry.Register<BlueprintInfoData>().Interface<foundation::ILocalData>())
      .Member("Hash", &BlueprintInfoData::Hash)
      .Member("Url", &BlueprintInfoData::Url);
  registry.Register<FetchBlueprintInfo>().Constructor<foundation::IHandleUserDataServices>();
  registry.Register<BlueprintDownloader>().Constructor<foundation::ILogService>();
  registry.Register<BlueprintReaderManager>();
}

}  // namespace datatables
