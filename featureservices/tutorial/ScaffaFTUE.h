#pragma once
/// The tutorial layer: steps from the "ScaffaFTUE" table start on a screen show (or when the step before
/// finishes), switch scene objects on, highlight interface objects, and finish on a click or a do-action signal.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/di/Lifecycle.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/Task.h"
#include "platform/core/Math.h"
#include "platform/engine/Ref.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/data/ScaffaLocalData.h"
#include "playerdata/signals/ScaffaSignals.h"
#include "screenflow/screens/ScreenSignals.h"

namespace platform {
class GameObject;
class TypeRegistry;
}  // namespace platform

namespace featureservices::tutorial {

/// The conditions of a step, parsed from its JSON cell on every call; none for an empty cell. A malformed
/// cell throws the JSON reader's error.
std::optional<std::vector<playerdata::RequireCondition>> GetRequireCondition(const playerdata::ScaffaFTUERecord& row);

class IFtueCondition {
 public:
  virtual ~IFtueCondition() = default;
  virtual std::string Id() const = 0;
  virtual bool IsPassedCondition(const std::string& data) = 0;
};

enum class TypeConfigHand { AllAppear = 0, AppearOneByOneWithDelay = 1, MoveOneByOneWithDelay = 2 };

/// What the tutorial asks of its highlight display.
class ITutorialHighlight {
 public:
  virtual ~ITutorialHighlight() = default;
  virtual platform::Task<void> SetHighlight(const std::string& highlightPath, bool clickable,
                                            std::function<void()> onButtonDown) = 0;
  virtual void ConfigHand(TypeConfigHand type, platform::Vector2 handSize, float radius, const std::string& anchor,
                          platform::Vector3 rotation) = 0;
  virtual void TurnOffHighlight() = 0;
};

void RegisterTutorialTypes(platform::TypeRegistry& registry);

class ScaffaFTUEDataController : public playerdata::IScaffaControllerData {
 public:
  /// The table comes from the step engine when the controller is made with the other data controllers, so
  /// a scope without the tutorial's table can still hold the saved progress.
  explicit ScaffaFTUEDataController(std::shared_ptr<playerdata::ScaffaFTUEData> ftueData,
                                    std::shared_ptr<playerdata::ScaffaFTUEBlueprint> blueprint = nullptr);
  void UseBlueprint(std::shared_ptr<playerdata::ScaffaFTUEBlueprint> table) {
    if (!blueprint) blueprint = std::move(table);
  }
  [[nodiscard]] bool IsFinishedStep(const std::string& stepId) const;
  /// Appends the step, then its previous steps depth first; a finished step ends its branch.
  void CompleteStep(const std::string& stepId);

 private:
  friend void RegisterTutorialTypes(platform::TypeRegistry& registry);
  std::shared_ptr<playerdata::ScaffaFTUEData> ftueData;
  std::shared_ptr<playerdata::ScaffaFTUEBlueprint> blueprint;
};

class ScaffaFTUEController {
 public:
  ScaffaFTUEController(std::shared_ptr<ITutorialHighlight> highlightController,
                       std::shared_ptr<playerdata::ScaffaFTUEBlueprint> blueprint,
                       std::shared_ptr<foundation::SignalBus> signalBus);
  [[nodiscard]] bool ThereIsFTUEActive() const { return !currentActiveStepId.empty(); }
  [[nodiscard]] const std::string& CurrentActiveStepId() const { return currentActiveStepId; }
  void DoActiveFTUE(const std::string& stepId,
                    const std::unordered_set<platform::Ref<platform::GameObject>>& disableObjectSet);
  void DoDeactiveFTUE(const std::string& stepId);

 private:
  platform::Task<void> Highlight(std::string stepId, std::shared_ptr<bool> alive);

  std::shared_ptr<ITutorialHighlight> highlightController;
  std::shared_ptr<playerdata::ScaffaFTUEBlueprint> blueprint;
  std::shared_ptr<foundation::SignalBus> signalBus;
  std::string currentActiveStepId;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  ~ScaffaFTUEController() { *alive_ = false; }
};

class ScaffaFTUESystem : public foundation::IInitializable {
 public:
  using ObjectSet = std::unordered_set<platform::Ref<platform::GameObject>>;
  /// Two conditions with one id fail construction (std::invalid_argument).
  ScaffaFTUESystem(std::shared_ptr<foundation::SignalBus> signalBus,
                   std::shared_ptr<ScaffaFTUEDataController> dataController,
                   std::shared_ptr<playerdata::ScaffaFTUEBlueprint> blueprint,
                   std::shared_ptr<ScaffaFTUEController> controller,
                   std::vector<std::shared_ptr<IFtueCondition>> conditions);
  void Initialize() override;
  [[nodiscard]] bool IsFTUEActiveAble(const std::string& stepId) const;

  std::map<std::string, ObjectSet>& StepIdToEnableObjects() { return stepIdToEnableObjects; }
  std::map<std::string, ObjectSet>& StepIdToDisableObjects() { return stepIdToDisableObjects; }

 private:
  void OnTrigger(const std::string& stepId);
  void OnFTUEStepFinishedHandler(const std::string& stepId);

  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<ScaffaFTUEDataController> dataController;
  std::shared_ptr<playerdata::ScaffaFTUEBlueprint> blueprint;
  std::shared_ptr<ScaffaFTUEController> controller;
  std::map<std::string, std::shared_ptr<IFtueCondition>> IDToFtueConditions;
  std::map<std::string, ObjectSet> stepIdToEnableObjects;
  std::map<std::string, ObjectSet> stepIdToDisableObjects;
};

class FTUEBaseListen : public foundation::IInitializable {
 public:
  FTUEBaseListen(std::shared_ptr<foundation::SignalBus> signalBus,
                 std::shared_ptr<playerdata::ScaffaFTUEBlueprint> blueprint)
      : signalBus(std::move(signalBus)), blueprint(std::move(blueprint)) {}
  void Initialize() override { InitInternal(); }
  void FireFtueTriggerSignal(const std::string& ftueId) { signalBus->Fire(playerdata::FTUETriggerSignal{ftueId}); }

 protected:
  virtual void InitInternal() = 0;
  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<playerdata::ScaffaFTUEBlueprint> blueprint;
};

/// Starts the steps whose screen is shown, in table order.
class FTUEListenScreenShow : public FTUEBaseListen {
 public:
  using FTUEBaseListen::FTUEBaseListen;

 protected:
  void InitInternal() override;

 private:
  void OnScreenShow(const screenflow::ScreenShowSignal& signal);
};

/// The angle the hand's pivot turns to for a side ("Bottom" 0 ... "BottomRight" -315; anything else 0).
[[nodiscard]] float HandAnchorAngle(const std::string& anchor);

void RegisterTutorialTypes(platform::TypeRegistry& registry);

}  // namespace featureservices::tutorial
