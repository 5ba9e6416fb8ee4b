#include "analytics/module/AnalyticsModule.h"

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

void RegisterAnalyticsModuleTypes(platform::TypeRegistry& registry) {
  registry.RegisterModule("analytics", [](platform::TypeRegistry& r) {
    r.Register<AnalyticConfig>("AnalyticConfig").Namespace("analytics").Interface<foundation::IGameConfig>();
    r.Register<IAnalyticServices>("IAnalyticServices").Namespace("analytics").AsInterface();
    r.Register<DeviceInfo>("DeviceInfo").Namespace("analytics").Constructor<platform::IPreferenceStore>();
    r.Register<AnalyticServices>("AnalyticServices")
        .Namespace("analytics")
        .Interface<IAnalyticServices>()
        .Constructor<DeviceInfo, foundation::SignalBus>();
    r.Register<EventTrackedSignal>("EventTrackedSignal").Namespace("analytics");
    r.Register<SetUserIdSignal>("SetUserIdSignal").Namespace("analytics");
    r.Register<AdRevenueSignal>("AdRevenueSignal").Namespace("analytics");
    r.Register<SessionController>("SessionController").Namespace("analytics");
    r.Register<UnScaleInGameStopWatchManager>("UnScaleInGameStopWatchManager").Namespace("analytics");

    r.Register<IInternetService>("IInternetService").Namespace("analytics").AsInterface();
    r.Register<InternetService>("InternetService")
        .Namespace("analytics")
        .Interface<IInternetService>()
        .Interface<IInitializable>()
        .Constructor<foundation::ILogService>();

    r.Register<IAnalyticEventFactory>("IAnalyticEventFactory").Namespace("analytics").AsInterface();
    r.Register<BaseAnalyticEventFactory>("BaseAnalyticEventFactory")
        .Namespace("analytics")
        .Interface<IAnalyticEventFactory>();
    r.Register<VadrixAnalyticEventFactory>("VadrixAnalyticEventFactory")
        .Namespace("analytics")
        .Base<BaseAnalyticEventFactory>()
        .Interface<IAnalyticEventFactory>()
        .Constructor<foundation::SignalBus, IAnalyticServices, IInternetService, playerdata::ScaffaLevelDataController>();

    r.Register<AnalyticsEventCustomizationConfig>("AnalyticsEventCustomizationConfig").Namespace("analytics");
    r.Register<BaseTracker>("BaseTracker").Namespace("analytics").Interface<IInitializable>();
    r.Register<FirebaseAnalyticTracker>("FirebaseAnalyticTracker")
        .Namespace("analytics")
        .Base<BaseTracker>()
        .Interface<IInitializable>();
    r.Register<AdjustTracker>("AdjustTracker").Namespace("analytics").Base<BaseTracker>().Interface<IInitializable>();
    r.Register<ByteBrewTracker>("ByteBrewTracker").Namespace("analytics").Base<BaseTracker>().Interface<IInitializable>();

    r.Register<ScaffaAnalyticHandler>("ScaffaAnalyticHandler")
        .Namespace("analytics")
        .Interface<IInitializable>()
        .Interface<platform::IDisposable>()
        .Constructor<foundation::SignalBus, IAnalyticServices, IAnalyticEventFactory,
                     playerdata::ScaffaLevelDataController, playerdata::ScaffaInventoryDataController,
                     playerdata::ScaffaDailyRewardData, playerdata::ScaffaGameSessionDataController,
                     playerdata::ScaffaAdsController>();

    r.Register<IRemoteConfig>("IRemoteConfig").Namespace("analytics").AsInterface();
    r.Register<IInGameRemoteConfig>("IInGameRemoteConfig").Namespace("analytics").AsInterface().Interface<IRemoteConfig>();
    r.Register<RemoteConfigSetting>("RemoteConfigSetting").Namespace("analytics");
    r.Register<FirebaseRemoteConfigMobile>("FirebaseRemoteConfigMobile")
        .Namespace("analytics")
        .Interface<IRemoteConfig>()
        .Interface<IInitializable>()
        .Constructor<foundation::ILogService, foundation::SignalBus>();
    r.Register<ByteBrewRemoteConfig>("ByteBrewRemoteConfig")
        .Namespace("analytics")
        .Interface<IInGameRemoteConfig>()
        .Interface<IRemoteConfig>()
        .Interface<IInitializable>()
        .Constructor<foundation::SignalBus, foundation::ILogService>();
  });
}

void AnalyticServiceInstaller::RegisterAnalyticService(platform::ContainerBuilder& builder) {
  builder
      .Register<AnalyticConfig>(
          [](platform::Container& scope) {
            std::shared_ptr<foundation::VantorConfig> kit;
            std::shared_ptr<AnalyticConfig> config;
            if (scope.TryResolve(kit) && kit && kit->HasGameConfig<AnalyticConfig>())
              config = kit->GetGameConfig<AnalyticConfig>();
            return config ? config : std::make_shared<AnalyticConfig>();
          },
          Lifetime::Singleton)
      .AsSelf();
  builder.Register<AnalyticServices>(Lifetime::Singleton).AsImplementedInterfaces();
  builder.Register<DeviceInfo>(Lifetime::Singleton).AsSelf();
  platform::RegisterComponentOnNewGameObject<SessionController>(builder, Lifetime::Singleton).AsSelf();
  builder.RegisterBuildCallback([](platform::Container& scope) {
    auto session = scope.Resolve<SessionController>();
    session->Construct(scope.Resolve<IAnalyticServices>(), scope.Resolve<DeviceInfo>());
  });
  platform::RegisterComponentOnNewGameObject<UnScaleInGameStopWatchManager>(builder, Lifetime::Singleton).AsSelf();
  foundation::SignalBusInstaller::DeclareSignal<EventTrackedSignal>(builder);
  foundation::SignalBusInstaller::DeclareSignal<SetUserIdSignal>(builder);
  foundation::SignalBusInstaller::DeclareSignal<AdRevenueSignal>(builder);
}

void RemoteConfigInstaller::RegisterRemoteConfig(platform::ContainerBuilder& builder) {
  builder.Register<FirebaseRemoteConfigMobile>(Lifetime::Singleton).AsImplementedInterfaces();
  builder.Register<ByteBrewRemoteConfig>(Lifetime::Singleton).As<IInitializable, IInGameRemoteConfig>();
}

void AnalyticTrackersInstaller::RegisterTrackers(platform::ContainerBuilder& builder) {
  builder.Register<VadrixAnalyticEventFactory>(Lifetime::Singleton).AsImplementedInterfaces();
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
