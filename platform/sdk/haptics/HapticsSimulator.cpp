/*
 * Records each played preset in played_ and in the journal, and echoes it to the console when
 * asked. Both records live in the current simulator, so Reset starts them empty, turns the echo
 * off again and ends references taken from Current().
 */
#include "platform/sdk/haptics/HapticsSimulator.h"

#include "platform/core/Console.h"

namespace platform::sdk {

namespace {
std::unique_ptr<HapticsSimulator>& Slot() {
  static std::unique_ptr<HapticsSimulator> sim = std::make_unique<HapticsSimulator>();
  return sim;
}
}  // namespace

const char* HapticPatternName(HapticPatterns preset) {
  switch (preset) {
    case HapticPatterns::None:
      return "None";
    case HapticPatterns::Selection:
      return "Selection";
    case HapticPatterns::Success:
      return "Success";
    case HapticPatterns::Warning:
      return "Warning";
    case HapticPatterns::Failure:
      return "Failure";
    case HapticPatterns::LightImpact:
      return "LightImpact";
    case HapticPatterns::MediumImpact:
      return "MediumImpact";
    case HapticPatterns::HeavyImpact:
      return "HeavyImpact";
    case HapticPatterns::RigidImpact:
      return "RigidImpact";
    case HapticPatterns::SoftImpact:
      return "SoftImpact";
  }
  // Reached only by a value outside the enumerators, such as 9 cast to the enum; having no default
  // case lets compilers warn when a new preset has no name.
  return "Unknown";
}

HapticsSimulator& HapticsSimulator::Current() { return *Slot(); }
void HapticsSimulator::Reset() { Slot() = std::make_unique<HapticsSimulator>(); }

void HapticsSimulator::PlayPreset(HapticPatterns preset) {
  // None is recorded like the others, with value -1.
  played_.push_back(preset);
  journal_->Record("PlayPreset", {{"preset", HapticPatternName(preset)}, {"value", static_cast<int>(preset)}});
  // The console has no debug level of its own; the line is marked and off unless asked for.
  if (EchoToConsole) Console::Log(std::string("[debug] Haptic: ") + HapticPatternName(preset));
}

}  // namespace platform::sdk
