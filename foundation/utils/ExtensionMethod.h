#pragma once
/// Hierarchy paths.

#include <string>

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace foundation {

class ExtensionMethod {
 public:
  /// The names from the root down to `current`, joined by "/".
  static std::string GetPath(const platform::Transform* current);
  static std::string Path(const platform::GameObject* gameObject);
};

}  // namespace foundation
