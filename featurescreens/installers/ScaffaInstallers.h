#pragma once
/// The feature framework's installers: `ScaffaInstaller::RegisterScaffa` registers the framework in the root
/// scope, in a fixed order, right after the foundation installer.
///
/// Registrations of classes owned by other layers (ads, analytics, remote configuration, the feature services
/// and the stock widgets) are handed in through `ScaffaInstaller::Slots()` by those layers or the composition
/// root; each runs at its place in the order. A slot left empty stops the build with a message naming it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
  InstallerFn RegisterAnimationHelper;            ///< `ScaffaAnimationHelper`, own type
  InstallerFn RegisterCollectionItemViewHelper;   ///< `ScaffaCollectionItemViewHelper`, own type
  std::optional<platform::TypeId> BreakAdsViewHelperType;  ///< `BreakAdsViewHelper`: its most-derived class wins
  InstallerFn RegisterCheatView;                  ///< `OrlaviCheatInstaller.RegisterCheatView`
  InstallerFn RegisterLockInputService;           ///< `LockInputService`, interfaces and self
  // Ads installer.
  InstallerFn RegisterAnalyticHandler;            ///< `ScaffaAnalyticHandler`, interfaces and self
  InstallerFn RegisterAdServiceWrapper;           ///< `ScaffaAdServiceWrapper`, interfaces and self
  // Outside-service installer.
  InstallerFn RegisterAdService;                  ///< `AdServiceInstaller.RegisterAdService`
  InstallerFn RegisterAnalyticService;            ///< `AnalyticServiceInstaller.RegisterAnalyticService`
  InstallerFn RegisterRemoteConfig;               ///< `RemoteConfigInstaller.RegisterRemoteConfig`
  InstallerFn RegisterThirdPartiesConfig;         ///< `ThirdPartiesConfig` from its resources path
  InstallerFn RegisterRemoteConfigSetting;        ///< `RemoteConfigSetting` from its resources path
  std::optional<platform::TypeId> AnalyticEventFactoryType;  ///< `IAnalyticEventFactory`: exactly one implementer
  InstallerFn RegisterAnalyticTrackers;           ///< Firebase, ByteBrew and Adjust trackers with their configs
  // Services installer.
  InstallerFn RegisterSoundServices;              ///< `ScaffaSoundServices`, own type (and `IClickSoundService`)
  InstallerFn RegisterInternetService;            ///< `InternetService`, interfaces (and `IInternetCheck`)
  InstallerFn RegisterVibrationService;           ///< `ScaffaVibrationService`, interfaces
  InstallerFn RegisterHandleSoundWhenOpenAds;     ///< `ScaffaHandleSoundWhenOpenAdsServices`, own type
  InstallerFn RegisterVFXSpawnService;            ///< `ScaffaVFXSpawnService`, own type
  /// `ToastController` on a new instance of the template, under the root transform.
  std::function<void(platform::ContainerBuilder&, platform::Transform*, platform::ObjectTemplatePtr)>
      RegisterToastController;
  InstallerFn RegisterButtonExperienceHelper;     ///< `ScaffaButtonExperienceHelper`, interfaces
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
};

class ScaffaServicesInstaller {
 public:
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
