/*
 * Converts between PNG data and RGBA textures through libpng's simplified API. LoadPngFile reads
 * the bytes and leaves the work to DecodePng, which reads the header first and tests the stated
 * size against three limits before it allocates pixels. SavePngFile goes the other way. Both
 * directions use a negative row stride, because textures keep the bottom row first and PNG files
 * the top row.
 */
#include "platform/assets/PngImage.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {
namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::shared_ptr<Texture2D> DecodePng(std::span<const std::uint8_t> bytes, std::string* error) {
  png_image image;
  // libpng expects the structure zeroed with only the version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    SetError(error, std::string("not a PNG: ") + image.message);
    png_image_free(&image);
    return nullptr;
  }
  // The side limit also keeps the later casts to int in range.
  if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide || image.height > kMaxPngSide) {
    SetError(error, "PNG size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " out of range");
    png_image_free(&image);
    return nullptr;
  }
  // The side limit alone is not enough: 16384 x 16384 passes it, yet its 268,435,456 pixels are
  // far over the budget of 33,554,432.
  const std::uint64_t pixels = std::uint64_t{image.width} * image.height;
  if (pixels > kMaxPngPixels) {
    SetError(error, "PNG size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                        " is over the budget of " + std::to_string(kMaxPngPixels) + " pixels");
    png_image_free(&image);
    return nullptr;
  }
  // Deflate packs at most about 1032 bytes into one; a file far too small for its rows (at one bit per pixel,
  // the least any PNG stores) is lying about its size, and is refused before the pixels are allocated.
  const std::uint64_t leastRowBytes = std::uint64_t{image.height} * (1 + (std::uint64_t{image.width} + 7) / 8);
  // For 8192 x 4096 a row takes at least 1 + 1024 bytes, so 4,198,400 in all; divided by 1100 that
  // is 3816, and a smaller file is refused. Dividing by 1100 rather than 1032 leaves some margin.
  if (leastRowBytes / 1100 > bytes.size()) {
    SetError(error, "PNG size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                        " cannot be held in " + std::to_string(bytes.size()) + " bytes");
    png_image_free(&image);
    return nullptr;
  }
  // Asks libpng to convert whatever the file stores to four bytes a pixel, the size of a Color32,
  // so rows can be written straight into the texture's buffer.
  image.format = PNG_FORMAT_RGBA;
  auto texture = Texture2D::Create(static_cast<int>(image.width), static_cast<int>(image.height));
  static_assert(sizeof(Color32) == 4);
  // A negative stride makes libpng write the last file row first, which is our bottom-row-first order.
  png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, texture->data(), stride, nullptr)) {
    SetError(error, std::string("corrupt PNG: ") + image.message);
    png_image_free(&image);
    return nullptr;
  }
  png_image_free(&image);
  return texture;
}

std::shared_ptr<Texture2D> LoadPngFile(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    SetError(error, "cannot open " + file.string());
    return nullptr;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  auto texture = DecodePng(bytes, &why);
  if (!texture) {
    SetError(error, file.string() + ": " + why);
    return nullptr;
  }
  texture->name = file.stem().string();
  return texture;
}

bool SavePngFile(const Texture2D& texture, const std::filesystem::path& file) {
  if (texture.width() <= 0 || texture.height() <= 0) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(texture.width());
  image.height = static_cast<png_uint_32>(texture.height());
  image.format = PNG_FORMAT_RGBA;
  png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  // The zero keeps libpng from converting to 8 bits, which these samples already are.
  bool ok = png_image_write_to_file(&image, file.c_str(), 0, texture.GetPixelData().data(), stride, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace platform
