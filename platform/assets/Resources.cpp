/*
 * Finds files in the resources folder by a path without extension, and wraps them as catalogue
 * entries so that the same loaders can take them.
 */
#include "platform/assets/Resources.h"

#include "platform/assets/AssetPaths.h"

namespace platform {

std::filesystem::path Resources::Folder() { return AssetsRoot() / "Resources"; }

std::optional<std::filesystem::path> Resources::FindFile(std::string_view path,
                                                         std::initializer_list<const char*> extensions) {
  auto folder = Folder();
  // The order of the extensions decides: with ".json" before ".txt", a.json hides a.txt.
  for (const char* ext : extensions) {
    auto file = ResolveInside(folder, std::string(path) + ext);
    std::error_code ec;
    if (file && std::filesystem::is_regular_file(*file, ec)) return file;
  }
  return std::nullopt;
}

// The type keeps its default, TextAsset, whatever the file holds.
CatalogueEntry Resources::Entry(std::string_view path, const std::filesystem::path& file) {
  CatalogueEntry e;
  e.address = std::string(path);
  e.file = file;
  e.listedIn = Folder();
  return e;
}

}  // namespace platform
