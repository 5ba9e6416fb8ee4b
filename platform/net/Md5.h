#pragma once
/// MD5 digests of bytes and files (OpenSSL libcrypto), as hex text.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

/// Letter case of the hex digits a digest is written with.
enum class HexCase { Upper, Lower };

/// MD5 of the bytes as 32 hex digits; upper-case unless asked otherwise.
[[nodiscard]] std::string Md5Hex(std::span<const std::byte> bytes, HexCase hexCase = HexCase::Upper);
/// MD5 of the text's bytes as 32 hex digits; upper-case unless asked otherwise.
[[nodiscard]] std::string Md5Hex(std::string_view text, HexCase hexCase = HexCase::Upper);
/// MD5 of a file's contents, read in chunks; empty when the file cannot be opened or read.
[[nodiscard]] std::optional<std::string> Md5FileHex(const std::filesystem::path& path,
                                                    HexCase hexCase = HexCase::Upper);
/// True when two hex digests are equal ignoring letter case (and neither is empty).
[[nodiscard]] bool Md5Equal(std::string_view a, std::string_view b);

}  // namespace platform
