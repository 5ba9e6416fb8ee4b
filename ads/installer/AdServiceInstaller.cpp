/*
 * Fills the dependency container for the ads layer, so that consumers ask for ad services by
 * interface and do not construct them. The work is split between the network services with their
 * configuration and consent, the wrapper that sits above them, and the helpers around ad time.
 * Registrations are singletons throughout, so a loaded ad or a banner view is shared by whoever
 * resolves its service. Two of the methods scan the type registry for implementers, so the
 * registry must be filled before they run.
 */
#include "ads/installer/AdServiceInstaller.h"

#include "ads/adtime/AdTimeServices.h"
#include "ads/consent/Consent.h"
#include "ads/contracts/AdSignals.h"
#include "ads/networks/AdNetworks.h"
#include "ads/preload/PreloadAdService.h"
#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "foundation/signals/SignalBus.h"

namespace ads {

using platform::Lifetime;

void AdServiceInstaller::RegisterAdService(platform::ContainerBuilder& builder) {
  builder.Register<AdServicesConfig>(Lifetime::Singleton).AsImplementedInterfaces().AsSelf();
  builder.Register<MiscConfig>(Lifetime::Singleton).AsImplementedInterfaces().AsSelf();
  builder.Register<IronSourceWrapper>(Lifetime::Singleton).AsImplementedInterfaces();
  builder.Register<AdMobAdService>(Lifetime::Singleton).AsImplementedInterfaces();
  builder.Register<AdMobWrapper>(Lifetime::Singleton).AsImplementedInterfaces();
  // The lambda resolves its dependencies when the preloader is built, not here, so the order of
  // registrations does not limit what it finds. IronSourceWrapper and AdMobAdService reach it as
  // IAdLoadService, AdMobWrapper as IAOAAdService.
  builder
      .Register<PreloadAdService>(
          std::function<std::shared_ptr<PreloadAdService>(platform::Container&)>([](platform::Container& c) {
            return std::make_shared<PreloadAdService>(
                c.ResolveAll<IAdLoadService>(), c.Resolve<AdServicesConfig>(), c.Resolve<foundation::SignalBus>(),
                c.Resolve<analytics::IAnalyticServices>(), c.ResolveAll<IAOAAdService>(),
                c.Resolve<analytics::UnScaleInGameStopWatchManager>());
          }),
          Lifetime::Singleton)
      .AsImplementedInterfaces();
  // Ad revenue trackers: every concrete implementer found in the registry (none in this game).
  for (const platform::TypeInfo* t : platform::TypeRegistry::Instance().Types())
    if (t && !t->IsInterface() && !t->isAbstract && t->name != "IAdRevenueTracker")
      for (const platform::TypeInfo* b : platform::TypeRegistry::Instance().BaseChain(t->id))
        if (b && b->name == "IAdRevenueTracker" && b->id != t->id) {
          // Registered by type id, because the concrete type is known only at run time. The break
          // after it ends the walk at the first match, so one tracker type is not registered
          // twice.
          builder.Register(t->id, Lifetime::Singleton).AsImplementedInterfaces();
          break;
        }
  builder.Register<AppTrackingServices>(Lifetime::Singleton).AsImplementedInterfaces();
  builder.Register<UmpConsentInformation>(Lifetime::Singleton).AsImplementedInterfaces();
  DeclareAdSignals(builder);
}

void AdServiceInstaller::DeclareAdSignals(platform::ContainerBuilder& b) { DeclareEveryAdSignal(b); }

void ScaffaAdsInstaller::RegisterAdServiceWrapper(platform::ContainerBuilder& builder) {
  builder
      .Register<ScaffaAdServiceWrapper>(
          std::function<std::shared_ptr<ScaffaAdServiceWrapper>(platform::Container&)>([](platform::Container& c) {
            ScaffaAdServiceWrapper::Dependencies d;
            d.log = c.Resolve<foundation::ILogService>();
            d.adServicesConfig = c.Resolve<AdServicesConfig>();
            d.signalBus = c.Resolve<foundation::SignalBus>();
            d.adServices = c.ResolveAll<IAdServices>();
            d.mrecAdServices = c.ResolveAll<IMRECAdService>();
            d.adsController = c.Resolve<playerdata::ScaffaAdsController>();
            d.gameSessionDataController = c.Resolve<playerdata::ScaffaGameSessionDataController>();
            d.aoaAdServices = c.ResolveAll<IAOAAdService>();
            // A scope may have no toast controller, so it is tried and not demanded; the screen
            // manager below is handled alike.
            c.TryResolve(d.toastController);
            d.levelDataController = c.Resolve<playerdata::ScaffaLevelDataController>();
            d.thirdPartiesConfig = c.Resolve<ThirdPartiesConfig>();
            c.TryResolve(d.screenManager);
            auto collapsible = c.ResolveAll<ICollapsibleBannerAd>();
            // The wrapper takes a single collapsible banner: the first in the resolved list wins,
            // and an empty list leaves the field at its default.
            if (!collapsible.empty()) d.collapsibleBannerAd = collapsible.front();
            d.adServiceOrders = c.ResolveAll<AdServiceOrder>();
            return std::make_shared<ScaffaAdServiceWrapper>(std::move(d));
          }),
          Lifetime::Singleton)
      .AsImplementedInterfaces()
      .AsSelf();
}

void AdTimeInstaller::RegisterBreakAdsViewHelper(platform::ContainerBuilder& builder) {
  // A game's subclass of the helper is preferred over the helper itself.
  const auto& registry = platform::TypeRegistry::Instance();
  const platform::TypeInfo* chosen = nullptr;
  for (const platform::TypeInfo* t : registry.Types()) {
    // The helper itself is passed over because it is the fallback below, not a candidate.
    if (!t || t->isAbstract || t->IsInterface() || t->id == platform::TypeId::Of<BreakAdsViewHelper>()) continue;
    for (const platform::TypeInfo* b : registry.BaseChain(t->id))
      if (b && b->id == platform::TypeId::Of<BreakAdsViewHelper>()) {
        chosen = t;
        break;
      }
    // With two subclasses in the registry, the first in registry order is taken.
    if (chosen) break;
  }
  // A subclass is exposed under the base type, so BreakAdsPopupPresenter, which asks for
  // BreakAdsViewHelper, receives it without knowing the difference.
  if (chosen)
    builder.Register(chosen->id, Lifetime::Singleton).As<BreakAdsViewHelper>();
  else
    builder.Register<BreakAdsViewHelper>(Lifetime::Singleton).AsSelf();
}

void AdTimeInstaller::RegisterSoundWhenOpenAds(platform::ContainerBuilder& builder) {
  builder.Register<ScaffaHandleSoundWhenOpenAdsServices>(Lifetime::Singleton).AsImplementedInterfaces().AsSelf();
}

void AdTimeInstaller::RegisterLockInput(platform::ContainerBuilder& builder) {
  builder.Register<LockInputService>(Lifetime::Singleton).AsImplementedInterfaces().AsSelf();
}

}  // namespace ads
