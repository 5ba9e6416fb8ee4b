#pragma once
/// Assets from the "Resources" folder of the content, by path inside that folder and without extension
/// ("GameConfigs/VantorConfig", "EventSystem"). Nothing outside the folder can be reached.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets/AssetTraits.h"

namespace platform {

class Resources {
 public:
  /// The file for `path` with the first of `extensions` that exists; nothing for a path that is empty,
  /// absolute, holds "..", or has no file.
  [[nodiscard]] static std::optional<std::filesystem::path> FindFile(std::string_view path,
                                                                     std::initializer_list<const char*> extensions);

  /// The asset, or null when there is none at `path`. A file that is there but broken throws AssetLoadError.
  template <class T>
  [[nodiscard]] static std::shared_ptr<T> Load(std::string_view path) {
    auto file = FindFile(path, AssetTraits<T>::kResourceExtensions);
    if (!file) return nullptr;
    return AssetTraits<T>::Load(Entry(path, *file));
  }

  /// The resources folder of the current content folder.
  static std::filesystem::path Folder();

 private:
  static CatalogueEntry Entry(std::string_view path, const std::filesystem::path& file);
};

}  // namespace platform
