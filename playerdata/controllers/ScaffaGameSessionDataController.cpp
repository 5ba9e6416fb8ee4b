/*
 * Counts application launches by adding one to the saved OpenTime when UserDataLoadedSignal
 * arrives. Construction only stores the record and the bus; Initialize subscribes, and the
 * destructor undoes that.
 */
#include "playerdata/controllers/ScaffaGameSessionDataController.h"

#include "foundation/signals/FoundationSignals.h"

namespace playerdata {

ScaffaGameSessionDataController::ScaffaGameSessionDataController(std::shared_ptr<ScaffaGameSessionData> gameSessionData,
                                                                 std::shared_ptr<foundation::SignalBus> signalBus)
    : gameSessionData(std::move(gameSessionData)), signalBus(std::move(signalBus)) {}

ScaffaGameSessionDataController::~ScaffaGameSessionDataController() {
  // The bus may outlive this controller; its callback holds a raw pointer to us.
  if (subscribed_ && signalBus)
    (void)signalBus->TryUnsubscribe<foundation::UserDataLoadedSignal>(
        this, &ScaffaGameSessionDataController::OnUserDataLoadedHandler);
}

void ScaffaGameSessionDataController::Initialize() {
  signalBus->Subscribe<foundation::UserDataLoadedSignal>(this,
                                                         &ScaffaGameSessionDataController::OnUserDataLoadedHandler);
  // Set after Subscribe returns, so the destructor has nothing to undo if Initialize never ran or
  // threw.
  subscribed_ = true;
}

// Runs on the signal, not in Initialize, so the increment lands on the loaded total: 4 stored
// launches become 5.
void ScaffaGameSessionDataController::OnUserDataLoadedHandler() { SaturatingIncrement(gameSessionData->OpenTime); }

// The types given to Constructor follow the order of the constructor's parameters.
void ScaffaGameSessionDataController::Register(platform::TypeRegistry& r) {
  auto b = r.Register<ScaffaGameSessionDataController>()
               .Interface<IScaffaControllerData>()
               .Constructor<ScaffaGameSessionData, foundation::SignalBus>();
  OwnedDataField(b, "gameSessionData", &ScaffaGameSessionDataController::gameSessionData);
}

}  // namespace playerdata
