#pragma once
/// Writes zip archives for tests.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testing_net {

/// Writes an archive holding `entries` (name, contents), replacing `path`. Throws on failure.
void WriteZip(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& entries);
/// The archive's bytes, built through a temporary file.
std::string MakeZipBytes(const std::vector<std::pair<std::string, std::string>>& entries);
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace testing_net
