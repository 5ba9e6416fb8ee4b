/*
 * Carries quests from started and shown to completed and collected, keeping each saved entry in
 * step with the handlers that watch its conditions. The manager builds one controller per table
 * row; Tick first re-creates the quests that can be reset, then has the controllers test their
 * lists. Handlers are keyed by the address of the progress item they work on, so a new saved entry
 * also needs a new controller. Steps found by UpdateStatus go out on the signal bus, while
 * collecting is started from outside through CollectReward.
 */
#include "quests/runtime/ScaffaQuestRuntime.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Console.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"

namespace quests {

using QuestSignals = foundation::SignalList<QuestStatusChangedSignal, ClaimAllQuestSignal>;

// ---- controller --------------------------------------------------------------------------------------

ScaffaQuestController::ScaffaQuestController(std::shared_ptr<foundation::IDependencyContainer> container,
                                             std::shared_ptr<foundation::SignalBus> signalBus,
                                             std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory)
    : container_(std::move(container)), signalBus_(std::move(signalBus)), inventory_(std::move(inventory)) {}

ScaffaQuestController::~ScaffaQuestController() { Dispose(); }

// Rebuilds the watching handlers from the saved status, so Record and Progress must be set before
// the call. A quest that starts later gets its complete handlers from UpdateStatus instead.
void ScaffaQuestController::Initialize() {
  const QuestRecord& record = *Record;
  AddHandlers(record.ResetConditions, Progress->ResetProgress);
  const QuestStatus status = Progress->Status;
  if (!HasFlag(status, QuestStatus::Started)) AddHandlers(record.StartConditions, Progress->StartProgress);
  if (!HasFlag(status, QuestStatus::Shown)) AddHandlers(record.ShowConditions, Progress->ShowProgress);
  // Completed does not end the watching: a quest loaded as finished but unclaimed still gets its
  // complete handlers.
  if (HasFlag(status, QuestStatus::Started) && !HasFlag(status, QuestStatus::Collected))
    AddHandlers(record.CompleteConditions, Progress->CompleteProgress);
}

void ScaffaQuestController::AddHandlers(const ConditionList& conditions, const ProgressList& progress) {
  // Conditions and progress items are paired by index, so a length mismatch throws before any
  // handler is made.
  if (conditions.size() != progress.size()) throw std::logic_error("The number of items is different");
  const platform::TypeRegistry& registry = container_->Registry();
  for (size_t i = 0; i < conditions.size(); ++i) {
    const auto& item = progress[i];
    // An item that is already watched keeps its handler, so adding a list twice does not double
    // it.
    if (progressToHandler_.contains(item.get())) continue;
    const platform::TypeId handlerType = item->HandlerType();
    std::shared_ptr<void> made = container_->Instantiate(handlerType, {});
    auto handler = registry.CastTo<ConditionHandler>(made, handlerType);
    if (!handler)
      throw ConditionCastError("Specified cast is not valid: " + registry.NameOf(handlerType) +
                               " is not a condition handler");
    // The handler needs its condition and progress before Initialize. It enters the map only
    // afterwards, so one whose Initialize throws is not counted as watching.
    handler->SetCondition(conditions[i]);
    handler->SetProgress(item);
    handler->Initialize();
    progressToHandler_.emplace(item.get(), std::move(handler));
  }
}

void ScaffaQuestController::RemoveHandlers(const ProgressList& progress) {
  for (const auto& item : progress) {
    auto found = progressToHandler_.find(item.get());
    if (found == progressToHandler_.end()) continue;
    // Taken out of the map before Dispose, so code reached from Dispose no longer finds this
    // handler.
    auto handler = std::move(found->second);
    progressToHandler_.erase(found);
    handler->Dispose();
  }
}

// An item without a handler counts as unmet. An empty list counts as met, so a quest with no start
// conditions starts on its first UpdateStatus.
bool ScaffaQuestController::IsSatisfied(const ProgressList& progress) {
  for (const auto& item : progress) {
    auto found = progressToHandler_.find(item.get());
    if (found == progressToHandler_.end() || !ConditionHandlerExtensions::IsSatisfied(*found->second)) return false;
  }
  return true;
}

void ScaffaQuestController::FireChanged() { signalBus_->Fire(QuestStatusChangedSignal{shared_from_this()}); }

// Each step reads the status afresh, so a single call can take a quest through all three when its
// lists are met. The start step has to come first because it adds the complete handlers that the
// last step tests.
void ScaffaQuestController::UpdateStatus() {
  if (!HasFlag(Progress->Status, QuestStatus::Started) && IsSatisfied(Progress->StartProgress)) {
    Progress->Status = Progress->Status | QuestStatus::Started;
    RemoveHandlers(Progress->StartProgress);
    AddHandlers(Record->CompleteConditions, Progress->CompleteProgress);
    FireChanged();
  }
  if (!HasFlag(Progress->Status, QuestStatus::Shown) && IsSatisfied(Progress->ShowProgress)) {
    Progress->Status = Progress->Status | QuestStatus::Shown;
    RemoveHandlers(Progress->ShowProgress);
    FireChanged();
  }
  // Shown is not asked for here, so a quest can complete while still hidden.
  if (HasFlag(Progress->Status, QuestStatus::Started) && !HasFlag(Progress->Status, QuestStatus::Completed) &&
      IsSatisfied(Progress->CompleteProgress)) {
    Progress->Status = Progress->Status | QuestStatus::Completed;
    FireChanged();
  }
}

// IsSatisfied passes an empty list, so that case is ruled out first and a quest without reset
// conditions is never reset. A quest at NotCollected is held back, since a reset would drop its
// unclaimed reward together with the entry.
bool ScaffaQuestController::CanBeReset() {
  return !Record->ResetConditions.empty() && Progress->Status != QuestStatus::NotCollected &&
         IsSatisfied(Progress->ResetProgress);
}

std::vector<std::string> ScaffaQuestController::UngrantableRewards() const {
  std::shared_ptr<playerdata::ScaffaCurrencyBlueprint> currencies;
  std::shared_ptr<playerdata::ScaffaItemBlueprint> items;
  // A blueprint that does not resolve stays null and then matches no id.
  container_->TryResolve(currencies);
  container_->TryResolve(items);
  std::vector<std::string> bad;
  for (const auto& reward : Record->Rewards) {
    if (!reward) continue;
    const bool known =
        (currencies && currencies->ContainsKey(reward->Id())) || (items && items->ContainsKey(reward->Id()));
    if (!known) bad.push_back(reward->Id());
  }
  return bad;
}

platform::Task<void> ScaffaQuestController::CollectReward(
    platform::Ref<platform::RectTransform> startAnimRectTransform) {
  // Keeps the controller alive across the awaits below, even if Tick replaces it meanwhile.
  auto self = shared_from_this();
  if (Progress->Status != QuestStatus::NotCollected) co_return;
  // Checked before anything changes: a half-granted quest could not be collected again without paying twice.
  if (auto bad = UngrantableRewards(); !bad.empty()) {
    const std::string message = "Quest " + Record->Id + ": reward \"" + bad.front() +
                                "\" is neither a currency nor an item; the quest stays ready to collect";
    platform::Console::LogError(message);
    throw playerdata::NotImplementedException();
  }
  RemoveHandlers(Progress->CompleteProgress);
  // Set before any grant is requested, so a second claim made while grants are pending fails the
  // status check above. No status signal goes out for this step; callers redraw for themselves.
  Progress->Status = Progress->Status | QuestStatus::Collected;
  std::vector<platform::Task<void>> grants;
  for (const auto& reward : Record->Rewards) {
    if (!reward) continue;
    grants.push_back(inventory_->AddGenericReward(reward->Id(), reward->Value(), startAnimRectTransform, ""));
  }
  // The grants are all requested first and awaited afterwards, in reward order.
  for (auto& grant : grants) co_await grant;
}

// Throws instead of returning a partial list when an item is not watched, so callers that only
// draw progress catch QuestLookupError. An empty complete list gives an empty result.
std::vector<std::shared_ptr<ConditionHandler>> ScaffaQuestController::GetCompleteProgressHandlers() const {
  std::vector<std::shared_ptr<ConditionHandler>> handlers;
  for (const auto& item : Progress->CompleteProgress) {
    auto found = progressToHandler_.find(item.get());
    if (found == progressToHandler_.end())
      throw QuestLookupError("The given key was not present in the dictionary: quest " + Record->Id +
                             " is not watching its complete list");
    handlers.push_back(found->second);
  }
  return handlers;
}

void ScaffaQuestController::Dispose() {
  // The map is emptied before any handler is disposed, so a repeated or nested call finds nothing
  // left to do.
  auto handlers = std::move(progressToHandler_);
  progressToHandler_.clear();
  for (auto& [progress, handler] : handlers) handler->Dispose();
}

void ScaffaQuestController::Register(platform::TypeRegistry& r) {
  r.Register<ScaffaQuestController>()
      .Constructor<foundation::IDependencyContainer, foundation::SignalBus,
                   playerdata::ScaffaInventoryDataController>();
}

// ---- manager -----------------------------------------------------------------------------------------

ScaffaQuestManager::ScaffaQuestManager(std::shared_ptr<foundation::IDependencyContainer> container,
                                       std::shared_ptr<ScaffaQuestBlueprint> blueprint,
                                       std::shared_ptr<ScaffaQuestProgress> progress,
                                       std::shared_ptr<foundation::ILogService> log)
    : container_(std::move(container)),
      blueprint_(std::move(blueprint)),
      progress_(std::move(progress)),
      log_(std::move(log)) {}

// Others may still hold controllers by shared_ptr, so their handlers are stopped here and not when
// the last owner lets go.
ScaffaQuestManager::~ScaffaQuestManager() {
  for (auto& [id, controller] : controllers_) controller->Dispose();
}

std::shared_ptr<ScaffaQuestController> ScaffaQuestManager::InstantiateHandler(const std::string& id) {
  const QuestRecord& row = blueprint_->GetDataById(id);
  auto record = std::make_shared<const QuestRecord>(row);
  // A reference into the storage map: resetting or filling it below changes the saved progress
  // itself, and the controller then shares that entry.
  auto& entry = progress_->Storage[record->Id];
  if (entry && !entry->Matches(*record)) {
    // The row changed after the entry was saved: reading the old progress against new conditions would
    // mis-pair them, so the quest starts over.
    if (log_) log_->Warning("Quest " + id + ": saved progress no longer matches its row; it starts over");
    entry.reset();
  }
  if (!entry) entry = std::make_shared<ScaffaQuestProgress::Quest>(*record);
  auto controller = container_->Instantiate<ScaffaQuestController>();
  controller->Record = std::move(record);
  controller->Progress = entry;
  // Placed before its handlers start, so a condition of this quest naming itself finds it.
  auto slot = std::find_if(controllers_.begin(), controllers_.end(), [&](const auto& p) { return p.first == id; });
  if (slot == controllers_.end())
    controllers_.emplace_back(id, controller);
  else
    slot->second = controller;
  controller->Initialize();
  return controller;
}

void ScaffaQuestManager::Initialize() {
  for (const std::string& id : blueprint_->Keys()) InstantiateHandler(id);
}

void ScaffaQuestManager::Tick() {
  // A copy, because InstantiateHandler writes to controllers_ during the loop.
  const auto pairs = controllers_;
  for (const auto& [id, controller] : pairs) {
    if (!controller->CanBeReset()) continue;
    // The old handlers stop before their entry leaves the storage. With the entry gone,
    // InstantiateHandler makes a fresh one and puts the new controller in the old slot.
    controller->Dispose();
    progress_->Storage.erase(id);
    InstantiateHandler(id);
  }
  // Copied again so that quests re-created above are updated in this same tick through their new
  // controllers.
  const auto current = controllers_;
  for (const auto& [id, controller] : current) controller->UpdateStatus();
}

std::shared_ptr<ScaffaQuestController> ScaffaQuestManager::FindController(const std::string& id) const {
  for (const auto& [key, controller] : controllers_)
    if (key == id) return controller;
  return nullptr;
}

std::shared_ptr<ScaffaQuestController> ScaffaQuestManager::GetController(const std::string& id) const {
  if (auto found = FindController(id)) return found;
  throw QuestLookupError("The given key '" + id + "' was not present in the dictionary.");
}

std::vector<std::shared_ptr<ScaffaQuestController>> ScaffaQuestManager::GetAllControllers() const {
  std::vector<std::shared_ptr<ScaffaQuestController>> all;
  all.reserve(controllers_.size());
  for (const auto& [id, controller] : controllers_) all.push_back(controller);
  return all;
}

void ScaffaQuestManager::Register(platform::TypeRegistry& r) {
  r.Register<ScaffaQuestManager>()
      .Constructor<foundation::IDependencyContainer, ScaffaQuestBlueprint, ScaffaQuestProgress,
                   foundation::ILogService>();
  QuestSignals::Register(r);
}

void ScaffaQuestInstaller::DeclareQuestSignals(platform::ContainerBuilder& builder) { QuestSignals::Declare(builder); }

void ScaffaQuestInstaller::RegisterQuestManager(platform::ContainerBuilder& builder,
                                                std::shared_ptr<QuestClock> clock) {
  DeclareQuestSignals(builder);
  builder.RegisterInstance(clock ? std::move(clock) : std::make_shared<QuestClock>());
  // AsImplementedInterfaces exposes the manager as IInitializable and ITickable; AsSelf lets the
  // popup presenter ask for it by its own type.
  builder.Register<ScaffaQuestManager>(platform::Lifetime::Singleton).AsImplementedInterfaces().AsSelf();
}

}  // namespace quests
