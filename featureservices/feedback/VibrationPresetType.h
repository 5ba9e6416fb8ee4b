#pragma once
/// The haptic presets a button click or a game event may play; the numbers are the haptics library's.

#include <cstdint>

namespace featureservices {

enum class VibrationPresetType : std::int32_t {
  None = -1,
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
};

}  // namespace featureservices
