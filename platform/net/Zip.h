#pragma once
/// Reading zip archives (libzip): entries into memory or extracted into a folder, each size-capped,
/// with entry names that can never leave the target folder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ZipLimits {
  /// An entry larger than this (by its header or by what it actually inflates to) is refused.
  std::uint64_t maxEntryBytes = 64ull * 1024 * 1024;
  std::uint64_t maxTotalBytes = 512ull * 1024 * 1024;
  std::uint64_t maxEntries = 10'000;
};

struct ZipEntry {
  /// The full name inside the archive, with "/" between folders.
  std::string name;
  std::string contents;
};

/// True when an entry name is a relative path that stays inside the folder it is extracted to.
[[nodiscard]] bool IsSafeZipEntryName(std::string_view name);

/// An open archive; the file is read lazily, entry by entry.
class ZipReader {
 public:
  /// Opens and checks the archive; empty (and `error` set) when it is missing or not a valid zip.
  [[nodiscard]] static std::optional<ZipReader> Open(const std::filesystem::path& path, std::string* error = nullptr,
                                                     ZipLimits limits = {});
  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;
  ~ZipReader();

  [[nodiscard]] std::uint64_t EntryCount() const;
  [[nodiscard]] std::string EntryName(std::uint64_t index) const;
  [[nodiscard]] bool IsDirectory(std::uint64_t index) const;
  /// The whole entry in memory; empty (and `error` set) when it cannot be read or is over the cap.
  [[nodiscard]] std::optional<std::string> ReadEntry(std::uint64_t index, std::string* error = nullptr);

  /// Reads every file entry that `accept` takes. Fails as a whole on the first unreadable entry.
  [[nodiscard]] std::optional<std::vector<ZipEntry>> ReadEntries(const std::function<bool(std::string_view)>& accept,
                                                                 std::string* error = nullptr);
  /// Writes every file entry under `folder`. Unsafe names, oversized entries or an I/O error fail the
  /// whole extraction; files written before the failure are left in place.
  [[nodiscard]] bool ExtractAll(const std::filesystem::path& folder, std::string* error = nullptr);

 private:
  struct Impl;
  explicit ZipReader(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
