/*
 * Hands each console line to the registered sinks and, while echo is on, to stderr. One
 * process-wide state holds the sinks, their ids and the echo flag under a single mutex, which
 * Write keeps locked through the whole delivery. A capture is a sink that stores lines under its
 * own mutex, so reading them back does not take the console's lock.
 */
#include "platform/core/Console.h"

#include <cstdio>
#include <map>

namespace platform {
namespace {

struct ConsoleState {
  std::mutex mutex;
  std::map<int, std::function<void(const ConsoleLine&)>> sinks;
  int nextId = 0;
  bool echo = true;
};

// Built on first use, so logging from another file's static initialiser finds it ready.
ConsoleState& state() {
  static ConsoleState s;
  return s;
}

const char* prefix(ConsoleLevel level) {
  switch (level) {
    case ConsoleLevel::Log:
      return "";
    case ConsoleLevel::Warning:
      return "Warning: ";
    case ConsoleLevel::Error:
      return "Error: ";
    case ConsoleLevel::Exception:
      return "Exception: ";
  }
  return "";
}

// Takes no lock itself; the caller must hold the mutex, as SetEcho does.
bool& echoFlag() { return state().echo; }

}  // namespace

void Console::Write(ConsoleLevel level, std::string text) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  ConsoleLine line{level, std::move(text)};
  for (auto& [id, sink] : s.sinks) sink(line);
  if (s.echo) std::fprintf(stderr, "%s%s\n", prefix(level), line.text.c_str());
}

int Console::AddSink(std::function<void(const ConsoleLine&)> sink) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  int id = ++s.nextId;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Console::RemoveSink(int id) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(id);
}

void Console::SetEcho(bool echo) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  echoFlag() = echo;
}

ConsoleCapture::ConsoleCapture(bool echo) {
  {
    // This scope must end before AddSink, which locks the same non-recursive mutex.
    auto& s = state();
    std::lock_guard lock(s.mutex);
    previousEcho_ = s.echo;
    s.echo = echo;
  }
  sinkId_ = Console::AddSink([this](const ConsoleLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

ConsoleCapture::~ConsoleCapture() {
  // Removal comes first: Write runs sinks under the console's lock, so once this returns no sink
  // call can still touch the members about to be destroyed.
  Console::RemoveSink(sinkId_);
  Console::SetEcho(previousEcho_);
}

std::vector<ConsoleLine> ConsoleCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> ConsoleCapture::Texts(ConsoleLevel level) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& l : lines_)
    if (l.level == level) out.push_back(l.text);
  return out;
}

int ConsoleCapture::Count(ConsoleLevel level, const std::string& needle) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& l : lines_)
    if (l.level == level && l.text.find(needle) != std::string::npos) ++n;
  return n;
}

void ConsoleCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

std::string Excerpt(std::string_view text, std::size_t limit) {
  // The size reported below is that of the whole text: 300 ASCII bytes with a limit of 200 give
  // 200 bytes and "... (300 bytes)".
  if (text.size() <= limit) return std::string(text);
  std::size_t cut = limit;
  // Back up over UTF-8 continuation bytes so the excerpt does not end inside a character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace platform
