/*
 * Picks the content folder and confines relative paths to a given folder. The override, guarded by
 * one mutex, comes before the environment variable, which comes before the working directory.
 */
#include "platform/assets/AssetPaths.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

std::mutex& rootMutex() {
  static std::mutex m;
  return m;
}

std::filesystem::path& rootOverride() {
  static std::filesystem::path p;
  return p;
}

}  // namespace

// Returns a copy made under the lock, so a later SetAssetsRoot cannot change it in the caller's
// hands.
std::filesystem::path AssetsRoot() {
  {
    std::lock_guard lock(rootMutex());
    if (!rootOverride().empty()) return rootOverride();
  }
  if (const char* env = std::getenv("TINTORA_ASSETS"); env && *env) return env;
  return std::filesystem::current_path() / "assets";
}

void SetAssetsRoot(std::filesystem::path root) {
  std::lock_guard lock(rootMutex());
  rootOverride() = std::move(root);
}

std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& folder, std::string_view relative) {
  if (relative.empty()) return std::nullopt;
  if (relative.find('\\') != std::string_view::npos || relative.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::filesystem::path rel{std::string(relative)};
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
  // Refused even where the path would end up inside again, as in "a/../b.png".
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  std::error_code ec;
  auto base = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return std::nullopt;
  auto full = std::filesystem::weakly_canonical(base / rel, ec);
  if (ec) return std::nullopt;
  // A symbolic link inside the folder may still point out of it.
  auto [baseEnd, fullIt] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
  // The comparison goes part by part, not by characters: with base /c/art, the path /c/art2/x.png
  // differs at "art2" and is refused, though its text starts the same way.
  if (baseEnd != base.end()) return std::nullopt;
  return full;
}

}  // namespace platform
