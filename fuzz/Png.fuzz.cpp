// PNG bytes: any file must decode or give null with a reason, within the pixel budget.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/assets/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto texture = platform::DecodePng(std::span<const std::uint8_t>(data, size), &error);
  if (!texture && error.empty()) __builtin_trap();  // a refusal always says why
  return 0;
}
