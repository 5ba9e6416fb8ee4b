/*
 * Hands out one fixed version string, built on the first call.
 */
#include "foundation/utils/GameVersion.h"

namespace foundation {

const std::string& GameVersion::FullInfo() {
  static const std::string text = "v1.1.2 - Build: 369 - 10/25/2024 14:09:00";
  return text;
}

}  // namespace foundation
