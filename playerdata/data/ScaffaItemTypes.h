#pragma once
/// The item enumerations, shared by the shop table and the saved items (`ScaffaItemData::Status`,
/// `ScaffaItemData::UnlockType`).

#include <cstdint>

namespace playerdata {

/// Ownership state of an item; stored as its number.
enum class ScaffaItemStatus : std::int32_t { Owned = 0, Unlocked = 1, InProgress = 2, Locked = 3 };

/// How an item is obtained: a set of flags; stored as its number.
enum class ScaffaUnlockType : std::int32_t {
  None = 0,
  SoftCurrency = 4,
  Ads = 8,
  Progression = 16,
  Gift = 32,
  DailyReward = 64,
  LuckySpin = 128,
  StartedPack = 256,
  Shard = 512,
  All = -1,
  // Bit 2 is kept for stored values that carry it.
  Default = 318,
};

constexpr ScaffaUnlockType operator|(ScaffaUnlockType a, ScaffaUnlockType b) {
  return static_cast<ScaffaUnlockType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr ScaffaUnlockType operator&(ScaffaUnlockType a, ScaffaUnlockType b) {
  return static_cast<ScaffaUnlockType>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
/// True when `value` has every flag of `flag` (a set with none of them is false; `None` is always true).
constexpr bool HasFlag(ScaffaUnlockType value, ScaffaUnlockType flag) { return (value & flag) == flag; }
/// True when the two sets share at least one flag.
constexpr bool HasAnyFlag(ScaffaUnlockType a, ScaffaUnlockType b) { return static_cast<std::int32_t>(a & b) != 0; }

}  // namespace playerdata
