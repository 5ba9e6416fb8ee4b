/*
 * Wires the analytics layer in two stages. The type registry first receives a description of each
 * type: its bases, its interfaces and the dependencies its constructor takes. The installers then
 * bind those types as singletons in a container builder, mostly by type, but through factory
 * lambdas where an argument has to be looked up or defaulted. Those lambdas run on resolution, so
 * what they resolve must be bound in the same container by then. The last functions use no
 * container and set up the service simulators' files.
 */
#include "analytics/module/AnalyticsModule.h"

#include "ads/contracts/AdContractsModule.h"
#include "analytics/connectivity/InternetService.h"
#include "analytics/core/AnalyticServices.h"
#include "analytics/events/AnalyticEventFactory.h"
#include "analytics/handler/ScaffaAnalyticHandler.h"
#include "analytics/remoteconfig/RemoteConfig.h"
#include "analytics/session/SessionController.h"
#include "analytics/trackers/Trackers.h"
#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "platform/data/PreferenceStore.h"
#include "platform/di/ComponentRegistration.h"
#include "platform/sdk/analytics/FirebaseAnalytics.h"
#include "platform/sdk/attribution/Adjust.h"
#include "platform/sdk/bytebrew/ByteBrew.h"
#include "platform/sdk/journal/Journal.h"
#include "platform/sdk/remoteconfig/FirebaseRemoteConfig.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"
#include "playerdata/data/ScaffaLocalData.h"

namespace analytics {

using foundation::IInitializable;
using platform::Lifetime;

// Each Constructor list names the dependencies in the order of the C++ parameters, so a changed
// constructor signature needs the same change here. Types listed without one are either default
// constructed or made by code in the installers below.
void RegisterAnalyticsModuleTypes(platform::TypeRegistry& registry) {
  registry.RegisterModule("analytics", [](platform::TypeRegistry& r) {
    r.Register<AnalyticConfig>().Interface<foundation::IGameConfig>();
    r.Register<IAnalyticServices>().AsInterface();
    r.Register<DeviceInfo>().Constructor<platform::IPreferenceStore>();
    r.Register<AnalyticServices>().Interface<IAnalyticServices>().Constructor<DeviceInfo, foundation::SignalBus>();
    AnalyticsSignals::Register(r);
    // No constructor dependencies are listed because this is a scene component;
    // RegisterAnalyticService hands it its services through Construct.
    r.Register<SessionController>();
    r.Register<UnScaleInGameStopWatchManager>();

    r.Register<IInternetService>().AsInterface();
    r.Register<InternetService>()
        .Interface<IInternetService>()
        .Interface<IInitializable>()
        .Constructor<foundation::ILogService>();

    r.Register<IAnalyticEventFactory>().AsInterface();
    // A base for the partner's factory, never made itself: the installer looks for the one concrete factory.
    r.Register<BaseAnalyticEventFactory>().Abstract().Interface<IAnalyticEventFactory>();
    r.Register<VadrixAnalyticEventFactory>()
        .Base<BaseAnalyticEventFactory>()
        .Interface<IAnalyticEventFactory>()
        .Constructor<foundation::SignalBus, IAnalyticServices, IInternetService,
                     playerdata::ScaffaLevelDataController>();

    r.Register<AnalyticsEventCustomizationConfig>();
    // The trackers list no constructor, since RegisterTrackerServices builds them in lambdas that
    // also pick their customisation.
    r.Register<BaseTracker>().Interface<IInitializable>();
    r.Register<FirebaseAnalyticTracker>().Base<BaseTracker>().Interface<IInitializable>();
    r.Register<AdjustTracker>().Base<BaseTracker>().Interface<IInitializable>();
    r.Register<ByteBrewTracker>().Base<BaseTracker>().Interface<IInitializable>();

    // Eight dependencies in the same order as the handler's constructor. The clock is not among
    // them: it starts as the system clock and is changed through SetClock.
    r.Register<ScaffaAnalyticHandler>()
        .Interface<IInitializable>()
        .Interface<platform::IDisposable>()
        .Constructor<foundation::SignalBus, IAnalyticServices, IAnalyticEventFactory,
                     playerdata::ScaffaLevelDataController, playerdata::ScaffaInventoryDataController,
                     playerdata::ScaffaDailyRewardData, playerdata::ScaffaGameSessionDataController,
                     playerdata::ScaffaAdsController>();

    r.Register<IRemoteConfig>().AsInterface();
    r.Register<IInGameRemoteConfig>().AsInterface().Interface<IRemoteConfig>();
    r.Register<RemoteConfigSetting>();
    r.Register<FirebaseRemoteConfigMobile>()
        .Interface<IRemoteConfig>()
        .Interface<IInitializable>()
        .Constructor<foundation::ILogService, foundation::SignalBus>();
    // Takes the bus before the log, the reverse of the provider above, so the two lists cannot be
    // copied from one another.
    r.Register<ByteBrewRemoteConfig>()
        .Interface<IInGameRemoteConfig>()
        .Interface<IRemoteConfig>()
        .Interface<IInitializable>()
        .Constructor<foundation::SignalBus, foundation::ILogService>();
  });
}

void UseAnalytics() {
  ads::UseAdContracts();
  RegisterAnalyticsModuleTypes(platform::TypeRegistry::Instance());
}

void AnalyticServiceInstaller::RegisterAnalyticService(platform::ContainerBuilder& builder) {
  builder
      .Register<AnalyticConfig>(
          [](platform::Container& scope) {
            // Falls back in steps: no kit in the container, a null kit, a kit without this config,
            // or a null config from the kit all leave `config` empty, and a default AnalyticConfig
            // is returned. Consumers therefore get a non-null config in each of these cases.
            std::shared_ptr<foundation::VantorConfig> kit;
            std::shared_ptr<AnalyticConfig> config;
            // The order of the tests matters, because the kit is dereferenced only after it has
            // been resolved and found non-null.
            if (scope.TryResolve(kit) && kit && kit->HasGameConfig<AnalyticConfig>())
              config = kit->GetGameConfig<AnalyticConfig>();
            return config ? config : std::make_shared<AnalyticConfig>();
          },
          Lifetime::Singleton)
      .AsSelf();
  builder.Register<AnalyticServices>(Lifetime::Singleton).AsImplementedInterfaces();
  builder.Register<DeviceInfo>(Lifetime::Singleton).AsSelf();
  platform::RegisterComponentOnNewGameObject<SessionController>(builder, Lifetime::Singleton).AsSelf();
  // A component made on a new game object gets no constructor arguments, so its two dependencies
  // are passed here once the container is built. Resolving the session controller also forces its
  // creation, even if nothing else asks for it.
  builder.RegisterBuildCallback([](platform::Container& scope) {
    auto session = scope.Resolve<SessionController>();
    session->Construct(scope.Resolve<IAnalyticServices>(), scope.Resolve<DeviceInfo>());
  });
  // Unlike the session controller, this one has no build callback, so nothing in this installer
  // resolves it.
  platform::RegisterComponentOnNewGameObject<UnScaleInGameStopWatchManager>(builder, Lifetime::Singleton).AsSelf();
  AnalyticsSignals::Declare(builder);
}

void RemoteConfigInstaller::RegisterRemoteConfig(platform::ContainerBuilder& builder) {
  // The provider uses weak_from_this in its service callbacks, so it has to be owned by a shared
  // pointer, as a container singleton is.
  builder.Register<FirebaseRemoteConfigMobile>(Lifetime::Singleton).AsImplementedInterfaces();
  // Interfaces are named one by one to leave out IRemoteConfig. That keeps a request for
  // IRemoteConfig bound to the provider above, while in-game callers ask for IInGameRemoteConfig.
  builder.Register<ByteBrewRemoteConfig>(Lifetime::Singleton).As<IInitializable, IInGameRemoteConfig>();
}

void AnalyticTrackersInstaller::RegisterTrackers(platform::ContainerBuilder& builder) {
  // The trackers' lambdas resolve IAnalyticEventFactory for their customisation, and this binding
  // supplies it. An installer that calls RegisterTrackerServices directly has to bind its own
  // factory.
  builder.Register<VadrixAnalyticEventFactory>(Lifetime::Singleton).AsImplementedInterfaces();
  RegisterTrackerServices(builder);
}

void AnalyticTrackersInstaller::RegisterTrackerServices(platform::ContainerBuilder& builder) {
  // Bound as IInitializable so it can be started along with the other initializables, and as
  // itself so it can be resolved by its concrete type.
  builder
      .Register<FirebaseAnalyticTracker>(
          [](platform::Container& scope) {
            return std::make_shared<FirebaseAnalyticTracker>(
                scope.Resolve<foundation::SignalBus>(), scope.Resolve<AnalyticConfig>(),
                scope.Resolve<IAnalyticEventFactory>()->FireBaseAnalyticsEventCustomizationConfig());
          },
          Lifetime::Singleton)
      .As<IInitializable>()
      .AsSelf();
  builder
      .Register<ByteBrewTracker>(
          [](platform::Container& scope) {
            // Differs from the tracker above only in the customisation it asks of the event
            // factory, so each service can have its own event rules.
            return std::make_shared<ByteBrewTracker>(
                scope.Resolve<foundation::SignalBus>(), scope.Resolve<AnalyticConfig>(),
                scope.Resolve<IAnalyticEventFactory>()->ByteBrewAnalyticsEventCustomizationConfig());
          },
          Lifetime::Singleton)
      .As<IInitializable>()
      .AsSelf();
  builder
      .Register<AdjustTracker>(
          [](platform::Container& scope) {
            // This customisation comes from the container rather than the event factory, and it is
            // optional. The null test also covers a successful resolve that yields nothing, so the
            // tracker is handed a real object either way.
            std::shared_ptr<AnalyticsEventCustomizationConfig> custom;
            if (!scope.TryResolve(custom) || !custom) custom = std::make_shared<AnalyticsEventCustomizationConfig>();
            return std::make_shared<AdjustTracker>(scope.Resolve<foundation::ILogService>(),
                                                   scope.Resolve<foundation::SignalBus>(),
                                                   scope.Resolve<AnalyticConfig>(), custom);
          },
          Lifetime::Singleton)
      .As<IInitializable>()
      .AsSelf();
}

void AnalyticTrackersInstaller::RegisterAnalyticHandler(platform::ContainerBuilder& builder) {
  builder.Register<ScaffaAnalyticHandler>(Lifetime::Singleton).AsImplementedInterfaces().AsSelf();
}

void AnalyticTrackersInstaller::RegisterInternetService(platform::ContainerBuilder& builder) {
  builder.Register<InternetService>(Lifetime::Singleton).AsImplementedInterfaces();
}

// Works on process-wide SDK instances, so it can be called before a container exists. The folder
// is joined with fixed file names, so two runs given the same folder share the same files.
void UseSdkFilesIn(const std::filesystem::path& folder) {
  platform::sdk::FirebaseAnalyticsSdk::Instance().journal().WriteTo(folder / "analytics_firebase.jsonl");
  platform::sdk::AdjustSdk::Instance().journal().WriteTo(folder / "analytics_adjust.jsonl");
  platform::sdk::ByteBrew::journal().WriteTo(folder / "analytics_bytebrew.jsonl");
  auto& rc = platform::sdk::FirebaseRemoteConfigSdk::Instance();
  rc.journal().WriteTo(folder / "remote_config.jsonl");
  rc.UseLocalFile(folder / "remote_config.json");
}

void UseSdkFilesInUserDataFolder() { UseSdkFilesIn(platform::DefaultPreferenceStorePath().parent_path()); }

}  // namespace analytics
