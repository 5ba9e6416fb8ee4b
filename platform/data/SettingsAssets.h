#pragma once
/// Settings assets: JSON files under the shipped "Resources" folder, read by resources path
/// ("GameConfigs/VantorConfig" is Resources/GameConfigs/VantorConfig.json).

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/data/JsonSerializer.h"

namespace platform {

/// A resources path that is not in the shipped resources: the message is the path followed by " not found".
class ResourceNotFoundError : public std::runtime_error {
 public:
  explicit ResourceNotFoundError(const std::string& path) : std::runtime_error(path + " not found") {}
};

/// $TINTORA_ASSETS/Resources when set, else "assets/Resources" under the working folder.
std::filesystem::path ResourcesRoot();

/// The text of the resource at `path` (".json" added); empty when missing. Paths are relative and never leave
/// the resources folder: absolute paths and ".." parts are refused.
[[nodiscard]] std::optional<std::string> ReadResourceText(std::string_view path);

/// A new `T` filled from the settings asset at `path`. Throws ResourceNotFoundError, or JsonReadError naming the
/// path for a file that does not read.
template <class T>
[[nodiscard]] std::shared_ptr<T> LoadSettingsAsset(std::string_view path,
                                                   const TypeRegistry& registry = TypeRegistry::Instance()) {
  auto text = ReadResourceText(path);
  if (!text) throw ResourceNotFoundError(std::string(path));
  auto asset = std::make_shared<T>();
  try {
    JsonSerializer(registry).Populate(*text, TypeId::Of<T>(), asset.get());
  } catch (const JsonReadError& e) {
    throw JsonReadError(std::string(path) + ": " + e.what());
  }
  return asset;
}

}  // namespace platform
