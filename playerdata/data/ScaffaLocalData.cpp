/*
 * Holds the behaviour of the saved data classes and describes their stored form to the type
 * registry. Each saved class names its owning controller as text; ControllerType turns that name
 * into a registered type, which UserDataManager uses to find the live object and SavedClass writes
 * into the document. RegisterScaffaLocalDataTypes sets up the date codec, the entry classes and
 * then the saved classes. The member names given there are the keys in stored documents, so
 * changing one cuts it off from values already saved.
 */
#include "playerdata/data/ScaffaLocalData.h"

#include <stdexcept>

#include "platform/data/JsonSerializer.h"
#include "playerdata/signals/ScaffaSignals.h"

namespace playerdata {

const ScaffaItemData::DefaultComparer ScaffaItemData::DefaultComparerInstance{};

const platform::TypeInfo* IScaffaLocalData::ControllerType(const platform::TypeRegistry& registry) const {
  // Several types may share a simple name, so those that are not data controllers are passed over
  // and the first match wins.
  for (const platform::TypeInfo* type : registry.FindByName(ControllerTypeName()))
    if (registry.IsAssignable(type->id, platform::TypeId::Of<IScaffaControllerData>())) return type;
  return nullptr;
}

ScaffaItemData::ScaffaItemData(std::string id, std::optional<ScaffaShopRecord> shopBlueprintRecord,
                               std::optional<ScaffaItemRecord> itemBlueprintRecord, Status currentStatus)
    : CurrentStatus(currentStatus),
      ShopBlueprintRecord(std::move(shopBlueprintRecord)),
      ItemBlueprintRecord(std::move(itemBlueprintRecord)),
      id_(std::move(id)) {
  // Tests the member because the parameter has already been moved from. A row with Ads | Gift (8 +
  // 32 = 40) and Price 3 starts at 3 remaining ads; a row with SoftCurrency alone stays at 0.
  if (ShopBlueprintRecord && HasFlag(ShopBlueprintRecord->UnlockType, UnlockType::Ads))
    RemainingAdsProgress = ShopBlueprintRecord->Price;
}

int ScaffaItemData::DefaultComparer::Compare(const ScaffaItemData* x, const ScaffaItemData* y) const {
  // Also covers two null pointers, so below this line at most one of them is null.
  if (x == y) return 0;
  if (!y) return 1;
  if (!x) return -1;
  // Relies on the numeric order of the enum: Owned (0) sorts before Locked (3). Renumbering the
  // statuses would change both this order and the meaning of stored values.
  if (x->CurrentStatus != y->CurrentStatus) return x->CurrentStatus < y->CurrentStatus ? -1 : 1;
  if (x->RemainingAdsProgress != y->RemainingAdsProgress)
    return x->RemainingAdsProgress < y->RemainingAdsProgress ? -1 : 1;
  // The text is compared character by character, so "item10" comes before "item2". The result is
  // reduced to -1, 0 or 1 like the branches above.
  int byId = x->id_.compare(y->id_);
  return byId < 0 ? -1 : (byId > 0 ? 1 : 0);
}

void ScaffaUserLevelData::SetLevelStatusByLevel(int level, LevelData::Status status) {
  // Uses find rather than operator[], which would insert an empty record for an unknown level. A
  // null record is treated like a missing one.
  auto found = LevelToLevelData.find(level);
  if (found == LevelToLevelData.end() || !found->second)
    throw std::out_of_range("The given key '" + std::to_string(level) + "' was not present in the dictionary.");
  found->second->LevelStatus = status;
}

ScaffaDailyRewardData::ScaffaDailyRewardData(const platform::IClock& clock)
    : FirstTimeOpenedDate(DateTime::Now(clock)) {}

// These names must match the simple names under which the controllers are registered. If one
// doesn't, ControllerType returns null and UserDataManager takes the container's own instance
// instead of the controller's.
std::string_view ScaffaInventoryData::ControllerTypeName() const { return "ScaffaInventoryDataController"; }
std::string_view ScaffaUserLevelData::ControllerTypeName() const { return "ScaffaLevelDataController"; }
std::string_view ScaffaAdsData::ControllerTypeName() const { return "ScaffaAdsController"; }
std::string_view ScaffaFTUEData::ControllerTypeName() const { return "ScaffaFTUEDataController"; }
std::string_view ScaffaUserSettingData::ControllerTypeName() const { return "ScaffaSettingDataController"; }
std::string_view ScaffaCommonData::ControllerTypeName() const { return "ScaffaCommonController"; }
std::string_view ScaffaGameSessionData::ControllerTypeName() const { return "ScaffaGameSessionDataController"; }
std::string_view ScaffaDailyRewardData::ControllerTypeName() const { return "ScaffaDailyRewardController"; }

void ScaffaItemData::Register(platform::TypeRegistry& r) {
  // The blueprint rows are left out of the stored form, so an item read back has none until they
  // are bound again. This is a member function because id_ is private.
  platform::JsonType(r.Register<ScaffaItemData>())
      .Member("Id", &ScaffaItemData::id_)
      .Member("CurrentStatus", &ScaffaItemData::CurrentStatus)
      .Member("RemainingAdsProgress", &ScaffaItemData::RemainingAdsProgress);
}

namespace {

/// A saved class: both interfaces and the written-only "ControllerType" member (the owner's full name).
template <class T>
platform::JsonType<T> SavedClass(platform::TypeRegistry& r) {
  platform::JsonType<T> type(
      r.Register<T>().template Interface<foundation::ILocalData>().template Interface<IScaffaLocalData>());
  // Given a getter and no setter: the text is worked out from the registry when it is asked for,
  // and loading has nothing to put back.
  type.template Property<std::string>("ControllerType", [](const T& data) {
    const platform::TypeInfo* owner = data.ControllerType();
    // With no registered owner the name is built by hand, for example
    // "playerdata.ScaffaAdsController", so the entry is still filled.
    return owner ? owner->FullName() : "playerdata." + std::string(data.ControllerTypeName());
  });
  return type;
}

}  // namespace

void RegisterScaffaLocalDataTypes(platform::TypeRegistry& r) {
  RegisterDateTimeJson();
  r.Register<IScaffaLocalData>().AsInterface();

  // Id is left out because the key in IDToCurrencyData already carries it.
  platform::JsonType(r.Register<ScaffaCurrencyData>())
      .Member("Value", &ScaffaCurrencyData::Value)
      .Member("TotalEarned", &ScaffaCurrencyData::TotalEarned)
      .Member("MaxValue", &ScaffaCurrencyData::MaxValue);
  ScaffaItemData::Register(r);
  platform::JsonType(r.Register<LevelData>())
      .Member("Level", &LevelData::Level)
      .Member("LevelStatus", &LevelData::LevelStatus)
      .Member("StarCount", &LevelData::StarCount)
      .Member("LoseCount", &LevelData::LoseCount)
      .Member("WinCount", &LevelData::WinCount);

  SavedClass<ScaffaInventoryData>(r)
      .Member("CategoryToChosenItem", &ScaffaInventoryData::CategoryToChosenItem)
      .Member("IDToItemData", &ScaffaInventoryData::IDToItemData)
      .Member("IDToCurrencyData", &ScaffaInventoryData::IDToCurrencyData);
  SavedClass<ScaffaUserLevelData>(r)
      .Member("UnlockedFeature", &ScaffaUserLevelData::UnlockedFeature)
      .Member("CurrentLevel", &ScaffaUserLevelData::CurrentLevel)
      .Member("LevelToLevelData", &ScaffaUserLevelData::LevelToLevelData)
      .Member("LastUnlockRewardLevel", &ScaffaUserLevelData::LastUnlockRewardLevel);
  SavedClass<ScaffaAdsData>(r)
      .Member("WatchedInterstitialAds", &ScaffaAdsData::WatchedInterstitialAds)
      .Member("WatchedRewardedAds", &ScaffaAdsData::WatchedRewardedAds);
  SavedClass<ScaffaFTUEData>(r).Member("FinishedStep", &ScaffaFTUEData::FinishedStep);
  SavedClass<ScaffaUserSettingData>(r)
      .Member("IsVibrationEnable", &ScaffaUserSettingData::IsVibrationEnable)
      .Member("IsFlashLightEnable", &ScaffaUserSettingData::IsFlashLightEnable);
  // Has no members of its own, so ControllerType is the one entry described for it.
  SavedClass<ScaffaCommonData>(r);
  SavedClass<ScaffaGameSessionData>(r).Member("OpenTime", &ScaffaGameSessionData::OpenTime);
  // Both dates go through the codec from RegisterDateTimeJson, so text that is not a valid date
  // raises JsonReadError.
  SavedClass<ScaffaDailyRewardData>(r)
      .Member("RewardStatus", &ScaffaDailyRewardData::RewardStatus)
      .Member("LastRewardedDate", &ScaffaDailyRewardData::LastRewardedDate)
      .Member("FirstTimeOpenedDate", &ScaffaDailyRewardData::FirstTimeOpenedDate);
}

}  // namespace playerdata
