/*
 * Checks that the log service routes each level to the matching console line, rejects unknown
 * levels, wraps coloured text in markup and writes exceptions to their own line. The service
 * writes a line when it is constructed, so the tests create it before they start capturing, except
 * the one that checks that very line.
 */
#include "foundation/log/LogService.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Console.h"

namespace foundation {
namespace {

using platform::ConsoleCapture;
using platform::ConsoleLevel;

TEST(LogService, ConstructorAnnouncesItself) {
  ConsoleCapture capture;
  LogService log;
  EXPECT_EQ(capture.Texts(ConsoleLevel::Log), std::vector<std::string>{"--Init Log service!--"});
}

TEST(LogService, EachLevelGoesToItsLineAndExceptionLevelWritesNothing) {
  // An empty line means the level is accepted but writes nothing; this is the case for EXCEPTION,
  // which must not throw either.
  struct Case {
    LogLevel level;
    std::optional<ConsoleLevel> line;
  } cases[] = {{LogLevel::LOG, ConsoleLevel::Log},
               {LogLevel::WARNING, ConsoleLevel::Warning},
               {LogLevel::ERROR, ConsoleLevel::Error},
               {LogLevel::EXCEPTION, std::nullopt}};
  LogService log;
  for (const auto& c : cases) {
    ConsoleCapture capture;
    log.Log("text", c.level);
    auto lines = capture.Lines();
    if (!c.line) {
      EXPECT_TRUE(lines.empty()) << static_cast<int>(c.level);
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << static_cast<int>(c.level);
    EXPECT_EQ(lines[0].level, *c.line);
    EXPECT_EQ(lines[0].text, "text");
  }
}

TEST(LogService, LevelOutOfRangeThrowsNamingLogLevel) {
  LogService log;
  ConsoleCapture capture;
  // The cast produces values that match no level. The message has to name both the parameter and
  // the rejected number, and the check after the loop shows that nothing was written before the
  // throw.
  for (int bad : {0, 5, -1}) {
    try {
      log.Log("x", static_cast<LogLevel>(bad));
      FAIL() << bad;
    } catch (const std::out_of_range& e) {
      EXPECT_NE(std::string(e.what()).find("logLevel"), std::string::npos);
      EXPECT_NE(std::string(e.what()).find(std::to_string(bad)), std::string::npos);
    }
  }
  EXPECT_TRUE(capture.Lines().empty());
}

TEST(LogService, WarningAndErrorShorthands) {
  LogService log;
  ConsoleCapture capture;
  log.Warning("w");
  log.Error("e");
  EXPECT_EQ(capture.Texts(ConsoleLevel::Warning), std::vector<std::string>{"w"});
  EXPECT_EQ(capture.Texts(ConsoleLevel::Error), std::vector<std::string>{"e"});
}

TEST(LogService, ColourMarkupTruncatesEachComponent) {
  // Components are limited to 0..1, multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so
  // 7F, 0.999 gives 254.7 and so FE, 0.0039 gives 0.99 and so 00. Out of range, -1 becomes 00 and
  // 2 becomes FF. Alpha does not appear in the markup, and no colour means white.
  struct Case {
    std::optional<platform::Color> color;
    const char* expected;
  } cases[] = {
      {std::nullopt, "<color=#FFFFFF>Saved all data</color>"},
      {platform::Color{0, 1, 0, 1}, "<color=#00FF00>Saved all data</color>"},
      {platform::Color{0.5f, 0.999f, 0.0039f, 0}, "<color=#7FFE00>Saved all data</color>"},
      {platform::Color{-1, 2, 0.1f, 1}, "<color=#00FF19>Saved all data</color>"},
  };
  LogService log;
  for (const auto& c : cases) {
    ConsoleCapture capture;
    log.LogWithColor("Saved all data", c.color);
    EXPECT_EQ(capture.Texts(ConsoleLevel::Log), std::vector<std::string>{c.expected});
  }
}

TEST(LogService, ExceptionGoesToExceptionLineWithTypeAndMessage) {
  LogService log;
  ConsoleCapture capture;
  // Both forms are covered: an exception object passed directly, and a pointer to the exception
  // currently being handled.
  log.Exception(std::invalid_argument("bad thing"));
  try {
    throw std::runtime_error("later");
  } catch (...) {
    log.Exception(std::current_exception());
  }
  auto lines = capture.Texts(ConsoleLevel::Exception);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("invalid_argument"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("bad thing"), std::string::npos);
  EXPECT_NE(lines[1].find("later"), std::string::npos);
}

}  // namespace
}  // namespace foundation
