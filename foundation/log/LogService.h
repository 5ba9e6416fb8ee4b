#pragma once
/// The log every service writes through, over the engine's console.

#include <exception>
#include <optional>
#include <string>

#include "platform/core/Math.h"

namespace foundation {

enum class LogLevel { LOG = 1, WARNING = 2, ERROR = 3, EXCEPTION = 4 };

/// Implementations are called from any thread (an outside service may answer on a worker thread).
class ILogService {
 public:
  virtual ~ILogService() = default;
  /// LOG, WARNING and ERROR go to the console's matching line; EXCEPTION writes nothing;
  /// any other value throws std::out_of_range naming "logLevel".
  virtual void Log(const std::string& logContent, LogLevel logLevel = LogLevel::LOG) = 0;
  /// An information line wrapped in "<color=#RRGGBB>...</color>"; white when no colour is given.
  virtual void LogWithColor(const std::string& logContent, std::optional<platform::Color> c = std::nullopt) = 0;
  virtual void Warning(const std::string& logContent) = 0;
  virtual void Error(const std::string& logContent) = 0;
  /// The exception's type and message on the console's exception line.
  virtual void Exception(const std::exception& exception) = 0;
};

class LogService : public ILogService {
 public:
  /// Writes "--Init Log service!--".
  LogService();
  void Log(const std::string& logContent, LogLevel logLevel = LogLevel::LOG) override;
  void LogWithColor(const std::string& logContent, std::optional<platform::Color> c = std::nullopt) override;
  void Warning(const std::string& logContent) override;
  void Error(const std::string& logContent) override;
  void Exception(const std::exception& exception) override;
  /// The currently handled exception (inside a catch block); a non-standard one is written by its type.
  void Exception(const std::exception_ptr& exception);
};

/// The colour markup of a log line: "<color=#RRGGBB>text</color>", each component times 255, truncated.
std::string ColorMarkup(const std::string& text, std::optional<platform::Color> c);

}  // namespace foundation
