/*
 * Reads a fixed-width date and time by position, checks the calendar day through std::chrono, then
 * walks the optional fraction and 'Z' with a cursor that must end exactly at the end of the text.
 */
#include "platform/core/IsoDate.h"

#include <charconv>
#include <chrono>

namespace platform {

std::optional<IsoDateFields> ParseIsoDate(std::string_view text) {
  auto number = [&](std::size_t at, std::size_t digits, int& out) {
    if (at + digits > text.size()) return false;
    auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + digits, out);
    // The whole field must be consumed, so "1x" isn't taken as 1.
    return ec == std::errc() && end == text.data() + at + digits;
  };
  // The length test comes first so that the fixed positions after it can be indexed.
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  IsoDateFields f;
  if (!number(0, 4, f.year) || !number(5, 2, f.month) || !number(8, 2, f.day) || !number(11, 2, f.hour) ||
      !number(14, 2, f.minute) || !number(17, 2, f.second))
    return std::nullopt;
  std::chrono::year_month_day ymd{std::chrono::year{f.year}, std::chrono::month{static_cast<unsigned>(f.month)},
                                  std::chrono::day{static_cast<unsigned>(f.day)}};
  if (!ymd.ok() || f.hour > 23 || f.minute > 59 || f.second > 60) return std::nullopt;
  std::size_t at = 19;
  if (at < text.size() && text[at] == '.') {
    ++at;
    int digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      if (digits < 9) {
        f.nanoseconds = f.nanoseconds * 10 + (text[at] - '0');
        ++digits;
      }
      ++at;
    }
    // A point without digits is rejected. Otherwise the fraction is scaled to nine digits:
    // ".1234567" gives 1234567 and two more multiplications by ten make it 123456700.
    if (digits == 0) return std::nullopt;
    while (digits++ < 9) f.nanoseconds *= 10;
  }
  if (at < text.size() && text[at] == 'Z') {
    f.utc = true;
    ++at;
  }
  if (at != text.size()) return std::nullopt;
  return f;
}

}  // namespace platform
