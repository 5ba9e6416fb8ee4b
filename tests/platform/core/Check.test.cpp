/*
 * Covers two kinds of check. A failed TINTORA_CHECK_OR_RETURN logs an error and leaves the
 * function, while a failed TINTORA_ASSERT calls a replaceable handler and exists only when
 * TINTORA_ASSERTS is on.
 */
#include "platform/core/Check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Console.h"

namespace platform {
namespace {

// Record is a plain function without captured state, so it collects its results here; a test
// clears the vector first.
std::vector<std::string> failures;
void Record(const AssertFailure& f) { failures.push_back(std::string(f.expression) + " | " + f.message); }

int Half(int value) {
  // The last argument is the value returned on failure. Touch returns void and leaves it out.
  TINTORA_CHECK_OR_RETURN(value % 2 == 0, "Check.Half", "odd value " + std::to_string(value), -1);
  return value / 2;
}

void Touch(int* p) {
  TINTORA_CHECK_OR_RETURN(p != nullptr, "Check.Touch", "no target");
  ++*p;
}

TEST(Check, MisuseLogsTheOwnMessageFormAndReturns) {
  ConsoleCapture capture;
  EXPECT_EQ(Half(8), 4);
  EXPECT_EQ(Half(3), -1);
  int n = 0;
  Touch(&n);
  Touch(nullptr);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(capture.Texts(ConsoleLevel::Error),
            (std::vector<std::string>{"Check.Half: odd value 3", "Check.Touch: no target"}));
}

TEST(Check, AssertRunsTheReplaceableHandlerWhenOn) {
  failures.clear();
  AssertHandler previous = SetAssertHandler(&Record);
  int evaluated = 0;
  TINTORA_ASSERT(++evaluated > 0, "never fails");
  TINTORA_ASSERT(1 + 1 == 3, "arithmetic");
  // The handler is shared by the process, so the earlier one goes back in.
  SetAssertHandler(previous);
#if TINTORA_ASSERTS
  EXPECT_EQ(evaluated, 1);
  EXPECT_EQ(failures, std::vector<std::string>{"1 + 1 == 3 | arithmetic"});
#else
  EXPECT_EQ(evaluated, 0);  // compiled out: the condition is not evaluated
  EXPECT_TRUE(failures.empty());
#endif
}

TEST(Check, DefaultHandlerAborts) {
  // The threadsafe style re-executes the test binary for the child instead of continuing from a
  // bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(AssertFailed("x", "boom", "file.cpp", 7), "Assert: x failed at file.cpp:7: boom");
}

}  // namespace
}  // namespace platform
