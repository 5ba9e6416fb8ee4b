#pragma once
/// The three error tiers of our own code.
///
/// - A broken invariant, a fault in the program: `TINTORA_ASSERT(condition, message)`. On in debug and
///   sanitizer builds (`TINTORA_ASSERTS`), compiled out otherwise; the handler is replaceable (tests record).
/// - Recoverable misuse by a caller (a bad argument, a call in the wrong state): log and return,
///   `TINTORA_CHECK_OR_RETURN(condition, "Class.Member", "what is wrong", value...)`; the game goes on.
/// - Bad input from outside (files, network, saved data): the exception or log text the feature defines.
///
/// Our own messages take one form, `OwnMessage("Class.Member", "what is wrong")` = "Class.Member: what is
/// wrong". Texts the game's features define are used exactly as written, without a prefix.

#include <string>
#include <string_view>

#ifndef TINTORA_ASSERTS
#define TINTORA_ASSERTS 0
#endif

namespace platform {

struct AssertFailure {
  const char* expression;
  std::string message;
  const char* file;
  int line;
};

/// Called on a failed assert. The default writes the failure to the console as an exception and aborts.
using AssertHandler = void (*)(const AssertFailure&);

/// Replaces the assert handler and returns the previous one; nullptr restores the default.
AssertHandler SetAssertHandler(AssertHandler handler);

/// Runs the assert handler; execution goes on after it when the handler returns.
void AssertFailed(const char* expression, std::string message, const char* file, int line);

/// "where: fault", the one form of our own messages.
std::string OwnMessage(std::string_view where, std::string_view fault);

/// Writes `OwnMessage(where, fault)` to the console as an error.
void ReportMisuse(std::string_view where, std::string_view fault);

}  // namespace platform

#if TINTORA_ASSERTS
#define TINTORA_ASSERT(condition, message) \
  ((condition) ? void(0) : ::platform::AssertFailed(#condition, (message), __FILE__, __LINE__))
#else
#define TINTORA_ASSERT(condition, message) ((void)sizeof(!(condition)))
#endif

/// Logs "where: fault" as an error and returns (with the value, when one is given) unless `condition` holds.
#define TINTORA_CHECK_OR_RETURN(condition, where, fault, ...) \
  do {                                                        \
    if (!(condition)) {                                       \
      ::platform::ReportMisuse((where), (fault));             \
      return __VA_ARGS__;                                     \
    }                                                         \
  } while (false)
