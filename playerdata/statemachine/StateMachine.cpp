/*
 * Runs one current state out of a table built once at construction. A transition looks the target
 * up by exact type, closes the old state, then opens the new one, firing a signal at each side.
 * The log service may be null, but the bus is used unchecked on every change.
 */
#include "playerdata/statemachine/StateMachine.h"

#include <stdexcept>

#include "playerdata/signals/ScaffaSignals.h"

namespace playerdata {

StateMachine::StateMachine(std::vector<std::shared_ptr<IState>> listState,
                           std::shared_ptr<foundation::ILogService> logService,
                           std::shared_ptr<foundation::SignalBus> bus, const platform::TypeRegistry& registry)
    : LogService(std::move(logService)),
      signalBus(std::move(bus)),
      TypeToState(BuildTable(std::move(listState))),
      registry_(&registry) {}

// Static because it runs in the initialiser list before registry_ is set, which is also why the
// error text takes its name from the global registry.
std::unordered_map<platform::TypeId, std::shared_ptr<IState>, platform::TypeIdHash> StateMachine::BuildTable(
    std::vector<std::shared_ptr<IState>> states) {
  std::unordered_map<platform::TypeId, std::shared_ptr<IState>, platform::TypeIdHash> table;
  for (auto& state : states) {
    if (!state) throw std::invalid_argument("Value cannot be null. (Parameter 'state')");
    // Dereferencing gives the object's own class, not IState, so a lookup by a base class finds
    // nothing.
    platform::TypeId type(typeid(*state));
    if (!table.emplace(type, state).second)
      throw std::invalid_argument(std::string("An item with the same key has already been added. Key: ") +
                                  platform::TypeRegistry::Instance().NameOf(type));
  }
  return table;
}

std::string StateMachine::NameOf(const IState& state) const {
  return registry_->NameOf(platform::TypeId(typeid(state)));
}

void StateMachine::Tick() {
  if (auto* tickable = dynamic_cast<foundation::ITickable*>(currentState_.get())) tickable->Tick();
}

void StateMachine::TransitionTo(platform::TypeId stateType) {
  auto found = TypeToState.find(stateType);
  if (found == TypeToState.end()) return;
  std::shared_ptr<IState> next = found->second;
  // Until the assignment below, CurrentState() still gives the old state, even to exit
  // subscribers. Enter subscribers already see the new one, though its Enter() has not run yet.
  if (std::shared_ptr<IState> old = currentState_) {
    old->Exit();
    signalBus->Fire(OnStateExitSignal(old));
    if (LogService) LogService->Log("Exit " + NameOf(*old) + " State!!!", foundation::LogLevel::LOG);
  }
  currentState_ = next;
  signalBus->Fire(OnStateEnterSignal(next));
  if (LogService) LogService->Log("Enter " + NameOf(*next) + " State!!!", foundation::LogLevel::LOG);
  // Last on purpose: a state that calls TransitionTo from here starts from a finished change.
  next->Enter();
}

void RegisterStateMachineTypes(platform::TypeRegistry& registry) {
  registry.Register<IState>().AsInterface();
  registry.Register<IStateMachine>().AsInterface();
  registry.Register<StateMachine>().Interface<IStateMachine>().Abstract();
}

}  // namespace playerdata
