#pragma once
/// The haptics library, simulated: preset patterns -1 (none) to 8. Each play is journalled ("haptics") and
/// written as one debug-level console line when `EchoToConsole` is set.

#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/journal/Journal.h"

namespace platform::sdk {

enum class HapticPatterns {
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

[[nodiscard]] const char* HapticPatternName(HapticPatterns preset);

class HapticsSimulator {
 public:
  static HapticsSimulator& Current();
  static void Reset();

  void PlayPreset(HapticPatterns preset);
  [[nodiscard]] const std::vector<HapticPatterns>& Played() const { return played_; }

  bool EchoToConsole = false;
  Journal& GetJournal() { return *journal_; }

 private:
  std::vector<HapticPatterns> played_;
  std::shared_ptr<Journal> journal_ = std::make_shared<Journal>("haptics");
};

}  // namespace platform::sdk
