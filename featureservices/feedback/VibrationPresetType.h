#pragma once
/// The haptic presets a button click or a game event may play: the haptics library's own patterns.

#include "platform/sdk/haptics/HapticsSimulator.h"

namespace featureservices {

using VibrationPresetType = platform::sdk::HapticPatterns;

}  // namespace featureservices
