#pragma once
/// A texture with a CPU-side RGBA pixel buffer. Rows are stored bottom row first: index = y * width + x.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

enum class TextureFormat : std::uint8_t { RGBA32 };

class Texture2D {
 public:
  /// Pixels start as transparent black. Negative sizes are clamped to 0.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

  static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                           bool mipChain = false) {
    return std::make_shared<Texture2D>(width, height, format, mipChain);
  }

  /// A texture whose pixels are left unwritten, for a caller that writes every one of them next.
  static std::shared_ptr<Texture2D> CreateUncleared(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                                    bool mipChain = false) {
    return std::shared_ptr<Texture2D>(new Texture2D(width, height, format, mipChain, Uncleared{}));
  }

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  /// Whether the texture carries a mip chain (derived on upload).
  bool mipChain() const { return mipChain_; }
  /// Levels of the mip chain including the full-resolution one; 1 without a chain.
  int mipmapCount() const;

  /// The full-resolution buffer, written in place (width * height pixels).
  std::span<Color32> GetPixelData() { return pixels_; }
  std::span<const Color32> GetPixelData() const { return pixels_; }
  Color32* data() { return pixels_.data(); }

  [[nodiscard]] std::vector<Color32> GetPixels32() const { return {pixels_.begin(), pixels_.end()}; }
  /// Throws std::invalid_argument when the size is not width * height.
  void SetPixels32(std::span<const Color32> pixels);
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 c);

  /// Uploads the buffer to the renderer; mipmaps are derived when asked and the texture has a chain.
  void Apply(bool updateMipmaps = true);
  /// Uploads only rows [yBegin, yEnd) (clamped), for a caller that knows what it changed: a mask painted
  /// each frame costs its changed band, not the whole texture.
  void ApplyRows(int yBegin, int yEnd, bool updateMipmaps = true);
  /// Rows changed by the applies since the renderer last took them ([begin, end), empty when equal).
  struct RowRange {
    int begin = 0, end = 0;
    bool empty() const { return end <= begin; }
  };
  RowRange pendingRows() const { return pendingRows_; }
  /// The renderer calls this once it has uploaded the pending rows.
  void ClearPendingRows() { pendingRows_ = {}; }
  /// Number of uploads so far; tests and the renderer use it to see fresh contents.
  int uploadCount() const { return uploadCount_; }

  /// Renderer backends receive every upload here; headless runs have none.
  using UploadHook = std::function<void(const Texture2D&)>;
  static void SetUploadHook(UploadHook hook);

  std::string name;

 private:
  struct Uncleared {};
  Texture2D(int width, int height, TextureFormat format, bool mipChain, Uncleared);

  int width_, height_;
  TextureFormat format_;
  bool mipChain_;
  int uploadCount_ = 0;
  RowRange pendingRows_;
  /// Makes elements without writing them, so a new buffer is cleared by one memset (a level's region
  /// masks are a third of a megapixel; a pixel-by-pixel fill cost more than the rest of their set-up).
  template <class T>
  struct UnfilledAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = UnfilledAllocator<U>;
    };
    UnfilledAllocator() = default;
    template <class U>
    UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };
  static_assert(std::is_trivially_copyable_v<Color32> && std::is_trivially_destructible_v<Color32>);
  std::vector<Color32, UnfilledAllocator<Color32>> pixels_;
};

}  // namespace platform
