#pragma once
/// PNG files to textures (libpng). The texture's buffer is bottom row first, like every Texture2D.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/graphics/Texture2D.h"

namespace platform {

/// Largest side accepted, so that a hostile header cannot ask for gigabytes.
inline constexpr int kMaxPngSide = 16384;
/// Largest picture decoded: 32 Mpx (128 MiB of RGBA), e.g. 8192 x 4096.
inline constexpr std::uint64_t kMaxPngPixels = 32ull * 1024 * 1024;

/// The decoded texture, or null with `error` set (unreadable file, not a PNG, corrupt data, too large).
[[nodiscard]] std::shared_ptr<Texture2D> LoadPngFile(const std::filesystem::path& file, std::string* error = nullptr);
[[nodiscard]] std::shared_ptr<Texture2D> DecodePng(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
/// RGBA PNG of the texture's buffer (top row first in the file, as PNG wants). False on a write error.
[[nodiscard]] bool SavePngFile(const Texture2D& texture, const std::filesystem::path& file);

}  // namespace platform
