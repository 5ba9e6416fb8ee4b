#pragma once
/// The short text of a remaining time: its largest non-zero component only ("2 hours", "1 day", "0 second").

#include <chrono>
#include <string>

namespace screenflow {

class FormatNumberHelper {
 public:
  /// Uses the span's components (days, hours 0-23, minutes 0-59, seconds 0-59), not its totals.
  static std::string ToShortTimeString(std::chrono::seconds timeSpan);
};

}  // namespace screenflow
