#pragma once
/// Registration of the ads layer in the root scope.

#include "platform/di/Container.h"

namespace ads {

class AdServiceInstaller {
 public:
  /// In order: the ad configuration, the four ad network services, the ad revenue trackers (none in this
  /// game), tracking and consent, then the 47 ad signals and the preloader's request signal.
  static void RegisterAdService(platform::ContainerBuilder& builder);
  /// The 47 ad signals in their order, then `AdRequestSignal`, which only the preloader fires.
  static void DeclareAdSignals(platform::ContainerBuilder& builder);
};

/// The feature framework's ads entry: the ad service wrapper (after the analytics handler, which the
/// analytics layer registers just before it).
class ScaffaAdsInstaller {
 public:
  static void RegisterAdServiceWrapper(platform::ContainerBuilder& builder);
};

/// The services around ad time that the feature framework's installers register: the preferred
/// `BreakAdsViewHelper`, `ScaffaHandleSoundWhenOpenAdsServices` and `LockInputService`.
class AdTimeInstaller {
 public:
  static void RegisterBreakAdsViewHelper(platform::ContainerBuilder& builder);
  static void RegisterSoundWhenOpenAds(platform::ContainerBuilder& builder);
  static void RegisterLockInput(platform::ContainerBuilder& builder);
};

}  // namespace ads
