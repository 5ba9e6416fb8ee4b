/*
 * Runs a tutorial whose steps are table rows, moved along by signals. A shown screen fires
 * triggers for its rows, and the system activates a step when saved progress and conditions allow
 * it. A button click or a do-action signal then records the step, ends its highlight and triggers
 * the next one. The controller holds the single active step id, which is why a step must be closed
 * before its successor can start. The system reacts to nothing until Initialize has subscribed it.
 */
#include "featureservices/tutorial/ScaffaFTUE.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/di/TypeRegistry.h"
#include "platform/engine/GameObject.h"
#include "playerdata/controllers/OwnedData.h"
#include "screenflow/screens/ScreenPresenter.h"

namespace featureservices::tutorial {

// Empty text and a JSON null both mean no conditions and give nullopt, while "[]" gives an empty
// list. A missing key is read as an empty string; malformed JSON throws.
std::optional<std::vector<playerdata::RequireCondition>> GetRequireCondition(const playerdata::ScaffaFTUERecord& row) {
  if (row.RequireCondition.empty()) return std::nullopt;
  const nlohmann::json json = nlohmann::json::parse(row.RequireCondition);
  if (json.is_null()) return std::nullopt;
  std::vector<playerdata::RequireCondition> conditions;
  for (const auto& item : json) {
    playerdata::RequireCondition c;
    c.RequireId = item.value("RequireId", std::string());
    c.ConditionDetail = item.value("ConditionDetail", std::string());
    conditions.push_back(std::move(c));
  }
  return conditions;
}

// ---- saved progress ----

ScaffaFTUEDataController::ScaffaFTUEDataController(std::shared_ptr<playerdata::ScaffaFTUEData> data,
                                                   std::shared_ptr<playerdata::ScaffaFTUEBlueprint> table)
    : ftueData(std::move(data)), blueprint(std::move(table)) {}

bool ScaffaFTUEDataController::IsFinishedStep(const std::string& stepId) const {
  const auto& done = ftueData->FinishedStep;
  return std::find(done.begin(), done.end(), stepId) != done.end();
}

// Also marks the earlier steps: if C lists B and B lists A, completing C records C, B and A. Each
// step is recorded before its predecessors are visited, so the early return ends the recursion
// even if the rows form a cycle.
void ScaffaFTUEDataController::CompleteStep(const std::string& stepId) {
  if (IsFinishedStep(stepId)) return;
  ftueData->FinishedStep.push_back(stepId);
  if (!blueprint) throw std::logic_error("ScaffaFTUEDataController.CompleteStep: no tutorial table");
  // Copied: the row stays in the table, but the list must not change under the walk.
  const std::vector<std::string> previous = blueprint->GetDataById(stepId).PreviousSteps;
  for (const std::string& id : previous) CompleteStep(id);
}

// ---- the active step ----

ScaffaFTUEController::ScaffaFTUEController(std::shared_ptr<ITutorialHighlight> highlight,
                                           std::shared_ptr<playerdata::ScaffaFTUEBlueprint> table,
                                           std::shared_ptr<foundation::SignalBus> bus)
    : highlightController(std::move(highlight)), blueprint(std::move(table)), signalBus(std::move(bus)) {}

void ScaffaFTUEController::DoActiveFTUE(
    const std::string& stepId, const std::unordered_set<platform::Ref<platform::GameObject>>& disableObjectSet) {
  currentActiveStepId = stepId;
  // These objects are shown while the step runs; OnFTUEStepFinishedHandler hides them again.
  for (const auto& o : disableObjectSet)
    if (o) o->SetActive(true);
  if (!blueprint->GetDataById(stepId).HighLightPath.empty()) Highlight(stepId, alive_).Forget();
}

// Works on copies of the id, the row and the shared pointers, because the controller may be
// destroyed during the wait.
platform::Task<void> ScaffaFTUEController::Highlight(std::string stepId, std::shared_ptr<bool> alive) {
  const playerdata::ScaffaFTUERecord row = blueprint->GetDataById(stepId);
  std::shared_ptr<foundation::SignalBus> bus = signalBus;
  std::shared_ptr<ITutorialHighlight> highlight = highlightController;
  // The click callback captures the bus and the id but not this, so it stays valid without the
  // controller. Its signal is what finishes the step.
  platform::Task<void> showing = highlight->SetHighlight(
      row.HighLightPath, row.ButtonCanClick, [bus, stepId] { bus->Fire(playerdata::FTUEButtonClickSignal{stepId}); });
  co_await showing;
  if (!*alive) co_return;
  // The hand is configured only after the highlight task has completed.
  highlight->ConfigHand(TypeConfigHand::AllAppear, row.HandSizeDelta, row.Radius, row.HandAnchor, row.HandRotation);
}

// Ignores any step other than the active one, so finishing a different step leaves the current
// highlight alone.
void ScaffaFTUEController::DoDeactiveFTUE(const std::string& stepId) {
  if (stepId.empty() || stepId != currentActiveStepId) return;
  currentActiveStepId.clear();
  if (!blueprint->GetDataById(stepId).HighLightPath.empty()) highlightController->TurnOffHighlight();
}

// ---- the step engine ----

ScaffaFTUESystem::ScaffaFTUESystem(std::shared_ptr<foundation::SignalBus> bus,
                                   std::shared_ptr<ScaffaFTUEDataController> data,
                                   std::shared_ptr<playerdata::ScaffaFTUEBlueprint> table,
                                   std::shared_ptr<ScaffaFTUEController> active,
                                   std::vector<std::shared_ptr<IFtueCondition>> conditions)
    : signalBus(std::move(bus)),
      dataController(std::move(data)),
      blueprint(std::move(table)),
      controller(std::move(active)) {
  // The data controller is registered with its saved data alone, so the table is handed over here;
  // CompleteStep throws without it.
  dataController->UseBlueprint(blueprint);
  for (auto& c : conditions) {
    // The id is read before c is moved into the map. Two conditions with the same id are refused,
    // since a row could not tell them apart.
    const std::string id = c->Id();
    if (!IDToFtueConditions.emplace(id, std::move(c)).second)
      throw std::invalid_argument("An item with the same key has already been added. Key: " + id);
  }
}

void ScaffaFTUESystem::Initialize() {
  signalBus->Subscribe<playerdata::FTUETriggerSignal>(
      [this](const playerdata::FTUETriggerSignal& s) { OnTrigger(s.StepId); });
  signalBus->Subscribe<playerdata::FTUEButtonClickSignal>(
      [this](const playerdata::FTUEButtonClickSignal& s) { OnFTUEStepFinishedHandler(s.StepId); });
  signalBus->Subscribe<playerdata::FTUEDoActionSignal>(
      [this](const playerdata::FTUEDoActionSignal& s) { OnFTUEStepFinishedHandler(s.StepId); });
}

// All requirements must hold: the step is unfinished, every required step is finished and every
// condition passes. No condition list counts as passed.
bool ScaffaFTUESystem::IsFTUEActiveAble(const std::string& stepId) const {
  if (dataController->IsFinishedStep(stepId)) return false;
  const playerdata::ScaffaFTUERecord& row = blueprint->GetDataById(stepId);
  for (const std::string& required : row.RequireTriggerComplete)
    if (!dataController->IsFinishedStep(required)) return false;
  const auto conditions = GetRequireCondition(row);
  if (!conditions) return true;
  for (const auto& c : *conditions)
    if (!IDToFtueConditions.at(c.RequireId)->IsPassedCondition(c.ConditionDetail)) return false;
  return true;
}

void ScaffaFTUESystem::OnTrigger(const std::string& stepId) {
  // A trigger that arrives while a step is active is dropped, not queued.
  if (stepId.empty() || controller->ThereIsFTUEActive()) return;
  // Indexing adds an empty set for a step without registered objects, so the loops below simply do
  // nothing.
  const ObjectSet& enable = stepIdToEnableObjects[stepId];
  if (IsFTUEActiveAble(stepId)) {
    for (const auto& o : enable)
      if (o) o->SetActive(true);
    controller->DoActiveFTUE(stepId, stepIdToDisableObjects[stepId]);
    return;
  }
  // A step that cannot start leaves its objects visible if it was finished earlier and hides them
  // if its requirements are not yet met.
  const bool finished = dataController->IsFinishedStep(stepId);
  for (const auto& o : enable)
    if (o) o->SetActive(finished);
}

void ScaffaFTUESystem::OnFTUEStepFinishedHandler(const std::string& stepId) {
  dataController->CompleteStep(stepId);
  for (const auto& o : stepIdToDisableObjects[stepId])
    if (o) o->SetActive(false);
  // The active step must be cleared before the next one is triggered, or OnTrigger would drop that
  // trigger. The step is already recorded by then, so a successor that requires it can pass.
  controller->DoDeactiveFTUE(stepId);
  const std::string next = blueprint->GetDataById(stepId).NextStepId;
  if (!next.empty()) OnTrigger(next);
}

// ---- trigger source ----

void FTUEListenScreenShow::InitInternal() {
  signalBus->Subscribe<screenflow::ScreenShowSignal>(
      [this](const screenflow::ScreenShowSignal& s) { OnScreenShow(s); });
}

void FTUEListenScreenShow::OnScreenShow(const screenflow::ScreenShowSignal& signal) {
  if (!signal.ScreenPresenter) return;
  const screenflow::IScreenPresenter& presenter = *signal.ScreenPresenter;
  // The lookup uses the presenter's runtime type, so ScreenLocation must hold the registered name
  // of the concrete class. An unregistered type gives an empty name.
  const platform::TypeInfo* info = platform::TypeRegistry::Instance().Find(platform::TypeId(typeid(presenter)));
  const std::string name = info ? info->name : std::string();
  // Ids are collected first, so the walk over the table is over before any signal handler runs.
  std::vector<std::string> toFire;
  for (const auto& [id, row] : *blueprint)
    if (row->EnableTrigger && row->ScreenLocation == name) toFire.push_back(id);
  for (const auto& id : toFire) FireFtueTriggerSignal(id);
}

// Angles fall by 45 degrees per position from Bottom through Left, Top and Right: Left is -90 and
// Top is -180. An unknown anchor gets 0, the same as Bottom.
float HandAnchorAngle(const std::string& anchor) {
  static const std::map<std::string, float> angles{{"Bottom", 0.f},     {"BottomLeft", -45.f},  {"Left", -90.f},
                                                   {"TopLeft", -135.f}, {"Top", -180.f},        {"TopRight", -225.f},
                                                   {"Right", -270.f},   {"BottomRight", -315.f}};
  auto it = angles.find(anchor);
  return it == angles.end() ? 0.f : it->second;
}

void RegisterTutorialTypes(platform::TypeRegistry& r) {
  using foundation::SignalBus;
  r.Register<IFtueCondition>().AsInterface();
  r.Register<ITutorialHighlight>().AsInterface();
  auto data = r.Register<ScaffaFTUEDataController>()
                  .Interface<playerdata::IScaffaControllerData>()
                  .Constructor<playerdata::ScaffaFTUEData>();
  playerdata::OwnedDataField(data, "ftueData", &ScaffaFTUEDataController::ftueData);
  r.Register<ScaffaFTUEController>().Constructor<ITutorialHighlight, playerdata::ScaffaFTUEBlueprint, SignalBus>();
  // Made by a factory: its conditions are every registered IFtueCondition.
  r.Register<ScaffaFTUESystem>();
  // Registered as abstract, so it serves as the base of concrete listeners and is not built
  // itself.
  r.Register<FTUEBaseListen>().Abstract();
  r.Register<FTUEListenScreenShow>().Base<FTUEBaseListen>().Constructor<SignalBus, playerdata::ScaffaFTUEBlueprint>();
}

}  // namespace featureservices::tutorial
