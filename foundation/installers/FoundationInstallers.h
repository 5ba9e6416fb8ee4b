#pragma once
/// The foundation's registrations in the root scope, in their fixed order, and the service that turns the
/// engine's application pause and quit into signals and writes all saved data.
///
/// The foundation installer also runs the installers of the data tables and the screen flow, which sit in
/// layers above the foundation: each of those layers hands its installer in at start-up through
/// `PlintheInstaller::Slots()` (the screen flow with `screenflow::UseScreenflowInstallers()`).

#include <functional>
#include <memory>
#include <string>

#include "foundation/signals/SignalBus.h"
#include "foundation/userdata/HandleUserDataServices.h"
#include "platform/core/Clock.h"
#include "platform/di/Container.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace foundation {

class VantorConfig;

/// Fired on every pause change: true when the app goes to the background, false when it comes back.
struct ApplicationPauseSignal {
  bool PauseStatus = false;
};
/// Fired when the app comes back: the seconds it spent in the background (never negative).
struct UpdateTimeAfterFocusSignal {
  double MinimizeTime = 0;
};
struct ApplicationQuitSignal {};

/// Root-scope component: pause, resume and quit of the application become signals; going to the background
/// and quitting write all saved data.
class MinimizeAppService : public platform::Behaviour {
 public:
  MinimizeAppService();

  std::shared_ptr<SignalBus> signalBus;
  std::shared_ptr<IHandleUserDataServices> handleUserDataServices;
  /// One instance of each signal, reused for every fire.
  ApplicationPauseSignal applicationPauseSignal;
  ApplicationQuitSignal applicationQuitSignal;
  UpdateTimeAfterFocusSignal updateTimeAfterFocusSignal;
  /// UTC time of the last pause (or of the service's creation).
  platform::IClock::TimePoint timeBeforeAppPause;

  void Construct(std::shared_ptr<SignalBus> signalBus, std::shared_ptr<IHandleUserDataServices> handleUserDataServices);
  /// The clock pauses are measured on; the system clock unless set. Resets the pause start to its now.
  void SetClock(std::shared_ptr<platform::IClock> clock);

  /// The engine's reactions, public so that a host without engine events can drive them.
  void OnApplicationPause(bool pauseStatus) override;
  void OnApplicationQuit() override;

 private:
  platform::IClock& Clock() const;
  std::shared_ptr<platform::IClock> clock_;
};

class ApplicationServicesInstaller {
 public:
  static void RegisterApplicationServices(platform::ContainerBuilder& builder, platform::Transform* rootTransform);
};

using InstallerFn = std::function<void(platform::ContainerBuilder&)>;

/// What the foundation installer takes from outside the foundation.
struct PlintheInstallerSlots {
  /// The data tables' installer (step 4).
  InstallerFn RegisterBlueprints;
  /// The screen flow's installers (steps 5 and 7).
  InstallerFn RegisterScreenManager;
  InstallerFn RegisterGameQueueActionService;
  /// Reads the kit configuration; by default from the resources path "GameConfigs/VantorConfig".
  std::function<std::shared_ptr<VantorConfig>()> LoadVantorConfig;
};

class PlintheInstaller {
 public:
  static PlintheInstallerSlots& Slots();
  /// Registers every foundation service in `builder`, in the fixed order; `rootTransform` is the root scope
  /// object's transform, under which the service objects are made. Throws std::logic_error naming the slot
  /// when a layer has not handed its installer in, and the config loader's error when the kit
  /// configuration is missing.
  static void RegisterPlinthe(platform::ContainerBuilder& builder, platform::Transform* rootTransform);
};

/// Registers the installers' own types (MinimizeAppService) in the type registry.
void RegisterInstallerTypes(platform::TypeRegistry& registry);

}  // namespace foundation
