/*
 * Builds the saved progress of a quest from its record, checks that existing progress still fits a
 * record, and registers the quest data classes for type lookup and JSON. Each condition makes its
 * own progress object, and the two are tied together only by their position in parallel lists, so
 * construction and checking both walk the lists by index. Registration describes each family from
 * interface through abstract base to concrete class, and attaches JSON names where a class has
 * members of its own to read or save.
 */
#include "quests/data/QuestRecords.h"

#include <typeinfo>

#include "platform/data/JsonSerializer.h"

namespace quests {

namespace {

// Keeps one entry per condition, in order. A null condition yields a null entry instead of being
// skipped, since dropping it would shift every later progress onto the wrong condition.
ProgressList Fresh(const ConditionList& conditions) {
  ProgressList list;
  list.reserve(conditions.size());
  for (const auto& condition : conditions) list.push_back(condition ? condition->SetupProgress() : nullptr);
  return list;
}

// An empty list pairs with an empty one. A null on either side fails the pairing, even when both
// sides are null at that position.
bool Pairs(const ConditionList& conditions, const ProgressList& progress) {
  if (conditions.size() != progress.size()) return false;
  for (size_t i = 0; i < conditions.size(); ++i) {
    if (!conditions[i] || !progress[i]) return false;
    // A throwaway progress is made just to learn which class this condition expects.
    auto fresh = conditions[i]->SetupProgress();
    // Dereferencing compares the dynamic classes exactly, so a NewDay progress does not pair with
    // a NewWeek condition though both derive from StartTimeProgress. Settings are not compared:
    // raising a Count from 5 to 10 still pairs.
    if (typeid(*fresh) != typeid(*progress[i])) return false;
  }
  return true;
}

}  // namespace

ScaffaQuestProgress::Quest::Quest(const QuestRecord& record)
    : StartProgress(Fresh(record.StartConditions)),
      ShowProgress(Fresh(record.ShowConditions)),
      CompleteProgress(Fresh(record.CompleteConditions)),
      ResetProgress(Fresh(record.ResetConditions)) {
  // With no start and no show conditions the status becomes 1 | 2 = 3, which equals NotCompleted.
  // Empty complete or reset lists set no flag here.
  if (record.StartConditions.empty()) Status = Status | QuestStatus::Started;
  if (record.ShowConditions.empty()) Status = Status | QuestStatus::Shown;
}

// Stops at the first list that fails. Status plays no part in the answer.
bool ScaffaQuestProgress::Quest::Matches(const QuestRecord& record) const {
  return Pairs(record.StartConditions, StartProgress) && Pairs(record.ShowConditions, ShowProgress) &&
         Pairs(record.CompleteConditions, CompleteProgress) && Pairs(record.ResetConditions, ResetProgress);
}

void RegisterQuestRecordTypes(platform::TypeRegistry& r) {
  using platform::JsonType;
  r.Register<QuestClock>();

  r.Register<IReward>().AsInterface();
  r.Register<BaseReward>().Interface<IReward>().Abstract();
  // The fields are lower-case because Id, Value and Image are already the accessor methods; the
  // JSON names keep the capitals.
  JsonType(r.Register<CurrencyReward>().Base<BaseReward>())
      .Member("Id", &BaseReward::id)
      .Member("Value", &BaseReward::value)
      .Member("Image", &BaseReward::image);

  r.Register<ICondition>().AsInterface();
  r.Register<ICondition::IProgress>().AsInterface();
  r.Register<ICondition::IProgress::IHandler>().AsInterface();
  r.Register<BaseCondition>().Interface<ICondition>().Abstract();
  r.Register<BaseCondition::BaseProgress>().Interface<ICondition::IProgress>().Abstract();
  // Saved members are described once on these shared bases; the concrete progress classes below
  // name them as base and add none.
  JsonType(r.Register<CountProgress>().Base<BaseCondition::BaseProgress>().Abstract())
      .Member("Count", &CountProgress::Count);
  JsonType(r.Register<StartTimeProgress>().Base<BaseCondition::BaseProgress>().Abstract())
      .Member("StartTime", &StartTimeProgress::StartTime);
  JsonType(r.Register<StartCountProgress>().Base<BaseCondition::BaseProgress>().Abstract())
      .Member("StartCount", &StartCountProgress::StartCount);
  // Nothing is stored for these conditions: their handlers work out progress from live state each
  // time they are asked.
  r.Register<EmptyProgress>().Base<BaseCondition::BaseProgress>().Abstract();

  JsonType(r.Register<CollectCurrencyCondition>().Base<BaseCondition>())
      .Member("CurrencyId", &CollectCurrencyCondition::CurrencyId)
      .Member("Count", &CollectCurrencyCondition::Count);
  r.Register<CollectCurrencyCondition::Progress>().Base<CountProgress>();
  JsonType(r.Register<CompleteQuestCondition>().Base<BaseCondition>())
      .Member("QuestId", &CompleteQuestCondition::QuestId);
  r.Register<CompleteQuestCondition::Progress>().Base<EmptyProgress>();
  JsonType(r.Register<CompleteQuestCountCondition>().Base<BaseCondition>())
      .Member("Tag", &CompleteQuestCountCondition::Tag)
      .Member("Count", &CompleteQuestCountCondition::Count);
  r.Register<CompleteQuestCountCondition::Progress>().Base<CountProgress>();
  JsonType(r.Register<ReachLevelCondition>().Base<BaseCondition>()).Member("Level", &ReachLevelCondition::Level);
  r.Register<ReachLevelCondition::Progress>().Base<EmptyProgress>();
  JsonType(r.Register<AfterTimeCondition>().Base<BaseCondition>()).Member("Begin", &AfterTimeCondition::Begin);
  r.Register<AfterTimeCondition::Progress>().Base<EmptyProgress>();
  JsonType(r.Register<BeforeTimeCondition>().Base<BaseCondition>()).Member("End", &BeforeTimeCondition::End);
  r.Register<BeforeTimeCondition::Progress>().Base<EmptyProgress>();
  JsonType(r.Register<InTimeRangeCondition>().Base<BaseCondition>())
      .Member("Begin", &InTimeRangeCondition::Begin)
      .Member("End", &InTimeRangeCondition::End);
  r.Register<InTimeRangeCondition::Progress>().Base<EmptyProgress>();
  // The three period conditions have no settings to read; the moment they measure from is the
  // StartTime in their progress.
  r.Register<NewDayCondition>().Base<BaseCondition>();
  r.Register<NewDayCondition::Progress>().Base<StartTimeProgress>();
  r.Register<NewWeekCondition>().Base<BaseCondition>();
  r.Register<NewWeekCondition::Progress>().Base<StartTimeProgress>();
  r.Register<NewMonthCondition>().Base<BaseCondition>();
  r.Register<NewMonthCondition::Progress>().Base<StartTimeProgress>();
  JsonType(r.Register<WatchAdCountCondition>().Base<BaseCondition>()).Member("Count", &WatchAdCountCondition::Count);
  // The saved StartCount is the baseline: stamped at 12 with the ad counter now at 15, progress is
  // 3 towards Count.
  r.Register<WatchAdCountCondition::Progress>().Base<StartCountProgress>();

  JsonType(r.Register<WinLevelCountCondition>().Base<BaseCondition>()).Member("Count", &WinLevelCountCondition::Count);
  r.Register<WinLevelCountCondition::Progress>().Base<CountProgress>();

  r.Register<IRedirectTarget>().AsInterface();
  r.Register<IRedirectTarget::IHandler>().AsInterface();
  r.Register<BaseRedirectTarget>().Interface<IRedirectTarget>().Abstract();
  JsonType(r.Register<ChangeStateRedirectTarget>().Base<BaseRedirectTarget>())
      .Member("StateName", &ChangeStateRedirectTarget::StateName);
  JsonType(r.Register<OpenScreenRedirectTarget>().Base<BaseRedirectTarget>())
      .Member("PresenterName", &OpenScreenRedirectTarget::PresenterName);

  // These names are the keys of the saved document, so renaming one leaves existing saves without
  // a match for it.
  JsonType(r.Register<ScaffaQuestProgress::Quest>())
      .Member("Status", &ScaffaQuestProgress::Quest::Status)
      .Member("StartProgress", &ScaffaQuestProgress::Quest::StartProgress)
      .Member("ShowProgress", &ScaffaQuestProgress::Quest::ShowProgress)
      .Member("CompleteProgress", &ScaffaQuestProgress::Quest::CompleteProgress)
      .Member("ResetProgress", &ScaffaQuestProgress::Quest::ResetProgress);
  JsonType(r.Register<ScaffaQuestProgress>().Interface<foundation::ILocalData>())
      .Member("Storage", &ScaffaQuestProgress::Storage);
}

}  // namespace quests
