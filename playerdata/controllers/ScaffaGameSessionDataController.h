#pragma once
/// The count of application launches.

#include <memory>

#include "foundation/di/Lifecycle.h"
#include "foundation/signals/SignalBus.h"
#include "playerdata/controllers/OwnedData.h"
#include "playerdata/data/ScaffaLocalData.h"
#include "playerdata/signals/ScaffaSignals.h"

namespace playerdata {

class ScaffaGameSessionDataController : public IScaffaControllerData, public foundation::IInitializable {
 public:
  ScaffaGameSessionDataController(std::shared_ptr<ScaffaGameSessionData> gameSessionData,
                                  std::shared_ptr<foundation::SignalBus> signalBus);
  ~ScaffaGameSessionDataController() override;

  /// Application launches, the current one included (once the saved data is loaded).
  [[nodiscard]] int OpenTime() const { return gameSessionData->OpenTime; }
  /// Counts this launch when the saved data has been loaded.
  void Initialize() override;
  void OnUserDataLoadedHandler();

  static void Register(platform::TypeRegistry& registry);

 private:
  std::shared_ptr<ScaffaGameSessionData> gameSessionData;
  std::shared_ptr<foundation::SignalBus> signalBus;
  bool subscribed_ = false;
};

}  // namespace playerdata
