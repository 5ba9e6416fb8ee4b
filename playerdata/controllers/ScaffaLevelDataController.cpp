/*
 * Tracks which level the player is on and a win, loss and status record for each level, all held
 * in one shared saved object. Queries and updates share the same record map but differ in what
 * they may add to it: queries keep new records only for known levels, while finishing a level
 * makes its record if needed. Finishing updates the record, fires the end signal and then saves,
 * so subscribers see the new counts before anything is written.
 */
#include "playerdata/controllers/ScaffaLevelDataController.h"

#include <stdexcept>

#include "playerdata/controllers/OwnedData.h"

namespace playerdata {

// Wraps levels onto keys 1 to count. With 10 rows, level 10 gives 10 and level 12 gives 2.
int LevelTableKey(int level, std::size_t count) {
  if (count == 0) throw std::logic_error("ScaffaLevelBlueprint has no rows: add at least one level to \"ScaffaLevel\"");
  // In 64 bits, so level INT_MIN is fine; the remainder is made non-negative.
  auto n = static_cast<std::int64_t>(count);
  std::int64_t r = (static_cast<std::int64_t>(level) - 1) % n;
  // The remainder takes the sign of the level in C++. For level 0 and 10 rows it is -1, which
  // becomes 9 and so key 10.
  if (r < 0) r += n;
  return static_cast<int>(r + 1);
}

ScaffaLevelDataController::ScaffaLevelDataController(
    std::shared_ptr<ScaffaLevelBlueprint> levelBlueprint, std::shared_ptr<ScaffaUserLevelData> userLevelData,
    std::shared_ptr<foundation::SignalBus> signalBus,
    std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices)
    : levelBlueprint(std::move(levelBlueprint)),
      userLevelData(std::move(userLevelData)),
      signalBus(std::move(signalBus)),
      handleUserDataServices(std::move(handleUserDataServices)) {}

int ScaffaLevelDataController::CurrentLevel() { return GetLevelData(userLevelData->CurrentLevel)->Level; }

std::shared_ptr<LevelData> ScaffaLevelDataController::GetCurrentLevelData() { return GetLevelData(CurrentLevel()); }

std::shared_ptr<LevelData> ScaffaLevelDataController::GetLevelData(int level) {
  auto& records = userLevelData->LevelToLevelData;
  auto found = records.find(level);
  // A stored null record is as good as none.
  if (found != records.end() && found->second) return found->second;
  if (IsKnownLevel(level)) return KeptRecord(level);
  // Removes the stored null of an unknown level, so it does not linger in the save.
  if (found != records.end()) records.erase(found);
  return std::make_shared<LevelData>(level, LevelData::Status::Locked, 0, 0, 0);
}

std::shared_ptr<LevelData> ScaffaLevelDataController::KeptRecord(int level) {
  if (level < 1) return nullptr;
  // Indexing adds the slot, so unlike GetLevelData this grows the map for any level from 1 up.
  auto& slot = userLevelData->LevelToLevelData[level];
  if (!slot) slot = std::make_shared<LevelData>(level, LevelData::Status::Locked, 0, 0, 0);
  return slot;
}

bool ScaffaLevelDataController::IsKnownLevel(int level) const {
  if (level < 1) return false;
  if (level <= userLevelData->CurrentLevel) return true;
  if (!levelBlueprint) return false;
  // Compares the Level in each row, not the table key, so the two may differ.
  for (const auto& [key, row] : *levelBlueprint)
    if (row && row->Level == level) return true;
  return false;
}

std::vector<std::shared_ptr<LevelData>> ScaffaLevelDataController::GetAllLevels() {
  std::vector<std::shared_ptr<LevelData>> all;
  if (!levelBlueprint) return all;
  // Each listed level of 1 or more is known, so this call also adds its missing record to the
  // saved map.
  for (const auto& [key, row] : *levelBlueprint) all.push_back(GetLevelData(row->Level));
  return all;
}

const ScaffaLevelRecord& ScaffaLevelDataController::GetLevelRecord(int level) const {
  std::size_t count = levelBlueprint ? levelBlueprint->Count() : 0;
  // A missing table counts as zero rows, so this throws before the table is dereferenced below.
  int key = LevelTableKey(level, count);
  return levelBlueprint->GetDataById(key);
}

void ScaffaLevelDataController::SelectLevel(int level) {
  userLevelData->CurrentLevel = level;
  Save();
}

void ScaffaLevelDataController::PassCurrentLevel(int time) {
  int level = CurrentLevel();
  // A current level below 1 (a damaged save) has no record to win; the game still moves on.
  if (auto won = KeptRecord(level)) {
    SaturatingIncrement(won->WinCount);
    userLevelData->SetLevelStatusByLevel(level, LevelData::Status::Passed);
  }
  LevelEndedSignal ended;
  ended.Level = level;
  ended.IsWin = true;
  ended.Time = time;
  // The current level has not moved yet, so subscribers still see the level just won as current.
  signalBus->Fire(ended);
  // A subscriber may have changed the record.
  if (auto record = KeptRecord(level); record && record->LevelStatus == LevelData::Status::Locked)
    record->LevelStatus = LevelData::Status::Passed;
  // Starts again from the level that was won, in case a subscriber selected another. After winning
  // 7 the next level is 8, even if 3 was selected meanwhile.
  userLevelData->CurrentLevel = level;
  SaturatingIncrement(userLevelData->CurrentLevel);
  Save();
}

void ScaffaLevelDataController::LoseLevel(int level, int time) {
  // Only the loss count changes; the status and the current level stay, so the player can retry.
  auto lost = KeptRecord(level);
  if (!lost) return;
  // Raised before the signal, as a win is: its subscribers report the new count.
  SaturatingIncrement(lost->LoseCount);
  LevelEndedSignal ended;
  ended.Level = level;
  ended.IsWin = false;
  ended.Time = time;
  signalBus->Fire(ended);
  Save();
}

int ScaffaLevelDataController::MaxLevel() const {
  int max = 0;
  bool any = false;
  for (const auto& [level, record] : userLevelData->LevelToLevelData) {
    // Only passed levels count, so gaps are fine: with 1, 2 and 5 passed the answer is 5.
    if (!record || record->LevelStatus != LevelData::Status::Passed) continue;
    if (!any || record->Level > max) max = record->Level;
    any = true;
  }
  return any ? max : 0;
}

void ScaffaLevelDataController::UnlockFeature(ScaffaUnlockType feature) {
  // Flags are combined, so unlocking a feature twice changes nothing.
  userLevelData->UnlockedFeature = userLevelData->UnlockedFeature | feature;
}

void ScaffaLevelDataController::Save() {
  // A failed write is logged by the store; the game goes on.
  if (handleUserDataServices) (void)handleUserDataServices->SaveAll();
}

void ScaffaLevelDataController::Register(platform::TypeRegistry& r) {
  auto builder = r.Register<ScaffaLevelDataController>()
                     .Interface<IScaffaControllerData>()
                     .Constructor<ScaffaLevelBlueprint, ScaffaUserLevelData, foundation::SignalBus,
                                  foundation::IHandleUserDataServices>();
  OwnedDataField(builder, "userLevelData", &ScaffaLevelDataController::userLevelData);
}

}  // namespace playerdata
