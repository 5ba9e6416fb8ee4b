#pragma once
/// The player's level progress: current level, per-level records, passing and selecting levels.

#include <memory>
#include <vector>

#include "foundation/signals/SignalBus.h"
#include "foundation/userdata/HandleUserDataServices.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/data/ScaffaLocalData.h"
#include "playerdata/signals/ScaffaSignals.h"

namespace playerdata {

/// The level table's key for level `level` (levels past the end repeat the table): ((level − 1) mod
/// count) + 1, never negative. An empty table throws std::logic_error.
[[nodiscard]] int LevelTableKey(int level, std::size_t count);

class ScaffaLevelDataController : public IScaffaControllerData {
 public:
  ScaffaLevelDataController(std::shared_ptr<ScaffaLevelBlueprint> levelBlueprint,
                            std::shared_ptr<ScaffaUserLevelData> userLevelData,
                            std::shared_ptr<foundation::SignalBus> signalBus,
                            std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices);

  /// The current level (its record is made when missing).
  [[nodiscard]] int CurrentLevel();
  [[nodiscard]] std::shared_ptr<LevelData> GetCurrentLevelData();
  /// The record of `level`. A missing one (locked, zero counts) is kept only for a level the player can have
  /// played or may play from the level table: 1 up to the current level, or a level of a table row. Any
  /// other level (below 1, or past both) is answered with a fresh record that is not kept, so a query never
  /// grows the save.
  [[nodiscard]] std::shared_ptr<LevelData> GetLevelData(int level);
  /// One record per row of the level table, in table order.
  [[nodiscard]] std::vector<std::shared_ptr<LevelData>> GetAllLevels();
  /// The level table's row for `level` (see `LevelTableKey`).
  [[nodiscard]] const ScaffaLevelRecord& GetLevelRecord(int level) const;
  /// Sets the current level (any number) and saves all data.
  void SelectLevel(int level);
  /// One more win, status passed, `LevelEndedSignal`, the next level current, all data saved.
  void PassCurrentLevel(int time);
  /// A started level was left unfinished: one more loss on its record, a lost `LevelEndedSignal` with `time`,
  /// all data saved. A level below 1 is no level: nothing happens.
  void LoseLevel(int level, int time);
  /// The highest passed level; 0 when none.
  [[nodiscard]] int MaxLevel() const;
  [[nodiscard]] ScaffaUnlockType UnlockedFeature() const { return userLevelData->UnlockedFeature; }
  /// Adds `feature`'s flags; saved with the next save.
  void UnlockFeature(ScaffaUnlockType feature);

  static void Register(platform::TypeRegistry& registry);

 private:
  void Save();
  /// The kept record of `level`, made when missing; null for a level below 1.
  std::shared_ptr<LevelData> KeptRecord(int level);
  /// Whether a missing record of `level` may be made by a query.
  bool IsKnownLevel(int level) const;

  std::shared_ptr<ScaffaLevelBlueprint> levelBlueprint;
  std::shared_ptr<ScaffaUserLevelData> userLevelData;
  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices;
};

}  // namespace playerdata
