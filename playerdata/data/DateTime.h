#pragma once
/// A calendar date and time in 100 ns ticks from 0001-01-01 00:00:00, with no zone (the saved dates are
/// local wall-clock times). Its range starts at the smallest date, so "now minus the smallest date" and
/// every difference of two valid dates fit in 64 bits.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Clock.h"

namespace platform {
class TypeRegistry;
}

namespace playerdata {

struct DateTime {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

  /// 0001-01-01 00:00:00.
  static constexpr DateTime MinValue() { return DateTime{0}; }
  /// 9999-12-31 23:59:59.9999999.
  static constexpr DateTime MaxValue() { return DateTime{3'155'378'975'999'999'999}; }
  /// The clock's local time.
  static DateTime Now(const platform::IClock& clock = platform::SystemClock::Instance());
  /// A system-clock time point read as a wall-clock time (no zone shift); clamped to the range.
  static DateTime FromTimePoint(std::chrono::system_clock::time_point time);
  static DateTime FromDate(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0);

  /// Midnight of the same day.
  [[nodiscard]] DateTime Date() const { return DateTime{ticks - ticks % kTicksPerDay}; }
  /// Round-trip text "yyyy-MM-ddTHH:mm:ss.fffffff".
  [[nodiscard]] std::string ToString() const;
  /// Reads the round-trip text (a trailing "Z" or offset is ignored); nullopt for anything else.
  static std::optional<DateTime> Parse(std::string_view text);

  friend Ticks operator-(DateTime a, DateTime b) { return Ticks(a.ticks - b.ticks); }
  friend auto operator<=>(DateTime, DateTime) = default;

  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

  std::int64_t ticks = 0;
};

/// Whole days of a span, truncated toward zero.
[[nodiscard]] inline std::int64_t TotalDays(DateTime::Ticks span) { return span.count() / DateTime::kTicksPerDay; }

/// Makes the JSON form of `DateTime` (its round-trip text) known.
void RegisterDateTimeJson();

}  // namespace playerdata
