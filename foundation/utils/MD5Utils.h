#pragma once
/// File digests.

#include <string>

namespace foundation {

class MD5Utils {
 public:
  /// The file's MD5 digest as 32 upper-case hex digits; the empty string (and an exception line in the
  /// engine's log) when the file cannot be read.
  static std::string GetMD5HashFromFile(const std::string& fileName);
};

}  // namespace foundation
