/*
 * Links quest conditions and redirect targets to the handlers that do their work, and holds the
 * handler code that reaches into other systems. A condition's progress, or a target, reports its
 * handler's type id, and the registration at the end makes that same type constructible from the
 * services it lists. Counting handlers turn a signal into an amount, while the quest-completion
 * handler looks up its quest when asked. Redirect handlers resolve a name to exactly one
 * registered type before acting, and throw RedirectTargetError when they cannot.
 */
#include "quests/data/QuestConditions.h"

#include "foundation/utils/Reflection.h"
#include "quests/runtime/ScaffaQuestRuntime.h"
#include "screenflow/screens/ScreenAttributes.h"

namespace quests {

using platform::TypeId;

// The same text names a different type in each of these functions, because Handler is looked up
// inside the class that the function belongs to.
TypeId CollectCurrencyCondition::Progress::HandlerType() const { return TypeId::Of<Handler>(); }
TypeId CompleteQuestCondition::Progress::HandlerType() const { return TypeId::Of<Handler>(); }
TypeId CompleteQuestCountCondition::Progress::HandlerType() const { return TypeId::Of<Handler>(); }
TypeId ReachLevelCondition::Progress::HandlerType() const { return TypeId::Of<Handler>(); }
TypeId AfterTimeCondition::Progress::HandlerType() const { return TypeId::Of<Handler>(); }
TypeId BeforeTimeCondition::Progress::HandlerType() const { return TypeId::Of<Handler>(); }
TypeId InTimeRangeCondition::Progress::HandlerType() const { return TypeId::Of<Handler>(); }
TypeId NewDayCondition::Progress::HandlerType() const { return TypeId::Of<Handler>(); }
TypeId NewWeekCondition::Progress::HandlerType() const { return TypeId::Of<Handler>(); }
TypeId NewMonthCondition::Progress::HandlerType() const { return TypeId::Of<Handler>(); }
TypeId WatchAdCountCondition::Progress::HandlerType() const { return TypeId::Of<Handler>(); }
TypeId WinLevelCountCondition::Progress::HandlerType() const { return TypeId::Of<Handler>(); }
TypeId ChangeStateRedirectTarget::GetTypeHandle() const { return TypeId::Of<Handler>(); }
TypeId OpenScreenRedirectTarget::GetTypeHandle() const { return TypeId::Of<Handler>(); }

// ---- handlers ----------------------------------------------------------------------------------------

int CollectCurrencyCondition::Progress::Handler::Counted(const playerdata::OnUpdateCurrencySignal& signal) const {
  // Amount is the signed change, so gaining 50 of the matching currency gives 50 and spending 20
  // gives -20; another currency gives 0.
  return signal.Id == Condition->CurrencyId ? signal.Amount : 0;
}

// An early lookup only: the quest may not exist yet, and then CurrentProgress finds it later.
void CompleteQuestCondition::Progress::Handler::Initialize() {
  if (auto manager = manager_.lock()) quest_ = manager->FindController(Condition->QuestId);
}
float CompleteQuestCondition::Progress::Handler::CurrentProgress() {
  auto quest = quest_.lock();
  // A quest of a later row, or one re-created since, is taken from the manager as it is now.
  if (!quest || !quest->Progress) {
    auto manager = manager_.lock();
    quest = manager ? manager->FindController(Condition->QuestId) : nullptr;
    // Stored even when null, so a stale quest is dropped and the next call searches again.
    quest_ = quest;
  }
  // Progress is all or nothing. The flag test accepts a status that contains Completed, not just
  // one equal to it.
  return quest && HasFlag(quest->Status(), QuestStatus::Completed) ? 1.0f : 0.0f;
}

int CompleteQuestCountCondition::Progress::Handler::Counted(const QuestStatusChangedSignal& signal) const {
  const auto& quest = signal.QuestController;
  // The status is read from the quest itself when the signal is handled. Only an exact
  // NotCollected counts, so a signal for a quest in another status adds nothing.
  if (!quest || quest->Status() != QuestStatus::NotCollected) return 0;
  // The whole "no tag set, or the quest has it" test picks 1 or 0; a condition without a tag
  // counts quests of every kind.
  return !Condition->Tag || quest->Record->HasTag(*Condition->Tag) ? 1 : 0;
}

// ---- calendar ----------------------------------------------------------------------------------------

UtcTime QuestCalendar::Date(UtcTime time) {
  // floor goes to the earlier midnight even before the epoch: 6 hours before it gives 24 hours
  // before it, where a truncating cast would give the epoch itself.
  return std::chrono::time_point_cast<UtcTime::duration>(std::chrono::floor<std::chrono::days>(time));
}

UtcTime QuestCalendar::WeekStart(UtcTime time) {
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::weekday weekday{day};
  // c_encoding is 0 for Sunday up to 6 for Saturday, so weeks start on Sunday at midnight UTC: a
  // Wednesday (3) goes back three days, a Sunday stays on its own day.
  return std::chrono::time_point_cast<UtcTime::duration>(day - std::chrono::days{weekday.c_encoding()});
}

bool QuestCalendar::IsLaterMonth(UtcTime start, UtcTime now) {
  const std::chrono::year_month_day a{std::chrono::floor<std::chrono::days>(start)};
  const std::chrono::year_month_day b{std::chrono::floor<std::chrono::days>(now)};
  return !(a.year() >= b.year() && a.month() >= b.month());
}

// ---- redirect targets --------------------------------------------------------------------------------

void ChangeStateRedirectTarget::Handler::Handle() {
  const auto& registry = platform::TypeRegistry::Instance();
  std::vector<const platform::TypeInfo*> matches;
  for (const platform::TypeInfo* type : registry.FindByName(RedirectTarget->StateName))
    if (type->IsClass() && registry.IsAssignable(type->id, TypeId::Of<playerdata::IState>())) matches.push_back(type);
  // Neither an unknown name nor an ambiguous one is guessed at; the count in the message, 0 or 2
  // and up, tells which it was.
  if (matches.size() != 1)
    throw RedirectTargetError("ChangeState: " + std::to_string(matches.size()) + " states are named \"" +
                              RedirectTarget->StateName + "\"");
  // The handler is given only the IStateMachine marker, which has no transition method, hence the
  // cast to the class that has one.
  auto* machine = dynamic_cast<playerdata::StateMachine*>(stateMachine_.get());
  if (!machine) throw RedirectTargetError("ChangeState: the state machine cannot switch states");
  // A state that is registered but not in this machine's table passes the checks above, and the
  // call then changes nothing.
  machine->TransitionTo(matches.front()->id);
}

platform::Task<void> OpenScreenRedirectTarget::Handler::Handle() {
  const auto& registry = platform::TypeRegistry::Instance();
  std::vector<const platform::TypeInfo*> matches;
  for (const platform::TypeInfo* type : registry.FindByName(RedirectTarget->PresenterName)) {
    // A screen or popup attribute marks a presenter here, so an unrelated class that shares the
    // name does not make it ambiguous.
    const bool presenter = type->attributes.Has<screenflow::ScreenInfoAttribute>() ||
                           type->attributes.Has<screenflow::PopupInfoAttribute>();
    if (type->IsClass() && !type->isAbstract && presenter) matches.push_back(type);
  }
  if (matches.size() != 1)
    throw RedirectTargetError("OpenScreen: " + std::to_string(matches.size()) + " presenters are named \"" +
                              RedirectTarget->PresenterName + "\"");
  const TypeId type = matches.front()->id;
  // Checked apart from the name search to give a clearer error, and before the factory below
  // relies on this relation for its cast.
  if (!registry.IsAssignable(type, TypeId::Of<screenflow::IScreenPresenter>()))
    throw RedirectTargetError("OpenScreen: " + RedirectTarget->PresenterName +
                              " is not registered as a screen presenter (IScreenPresenter)");
  screenflow::IScreenManager::PresenterFactory make = [type](foundation::IDependencyContainer& c) {
    // The class is known only by its id at run time, so the registry converts the new instance to
    // the interface. The id is captured by value and does not depend on this coroutine's locals.
    return c.Registry().CastTo<screenflow::IScreenPresenter>(c.Instantiate(type, {}), type);
  };
  auto getting = screenManager_->GetScreen(type, make);
  screenflow::ScreenPresenterPtr presenter = co_await getting;
  // No presenter means nothing to open; the task then ends normally, without an error.
  if (!presenter) co_return;
  auto opening = presenter->OpenViewAsync();
  co_await opening;
}

// ---- registration ------------------------------------------------------------------------------------

void RegisterQuestConditionHandlerTypes(platform::TypeRegistry& r) {
  // Presenters that a target may open by name are registered under it.
  if (!r.Find<screenflow::IScreenPresenter>()) r.Register<screenflow::IScreenPresenter>().AsInterface();
  using IHandler = ICondition::IProgress::IHandler;
  // Each type id reported at the top of the file needs its entry here. The Constructor arguments
  // are the services the container must be able to supply.
  r.Register<CollectCurrencyCondition::Progress::Handler>().Interface<IHandler>().Constructor<foundation::SignalBus>();
  r.Register<CompleteQuestCondition::Progress::Handler>().Interface<IHandler>().Constructor<ScaffaQuestManager>();
  r.Register<CompleteQuestCountCondition::Progress::Handler>()
      .Interface<IHandler>()
      .Constructor<foundation::SignalBus>();
  r.Register<ReachLevelCondition::Progress::Handler>()
      .Interface<IHandler>()
      .Constructor<playerdata::ScaffaLevelDataController>();
  // The six time-based handlers take a QuestClock as their only dependency.
  r.Register<AfterTimeCondition::Progress::Handler>().Interface<IHandler>().Constructor<QuestClock>();
  r.Register<BeforeTimeCondition::Progress::Handler>().Interface<IHandler>().Constructor<QuestClock>();
  r.Register<InTimeRangeCondition::Progress::Handler>().Interface<IHandler>().Constructor<QuestClock>();
  r.Register<NewDayCondition::Progress::Handler>().Interface<IHandler>().Constructor<QuestClock>();
  r.Register<NewWeekCondition::Progress::Handler>().Interface<IHandler>().Constructor<QuestClock>();
  r.Register<NewMonthCondition::Progress::Handler>().Interface<IHandler>().Constructor<QuestClock>();
  r.Register<WatchAdCountCondition::Progress::Handler>()
      .Interface<IHandler>()
      .Constructor<playerdata::ScaffaAdsController>();
  r.Register<WinLevelCountCondition::Progress::Handler>().Interface<IHandler>().Constructor<foundation::SignalBus>();
  r.Register<ChangeStateRedirectTarget::Handler>()
      .Interface<IRedirectTarget::IHandler>()
      .Constructor<playerdata::IStateMachine>();
  r.Register<OpenScreenRedirectTarget::Handler>()
      .Interface<IRedirectTarget::IHandler>()
      .Constructor<screenflow::IScreenManager>();
}

}  // namespace quests
