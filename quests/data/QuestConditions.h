#pragma once
/// The condition handlers (one per condition class, made by the container with the services they watch),
/// the generic signal-count condition, and the redirect-target handlers.

#include <memory>
#include <string>

#include "foundation/signals/SignalBus.h"
#include "platform/async/Task.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"
#include "playerdata/statemachine/StateMachine.h"
#include "quests/data/QuestRecords.h"
#include "screenflow/screens/ScreenManager.h"

namespace quests {

class ScaffaQuestManager;
class ScaffaQuestController;
struct QuestStatusChangedSignal;

/// A handler that adds to its progress's Count on each `TSignal` while it watches, up to the condition's
/// Count; `Counted` says how much one signal adds (0 for one that does not count).
template <class TCondition, class TProgress, class TSignal>
class SignalCountHandler : public BaseCondition::BaseProgress::BaseHandler<TCondition, TProgress> {
 public:
  explicit SignalCountHandler(std::shared_ptr<foundation::SignalBus> signalBus) : signalBus_(std::move(signalBus)) {}
  void Initialize() override {
    signalBus_->Subscribe<TSignal>(this, &SignalCountHandler::OnSignal);
    subscribed_ = true;
  }
  void Dispose() override {
    if (subscribed_) signalBus_->TryUnsubscribe<TSignal>(this, &SignalCountHandler::OnSignal);
    subscribed_ = false;
  }
  float CurrentProgress() override { return static_cast<float>(this->Progress->Count); }
  float MaxProgress() override { return static_cast<float>(this->Condition->Count); }

 protected:
  [[nodiscard]] virtual int Counted(const TSignal& signal) const = 0;

 private:
  void OnSignal(const TSignal& signal) { this->Progress->Count += Counted(signal); }
  std::shared_ptr<foundation::SignalBus> signalBus_;
  bool subscribed_ = false;
};

class CollectCurrencyCondition::Progress::Handler
    : public SignalCountHandler<CollectCurrencyCondition, CollectCurrencyCondition::Progress,
                                playerdata::OnUpdateCurrencySignal> {
 public:
  using SignalCountHandler::SignalCountHandler;

 protected:
  /// The amount, of this condition's currency only.
  [[nodiscard]] int Counted(const playerdata::OnUpdateCurrencySignal& signal) const override;
};

class CompleteQuestCondition::Progress::Handler
    : public BaseCondition::BaseProgress::BaseHandler<CompleteQuestCondition, CompleteQuestCondition::Progress> {
 public:
  explicit Handler(const std::shared_ptr<ScaffaQuestManager>& manager) : manager_(manager) {}
  /// Takes the named quest's controller; a quest of a later row is taken once its controller exists.
  void Initialize() override;
  float CurrentProgress() override;
  float MaxProgress() override { return 1; }

 private:
  /// Weak: the manager owns the controller that owns this handler.
  std::weak_ptr<ScaffaQuestManager> manager_;
  std::weak_ptr<ScaffaQuestController> quest_;
};

class CompleteQuestCountCondition::Progress::Handler
    : public SignalCountHandler<CompleteQuestCountCondition, CompleteQuestCountCondition::Progress,
                                QuestStatusChangedSignal> {
 public:
  using SignalCountHandler::SignalCountHandler;

 protected:
  /// One for a quest that has just become completed (and not yet collected), with the tag when one is asked.
  [[nodiscard]] int Counted(const QuestStatusChangedSignal& signal) const override;
};

class ReachLevelCondition::Progress::Handler
    : public BaseCondition::BaseProgress::BaseHandler<ReachLevelCondition, ReachLevelCondition::Progress> {
 public:
  explicit Handler(std::shared_ptr<playerdata::ScaffaLevelDataController> levels) : levels_(std::move(levels)) {}
  float CurrentProgress() override { return levels_->CurrentLevel() < Condition->Level ? 0.0f : 1.0f; }
  float MaxProgress() override { return 1; }

 private:
  std::shared_ptr<playerdata::ScaffaLevelDataController> levels_;
};

/// What the time handlers share: the clock, and a condition that is met or not.
template <class TCondition>
class ClockHandler : public BaseCondition::BaseProgress::BaseHandler<TCondition, typename TCondition::Progress> {
 public:
  explicit ClockHandler(std::shared_ptr<QuestClock> clock) : clock_(std::move(clock)) {}
  float MaxProgress() override { return 1; }

 protected:
  std::shared_ptr<QuestClock> clock_;
};

class AfterTimeCondition::Progress::Handler : public ClockHandler<AfterTimeCondition> {
 public:
  using ClockHandler::ClockHandler;
  float CurrentProgress() override { return clock_->UtcNow() > Condition->Begin ? 1.0f : 0.0f; }
};

class BeforeTimeCondition::Progress::Handler : public ClockHandler<BeforeTimeCondition> {
 public:
  using ClockHandler::ClockHandler;
  float CurrentProgress() override { return clock_->UtcNow() < Condition->End ? 1.0f : 0.0f; }
};

class InTimeRangeCondition::Progress::Handler : public ClockHandler<InTimeRangeCondition> {
 public:
  using ClockHandler::ClockHandler;
  float CurrentProgress() override {
    const UtcTime now = clock_->UtcNow();
    return now > Condition->Begin && now < Condition->End ? 1.0f : 0.0f;
  }
};

/// The calendar sums of the period conditions, on UTC dates.
struct QuestCalendar {
  /// Midnight of the moment's date.
  [[nodiscard]] static UtcTime Date(UtcTime time);
  /// The date minus its weekday (Sunday 0).
  [[nodiscard]] static UtcTime WeekStart(UtcTime time);
  /// Satisfied once `now` is in a later month than `start`, as the table counts it (year and month each
  /// at least as large means not yet).
  [[nodiscard]] static bool IsLaterMonth(UtcTime start, UtcTime now);
};

/// What the three period handlers share: the stamp taken on first service.
template <class TCondition>
class PeriodHandler : public ClockHandler<TCondition> {
 public:
  using ClockHandler<TCondition>::ClockHandler;
  void Initialize() override {
    if (!this->Progress->StartTime) this->Progress->StartTime = this->clock_->UtcNow();
  }

 protected:
  /// The stamp; evaluating before Initialize is a fault of the caller.
  [[nodiscard]] UtcTime Start() const {
    if (!this->Progress->StartTime) throw std::logic_error("Nullable object must have a value.");
    return *this->Progress->StartTime;
  }
};

class NewDayCondition::Progress::Handler : public PeriodHandler<NewDayCondition> {
 public:
  using PeriodHandler::PeriodHandler;
  float CurrentProgress() override {
    return QuestCalendar::Date(clock_->UtcNow()) > QuestCalendar::Date(Start()) ? 1.0f : 0.0f;
  }
};

class NewWeekCondition::Progress::Handler : public PeriodHandler<NewWeekCondition> {
 public:
  using PeriodHandler::PeriodHandler;
  float CurrentProgress() override {
    return QuestCalendar::WeekStart(clock_->UtcNow()) > QuestCalendar::WeekStart(Start()) ? 1.0f : 0.0f;
  }
};

class NewMonthCondition::Progress::Handler : public PeriodHandler<NewMonthCondition> {
 public:
  using PeriodHandler::PeriodHandler;
  float CurrentProgress() override { return QuestCalendar::IsLaterMonth(Start(), clock_->UtcNow()) ? 1.0f : 0.0f; }
};

class WatchAdCountCondition::Progress::Handler
    : public BaseCondition::BaseProgress::BaseHandler<WatchAdCountCondition, WatchAdCountCondition::Progress> {
 public:
  explicit Handler(std::shared_ptr<playerdata::ScaffaAdsController> ads) : ads_(std::move(ads)) {}
  void Initialize() override {
    if (!Progress->StartCount) Progress->StartCount = ads_->WatchRewardedAds();
  }
  float CurrentProgress() override {
    return static_cast<float>(ads_->WatchRewardedAds() - Progress->StartCount.value_or(ads_->WatchRewardedAds()));
  }
  float MaxProgress() override { return static_cast<float>(Condition->Count); }

 private:
  std::shared_ptr<playerdata::ScaffaAdsController> ads_;
};

class WinLevelCountCondition::Progress::Handler
    : public SignalCountHandler<WinLevelCountCondition, WinLevelCountCondition::Progress,
                                playerdata::LevelEndedSignal> {
 public:
  using SignalCountHandler::SignalCountHandler;

 protected:
  [[nodiscard]] int Counted(const playerdata::LevelEndedSignal& signal) const override { return signal.IsWin ? 1 : 0; }
};

/// Counts every signal of `TSignal` while watched. A concrete condition derives from it, names its progress
/// class as `BaseSignalCountCondition<TSignal>::Progress` and registers its handler.
template <class TSignal>
class BaseSignalCountCondition : public BaseCondition {
 public:
  class Progress : public CountProgress {
   public:
    class Handler : public SignalCountHandler<BaseSignalCountCondition, Progress, TSignal> {
     public:
      using SignalCountHandler<BaseSignalCountCondition, Progress, TSignal>::SignalCountHandler;

     protected:
      [[nodiscard]] int Counted(const TSignal&) const override { return 1; }
    };
    [[nodiscard]] platform::TypeId HandlerType() const override { return platform::TypeId::Of<Handler>(); }
  };
  [[nodiscard]] std::shared_ptr<IProgress> SetupProgress() const override { return std::make_shared<Progress>(); }
  int Count = 0;
};

// ---- redirect-target handlers ----------------------------------------------------------------------

/// A target name that finds no class, or more than one.
class RedirectTargetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ChangeStateRedirectTarget::Handler : public BaseRedirectTarget::BaseHandler<ChangeStateRedirectTarget> {
 public:
  explicit Handler(std::shared_ptr<playerdata::IStateMachine> stateMachine) : stateMachine_(std::move(stateMachine)) {}
  /// Switches the feature state machine to the registered state class of that simple name.
  void Handle();

 private:
  std::shared_ptr<playerdata::IStateMachine> stateMachine_;
};

class OpenScreenRedirectTarget::Handler : public BaseRedirectTarget::BaseHandler<OpenScreenRedirectTarget> {
 public:
  explicit Handler(std::shared_ptr<screenflow::IScreenManager> screenManager)
      : screenManager_(std::move(screenManager)) {}
  /// Opens the one registered presenter class whose simple name is PresenterName; none or several is a
  /// `RedirectTargetError`.
  platform::Task<void> Handle();

 private:
  std::shared_ptr<screenflow::IScreenManager> screenManager_;
};

void RegisterQuestConditionHandlerTypes(platform::TypeRegistry& registry);

}  // namespace quests
