#pragma once
/// Where the shipped content lives, and the check that keeps a relative path inside a folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The content folder: `TINTORA_ASSETS` when set, else "assets" under the working directory,
/// unless a test or the app chose another with `SetAssetsRoot`.
std::filesystem::path AssetsRoot();
/// Overrides the content folder; an empty path goes back to the default.
void SetAssetsRoot(std::filesystem::path root);

/// `relative` resolved under `folder`, or nothing when it is empty, absolute, holds a ".." part,
/// a backslash or a NUL, or (after resolving links) leaves `folder`.
[[nodiscard]] std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& folder,
                                                                 std::string_view relative);

}  // namespace platform
