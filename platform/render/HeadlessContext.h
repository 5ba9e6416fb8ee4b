#pragma once
/// A GL ES 3.0 context without a display: EGL on Mesa's surfaceless platform. With no GPU Mesa uses its
/// software rasteriser, so frames are the same on every machine that has Mesa.

#include <memory>
#include <string>

namespace platform::render {

class HeadlessContext {
 public:
  /// The current context, or null with `error` set (no EGL, no surfaceless platform, no GLES 3).
  static std::unique_ptr<HeadlessContext> Create(std::string* error);
  ~HeadlessContext();
  HeadlessContext(const HeadlessContext&) = delete;
  HeadlessContext& operator=(const HeadlessContext&) = delete;
  void MakeCurrent();
  /// The GL renderer string ("llvmpipe (LLVM ...)").
  const std::string& rendererName() const { return renderer_; }

 private:
  HeadlessContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  std::string renderer_;
};

}  // namespace platform::render
