#pragma once
/// The service that turns the engine's application pause and quit into signals and writes all saved data,
/// and its installer. The foundation's root installer, `PlintheInstaller`, also runs the screen flow's and the
/// data tables' installers, so it lives in the data tables layer (datatables/installers/PlintheInstaller.h).

#include <memory>

#include "foundation/signals/SignalBus.h"
#include "foundation/userdata/HandleUserDataServices.h"
#include "platform/core/Clock.h"
#include "platform/di/Container.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace foundation {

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

/// Registers the installers' own types (MinimizeAppService) in the type registry.
void RegisterInstallerTypes(platform::TypeRegistry& registry);

}  // namespace foundation
