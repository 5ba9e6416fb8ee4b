/*
 * Fills the platform's registries at start-up, so that the container can build the foundation's
 * services and the engine knows its component types. UseFoundation runs the platform's components
 * first, then the foundation's types, then its component types. The two foundation halves each
 * hand a callback to their registry under a module name, and the registrations happen inside those
 * callbacks, most of them gathered from Register functions in the separate folders.
 */
#include "foundation/module/FoundationModule.h"

#include "foundation/assets/GameAssets.h"
#include "foundation/assets/LoadImageHelper.h"
#include "foundation/audio/AudioService.h"
#include "foundation/audio/SoundSetting.h"
#include "foundation/config/VantorConfig.h"
#include "foundation/di/FoundationDiTypes.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/installers/FoundationInstallers.h"
#include "foundation/log/LogService.h"
#include "foundation/pools/ObjectPoolManager.h"
#include "foundation/pools/StartupPool.h"
#include "foundation/sequencer/PlayableDirectorHelper.h"
#include "foundation/sequencer/SequencerTracks.h"
#include "foundation/signals/SignalBus.h"
#include "foundation/userdata/HandleUserDataServices.h"
#include "foundation/utils/GameInfoMono.h"
#include "platform/all/ComponentModule.h"
#include "platform/all/PlatformComponents.h"
#include "platform/engine/FieldTraits.h"

namespace foundation {

namespace {

/// The root-scope services of the foundation installer that live in folders without a registration of
/// their own; their constructors are what the container injects.
void RegisterServiceTypes(platform::TypeRegistry& r) {
  r.Register<IGameAssets>().AsInterface();
  r.Register<GameAssets>().Interface<IGameAssets>();
  r.Register<ObjectPoolManager>().Constructor<IGameAssets>();
  r.Register<IAudioService>().AsInterface();
  // The Constructor list has to follow AudioService's constructor: a service added there as a
  // parameter must also be named here and be registered by one of the calls in RegisterAll.
  r.Register<AudioService>()
      .Interface<IAudioService>()
      .Constructor<SignalBus, SoundSetting, IGameAssets, ObjectPoolManager, ILogService>();
  r.Register<LoadImageHelper>().Constructor<IGameAssets, ILogService, ObjectPoolManager>();
}

void RegisterAll(platform::TypeRegistry& r) {
  RegisterDiTypes(r);
  RegisterSignalTypes(r);
  RegisterLogTypes(r);
  RegisterUserDataTypes(r);
  SoundSetting::Register(r);
  RegisterInstallerTypes(r);
  RegisterServiceTypes(r);
}

// Carries no data; it is just the type argument of RegisterComponentModule below.
struct FoundationModule {};

}  // namespace

void RegisterFoundationTypes(platform::TypeRegistry& registry) { registry.RegisterModule("foundation", RegisterAll); }

void RegisterFoundationComponents(platform::ComponentRegistry& components, platform::SequenceTypeRegistry& sequences) {
  platform::RegisterComponentModule<FoundationModule>(
      components, "module:foundation", [&sequences](platform::ComponentRegistry& r) {
        StartupPool::Register(r);
        PlayableDirectorHelper::Register(r);
        r.Register<GameInfoMono>().Field("gameInfoText", &GameInfoMono::gameInfoText);
        // Tracks and clips share the component module's guard, so they go into `sequences` again
        // when the component part runs again after a Clear.
        RegisterSequencerTracks(sequences);
      });
}

void UseFoundation() {
  platform::RegisterPlatformComponents(platform::ComponentRegistry::Instance());
  RegisterFoundationTypes(platform::TypeRegistry::Instance());
  // With the second argument left out, the tracks go to SequenceTypeRegistry::Instance().
  RegisterFoundationComponents(platform::ComponentRegistry::Instance());
}

}  // namespace foundation
