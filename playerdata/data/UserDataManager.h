#pragma once
/// Reads all saved data once at start-up into the instances the container already holds, rebinds the
/// store's cache to them (so later saves write the live objects) and fires `UserDataLoadedSignal`.

#include <memory>

#include "foundation/di/IDependencyContainer.h"
#include "foundation/signals/SignalBus.h"
#include "foundation/userdata/HandleUserDataServices.h"
#include "platform/async/Task.h"

namespace playerdata {

class UserDataManager {
 public:
  /// `handleUserDataService` must be a `foundation::BaseHandleUserDataServices` (its cache is rebound).
  UserDataManager(std::shared_ptr<foundation::IDependencyContainer> container,
                  std::shared_ptr<foundation::SignalBus> signalBus,
                  std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataService);

  /// Once per run, after the next frame. Any failure ends the task with it, and the signal is not fired.
  platform::Task<void> LoadUserData();

  static void Register(platform::TypeRegistry& registry);

 private:
  /// The instance the owning controller holds (making the controller), else the container's own.
  std::shared_ptr<foundation::ILocalData> LiveInstance(const platform::TypeInfo& type,
                                                       const std::shared_ptr<foundation::ILocalData>& loaded);

  std::shared_ptr<foundation::IDependencyContainer> container;
  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataService;
};

}  // namespace playerdata
