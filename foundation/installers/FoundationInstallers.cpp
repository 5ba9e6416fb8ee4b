/*
 * Turns application pause, resume and quit into signals, saves user data on pause and quit, and
 * measures the time spent away. The installer registers the service as a component on a new game
 * object, and a build callback then hands it the bus, the data services and, if one is registered,
 * a clock. The event handlers skip a bus or data service that is not set.
 */
#include "foundation/installers/FoundationInstallers.h"

#include <chrono>

#include "platform/di/ComponentRegistration.h"
#include "platform/engine/GameObject.h"

namespace foundation {

// Gives a resume that no pause came before a start to measure from.
MinimizeAppService::MinimizeAppService() { timeBeforeAppPause = Clock().UtcNow(); }

platform::IClock& MinimizeAppService::Clock() const {
  return clock_ ? *clock_ : static_cast<platform::IClock&>(platform::SystemClock::Instance());
}

// The start is taken again because a time from the old clock cannot be compared with one from the
// new.
void MinimizeAppService::SetClock(std::shared_ptr<platform::IClock> clock) {
  clock_ = std::move(clock);
  timeBeforeAppPause = Clock().UtcNow();
}

void MinimizeAppService::Construct(std::shared_ptr<SignalBus> bus, std::shared_ptr<IHandleUserDataServices> data) {
  signalBus = std::move(bus);
  handleUserDataServices = std::move(data);
}

void MinimizeAppService::OnApplicationPause(bool pauseStatus) {
  applicationPauseSignal.PauseStatus = pauseStatus;
  if (signalBus) signalBus->Fire(applicationPauseSignal);  // subscribers run before anything is saved
  // UTC, so a change of time zone or daylight saving time while away cannot skew the measure.
  platform::IClock::TimePoint now = Clock().UtcNow();
  if (pauseStatus) {
    timeBeforeAppPause = now;
    // The store logs the outcome ("Saved all data", or the failure); the pause goes on either way.
    if (handleUserDataServices) (void)handleUserDataServices->SaveAll();
    return;
  }
  // Paused at 12:00:00 and resumed at 12:01:30 gives 90 seconds; with the clock set back ten
  // minutes meanwhile it gives -510, reported as 0.
  double seconds = std::chrono::duration<double>(now - timeBeforeAppPause).count();
  // A clock set back while away gives no negative time.
  updateTimeAfterFocusSignal.MinimizeTime = seconds < 0 ? 0 : seconds;
  if (signalBus) signalBus->Fire(updateTimeAfterFocusSignal);
}

void MinimizeAppService::OnApplicationQuit() {
  // Fired before saving, so that changes subscribers make to user data can still be written.
  if (signalBus) signalBus->Fire(applicationQuitSignal);
  if (handleUserDataServices) (void)handleUserDataServices->SaveAll();
}

void ApplicationServicesInstaller::RegisterApplicationServices(platform::ContainerBuilder& builder,
                                                               platform::Transform* rootTransform) {
  platform::RegisterComponentOnNewGameObject<MinimizeAppService>(builder, platform::Lifetime::Singleton, "",
                                                                 platform::Ref<platform::Transform>(rootTransform));
  // Resolving the service here creates it as soon as the container is built, without waiting for
  // some other class to ask for it.
  builder.RegisterBuildCallback([](platform::Container& scope) {
    auto service = scope.Resolve<MinimizeAppService>();
    auto bus = scope.Resolve<SignalBus>();
    auto data = scope.Resolve<IHandleUserDataServices>();
    service->signalBus = bus;
    service->handleUserDataServices = data;
    std::shared_ptr<platform::IClock> clock;
    // The clock is optional: without a registration the service stays on the system clock.
    if (scope.TryResolve(clock)) service->SetClock(clock);
  });
  SignalBusInstaller::DeclareSignal<ApplicationPauseSignal>(builder);
  SignalBusInstaller::DeclareSignal<ApplicationQuitSignal>(builder);
  SignalBusInstaller::DeclareSignal<UpdateTimeAfterFocusSignal>(builder);
}

void RegisterInstallerTypes(platform::TypeRegistry& registry) {
  registry.Register<MinimizeAppService>().InjectMethod("Construct", &MinimizeAppService::Construct);
}

}  // namespace foundation
