#pragma once
/// The quest families read from table cells: rewards, conditions (with their saved progress and the handlers
/// that watch the game) and redirect targets; the quest status flags and the saved progress of every quest.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/userdata/HandleUserDataServices.h"
#include "platform/core/Clock.h"
#include "platform/di/TypeRegistry.h"

namespace quests {

using UtcTime = std::chrono::system_clock::time_point;

/// The time source of the time conditions; the system clock unless a scope registers another.
class QuestClock {
 public:
  QuestClock() = default;
  explicit QuestClock(std::shared_ptr<const platform::IClock> clock) : clock_(std::move(clock)) {}
  [[nodiscard]] UtcTime UtcNow() const {
    return clock_ ? clock_->UtcNow() : platform::SystemClock::Instance().UtcNow();
  }

 private:
  std::shared_ptr<const platform::IClock> clock_;
};

// ---- rewards ----------------------------------------------------------------------------------------

class IReward {
 public:
  virtual ~IReward() = default;
  [[nodiscard]] virtual const std::string& Id() const = 0;
  [[nodiscard]] virtual int Value() const = 0;
  [[nodiscard]] virtual const std::string& Image() const = 0;
};

class BaseReward : public IReward {
 public:
  [[nodiscard]] const std::string& Id() const override { return id; }
  [[nodiscard]] int Value() const override { return value; }
  [[nodiscard]] const std::string& Image() const override { return image; }

  std::string id;
  int value = 0;
  std::string image;
};

/// A currency or item of the player data; an item ignores the value.
class CurrencyReward : public BaseReward {};

// ---- conditions -------------------------------------------------------------------------------------

class ICondition {
 public:
  /// What of a condition survives a restart; saved inside the quest's progress.
  class IProgress {
   public:
    /// Watches the game for one condition and one progress object.
    class IHandler {
     public:
      virtual ~IHandler() = default;
      virtual void SetCondition(std::shared_ptr<ICondition> condition) = 0;
      virtual void SetProgress(std::shared_ptr<IProgress> progress) = 0;
      [[nodiscard]] virtual float CurrentProgress() = 0;
      [[nodiscard]] virtual float MaxProgress() = 0;
      virtual void Initialize() = 0;
      virtual void Dispose() = 0;
    };
    virtual ~IProgress() = default;
    /// The handler class that serves this progress (never saved).
    [[nodiscard]] virtual platform::TypeId HandlerType() const = 0;
  };
  virtual ~ICondition() = default;
  [[nodiscard]] virtual std::shared_ptr<IProgress> SetupProgress() const = 0;
};

using ConditionHandler = ICondition::IProgress::IHandler;
using ConditionList = std::vector<std::shared_ptr<ICondition>>;
using ProgressList = std::vector<std::shared_ptr<ICondition::IProgress>>;

/// A handler of another condition or progress class than the one it serves.
class ConditionCastError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class BaseCondition : public ICondition {
 public:
  class BaseProgress : public IProgress {
   public:
    template <class TCondition, class TProgress>
    class BaseHandler : public IHandler {
     public:
      void SetCondition(std::shared_ptr<ICondition> condition) override {
        Condition = std::dynamic_pointer_cast<TCondition>(condition);
        if (!Condition)
          throw ConditionCastError("Specified cast is not valid: the condition is not of the handler's class");
      }
      void SetProgress(std::shared_ptr<IProgress> progress) override {
        Progress = std::dynamic_pointer_cast<TProgress>(progress);
        if (!Progress)
          throw ConditionCastError("Specified cast is not valid: the progress is not of the handler's class");
      }
      void Initialize() override {}
      void Dispose() override {}

      std::shared_ptr<TCondition> Condition;
      std::shared_ptr<TProgress> Progress;
    };
  };
};

struct ConditionHandlerExtensions {
  [[nodiscard]] static bool IsSatisfied(ConditionHandler& handler) {
    return handler.CurrentProgress() >= handler.MaxProgress();
  }
};

/// Progress with one counter.
class CountProgress : public BaseCondition::BaseProgress {
 public:
  int Count = 0;
};
/// Progress stamped with the first time a handler served it.
class StartTimeProgress : public BaseCondition::BaseProgress {
 public:
  std::optional<UtcTime> StartTime;
};
/// Progress stamped with a counter's value the first time a handler served it.
class StartCountProgress : public BaseCondition::BaseProgress {
 public:
  std::optional<int> StartCount;
};
/// Progress without members.
class EmptyProgress : public BaseCondition::BaseProgress {};

/// Declares, inside a concrete condition, its own `Progress` class over `ProgressBase` (whose `Handler`,
/// nested in turn, serves it; `HandlerType` is defined beside the handler) and the condition's
/// `SetupProgress`, which makes a fresh one. The saved type names follow the nesting, so each condition
/// must declare the class itself.
#define TINTORA_QUEST_CONDITION_PROGRESS(ProgressBase)           \
  class Progress : public ProgressBase {                         \
   public:                                                       \
    class Handler;                                               \
    [[nodiscard]] platform::TypeId HandlerType() const override; \
  };                                                             \
  [[nodiscard]] std::shared_ptr<IProgress> SetupProgress() const override { return std::make_shared<Progress>(); }

class CollectCurrencyCondition : public BaseCondition {
 public:
  TINTORA_QUEST_CONDITION_PROGRESS(CountProgress)
  std::string CurrencyId;
  int Count = 0;
};

class CompleteQuestCondition : public BaseCondition {
 public:
  TINTORA_QUEST_CONDITION_PROGRESS(EmptyProgress)
  std::string QuestId;
};

class CompleteQuestCountCondition : public BaseCondition {
 public:
  TINTORA_QUEST_CONDITION_PROGRESS(CountProgress)
  std::optional<std::string> Tag;
  int Count = 0;
};

class ReachLevelCondition : public BaseCondition {
 public:
  TINTORA_QUEST_CONDITION_PROGRESS(EmptyProgress)
  int Level = 0;
};

class AfterTimeCondition : public BaseCondition {
 public:
  TINTORA_QUEST_CONDITION_PROGRESS(EmptyProgress)
  UtcTime Begin{};
};

class BeforeTimeCondition : public BaseCondition {
 public:
  TINTORA_QUEST_CONDITION_PROGRESS(EmptyProgress)
  UtcTime End{};
};

class InTimeRangeCondition : public BaseCondition {
 public:
  TINTORA_QUEST_CONDITION_PROGRESS(EmptyProgress)
  UtcTime Begin{};
  UtcTime End{};
};

class NewDayCondition : public BaseCondition {
 public:
  TINTORA_QUEST_CONDITION_PROGRESS(StartTimeProgress)
};

class NewWeekCondition : public BaseCondition {
 public:
  TINTORA_QUEST_CONDITION_PROGRESS(StartTimeProgress)
};

class NewMonthCondition : public BaseCondition {
 public:
  TINTORA_QUEST_CONDITION_PROGRESS(StartTimeProgress)
};

class WatchAdCountCondition : public BaseCondition {
 public:
  TINTORA_QUEST_CONDITION_PROGRESS(StartCountProgress)
  int Count = 0;
};

/// Levels won while watched (a level's end with its win flag; the ends of disposed levels do not count).
class WinLevelCountCondition : public BaseCondition {
 public:
  TINTORA_QUEST_CONDITION_PROGRESS(CountProgress)
  int Count = 0;
};

// ---- redirect targets -------------------------------------------------------------------------------

class IRedirectTarget {
 public:
  class IHandler {
   public:
    virtual ~IHandler() = default;
  };
  virtual ~IRedirectTarget() = default;
  /// The handler class that acts on this target.
  [[nodiscard]] virtual platform::TypeId GetTypeHandle() const = 0;
};

class BaseRedirectTarget : public IRedirectTarget {
 public:
  template <class TTarget>
  class BaseHandler : public IRedirectTarget::IHandler {
   public:
    std::shared_ptr<TTarget> RedirectTarget;
  };
};

class ChangeStateRedirectTarget : public BaseRedirectTarget {
 public:
  class Handler;
  [[nodiscard]] platform::TypeId GetTypeHandle() const override;
  std::string StateName;
};

class OpenScreenRedirectTarget : public BaseRedirectTarget {
 public:
  class Handler;
  [[nodiscard]] platform::TypeId GetTypeHandle() const override;
  std::string PresenterName;
};

// ---- records and saved progress ---------------------------------------------------------------------

enum class QuestStatus : std::int32_t {
  None = 0,
  Started = 1,
  Shown = 2,
  Completed = 4,
  Collected = 8,
  NotCompleted = 3,
  NotCollected = 7,
  All = 15,
};
constexpr QuestStatus operator|(QuestStatus a, QuestStatus b) {
  return static_cast<QuestStatus>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool HasFlag(QuestStatus set, QuestStatus flag) {
  return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(flag)) == static_cast<std::int32_t>(flag);
}

struct QuestRecord {
  std::string Id;
  std::string Name;
  std::string Description;
  std::string Image;
  std::set<std::string> Tags;
  std::vector<std::shared_ptr<IReward>> Rewards;
  ConditionList StartConditions;
  ConditionList ShowConditions;
  ConditionList CompleteConditions;
  ConditionList ResetConditions;
  std::vector<std::shared_ptr<IRedirectTarget>> Target;

  /// Exactly that tag (case-sensitive).
  [[nodiscard]] bool HasTag(const std::string& tag) const { return Tags.contains(tag); }
};

class ScaffaQuestProgress : public foundation::ILocalData {
 public:
  class Quest {
   public:
    /// For reading a document back: four empty lists.
    Quest() = default;
    /// Fresh progress for every condition; Started and Shown when their lists are empty.
    explicit Quest(const QuestRecord& record);

    /// Whether the four lists pair with the record's lists: same lengths and, position by position, the
    /// progress class each condition makes.
    [[nodiscard]] bool Matches(const QuestRecord& record) const;

    QuestStatus Status = QuestStatus::None;
    ProgressList StartProgress;
    ProgressList ShowProgress;
    ProgressList CompleteProgress;
    ProgressList ResetProgress;
  };

  std::map<std::string, std::shared_ptr<Quest>> Storage;
};

/// The families, every concrete class with its JSON members, the progress classes and the saved progress.
void RegisterQuestRecordTypes(platform::TypeRegistry& registry);

}  // namespace quests
