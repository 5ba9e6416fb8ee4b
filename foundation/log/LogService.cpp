/*
 * Writes text to the platform console by level, wraps coloured text in markup and turns exceptions
 * into "type: message" lines. Warning and Error go through Log, while LogWithColor and the
 * Exception overloads reach the console directly. Constructing the service already logs a line.
 */
#include "foundation/log/LogService.h"

#include <cxxabi.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "platform/core/Console.h"

namespace foundation {

namespace {

// For example, 0.5 scales to 127.5 and gives 127, printed as 7F.
int ToByte(float component) {
  // Truncated like an integer cast; clamped so an out-of-range colour still gives two hex digits.
  float scaled = component * 255.f;
  // Written as a negated test so that NaN also ends up here; converting NaN to int is undefined.
  if (!(scaled > 0)) return 0;
  if (scaled >= 255.f) return 255;
  return static_cast<int>(scaled);
}

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // The demangled name is allocated with malloc, hence std::free as the deleter. If demangling
  // fails, the raw name is returned.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? demangled.get() : type.name();
}

}  // namespace

std::string ColorMarkup(const std::string& text, std::optional<platform::Color> c) {
  platform::Color color = c.value_or(platform::Color{1, 1, 1, 1});
  // Six hex digits and the terminator need seven chars, which holds because ToByte stays within 0
  // to 255.
  char code[8];
  std::snprintf(code, sizeof code, "%02X%02X%02X", ToByte(color.r), ToByte(color.g), ToByte(color.b));
  return "<color=#" + std::string(code) + ">" + text + "</color>";
}

LogService::LogService() { Log("--Init Log service!--"); }

void LogService::Log(const std::string& logContent, LogLevel logLevel) {
  switch (logLevel) {
    case LogLevel::LOG:
      platform::Console::Log(logContent);
      return;
    case LogLevel::WARNING:
      platform::Console::LogWarning(logContent);
      return;
    case LogLevel::ERROR:
      platform::Console::LogError(logContent);
      return;
    case LogLevel::EXCEPTION:
      return;
  }
  // Reached only by a value that matches no case, such as an integer cast to LogLevel.
  throw std::out_of_range("logLevel: " + std::to_string(static_cast<int>(logLevel)));
}

void LogService::LogWithColor(const std::string& logContent, std::optional<platform::Color> c) {
  platform::Console::Log(ColorMarkup(logContent, c));
}

void LogService::Warning(const std::string& logContent) { Log(logContent, LogLevel::WARNING); }

void LogService::Error(const std::string& logContent) { Log(logContent, LogLevel::ERROR); }

void LogService::Exception(const std::exception& exception) {
  // typeid on a reference to a polymorphic object yields the run-time class, so a
  // std::runtime_error is named as such here.
  platform::Console::LogException(TypeName(typeid(exception)) + ": " + exception.what());
}

void LogService::Exception(const std::exception_ptr& exception) {
  if (!exception) return;
  try {
    // An exception_ptr gives no direct access to its object, so it is rethrown and caught by type.
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    Exception(e);
  } catch (...) {
    platform::Console::LogException("unknown exception");
  }
}

}  // namespace foundation
