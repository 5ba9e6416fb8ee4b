/*
 * Turns a time span into one counted unit by splitting it into parts and taking the first positive
 * one, from days down to seconds.
 */
#include "screenflow/widgets/FormatNumberHelper.h"

#include <cstdint>

namespace screenflow {

namespace {
std::string Unit(std::int64_t n, const char* singular) {
  std::string text = std::to_string(n) + " " + singular;
  if (n >= 2) text += "s";
  return text;
}
}  // namespace

std::string FormatNumberHelper::ToShortTimeString(std::chrono::seconds timeSpan) {
  // Components keep the span's sign, as a negative span's parts do.
  const std::int64_t total = timeSpan.count();
  // 93784 seconds split into 1 day, 2 hours, 3 minutes and 4 seconds, so the answer is "1 day".
  const std::int64_t days = total / 86400;
  const std::int64_t hours = (total / 3600) % 24;
  const std::int64_t minutes = (total / 60) % 60;
  const std::int64_t seconds = total % 60;
  if (days > 0) return Unit(days, "day");
  if (hours > 0) return Unit(hours, "hour");
  if (minutes > 0) return Unit(minutes, "minute");
  return Unit(seconds, "second");
}

}  // namespace screenflow
