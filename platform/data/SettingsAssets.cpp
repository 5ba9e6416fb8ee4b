/*
 * Finds a settings file by its resources path and returns its text unparsed, with an empty result
 * for a refused, missing or unopenable path.
 */
#include "platform/data/SettingsAssets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

std::filesystem::path ResourcesRoot() {
  if (const char* assets = std::getenv("TINTORA_ASSETS"); assets && *assets)
    return std::filesystem::path(assets) / "Resources";
  return std::filesystem::current_path() / "assets" / "Resources";
}

std::optional<std::string> ReadResourceText(std::string_view path) {
  std::filesystem::path relative{std::string(path)};
  if (path.empty() || relative.is_absolute() || relative.has_root_name()) return std::nullopt;
  // Compares whole path parts, so "a/../b" is refused while a name such as "a..b" passes.
  for (const auto& part : relative)
    if (part == "..") return std::nullopt;
  std::filesystem::path file = ResourcesRoot() / relative;
  // Appends instead of replacing an extension: "Configs/v1.2" becomes "Configs/v1.2.json".
  file += ".json";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace platform
