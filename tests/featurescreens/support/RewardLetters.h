#pragma once
// One letter per daily reward status, for tables of day statuses.

#include "playerdata/data/ScaffaLocalData.h"

namespace featurescreens::testkit {

inline constexpr playerdata::RewardStatus L = playerdata::RewardStatus::Locked;
inline constexpr playerdata::RewardStatus U = playerdata::RewardStatus::Unlocked;
inline constexpr playerdata::RewardStatus C = playerdata::RewardStatus::Claimed;

}  // namespace featurescreens::testkit
