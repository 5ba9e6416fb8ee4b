#pragma once
/// The analytics layer's start-up registrations and installers.

#include <filesystem>
#include <memory>

#include "platform/di/Container.h"
#include "platform/di/TypeRegistry.h"

namespace analytics {

class AnalyticsEventCustomizationConfig;

/// Registers every analytics type, module "analytics". Call after the layers below. Runs once.
void RegisterAnalyticsModuleTypes(platform::TypeRegistry& registry);

/// The analytics layer's one start-up call: `ads::UseAdContracts()`, then the analytics types in
/// `TypeRegistry::Instance()`. Idempotent.
void UseAnalytics();

class AnalyticServiceInstaller {
 public:
  /// `AnalyticConfig` (from the kit configuration, else a default one), `AnalyticServices`, `DeviceInfo`, the
  /// session controller and the stopwatch manager on new scene objects, and the three analytics signals.
  static void RegisterAnalyticService(platform::ContainerBuilder& builder);
};

class RemoteConfigInstaller {
 public:
  /// `FirebaseRemoteConfigMobile` under its interfaces, `ByteBrewRemoteConfig` under `IInitializable` and
  /// `IInGameRemoteConfig` only.
  static void RegisterRemoteConfig(platform::ContainerBuilder& builder);
};

class AnalyticTrackersInstaller {
 public:
  /// The partner's event factory and the three trackers, each with its customisation; the attribution tracker
  /// takes the `AnalyticsEventCustomizationConfig` registered in the container, else an empty one.
  static void RegisterTrackers(platform::ContainerBuilder& builder);
  /// The three trackers alone, for an installer that registers the event factory itself.
  static void RegisterTrackerServices(platform::ContainerBuilder& builder);
  /// `ScaffaAnalyticHandler` under its interfaces and itself.
  static void RegisterAnalyticHandler(platform::ContainerBuilder& builder);
  /// `InternetService` under its interfaces.
  static void RegisterInternetService(platform::ContainerBuilder& builder);
};

/// Points the outside-service simulators at the user data folder: the journals ("analytics_firebase.jsonl",
/// "analytics_adjust.jsonl", "analytics_bytebrew.jsonl", "remote_config.jsonl") and the local remote-config
/// override "remote_config.json".
void UseSdkFilesIn(const std::filesystem::path& folder);
/// The same in the preference store's folder.
void UseSdkFilesInUserDataFolder();

}  // namespace analytics
