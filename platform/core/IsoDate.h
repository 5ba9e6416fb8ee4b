#pragma once
/// Reading of ISO 8601 date texts ("2024-05-01T10:20:30.1234567Z"), shared by every date form we store.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

struct IsoDateFields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::int64_t nanoseconds = 0;  ///< the fraction, digits past the ninth dropped
  bool utc = false;              ///< ended in 'Z'
};

/// "YYYY-MM-DD[T| ]hh:mm:ss[.f+][Z]" and nothing else; a valid calendar day, hour < 24, minute < 60,
/// second <= 60 (a leap second is left to the caller). Empty on any other text.
std::optional<IsoDateFields> ParseIsoDate(std::string_view text);

}  // namespace platform
