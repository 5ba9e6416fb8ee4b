#pragma once
/// The feature framework's installers: `ScaffaInstaller::RegisterScaffa` registers the framework in the root
/// scope, in a fixed order, right after the foundation installer.
///
/// The ad and analytics layers' installers are called directly. Registrations of classes of the layers still
/// on their way (the feature services, the stock widgets, the cheat panel) are handed in through
/// `ScaffaInstaller::Slots()`; each runs at its place in the order. A slot left empty stops the build with a
/// message naming it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/connectivity/InternetService.h"
#include "featurescreens/contracts/FeatureContracts.h"
#include "platform/di/Container.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/Object.h"

namespace platform {
class Transform;
}

namespace featurescreens {

using InstallerFn = std::function<void(platform::ContainerBuilder&)>;

struct ScaffaInstallerSlots {
  // Root installer.
  InstallerFn RegisterAnimationHelper;           ///< `ScaffaAnimationHelper`, own type
  InstallerFn RegisterCollectionItemViewHelper;  ///< `ScaffaCollectionItemViewHelper`, own type
  InstallerFn RegisterCheatView;                 ///< `OrlaviCheatInstaller.RegisterCheatView`
  // Services installer.
  InstallerFn RegisterSoundServices;           ///< `ScaffaSoundServices`, own type
  InstallerFn RegisterVibrationService;        ///< `ScaffaVibrationService`, interfaces
  InstallerFn RegisterVFXSpawnService;         ///< `ScaffaVFXSpawnService`, own type
  InstallerFn RegisterButtonExperienceHelper;  ///< `ScaffaButtonExperienceHelper`, interfaces
  // Daily reward installer: the stock view helpers, each replaced by a game subclass when there is one.
  std::vector<platform::TypeId> DailyRewardViewHelperTypes;
  // Notification, store rating, permission and deep-link installers (each with its own signals).
  InstallerFn RegisterNotificationService;
  InstallerFn RegisterStoreRatingService;
  InstallerFn RegisterPermissionService;
  InstallerFn RegisterDeepLinkService;
};

class ScaffaInstaller {
 public:
  static ScaffaInstallerSlots& Slots();
  static void RegisterScaffa(platform::ContainerBuilder& builder, platform::Transform* rootTransform,
                             platform::ObjectTemplatePtr toastControllerTemplate);
};

class ScaffaAdsInstaller {
 public:
  static void RegisterScaffaAdsService(platform::ContainerBuilder& builder);
};

class ScaffaThirdPartyInstaller {
 public:
  static void RegisterScaffaThirdPartyServices(platform::ContainerBuilder& builder);
  /// The settings assets "GameConfigs/ThirdPartiesConfig", "GameConfigs/RemoteConfigSetting" and
  /// "GameConfigs/GameFeaturesSetting"; a missing one throws "<path> not found" at its first resolve.
  static void RegisterSettings(platform::ContainerBuilder& builder);
  /// The one class implementing `factoryInterface` (the analytics event factory by default) under its
  /// interfaces; "No derived type found for X" / "Multiple derived types found for X" otherwise.
  static void RegisterAnalyticEventFactory(platform::ContainerBuilder& builder,
                                           std::optional<platform::TypeId> factoryInterface = std::nullopt);
};

class ScaffaServicesInstaller {
 public:
  /// `ToastController` from a new instance of the template under the root transform; without a template (or
  /// one with no toast) a new object with the default layout.
  static void RegisterToastController(platform::ContainerBuilder& builder, platform::Transform* rootTransform,
                                      platform::ObjectTemplatePtr toastController);
  static void RegisterScaffaServices(platform::ContainerBuilder& builder, platform::Transform* rootTransform,
                                     platform::ObjectTemplatePtr toastController);
};

class ScaffaDailyRewardInstaller {
 public:
  static void RegisterDailyReward(platform::ContainerBuilder& builder);
};

class NotificationServiceInstaller {
 public:
  static void RegisterNotificationService(platform::ContainerBuilder& builder);
};
class StoreRatingServiceInstaller {
 public:
  static void RegisterStoreRatingService(platform::ContainerBuilder& builder);
};
class PermissionServiceInstaller {
 public:
  static void RegisterPermissionService(platform::ContainerBuilder& builder);
};
class DeepLinkServiceInstaller {
 public:
  static void RegisterDeepLinkService(platform::ContainerBuilder& builder);
};

}  // namespace featurescreens
