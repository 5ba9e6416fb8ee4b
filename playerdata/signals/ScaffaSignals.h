#pragma once
/// The feature framework's signals, the marker of its data controllers, and the installer that declares
/// them in the root scope (so they reach subscribers in every scope).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/di/Container.h"

namespace platform {
class TypeRegistry;
}

namespace playerdata {

class IState;

/// Marker of every data controller that owns one saved data class; the local-data installer registers
/// every implementer.
class IScaffaControllerData {
 public:
  virtual ~IScaffaControllerData() = default;
};

/// A level picture is in place.
struct LevelStartedSignal {
  LevelStartedSignal() = default;
  explicit LevelStartedSignal(int level) : Level(level) {}
  int Level = 0;
};

/// A level ended (won when `IsWin`); the sender sets the fields.
struct LevelEndedSignal {
  int Level = 0;
  bool IsWin = false;
  int Time = 0;
  /// May be none.
  std::optional<std::map<std::string, int>> CurrentIdToValue;
};

/// No sender in this game; listened to by the analytics handler.
struct LevelSkippedSignal {
  int Level = 0;
  int Time = 0;
};

/// A currency was stored: `Amount` is the change, `FinalValue` the stored value after it.
struct OnUpdateCurrencySignal {
  OnUpdateCurrencySignal() = default;
  OnUpdateCurrencySignal(std::string id, int amount, int finalValue)
      : Id(std::move(id)), Amount(amount), FinalValue(finalValue) {}
  std::string Id;
  int Amount = 0;
  int FinalValue = 0;
};

/// A change would have made the currency negative; nothing was stored.
struct OnNotEnoughCurrencySignal {
  OnNotEnoughCurrencySignal() = default;
  explicit OnNotEnoughCurrencySignal(std::string id) : Id(std::move(id)) {}
  std::string Id;
};

/// The flying reward items have arrived (or none flew): counters may show the new value.
struct OnFinishCurrencyAnimationSignal {
  OnFinishCurrencyAnimationSignal() = default;
  OnFinishCurrencyAnimationSignal(std::string id, int amount, int finalValue)
      : Id(std::move(id)), Amount(amount), FinalValue(finalValue) {}
  std::string Id;
  int Amount = 0;
  int FinalValue = 0;
};

/// The banner was shown or hidden.
struct ScaffaOnUpdateBannerStateSignal {
  ScaffaOnUpdateBannerStateSignal() = default;
  explicit ScaffaOnUpdateBannerStateSignal(bool isActive) : IsActive(isActive) {}
  bool IsActive = false;
};

/// No sender in this game; listened to by the analytics handler.
struct TutorialCompletionSignal {
  bool Success = false;
  std::string TutorialId;
};

/// The state machine made `State` current.
struct OnStateEnterSignal {
  OnStateEnterSignal() = default;
  explicit OnStateEnterSignal(std::shared_ptr<IState> state) : State(std::move(state)) {}
  std::shared_ptr<IState> State;
};

/// The state machine left `State`.
struct OnStateExitSignal {
  OnStateExitSignal() = default;
  explicit OnStateExitSignal(std::shared_ptr<IState> state) : State(std::move(state)) {}
  std::shared_ptr<IState> State;
};

// Signals owned by the tutorial, the remote configuration and the cheat panel; declared here with the
// framework's own so that every layer above can fire them.

struct FTUEButtonClickSignal {
  std::string StepId;
};
struct FTUEDoActionSignal {
  std::string StepId;
};
struct FTUETriggerSignal {
  std::string StepId;
};
struct RemoteConfigFetchedSucceededSignal {};
struct ChangeLevelCreativeSignal {
  int Level = 0;
};

class ScaffaSignalInstaller {
 public:
  /// Declares the fifteen framework signals on the (root) builder, in a fixed order.
  static void DeclareScaffaSignals(platform::ContainerBuilder& builder);
};

/// Registers `IScaffaControllerData` and the signal classes in the registry.
void RegisterScaffaSignalTypes(platform::TypeRegistry& registry);

}  // namespace playerdata
