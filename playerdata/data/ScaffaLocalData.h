#pragma once
/// The player's saved data: one class per owner controller, each stored as one JSON document under
/// "LD-" + its class name. The container holds one instance of each for the whole run.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/userdata/HandleUserDataServices.h"
#include "platform/di/TypeRegistry.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/data/DateTime.h"
#include "playerdata/data/ScaffaItemTypes.h"

namespace playerdata {

/// A saved class owned by one controller; the user-data manager finds the live instance through it.
/// The owner is named rather than referenced: some owners live in layers above this one.
class IScaffaLocalData {
 public:
  virtual ~IScaffaLocalData() = default;
  /// The simple name of the controller class that owns the data.
  [[nodiscard]] virtual std::string_view ControllerTypeName() const = 0;
  /// The owner as registered: the first registered data controller of that name; null when this program
  /// has none.
  [[nodiscard]] const platform::TypeInfo* ControllerType(
      const platform::TypeRegistry& registry = platform::TypeRegistry::Instance()) const;
};

/// One currency's state (an entry of `ScaffaInventoryData::IDToCurrencyData`).
class ScaffaCurrencyData {
 public:
  ScaffaCurrencyData() = default;
  ScaffaCurrencyData(std::string id, int value, int maxValue, int totalEarned)
      : Id(std::move(id)), Value(value), TotalEarned(totalEarned), MaxValue(maxValue) {}

  /// Not saved: an entry read back knows its id only as its key.
  std::string Id;
  int Value = 0;
  /// Sum of every increase of `Value` since the entry was made.
  int TotalEarned = 0;
  int MaxValue = 0;
};

/// One item's state (an entry of `ScaffaInventoryData::IDToItemData`), with its table rows once bound.
class ScaffaItemData {
 public:
  using Status = ScaffaItemStatus;
  using UnlockType = ScaffaUnlockType;

  /// The item ordering: status (owned first), then remaining ads, then id by ordinal text.
  struct DefaultComparer {
    /// 0 for the same object; a missing `y` orders `x` after it, a missing `x` first.
    [[nodiscard]] int Compare(const ScaffaItemData* x, const ScaffaItemData* y) const;
    [[nodiscard]] int operator()(const ScaffaItemData* x, const ScaffaItemData* y) const { return Compare(x, y); }
  };
  static const DefaultComparer DefaultComparerInstance;

  /// For reading a document: no id until the document sets it.
  ScaffaItemData() = default;
  /// An ads item (its shop row's `UnlockType` has `Ads`) starts with the row's `Price` as remaining ads.
  ScaffaItemData(std::string id, std::optional<ScaffaShopRecord> shopBlueprintRecord,
                 std::optional<ScaffaItemRecord> itemBlueprintRecord, Status currentStatus);

  [[nodiscard]] const std::string& Id() const { return id_; }

  Status CurrentStatus = Status::Locked;
  int RemainingAdsProgress = 0;
  /// Bound by the inventory controller; copies of the rows, so a re-read table leaves nothing dangling.
  std::optional<ScaffaShopRecord> ShopBlueprintRecord;
  std::optional<ScaffaItemRecord> ItemBlueprintRecord;

  static void Register(platform::TypeRegistry& registry);

 private:
  std::string id_;
};

using ItemComparer = std::function<int(const ScaffaItemData*, const ScaffaItemData*)>;

class ScaffaInventoryData : public foundation::ILocalData, public IScaffaLocalData {
 public:
  [[nodiscard]] std::string_view ControllerTypeName() const override;

  /// Item category → id of the item chosen in it.
  std::map<std::string, std::string> CategoryToChosenItem;
  std::map<std::string, std::shared_ptr<ScaffaItemData>> IDToItemData;
  std::map<std::string, std::shared_ptr<ScaffaCurrencyData>> IDToCurrencyData;
};

/// One level's record (an entry of `ScaffaUserLevelData::LevelToLevelData`).
class LevelData {
 public:
  enum class Status : std::int32_t { Locked = 0, Passed = 1, Skipped = 2 };

  LevelData() = default;
  LevelData(int level, Status levelStatus, int loseCount, int winCount, int starCount)
      : Level(level), LevelStatus(levelStatus), StarCount(starCount), LoseCount(loseCount), WinCount(winCount) {}

  int Level = 0;
  Status LevelStatus = Status::Locked;
  int StarCount = 0;
  int LoseCount = 0;
  int WinCount = 0;
};

class ScaffaUserLevelData : public foundation::ILocalData, public IScaffaLocalData {
 public:
  [[nodiscard]] std::string_view ControllerTypeName() const override;

  /// Sets the status of an existing record; a missing one throws std::out_of_range.
  void SetLevelStatusByLevel(int level, LevelData::Status status);

  ScaffaUnlockType UnlockedFeature = ScaffaUnlockType::Default;
  int CurrentLevel = 1;
  std::map<int, std::shared_ptr<LevelData>> LevelToLevelData;
  /// Kept for stored documents; nothing reads it.
  int LastUnlockRewardLevel = 0;
};

class ScaffaAdsData : public foundation::ILocalData, public IScaffaLocalData {
 public:
  [[nodiscard]] std::string_view ControllerTypeName() const override;
  int WatchedInterstitialAds = 0;
  int WatchedRewardedAds = 0;
};

class ScaffaFTUEData : public foundation::ILocalData, public IScaffaLocalData {
 public:
  [[nodiscard]] std::string_view ControllerTypeName() const override;
  /// Finished tutorial step ids.
  std::vector<std::string> FinishedStep;
};

class ScaffaUserSettingData : public foundation::ILocalData, public IScaffaLocalData {
 public:
  [[nodiscard]] std::string_view ControllerTypeName() const override;
  bool IsVibrationEnable = true;
  /// Kept for stored documents; nothing reads it.
  bool IsFlashLightEnable = true;
};

class ScaffaCommonData : public foundation::ILocalData, public IScaffaLocalData {
 public:
  [[nodiscard]] std::string_view ControllerTypeName() const override;
};

class ScaffaGameSessionData : public foundation::ILocalData, public IScaffaLocalData {
 public:
  [[nodiscard]] std::string_view ControllerTypeName() const override;
  /// Sessions started, the current one included.
  int OpenTime = 0;
};

enum class RewardStatus : std::int32_t { Locked = 0, Unlocked = 1, Claimed = 2 };

class ScaffaDailyRewardData : public foundation::ILocalData, public IScaffaLocalData {
 public:
  /// `FirstTimeOpenedDate` is the clock's local time now.
  explicit ScaffaDailyRewardData(const platform::IClock& clock = platform::SystemClock::Instance());
  [[nodiscard]] std::string_view ControllerTypeName() const override;

  /// Entry i is day i + 1 of the current cycle.
  std::vector<playerdata::RewardStatus> RewardStatus;
  /// Local time a day was last unlocked; the smallest date until then.
  DateTime LastRewardedDate = DateTime::MinValue();
  /// Local time of the first session.
  DateTime FirstTimeOpenedDate;
};

/// Registers the saved classes (with their stored members) and their entry classes.
void RegisterScaffaLocalDataTypes(platform::TypeRegistry& registry);

}  // namespace playerdata
