/*
 * Passes failed asserts to one process-wide handler, which by default logs and aborts, and sends
 * misuse reports to the console, after which execution goes on.
 */
#include "platform/core/Check.h"

#include <atomic>
#include <cstdlib>

#include "platform/core/Console.h"

namespace platform {

namespace {

void DefaultAssertHandler(const AssertFailure& failure) {
  Console::LogException(OwnMessage("Assert", std::string(failure.expression) + " failed at " + failure.file + ":" +
                                                 std::to_string(failure.line) +
                                                 (failure.message.empty() ? "" : ": " + failure.message)));
  std::abort();
}

// Never null, since SetAssertHandler swaps null for the default, so AssertFailed calls it
// unchecked; atomic because a swap may meet a failing assert on another thread.
std::atomic<AssertHandler> handler{&DefaultAssertHandler};

}  // namespace

AssertHandler SetAssertHandler(AssertHandler next) { return handler.exchange(next ? next : &DefaultAssertHandler); }

void AssertFailed(const char* expression, std::string message, const char* file, int line) {
  handler.load()(AssertFailure{expression, std::move(message), file, line});
}

std::string OwnMessage(std::string_view where, std::string_view fault) {
  std::string text;
  // The 2 is for the ": " separator.
  text.reserve(where.size() + 2 + fault.size());
  text.append(where).append(": ").append(fault);
  return text;
}

void ReportMisuse(std::string_view where, std::string_view fault) { Console::LogError(OwnMessage(where, fault)); }

}  // namespace platform
