#pragma once
/// Named sorting layers. "Default" is id 0; other names get ids in the order they are first asked for.

#include <string>
#include <string_view>

namespace platform {

class SortingLayer {
 public:
  static int NameToID(std::string_view name);
  /// "" for an unknown id.
  static std::string IDToName(int id);
};

}  // namespace platform
