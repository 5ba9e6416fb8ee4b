#include "playerdata/signals/ScaffaSignals.h"

#include "foundation/signals/SignalBus.h"
#include "platform/di/TypeRegistry.h"

namespace playerdata {

void ScaffaSignalInstaller::DeclareScaffaSignals(platform::ContainerBuilder& builder) {
  using foundation::SignalBusInstaller;
  SignalBusInstaller::DeclareSignal<TutorialCompletionSignal>(builder);
  SignalBusInstaller::DeclareSignal<FTUEButtonClickSignal>(builder);
  SignalBusInstaller::DeclareSignal<FTUEDoActionSignal>(builder);
  SignalBusInstaller::DeclareSignal<FTUETriggerSignal>(builder);
  SignalBusInstaller::DeclareSignal<OnNotEnoughCurrencySignal>(builder);
  SignalBusInstaller::DeclareSignal<OnUpdateCurrencySignal>(builder);
  SignalBusInstaller::DeclareSignal<OnFinishCurrencyAnimationSignal>(builder);
  SignalBusInstaller::DeclareSignal<LevelStartedSignal>(builder);
  SignalBusInstaller::DeclareSignal<LevelEndedSignal>(builder);
  SignalBusInstaller::DeclareSignal<LevelSkippedSignal>(builder);
  SignalBusInstaller::DeclareSignal<RemoteConfigFetchedSucceededSignal>(builder);
  SignalBusInstaller::DeclareSignal<ScaffaOnUpdateBannerStateSignal>(builder);
  SignalBusInstaller::DeclareSignal<OnStateEnterSignal>(builder);
  SignalBusInstaller::DeclareSignal<OnStateExitSignal>(builder);
  SignalBusInstaller::DeclareSignal<ChangeLevelCreativeSignal>(builder);
}

void RegisterScaffaSignalTypes(platform::TypeRegistry& registry) {
  registry.Register<IScaffaControllerData>("IScaffaControllerData").Namespace("playerdata").AsInterface();
  auto signal = [&registry]<class S>(const char* name) { registry.Register<S>(name).Namespace("playerdata"); };
  signal.operator()<LevelStartedSignal>("LevelStartedSignal");
  signal.operator()<LevelEndedSignal>("LevelEndedSignal");
  signal.operator()<LevelSkippedSignal>("LevelSkippedSignal");
  signal.operator()<OnUpdateCurrencySignal>("OnUpdateCurrencySignal");
  signal.operator()<OnNotEnoughCurrencySignal>("OnNotEnoughCurrencySignal");
  signal.operator()<OnFinishCurrencyAnimationSignal>("OnFinishCurrencyAnimationSignal");
  signal.operator()<ScaffaOnUpdateBannerStateSignal>("ScaffaOnUpdateBannerStateSignal");
  signal.operator()<TutorialCompletionSignal>("TutorialCompletionSignal");
  signal.operator()<OnStateEnterSignal>("OnStateEnterSignal");
  signal.operator()<OnStateExitSignal>("OnStateExitSignal");
  signal.operator()<FTUEButtonClickSignal>("FTUEButtonClickSignal");
  signal.operator()<FTUEDoActionSignal>("FTUEDoActionSignal");
  signal.operator()<FTUETriggerSignal>("FTUETriggerSignal");
  signal.operator()<RemoteConfigFetchedSucceededSignal>("RemoteConfigFetchedSucceededSignal");
  signal.operator()<ChangeLevelCreativeSignal>("ChangeLevelCreativeSignal");
}

}  // namespace playerdata
