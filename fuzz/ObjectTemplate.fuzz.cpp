// Object template text: any text must give a template or std::invalid_argument, never a crash or a deep stack.

#include "platform/engine/ObjectTemplate.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "platform/core/Console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    platform::Console::SetEcho(false);
    return true;
  }();
  (void)quiet;
  try {
    auto tpl =
        platform::ObjectTemplate::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    (void)tpl->name();
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
