/*
 * Writes through the static Console functions while a ConsoleCapture is alive, then checks the
 * captured levels and texts, and that writers on several threads lose nothing.
 */
#include "platform/core/Console.h"

#include <gtest/gtest.h>

#include <thread>

using namespace platform;

TEST(Console, CaptureKeepsLevelsAndRichTextAsWritten) {
  ConsoleCapture capture;
  Console::Log("<color=red>plain</color>");
  Console::LogWarning("warn");
  Console::LogError("err");
  Console::LogException("boom");
  auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "<color=red>plain</color>");
  EXPECT_EQ(lines[1].level, ConsoleLevel::Warning);
  EXPECT_EQ(capture.Count(ConsoleLevel::Exception, "boom"), 1);
}

TEST(Console, ConcurrentWritersLoseNoLine) {
  ConsoleCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 250; ++i) Console::Log("x");
    });
  for (auto& th : threads) th.join();
  // Counted after the joins, when no writer is left: 4 threads * 250 lines = 1000.
  EXPECT_EQ(capture.Count(ConsoleLevel::Log, "x"), 1000);
}
