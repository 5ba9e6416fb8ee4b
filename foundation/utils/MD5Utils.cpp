/*
 * Returns a file's MD5 digest as hex text; a failed read is logged and becomes an empty string,
 * which callers must check for.
 */
#include "foundation/utils/MD5Utils.h"

#include "platform/core/Console.h"
#include "platform/net/Md5.h"

namespace foundation {

std::string MD5Utils::GetMD5HashFromFile(const std::string& fileName) {
  auto digest = platform::Md5FileHex(fileName, platform::HexCase::Upper);
  if (!digest) {
    platform::Console::LogException("MD5Utils: could not read file '" + fileName + "'");
    return {};
  }
  return *digest;
}

}  // namespace foundation
