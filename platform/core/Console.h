#pragma once
/// The engine's console: log, warning, error and exception lines. Rich-text colour tags are kept as written.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ConsoleLevel { Log, Warning, Error, Exception };

struct ConsoleLine {
  ConsoleLevel level;
  std::string text;
};

/// Thread-safe; lines go to stderr unless a capture is active.
class Console {
 public:
  static void Log(std::string text) { Write(ConsoleLevel::Log, std::move(text)); }
  static void LogWarning(std::string text) { Write(ConsoleLevel::Warning, std::move(text)); }
  static void LogError(std::string text) { Write(ConsoleLevel::Error, std::move(text)); }
  static void LogException(std::string text) { Write(ConsoleLevel::Exception, std::move(text)); }
  static void Write(ConsoleLevel level, std::string text);

  /// Adds a sink; returns its id. Sinks run under the console's lock and must not log.
  static int AddSink(std::function<void(const ConsoleLine&)> sink);
  static void RemoveSink(int id);
  /// When false, lines are not printed to stderr (sinks still get them).
  static void SetEcho(bool echo);
};

/// Bad input quoted in a log line or an error message: at most `limit` bytes (cut at a character boundary),
/// then "... (N bytes)", so a 20 MB cell or document never becomes a 20 MB line.
[[nodiscard]] std::string Excerpt(std::string_view text, std::size_t limit = 200);

/// Collects console lines for the lifetime of the object; tests check them instead of printing.
class ConsoleCapture {
 public:
  explicit ConsoleCapture(bool echo = false);
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  std::vector<ConsoleLine> Lines() const;
  std::vector<std::string> Texts(ConsoleLevel level) const;
  /// Number of lines of `level` whose text contains `needle`.
  int Count(ConsoleLevel level, const std::string& needle = "") const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<ConsoleLine> lines_;
  int sinkId_;
  bool previousEcho_;
};

}  // namespace platform
