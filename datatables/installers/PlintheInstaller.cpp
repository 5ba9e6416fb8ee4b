/*
 * Fills the root container in one pass: the resolver wrappers and the signal bus come first, then
 * the installers of the other layers, then the configuration and the services registered one by
 * one. Services registered by their interfaces are asked for through those, while the ones
 * registered as themselves are asked for by their concrete class.
 */
#include "datatables/installers/PlintheInstaller.h"

#include <stdexcept>
#include <string>

#include "datatables/loading/BlueprintsInstaller.h"
#include "foundation/assets/GameAssets.h"
#include "foundation/assets/LoadImageHelper.h"
#include "foundation/audio/AudioService.h"
#include "foundation/config/VantorConfig.h"
#include "foundation/di/ContainerAdapter.h"
#include "foundation/di/ContainerExtensions.h"
#include "foundation/di/ContainerWrapper.h"
#include "foundation/installers/FoundationInstallers.h"
#include "foundation/log/LogService.h"
#include "foundation/pools/ObjectPoolManager.h"
#include "foundation/signals/FoundationSignals.h"
#include "foundation/utils/Fps.h"
#include "platform/di/ComponentRegistration.h"
#include "screenflow/queue/GameQueueAction.h"
#include "screenflow/screens/ScreenManager.h"

namespace foundation {

void PlintheInstaller::RegisterPlinthe(platform::ContainerBuilder& builder, platform::Transform* rootTransform,
                                       const ConfigLoader& loadConfig) {
  using platform::Lifetime;
  builder.Register<ContainerWrapper>(Lifetime::Scoped).AsImplementedInterfaces();
  builder.Register<ContainerAdapter>(Lifetime::Scoped).AsImplementedInterfaces();
  SignalBusInstaller::RegisterSignalBus(builder);
  datatables::BlueprintsInstaller::RegisterBlueprints(builder);
  screenflow::ScreenManagerInstaller::RegisterScreenManager(builder);
  ApplicationServicesInstaller::RegisterApplicationServices(builder, rootTransform);
  screenflow::GameQueueActionInstaller::RegisterGameQueueActionService(builder);
  // An empty loader means the default read from the resources. The installers above have already
  // run by now, so a throw from here on leaves the builder partly filled, and it should not be
  // built after that.
  std::shared_ptr<VantorConfig> config = loadConfig ? loadConfig() : VantorConfig::Load();
  if (!config) throw std::logic_error(std::string(VantorConfig::kResourcePath) + " not found");
  // The loaded object itself is registered, so everything that resolves the configuration shares
  // this one instance.
  builder.RegisterInstance(config);
  builder.Register<GameAssets>(Lifetime::Singleton).AsImplementedInterfaces();
  builder.Register<ObjectPoolManager>(Lifetime::Singleton).AsSelf();
  builder.Register<AudioService>(Lifetime::Singleton).AsImplementedInterfaces();
  builder.Register<LogService>(Lifetime::Singleton).AsImplementedInterfaces();
  builder.Register<HandleLocalUserDataServices>(Lifetime::Singleton).AsImplementedInterfaces();
  builder.Register<LoadImageHelper>(Lifetime::Singleton).AsSelf();
  // Fps is a component and needs a game object to live on; the new one is placed under the root
  // scope's transform.
  platform::RegisterComponentOnNewGameObject<Fps>(builder, Lifetime::Singleton, "",
                                                  platform::Ref<platform::Transform>(rootTransform));
  ContainerExtensions::AutoResolve<Fps>(builder);
  SignalBusInstaller::DeclareSignal<UserDataLoadedSignal>(builder);
}

}  // namespace foundation
