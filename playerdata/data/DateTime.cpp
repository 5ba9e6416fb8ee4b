/*
 * Converts between 100 ns ticks counted from 0001-01-01 and clock time points, calendar fields,
 * text and JSON. Calendar work is left to std::chrono, whose days start at 1970, so kEpochDays is
 * added on the way in and subtracted on the way out. Parse builds on FromDate, and the JSON codec
 * on ToString and Parse, so saved dates share one text form.
 */
#include "playerdata/data/DateTime.h"

#include <charconv>
#include <cstdio>

#include "platform/core/IsoDate.h"
#include "platform/data/JsonSerializer.h"

namespace playerdata {

namespace {

using namespace std::chrono;

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDays = 719'162;

}  // namespace

DateTime DateTime::FromTimePoint(system_clock::time_point time) {
  // Integer steps on the raw count, so even the clock's extremes never overflow.
  const std::int64_t ns = duration_cast<nanoseconds>(time.time_since_epoch()).count();
  std::int64_t secs = ns / 1'000'000'000;
  std::int64_t rest = ns % 1'000'000'000;
  // Division truncates toward zero, so times before 1970 need a borrow: -1 ns gives 0 s and -1 ns,
  // which becomes -1 s and 999,999,999 ns.
  if (rest < 0) {
    rest += 1'000'000'000;
    secs -= 1;
  }
  constexpr std::int64_t minSecs = -kEpochDays * 86'400;
  constexpr std::int64_t maxSecs = MaxValue().ticks / kTicksPerSecond + minSecs;
  // Clamping before the multiplication keeps the tick count between MinValue and MaxValue.
  if (secs < minSecs) return MinValue();
  if (secs > maxSecs) return MaxValue();
  return DateTime{(secs - minSecs) * kTicksPerSecond + rest / 100};
}

DateTime DateTime::Now(const platform::IClock& clock) { return FromTimePoint(clock.Now()); }

DateTime DateTime::FromDate(int year, unsigned month, unsigned day, int hour, int minute, int second) {
  year_month_day ymd{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
  // 1970-01-01 is day 0 for chrono and becomes 719,162 here, or 621,355,968,000,000,000 ticks at
  // midnight.
  std::int64_t days = sys_days(ymd).time_since_epoch().count() + kEpochDays;
  return DateTime{(days * 86'400 + hour * 3600 + minute * 60 + second) * kTicksPerSecond};
}

std::string DateTime::ToString() const {
  std::int64_t days = ticks / kTicksPerDay;
  std::int64_t rem = ticks % kTicksPerDay;
  // One tick prints as "0001-01-01T00:00:00.0000001"; the seven fraction digits are whole ticks,
  // so nothing is rounded.
  year_month_day ymd{sys_days{std::chrono::days{days - kEpochDays}}};
  std::int64_t secs = rem / kTicksPerSecond;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%07lld", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(secs / 3600),
                static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60),
                static_cast<long long>(rem % kTicksPerSecond));
  return text;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  auto fields = platform::ParseIsoDate(text);
  if (!fields) return std::nullopt;
  const auto [y, mo, d, h, mi, s, nanoseconds, utc] = *fields;
  // Year 0 would give negative ticks, and second 60 would spill into the next minute.
  if (y < 1 || s > 59) return std::nullopt;
  const std::int64_t frac = nanoseconds / 100;  // ticks of 100 ns
  DateTime result = FromDate(y, static_cast<unsigned>(mo), static_cast<unsigned>(d), h, mi, s);
  result.ticks += frac;
  return result;
}

void RegisterDateTimeJson() {
  platform::JsonCodecs::Register<DateTime>(
      [](const DateTime& value) { return platform::Json(value.ToString()); },
      [](const platform::Json& json, DateTime& value) {
        if (!json.is_string()) throw platform::JsonReadError("expected a date text");
        auto parsed = DateTime::Parse(json.get<std::string>());
        if (!parsed) throw platform::JsonReadError("bad date \"" + json.get<std::string>() + "\"");
        // Assigned last, so a failed read leaves the old value untouched.
        value = *parsed;
      });
}

}  // namespace playerdata
