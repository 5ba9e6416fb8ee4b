/*
 * Keeps one compile-time list of signal types and feeds it to both the container declaration and
 * the type registration, so the two cannot drift apart. A new signal needs adding to that list
 * only.
 */
#include "playerdata/signals/ScaffaSignals.h"

#include "foundation/signals/SignalBus.h"
#include "platform/di/TypeRegistry.h"

namespace playerdata {

namespace {

// The framework's signals, listed once: declared in the root scope and registered as types from here.
using ScaffaSignals =
    foundation::SignalList<LevelStartedSignal, LevelEndedSignal, LevelSkippedSignal, OnUpdateCurrencySignal,
                           OnNotEnoughCurrencySignal, OnFinishCurrencyAnimationSignal, ScaffaOnUpdateBannerStateSignal,
                           TutorialCompletionSignal, OnStateEnterSignal, OnStateExitSignal, FTUEButtonClickSignal,
                           FTUEDoActionSignal, FTUETriggerSignal, RemoteConfigFetchedSucceededSignal,
                           ChangeLevelCreativeSignal>;

}  // namespace

void ScaffaSignalInstaller::DeclareScaffaSignals(platform::ContainerBuilder& builder) {
  ScaffaSignals::Declare(builder);
}

void RegisterScaffaSignalTypes(platform::TypeRegistry& registry) {
  // RegisterPlayerDataTypes runs this function first, so the marker is in the registry before the
  // controllers are.
  registry.Register<IScaffaControllerData>().AsInterface();
  ScaffaSignals::Register(registry);
}

}  // namespace playerdata
