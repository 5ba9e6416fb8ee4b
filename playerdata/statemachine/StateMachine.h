#pragma once
/// A small state machine over a fixed set of state objects keyed by their run-time type: one current
/// state, transitions by type, the tick forwarded to the current state, an exit and an enter signal per change.

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "foundation/di/Lifecycle.h"
#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "platform/di/TypeRegistry.h"

namespace playerdata {

/// A state; one that also implements `foundation::ITickable` is ticked while current.
class IState {
 public:
  virtual ~IState() = default;
  virtual void Enter() = 0;
  virtual void Exit() = 0;
};

/// Marker of a state machine, for holders that only need to know one exists.
class IStateMachine {
 public:
  virtual ~IStateMachine() = default;
};

class StateMachine : public IStateMachine, public foundation::ITickable {
 public:
  /// Forwards to the current state when it is tickable.
  void Tick() final;
  /// The current state, or null before the first transition.
  [[nodiscard]] const std::shared_ptr<IState>& CurrentState() const { return currentState_; }

  template <class TState>
  void TransitionTo() {
    TransitionTo(platform::TypeId::Of<TState>());
  }
  /// Makes the state of exactly `stateType` current (exit, exit signal and line, enter signal and line, enter);
  /// a type with no state is ignored. The current state may be entered again.
  virtual void TransitionTo(platform::TypeId stateType);

 protected:
  /// Keys every state by its run-time type; two states of one type throw std::invalid_argument.
  StateMachine(std::vector<std::shared_ptr<IState>> listState, std::shared_ptr<foundation::ILogService> logService,
               std::shared_ptr<foundation::SignalBus> signalBus,
               const platform::TypeRegistry& registry = platform::TypeRegistry::Instance());

  /// The simple registered name of a state's class, as the log lines show it.
  [[nodiscard]] std::string NameOf(const IState& state) const;

  const std::shared_ptr<foundation::ILogService> LogService;
  const std::shared_ptr<foundation::SignalBus> signalBus;
  const std::unordered_map<platform::TypeId, std::shared_ptr<IState>, platform::TypeIdHash> TypeToState;

 private:
  static std::unordered_map<platform::TypeId, std::shared_ptr<IState>, platform::TypeIdHash> BuildTable(
      std::vector<std::shared_ptr<IState>> states);

  const platform::TypeRegistry* registry_;
  std::shared_ptr<IState> currentState_;
};

/// Registers `IState`, `IStateMachine` and `StateMachine`.
void RegisterStateMachineTypes(platform::TypeRegistry& registry);

}  // namespace playerdata
