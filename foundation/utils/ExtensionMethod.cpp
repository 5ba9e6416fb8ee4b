/*
 * Builds slash-separated hierarchy paths by recursing from a transform up to its root; null input
 * gives an empty string.
 */
#include "foundation/utils/ExtensionMethod.h"

#include "platform/engine/GameObject.h"

namespace foundation {

std::string ExtensionMethod::GetPath(const platform::Transform* current) {
  if (!current) return {};
  if (!current->parent()) return current->name();
  // For root A, child B and leaf C this yields "A/B/C".
  return GetPath(current->parent()) + "/" + current->name();
}

std::string ExtensionMethod::Path(const platform::GameObject* gameObject) {
  return gameObject ? GetPath(gameObject->transform()) : std::string{};
}

}  // namespace foundation
