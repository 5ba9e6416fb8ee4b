/*
 * Holds a texture's pixels in memory, row after row, and announces changes through one
 * process-wide upload hook. Writing pixels notifies nobody; Apply or ApplyRows has to follow,
 * which merges the rows into the pending range, counts the upload and calls the hook.
 */
#include "platform/graphics/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace platform {
namespace {

std::mutex& hookMutex() {
  static std::mutex m;
  return m;
}

Texture2D::UploadHook& uploadHook() {
  static Texture2D::UploadHook hook;
  return hook;
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      format_(format),
      mipChain_(mipChain),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
  // Transparent black is all zero bytes.
  if (!pixels_.empty()) std::memset(static_cast<void*>(pixels_.data()), 0, pixels_.size() * sizeof(Color32));
}

// Skips the explicit zeroing, so write the pixels before relying on their contents.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, Uncleared)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      format_(format),
      mipChain_(mipChain),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

int Texture2D::mipmapCount() const {
  if (!mipChain_) return 1;
  int levels = 1;
  // The longer side decides: 256 x 64 halves eight times down to 1, giving 9 levels.
  for (int s = std::max(width_, height_); s > 1; s /= 2) ++levels;
  return levels;
}

void Texture2D::SetPixels32(std::span<const Color32> pixels) {
  if (pixels.size() != pixels_.size())
    throw std::invalid_argument("Texture2D.SetPixels32: expected " + std::to_string(pixels_.size()) + " pixels, got " +
                                std::to_string(pixels.size()));
  std::copy(pixels.begin(), pixels.end(), pixels_.begin());
}

Color32 Texture2D::GetPixel(int x, int y) const {
  // Must come before the clamps, whose upper bound would be -1 for an empty texture. Otherwise
  // outside coordinates read the nearest edge pixel, whereas SetPixel ignores them.
  if (width_ == 0 || height_ == 0) return Color32{0, 0, 0, 0};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

void Texture2D::Apply(bool updateMipmaps) { ApplyRows(0, height_, updateMipmaps); }

void Texture2D::ApplyRows(int yBegin, int yEnd, bool /*updateMipmaps*/) {
  yBegin = std::clamp(yBegin, 0, height_);
  // Clamping against the adjusted start turns a reversed range into an empty one.
  yEnd = std::clamp(yEnd, yBegin, height_);
  if (pendingRows_.empty()) {
    pendingRows_ = {yBegin, yEnd};
  } else if (yEnd > yBegin) {
    // The pending range is a single span, so rows 0 to 4 and 10 to 12 merge into 0 to 12,
    // including the untouched rows between.
    pendingRows_ = {std::min(pendingRows_.begin, yBegin), std::max(pendingRows_.end, yEnd)};
  }
  ++uploadCount_;
  UploadHook hook;
  {
    std::lock_guard lock(hookMutex());
    // The hook is copied under the lock and called after its release, so it can call Apply or
    // SetUploadHook itself without deadlocking on the non-recursive mutex.
    hook = uploadHook();
  }
  if (hook) hook(*this);
}

void Texture2D::SetUploadHook(UploadHook hook) {
  std::lock_guard lock(hookMutex());
  uploadHook() = std::move(hook);
}

}  // namespace platform
