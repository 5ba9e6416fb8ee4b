#pragma once
/// The quest runtime: one controller per quest row that owns the quest's saved entry and the handlers now
/// watching, moves its status forward and grants its rewards; the manager that makes the controllers in
/// table order and, every frame, starts over the quests whose reset list is met and then updates them all.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/di/IDependencyContainer.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/Task.h"
#include "platform/engine/Ref.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "quests/data/QuestConditions.h"
#include "quests/data/ScaffaQuestBlueprint.h"

namespace platform {
class RectTransform;
}

namespace quests {

class ScaffaQuestController;

/// A quest's status changed; fired once per step reached.
struct QuestStatusChangedSignal {
  std::shared_ptr<ScaffaQuestController> QuestController;
};
/// The quest popup's claim-all button was pressed.
struct ClaimAllQuestSignal {};

/// A lookup of a quest, or of handlers, that the runtime does not hold.
class QuestLookupError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

class ScaffaQuestController : public std::enable_shared_from_this<ScaffaQuestController> {
 public:
  ScaffaQuestController(std::shared_ptr<foundation::IDependencyContainer> container,
                        std::shared_ptr<foundation::SignalBus> signalBus,
                        std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory);
  ~ScaffaQuestController();

  std::shared_ptr<const QuestRecord> Record;
  /// The very entry of the saved progress.
  std::shared_ptr<ScaffaQuestProgress::Quest> Progress;

  [[nodiscard]] QuestStatus Status() const { return Progress ? Progress->Status : QuestStatus::None; }

  /// Handlers of the reset list, and of the start, show and complete lists that are being watched.
  void Initialize();
  /// Start, show, complete in that order within one call, one signal per step.
  void UpdateStatus();
  [[nodiscard]] bool CanBeReset();
  /// At exactly NotCollected: Collected at once, then every reward granted together. A reward id that is
  /// neither a currency nor an item leaves the quest at NotCollected, grants nothing, logs the error and ends
  /// the task with it.
  platform::Task<void> CollectReward(platform::Ref<platform::RectTransform> startAnimRectTransform = {});
  /// The complete list's handlers in order; they exist while Started and not Collected.
  [[nodiscard]] std::vector<std::shared_ptr<ConditionHandler>> GetCompleteProgressHandlers() const;
  void Dispose();

  static void Register(platform::TypeRegistry& registry);

 private:
  void AddHandlers(const ConditionList& conditions, const ProgressList& progress);
  void RemoveHandlers(const ProgressList& progress);
  [[nodiscard]] bool IsSatisfied(const ProgressList& progress);
  void FireChanged();
  /// The reward ids the inventory cannot grant, in reward order.
  [[nodiscard]] std::vector<std::string> UngrantableRewards() const;

  std::shared_ptr<foundation::IDependencyContainer> container_;
  std::shared_ptr<foundation::SignalBus> signalBus_;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory_;
  std::map<const ICondition::IProgress*, std::shared_ptr<ConditionHandler>> progressToHandler_;
};

class ScaffaQuestManager : public foundation::IInitializable,
                           public foundation::ITickable,
                           public std::enable_shared_from_this<ScaffaQuestManager> {
 public:
  ScaffaQuestManager(std::shared_ptr<foundation::IDependencyContainer> container,
                     std::shared_ptr<ScaffaQuestBlueprint> blueprint, std::shared_ptr<ScaffaQuestProgress> progress,
                     std::shared_ptr<foundation::ILogService> log);
  ~ScaffaQuestManager() override;

  void Initialize() override;
  void Tick() override;

  /// Throws `QuestLookupError` for an id without controller.
  [[nodiscard]] std::shared_ptr<ScaffaQuestController> GetController(const std::string& id) const;
  [[nodiscard]] std::shared_ptr<ScaffaQuestController> FindController(const std::string& id) const;
  /// In table order.
  [[nodiscard]] std::vector<std::shared_ptr<ScaffaQuestController>> GetAllControllers() const;

  static void Register(platform::TypeRegistry& registry);

 private:
  std::shared_ptr<ScaffaQuestController> InstantiateHandler(const std::string& id);

  std::shared_ptr<foundation::IDependencyContainer> container_;
  std::shared_ptr<ScaffaQuestBlueprint> blueprint_;
  std::shared_ptr<ScaffaQuestProgress> progress_;
  std::shared_ptr<foundation::ILogService> log_;
  /// Table order; a re-created controller keeps its place.
  std::vector<std::pair<std::string, std::shared_ptr<ScaffaQuestController>>> controllers_;
};

class ScaffaQuestInstaller {
 public:
  /// The manager (a singleton driven by the scope), the quest clock (the system's unless one is given) and the
  /// two quest signals.
  static void RegisterQuestManager(platform::ContainerBuilder& builder, std::shared_ptr<QuestClock> clock = nullptr);
  static void DeclareQuestSignals(platform::ContainerBuilder& builder);
};

}  // namespace quests
