#pragma once
/// The build's version text.

#include <string>

namespace foundation {

/// The build's version text.
class GameVersion {
 public:
  static const std::string& FullInfo();
};

}  // namespace foundation
